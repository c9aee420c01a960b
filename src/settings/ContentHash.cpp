/*
 * Hashes a stream of bytes so that the result does not depend on how the stream was cut into
 * pieces. addToHash gathers bytes in the pending block until 64 are there, and addBlocks folds
 * whole blocks into the lane sums. hashValue finishes a copy, so the stream can go on afterwards.
 * Between calls fewer than 64 bytes are pending.
 */
#include "ContentHash.h"

#include <algorithm>
#include <cstring>

#if (defined(__SSE2__) || defined(_M_X64)) && !defined(KELVANSPUR_SCALAR_SCAN)
#define KELVANSPUR_SSE2_HASH 1
#include <emmintrin.h>
#endif

namespace {

// Whole blocks; the same sums lane by lane with or without SSE2.
void addBlocks(ContentHash& hash, const unsigned char* bytes, std::size_t blocks) {
#ifdef KELVANSPUR_SSE2_HASH
    static_assert(contentHashLanes == 8, "four registers of two lanes");
    // Named registers, not an array: the compiler then keeps the sums out of memory.
    const auto load = [](const void* at) { return _mm_loadu_si128(static_cast<const __m128i*>(at)); };
    const auto store = [](void* at, __m128i value) { _mm_storeu_si128(static_cast<__m128i*>(at), value); };
    __m128i sum0 = load(hash.sums), sum1 = load(hash.sums + 2), sum2 = load(hash.sums + 4), sum3 = load(hash.sums + 6);
    __m128i sumOfSums0 = load(hash.sumsOfSums), sumOfSums1 = load(hash.sumsOfSums + 2),
            sumOfSums2 = load(hash.sumsOfSums + 4), sumOfSums3 = load(hash.sumsOfSums + 6);
    for (std::size_t block = 0; block < blocks; ++block, bytes += contentHashBlock) {
        sum0 = _mm_add_epi64(sum0, load(bytes));
        sum1 = _mm_add_epi64(sum1, load(bytes + 16));
        sum2 = _mm_add_epi64(sum2, load(bytes + 32));
        sum3 = _mm_add_epi64(sum3, load(bytes + 48));
        // Each sum of sums takes in its lane's sum after the block's word was added, and this
        // makes order count: words 3 then 5 give 8 and 3 + 8 = 11, while 5 then 3 give 8 and 5 + 8
        // = 13.
        sumOfSums0 = _mm_add_epi64(sumOfSums0, sum0);
        sumOfSums1 = _mm_add_epi64(sumOfSums1, sum1);
        sumOfSums2 = _mm_add_epi64(sumOfSums2, sum2);
        sumOfSums3 = _mm_add_epi64(sumOfSums3, sum3);
    }
    store(hash.sums, sum0);
    store(hash.sums + 2, sum1);
    store(hash.sums + 4, sum2);
    store(hash.sums + 6, sum3);
    store(hash.sumsOfSums, sumOfSums0);
    store(hash.sumsOfSums + 2, sumOfSums1);
    store(hash.sumsOfSums + 4, sumOfSums2);
    store(hash.sumsOfSums + 6, sumOfSums3);
#else
    for (std::size_t block = 0; block < blocks; ++block, bytes += contentHashBlock) {
        for (std::size_t lane = 0; lane < contentHashLanes; ++lane) {
            std::uint64_t word = 0;
            for (std::size_t b = 0; b < sizeof word; ++b) {
                // The word is built from its lowest byte up, whatever the machine's own byte
                // order, to match the SSE2 loads: bytes 01 02 followed by zeros give 0x0201.
                word |= static_cast<std::uint64_t>(bytes[lane * sizeof word + b]) << (8 * b);
            }
            hash.sums[lane] += word;
            hash.sumsOfSums[lane] += hash.sums[lane];
        }
    }
#endif
}

// Each step can be undone, being a shifted xor or a multiplication by an odd number modulo 2^64,
// so two different values never come out the same.
std::uint64_t mixed(std::uint64_t value) {
    value ^= value >> 33;
    value *= 0xFF51AFD7ED558CCDull;
    value ^= value >> 33;
    value *= 0xC4CEB9FE1A85EC53ull;
    value ^= value >> 33;
    return value;
}

}  // namespace

void addToHash(ContentHash& hash, std::string_view text) {
    auto bytes = reinterpret_cast<const unsigned char*>(text.data());
    std::size_t size = text.size();
    hash.length += size;
    if (hash.pendingSize > 0) {
        // An unfinished block is filled first: with 60 bytes pending and 10 new ones, 4 complete
        // the block and the other 6 become the new pending bytes.
        const std::size_t taken = std::min(size, contentHashBlock - hash.pendingSize);
        std::memcpy(hash.pending + hash.pendingSize, bytes, taken);
        hash.pendingSize += taken;
        bytes += taken;
        size -= taken;
        // The text is used up here, and going on would reset pendingSize and lose the bytes
        // gathered so far.
        if (hash.pendingSize < contentHashBlock) return;
        addBlocks(hash, hash.pending, 1);
        hash.pendingSize = 0;
    }
    const std::size_t blocks = size / contentHashBlock;
    addBlocks(hash, bytes, blocks);
    hash.pendingSize = size - blocks * contentHashBlock;
    std::memcpy(hash.pending, bytes + blocks * contentHashBlock, hash.pendingSize);
}

std::uint64_t hashValue(const ContentHash& hash) {
    ContentHash finished = hash;
    if (finished.pendingSize > 0) {
        // Zeros fill the last block; the length tells "a" from "a\0".
        std::memset(finished.pending + finished.pendingSize, 0, contentHashBlock - finished.pendingSize);
        addBlocks(finished, finished.pending, 1);
    }
    std::uint64_t value = mixed(finished.length + 0x9E3779B97F4A7C15ull);
    for (std::size_t lane = 0; lane < contentHashLanes; ++lane) {
        // Every sum is mixed into the value so far, so it matters which lane a sum stands in.
        value = mixed(value ^ finished.sums[lane]) + lane;
        value = mixed(value ^ finished.sumsOfSums[lane]);
    }
    return value;
}
