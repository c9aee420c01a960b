#pragma once
// Reading a native call's words back as text, for the hosts that stand in
// for the real one in tests: "name(arg, ...)" with each word decoded by the
// argument letters of the native table. The plug-in itself never needs it.

#include <bit>
#include <charconv>
#include <cstdint>
#include <string>
#include <vector>

#include "NativeTable.h"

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
