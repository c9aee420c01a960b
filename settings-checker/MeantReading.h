#pragma once
// A line as a person reads it, where the plug-in reads it otherwise: a
// setting's name in another case, with a blank, an invisible character or a
// look-alike letter inside, or a letter off; a separator other than the
// colon ("=", a full-width colon, a ";" or "." typed for it); a key written
// by its name, as a combination, in another language's hexadecimal or in
// decimal; a speed with a decimal comma or grouped digits; digits, spaces
// and dashes of other kinds pasted in; a note. A value starts from what the
// plug-in's reader makes of it and says where a person reads more; the
// checker (LineFindings.cpp) compares the two.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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
    // A character pasted in, in words, which the plug-in does not read as
    // meant: with `lookalike` the only difference, else with the notation's.
    const char* pasted = nullptr;
};

// The value meant by what follows a setting's colon; none where a person
// could not tell either ("0xZZ", "fast", a code that no key sends).
std::optional<MeantValue> meantValue(const SettingDescription& setting, std::string_view valueText);

// "$", "#" (1) or "&H" (2) before hexadecimal digits; 0 for none.
std::size_t otherHexPrefixLength(std::string_view token);

// A setting's name where a person reads one and the plug-in does not.
enum class NameSlip {
    otherCase,    // "bhover"
    blankInside,  // "b Hover", "Speed x"
    nearName,     // "bHovr", "Sped_y": a letter or two off
    invisible,        // a character that shows as nothing inside: a zero-width space, a soft hyphen
    lookalikeLetter,  // a letter of another script that looks like the plain one: a Cyrillic "Н"
};

struct MeantName {
    const SettingDescription* setting = nullptr;
    NameSlip slip = NameSlip::otherCase;
    // The name as on the line ("b Hover"); for an invisible character, the
    // whole line without the invisible characters.
    std::string written = {};
    std::string_view after = {};      // what follows the name, past its separator if any
    bool colon = false;               // a colon follows the name
    std::string invisible = {};       // the first character told apart, in words
    std::optional<MeantValue> value = {};  // what `after` means for the setting; none: not understood
};

// The names a person reads on the line that the plug-in does not read as
// written; `named` are those the plug-in reads. Invisible characters hide
// every other slip: the line without them is the one to judge.
std::vector<MeantName> meantNames(std::string_view line, SettingNames named);

// What a person reads between a setting's name and its value on a line
// without a colon: "=", a full-width colon, a ";" or "." typed for the
// colon, a dash before a key; or blanks alone.
struct MeantSeparator {
    enum Kind { blanks, equals, fullWidthColon, typedFor } kind = blanks;
    char typed = 0;               // typedFor: the ';' or '.'
    std::string_view value = {};  // what follows it
};
MeantSeparator separatorAfterName(std::string_view line, const SettingDescription& setting, std::size_t nameAt);

// Of the settings the line names, the one whose name comes first, and where.
std::pair<const SettingDescription*, std::size_t> firstNamed(std::string_view line, SettingNames names);

// Words around a setting's name that read as a sentence, not as a setting.
bool readsAsANote(std::string_view line, SettingNames names);

// The comment marks players bring from other kinds of files, at the start
// of a line: to a person the line is a note, which the file does not have.
bool looksCommentedOut(std::string_view line);

// A line without a colon that names a setting: the first such name, what a
// person reads as its separator, and what the value after it means.
struct NamedWithoutColon {
    const SettingDescription* setting = nullptr;
    MeantSeparator separator = {};
    std::optional<MeantValue> value = {};  // none: not understood
};

// A line as a person reads it, read once: what the checker compares with
// the plug-in's reading of the same line (`reading`). A line that looks
// commented out is a note, and nothing more of it is read.
struct PersonsLine {
    bool commentedOut = false;
    bool note = false;  // words around a setting's name that make a sentence of it
    // What the value after the colon means, for the key-code setting and
    // the speed setting that the plug-in reads from the line.
    std::optional<MeantValue> keyValue = {}, speedValue = {};
    std::optional<NamedWithoutColon> withoutColon = {};
    std::vector<MeantName> names = {};  // those the plug-in does not read as written
};
PersonsLine personsLine(std::string_view line, const SettingsLineReading& reading);
