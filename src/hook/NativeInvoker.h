/*
 * Carries a typed call over to the host's word-based interface and back. invokeNative names the
 * native, pushes each argument as one 64-bit word and returns a pointer to the result words, which
 * the result functions decode. The host functions take no call handle, so no other native call may
 * come between these steps.
 */
#pragma once
// The one place where native arguments are encoded and results decoded.

#include <bit>
#include <cstdint>
#include <type_traits>

#include "NativeTable.h"
#include "ScriptHook.h"

struct NativeVector3 {
    float x;
    float y;
    float z;
};

namespace native_detail {

// The match is exact: a double such as 0.5 is refused at compile time, where 0.5f passes.
template <class T>
inline constexpr bool fitsWord =
    std::is_same_v<T, std::int32_t> || std::is_same_v<T, std::uint32_t> ||
    std::is_same_v<T, bool> || std::is_same_v<T, float> ||
    std::is_same_v<T, std::int32_t*> || std::is_same_v<T, std::uint32_t*> ||
    std::is_same_v<T, const char*>;

// 32-bit values travel zero-extended: a handle of -5 is 0x00000000FFFFFFFB.
template <class T>
std::uint64_t toWord(T value) {
    if constexpr (std::is_same_v<T, float>) {
        // Keeps the bits, not the number: 1.0f travels as 0x3F800000.
        return std::bit_cast<std::uint32_t>(value);
    } else if constexpr (std::is_pointer_v<T>) {
        return reinterpret_cast<std::uintptr_t>(value);
    } else {
        return static_cast<std::uint32_t>(value);
    }
}

}  // namespace native_detail

template <class... Args>
const std::uint64_t* invokeNative(Native hash, Args... args) {
    static_assert((native_detail::fitsWord<Args> && ...),
                  "a native argument must be a 32-bit integer, bool, float, "
                  "out-pointer to a 32-bit variable or string");
    // The comma fold below pushes from left to right, so the native gets its arguments in the
    // order written.
    nativeInit(static_cast<std::uint64_t>(hash));
    (nativePush64(native_detail::toWord(args)), ...);
    return nativeCall();
}

// Only the low half of a result word is meaningful.
inline std::int32_t resultInt(const std::uint64_t* words) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(words[0]));
}

inline bool resultBool(const std::uint64_t* words) { return resultInt(words) != 0; }

// Each component has its own word, so this reads three words.
inline NativeVector3 resultVector(const std::uint64_t* words) {
    auto lowFloat = [](std::uint64_t word) {
        return std::bit_cast<float>(static_cast<std::uint32_t>(word));
    };
    return {lowFloat(words[0]), lowFloat(words[1]), lowFloat(words[2])};
}
