#pragma once
// A 64-bit hash of a file's bytes, fed in pieces as they are read, whose
// value can be taken at any length on the way. The per-frame read uses it
// to tell whether the version of the file it read before is the beginning
// of the one it reads now; it is not for anything an adversary chooses.
//
// It keeps, per 8-byte lane of each 64-byte block, the running sum of the
// words and the running sum of those sums, so that the order of the bytes
// counts; the value mixes them with the length. That is one pass of adds,
// about a tenth of what the read of the same bytes costs, where a general
// hash such as xxHash's costs a third.

#include <cstddef>
#include <cstdint>
#include <string_view>

inline constexpr std::size_t contentHashLanes = 8;
inline constexpr std::size_t contentHashBlock = contentHashLanes * sizeof(std::uint64_t);

struct ContentHash {
    std::uint64_t sums[contentHashLanes] = {};
    std::uint64_t sumsOfSums[contentHashLanes] = {};
    unsigned char pending[contentHashBlock] = {};  // the bytes of a block not yet whole
    std::size_t pendingSize = 0;
    std::uint64_t length = 0;
};

void addToHash(ContentHash& hash, std::string_view bytes);
// The hash of the bytes added so far; adding more afterwards goes on from them.
std::uint64_t hashValue(const ContentHash& hash);
