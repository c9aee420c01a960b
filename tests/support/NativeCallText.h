#pragma once
// Reading a native call's words back as text, for the hosts that stand in
// for the real one in tests: "name(arg, ...)" with each word decoded by the
// argument letters of the native table; the order of a call, and noisy
// result words. The plug-in itself never needs it.

#include <bit>
#include <charconv>
#include <cstdio>
#include <cstdint>
#include <string>
#include <vector>

#include "hook/NativeTable.h"

inline std::int32_t wordInt(std::uint64_t word) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(word));
}

inline float wordFloat(std::uint64_t word) {
    return std::bit_cast<float>(static_cast<std::uint32_t>(word));
}

// The shortest text that reads back as the same float.
inline std::string floatText(float value) {
    char text[32];
    return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

inline std::string describeNativeCall(const NativeDescription& native, const std::vector<std::uint64_t>& words) {
    std::string text(native.name);
    text += '(';
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (i > 0) text += ", ";
        switch (i < native.arguments.size() ? native.arguments[i] : 'i') {
            case 'f': text += floatText(wordFloat(words[i])); break;
            case 'o': text += '&'; break;
            case 's': text += '"' + std::string(reinterpret_cast<const char*>(words[i])) + '"'; break;
            default: text += std::to_string(wordInt(words[i])); break;
        }
    }
    return text + ')';
}

// A native call as a host sees it arrive: nativeInit, one nativePush64 for
// each argument, then nativeCall, never two at once. Each step returns what
// the plug-in did wrong, or an empty string.
struct NativeCallUnderWay {
    bool open = false;
    std::uint64_t hash = 0;
    std::vector<std::uint64_t> words;
};

inline std::string beginNativeCall(NativeCallUnderWay& call, std::uint64_t hash) {
    std::string fault = call.open ? "nativeInit while another native call is open" : "";
    call.open = true;
    call.hash = hash;
    call.words.clear();
    return fault;
}

inline std::string pushNativeArgument(NativeCallUnderWay& call, std::uint64_t word) {
    if (!call.open) return "nativePush64 outside a native call";
    call.words.push_back(word);
    return "";
}

// The native that was called; nullptr, with the fault, for a call no host could answer.
inline const NativeDescription* endNativeCall(NativeCallUnderWay& call, std::string& fault) {
    if (!call.open) {
        fault = "nativeCall without nativeInit";
        return nullptr;
    }
    call.open = false;
    const NativeDescription* native = describeNative(call.hash);
    if (native == nullptr) {
        char hex[32];
        std::snprintf(hex, sizeof hex, "0x%016llX", static_cast<unsigned long long>(call.hash));
        fault = std::string("unknown native ") + hex;
    } else if (call.words.size() != native->arguments.size()) {
        fault = std::string(native->name) + " called with " + std::to_string(call.words.size()) + " arguments";
        native = nullptr;
    }
    return native;
}

// Result words carry noise in their high halves: a plug-in that read those would fail.
inline constexpr std::uint64_t resultNoise = 0x5A5A5A5A00000000u;
inline std::uint64_t intResult(std::int32_t value) { return resultNoise | static_cast<std::uint32_t>(value); }
inline std::uint64_t floatResult(float value) { return resultNoise | std::bit_cast<std::uint32_t>(value); }
