#pragma once
// A value as a person reads it, apart from the plug-in's reader: a key
// written by its name, in another language's hexadecimal or in decimal; a
// speed with a decimal comma or grouped digits; characters pasted in from a
// web page. The checker compares this reading with the plug-in's.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "settings/Settings.h"

enum class ValueNotation {
    asRead,          // as the plug-in reads it
    keyName,         // a key's name: "E", "Left Shift", "'1'", "right click"
    otherHexPrefix,  // "$46", "&H46", "#46"
    decimalCode,     // "69" where hexadecimal 0x69 is no key
    lookalike,       // a no-break space, a dash for a minus, typographic quotes, full-width digits
    commaDecimal,    // "1,5"
    blankInNumber,   // "1 000"
};

struct MeantValue {
    ValueNotation notation = ValueNotation::asRead;
    std::int32_t keyCode = 0;  // of a key-code setting
    std::string number = {};   // of a speed, as the plug-in would read it: "1.5"
    // What the notation is seen in: the key's name, the token with its
    // prefix, the digits, the number with its comma or blank; for a
    // lookalike, the whole value in plain characters.
    std::string written = {};
    const char* pasted = nullptr;  // a lookalike: what it is, in words
};

// The value meant by what follows a setting's colon; none where a person
// could not tell either ("0xZZ", "fast", a code that no key sends).
std::optional<MeantValue> meantValue(const SettingDescription& setting, std::string_view valueText);

// "$", "#" (1) or "&H" (2) before hexadecimal digits; 0 for none.
std::size_t otherHexPrefixLength(std::string_view token);
