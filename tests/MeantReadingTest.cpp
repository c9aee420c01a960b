// A line as a person reads it, apart from the plug-in's reader: the names
// a person reads there, the separator, the value meant, a note.

#include <gtest/gtest.h>
#include <rapidcheck.h>
#include <rapidcheck/gtest.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "CheckText.h"
#include "MeantReading.h"
#include "SettingEdit.h"
#include "VirtualKeyNames.h"

namespace {

// This and the next stand for the two kinds of setting, key code and speed. The lookup is
// dereferenced as the program starts, so both names must be in the settings table.
const SettingDescription& hover = *settingNamed("bHover");
const SettingDescription& speedX = *settingNamed("Speed_x");

// A key row fills keyCode and a speed row fills number. The field left at its default is checked
// too, so a key row also demands an empty number.
struct MeantCase {
    const char* what;
    const SettingDescription& setting;
    std::string valueText;
    std::optional<ValueNotation> notation;  // none: nothing a person could tell either
    std::int32_t keyCode = 0;
    std::string number = {};
    // The part of the value that was read, without what follows it: "20" for " 20 km/h". The
    // lookalike rows keep the leading blank.
    std::string written = {};
    // Whether the result's pasted pointer is set. Plain quotes around a speed set it too, not only
    // characters such as a no-break space.
    bool pasted = false;
};

TEST(MeantReading, ReadsEachNotationAsAPersonWould) {
    using enum ValueNotation;
    // Some literals are split because a \x escape takes in every hexadecimal digit after it: the 0
    // of 0x46 would join \xA0. Two rows turn on which reading wins: 100 would be 0x100 in
    // hexadecimal, more than a byte, so it is taken as decimal, 0x64; Enter starts with the
    // hexadecimal digit E, yet the whole name counts and gives 0x0D.
    const MeantCase cases[] = {
        {"a code as the file writes it", hover, " 0x46", asRead, 0x46, "", "0x46"},
        {"hexadecimal without 0x", hover, " A0", asRead, 0xA0, "", "A0"},
        {"a key's name", hover, " E", keyName, 0x45, "", "E"},
        {"a key's name of words", hover, " Left Shift", keyName, 0xA0, "", "Left Shift"},
        {"a key's name before a note", hover, " Left mouse button ; mine", keyName, 0x01, "", "Left mouse button"},
        {"a key's name before words", hover, " right click throws", keyName, 0x02, "", "right click"},
        {"a digit in quotes is the digit's key", hover, " '1'", keyName, 0x31, "", "'1'"},
        {"a name that reads as another code", hover, " Enter", keyName, 0x0D, "", "Enter"},
        {"a dollar", hover, " $46", otherHexPrefix, 0x46, "", "$46"},
        {"&H", hover, " &H46", otherHexPrefix, 0x46, "", "&H46"},
        {"&h", hover, " &h46", otherHexPrefix, 0x46, "", "&h46"},
        {"a hash", hover, " #46", otherHexPrefix, 0x46, "", "#46"},
        {"a prefix before more than the code", hover, " $46x", std::nullopt},
        {"decimal where hexadecimal is no key", hover, " 100", decimalCode, 0x64, "", "100"},
        {"four digits are no decimal code", hover, " 0100", std::nullopt},
        {"a code no key sends", hover, " 0x0B", std::nullopt},
        {"no value", hover, "", std::nullopt},
        {"a word of key names, not a key", hover, " Numpad", std::nullopt},
        {"a no-break space before a code", hover, "\xC2\xA0" "0x46", lookalike, 0x46, "", " 0x46", true},
        {"typographic quotes around a code", hover, " \xE2\x80\x9C" "0x46\xE2\x80\x9D", lookalike, 0x46, "", " 0x46", true},
        {"full-width digits", hover, " \xEF\xBC\x94\xEF\xBC\x96", lookalike, 0x46, "", " 46", true},
        {"a no-break space before a quoted digit", hover, "\xC2\xA0'1'", keyName, 0x31, "", "'1'", true},
        {"a speed as the file writes it", speedX, " 2.5", asRead, 0, "2.5", "2.5"},
        {"a decimal comma", speedX, " 2,5", commaDecimal, 0, "2.5", "2,5"},
        {"a comma after a point is no decimal point", speedX, " 2.5,5", commaDecimal, 0, "2.5", "2.5,5"},
        {"grouped digits", speedX, " 1 000", blankInNumber, 0, "1000", "1 000"},
        {"a unit after the number", speedX, " 20 km/h", asRead, 0, "20", "20"},
        {"an en dash for the minus", speedX, " \xE2\x80\x93" "2", lookalike, 0, "-2", " -2", true},
        {"quotes around a speed", speedX, " \"20\"", lookalike, 0, "20", " 20", true},
        {"words", speedX, " fast", std::nullopt},
    };
    for (const MeantCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<MeantValue> meant = meantValue(c.setting, c.valueText);
        // Stops the test on a mismatch, because the checks below dereference both optionals. Past
        // this line they are either both set or both empty.
        ASSERT_EQ(meant.has_value(), c.notation.has_value());
        if (!meant) continue;
        EXPECT_EQ(meant->notation, *c.notation);
        EXPECT_EQ(meant->keyCode, c.keyCode);
        EXPECT_EQ(meant->number, c.number);
        EXPECT_EQ(meant->written, c.written);
        EXPECT_EQ(meant->pasted != nullptr, c.pasted);
    }
}

struct NameCase {
    const char* what;
    std::string line;
    std::vector<std::tuple<std::string, NameSlip, std::string>> meant;  // setting, slip, as written
};

TEST(MeantReading, ReadsTheNamesAPersonWouldWherePlugInReadsNone) {
    using enum NameSlip;
    // The invisible rows expect the rest of the line with the character taken out, not just the
    // name. When two spellings in a line mean one setting, only the first is expected.
    const NameCase cases[] = {
        {"another case", "bhover: 46", {{"bHover", otherCase, "bhover"}}},
        {"another case, each setting once", "SPEED_X: 1 speed_x", {{"Speed_x", otherCase, "SPEED_X"}}},
        {"a blank inside", "Speed x: 20", {{"Speed_x", blankInside, "Speed x"}}},
        {"a blank inside, no colon", "b Hover 0x02", {{"bHover", blankInside, "b Hover"}}},
        {"a point for the colon after a blank", "b Hover. 0x70", {{"bHover", blankInside, "b Hover"}}},
        {"a letter left out", "bHovr: 0x46", {{"bHover", nearName, "bHovr"}}},
        {"no underscore, no colon", "speedx 20", {{"Speed_x", nearName, "speedx"}}},
        {"a semicolon for the colon", "bThow; 0x70", {{"bThrow", nearName, "bThow"}}},
        {"a zero-width space", "b\xE2\x80\x8BHover: 0x02", {{"bHover", invisible, "bHover: 0x02"}}},
        {"a soft hyphen", "Spe\xC2\xAD" "ed_x: 20", {{"Speed_x", invisible, "Speed_x: 20"}}},
        {"a longer word holds the name as written", "bHoverr: 46", {}},
        {"a near word before words that are no value", "Hover over the car to grab it", {}},
        {"a near word before a note", "Speed up the game", {}},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The names the plug-in finds itself are passed in and are not reported again: "bHoverr"
        // contains bHover as written, so its row expects an empty list.
        const std::vector<MeantName> meant = meantNames(c.line, settingNamesIn(c.line));
        // The loop indexes the expected list by the size of the actual one, so the sizes must
        // agree first.
        ASSERT_EQ(meant.size(), c.meant.size());
        for (std::size_t i = 0; i < meant.size(); ++i) {
            const auto& [setting, slip, written] = c.meant[i];
            EXPECT_EQ(meant[i].setting->name, setting);
            EXPECT_EQ(meant[i].slip, slip);
            EXPECT_EQ(meant[i].written, written);
        }
    }
}

TEST(MeantReading, ReadsTheSeparatorALineWithoutAColonHas) {
    // The value starts right after the separator and keeps its blank. A dash with blanks on both
    // sides belongs to the separator, so "bHover - E" gives " E"; a minus or point right before a
    // digit belongs to the number, so "Speed_x -2" gives "-2".
    const struct {
        std::string line;
        MeantSeparator::Kind kind;
        std::string value;
    } cases[] = {
        {"bHover = E", MeantSeparator::equals, " E"},
        {"bHover\xEF\xBC\x9A" "0x46", MeantSeparator::fullWidthColon, "0x46"},
        {"Speed_x; 20", MeantSeparator::typedFor, " 20"},
        {"bHover. E", MeantSeparator::typedFor, " E"},
        {"bHover - E", MeantSeparator::blanks, " E"},
        {"Speed_x -2", MeantSeparator::blanks, "-2"},
        {"Speed_x .5", MeantSeparator::blanks, ".5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const auto [setting, at] = firstNamed(c.line, settingNamesIn(c.line));
        // The setting is dereferenced on the next line, so a line without a name has to end the
        // test here.
        ASSERT_NE(setting, nullptr);
        const MeantSeparator separator = separatorAfterName(c.line, *setting, at);
        EXPECT_EQ(separator.kind, c.kind);
        EXPECT_EQ(separator.value, c.value);
    }
}

TEST(MeantReading, TellsANoteFromASetting) {
    // The same words count differently with a colon: "bHover is the key to hold" is a note, but
    // "bHover: is the key to hold" is a setting. A line without a colon is also a setting when a
    // value directly follows the name.
    const std::pair<std::string, bool> cases[] = {
        {"bHover is the key to hold", true},
        {"Set Speed_x to 20 for fast throws", true},
        {"The bHover key grabs", true},
        {"bHover: is the key to hold", false},
        {"Speed_x; 20 is fast", false},
        {"bHover Left mouse button", false},
        {"bHover 0x46", false},
        {"Speed_x 20 km/h", false},
    };
    for (const auto& [line, note] : cases) {
        SCOPED_TRACE(line);
        EXPECT_EQ(readsAsANote(line, settingNamesIn(line)), note);
    }
}

// The format must hold exactly one conversion that takes an unsigned, which is why the code is
// cast. Codes below 0x100 give four characters at most with the formats used here, well within the
// buffer.
std::string hex(const char* format, std::int32_t code) {
    char text[16];
    std::snprintf(text, sizeof text, format, static_cast<unsigned>(code));
    return text;
}

// Every key a player can set, in every way people write a key: the code
// read is the key meant.
RC_GTEST_PROP(MeantReading, EveryKeyInEveryNotationIsTheKeyMeant, ()) {
    // Codes that no key sends or that have no name are left out, since a player could not mean
    // them.
    std::vector<std::int32_t> keys;
    for (std::int32_t code = 1; code < 0x100; ++code) {
        if (!isNoKey(code) && !virtualKeyName(code).empty()) keys.push_back(code);
    }
    const std::int32_t code = *rc::gen::elementOf(keys);
    const std::string name(virtualKeyName(code));
    std::vector<std::string> notations = {hex("0x%02X", code), hex("0x%02x", code), hex("$%02X", code),
                                          hex("&H%02X", code), hex("&h%02x", code), hex("#%02X", code),
                                          "\xE2\x80\x9C" + hex("0x%02X", code) + "\xE2\x80\x9D",
                                          "\xC2\xA0" + hex("0x%02X", code), "'" + name + "'"};
    // A digit alone is a code by the file's rules ("1" is 0x01).
    if (name.size() > 1 || name[0] < '0' || name[0] > '9') notations.push_back(name);
    // A decimal code is tried only where its digits, read as hexadecimal, are no key. So 100 is
    // tried, but 65 is not, because the file's rules read it as 0x65. Single digits are left out
    // for the same reason.
    if (isNoKey(readKeyCode(std::to_string(code)).value) && code >= 10) notations.push_back(std::to_string(code));
    const std::string written = *rc::gen::elementOf(notations);
    const std::string tail = *rc::gen::element<std::string>("", " ; a note", "   # the key I use");
    RC_LOG() << inQuotes(written + tail) << " for " << hex("0x%02X", code) << " " << name;
    const std::optional<MeantValue> meant = meantValue(hover, " " + written + tail);
    RC_ASSERT(meant.has_value());
    RC_ASSERT(meant->keyCode == code);
}

// A speed written with a decimal comma, grouped digits, a dash for the
// minus, quotes or a unit: the number meant reads as the speed.
RC_GTEST_PROP(MeantReading, EverySpeedInEveryNotationIsTheSpeedMeant, ()) {
    // The upper bound is exclusive, so speeds run from -5000 to 4999.99 in steps of a hundredth.
    const int hundredths = *rc::gen::inRange(-500000, 500000);
    const float speed = static_cast<float>(hundredths) / 100;
    std::string text = formatSpeed(speed);
    std::vector<std::string> notations = {text, "\"" + text + "\"", text + " km/h"};
    if (const std::size_t point = text.find('.'); point != std::string::npos) {
        notations.push_back(text.substr(0, point) + "," + text.substr(point + 1));
    }
    // The dash replaces the minus, so the first character of the text is dropped.
    if (speed < 0) notations.push_back("\xE2\x80\x93" + text.substr(1));
    // Finds the length of the whole part, minus included, and groups it only when it has more than
    // three digits. For "-1234.5" the point is at 5, above 4, and the blank goes in at 2: "-1
    // 234.5". "-123" has length 4 and is left alone.
    if (const std::size_t digits = text.find_first_of('.') == std::string::npos ? text.size() : text.find('.');
        digits > (speed < 0 ? 4u : 3u)) {
        notations.push_back(std::string(text).insert(digits - 3, " "));
    }
    const std::string written = *rc::gen::elementOf(notations);
    RC_LOG() << inQuotes(written) << " for " << text;
    const std::optional<MeantValue> meant = meantValue(speedX, " " + written);
    RC_ASSERT(meant.has_value());
    const ValueReading<float> number = readSpeed(meant->number);
    RC_ASSERT(number.ok());
    // Exact equality is meant: the number must come back as the very float that formatSpeed wrote,
    // so a change to how many digits it writes can break this.
    RC_ASSERT(number.value == speed);
}


// Every setting's name with one slip a player makes, before a value and
// any separator: a person still reads the setting, and so must the
// checker where the plug-in does not. The last letter of a speed's name is
// the one that tells the three apart: it stays.
RC_GTEST_PROP(MeantReading, EveryNameWithASlipIsTheSettingMeant, ()) {
    const SettingDescription& setting = settingsTable[*rc::gen::inRange<std::size_t>(0, settingCount)];
    std::string name(setting.name);
    const std::size_t kept = setting.kind == SettingKind::speed ? 1 : 0;
    // The slip never falls on the first letter. For Speed_x the range is 1 to 4, so even a swap
    // with the next letter reaches only the underscore and leaves the x in place.
    const std::size_t at = *rc::gen::inRange<std::size_t>(1, name.size() - kept - 1);
    switch (*rc::gen::inRange(0, 6)) {
        case 0: name = lowerAscii(name); break;
        case 1: name.erase(at, 1); break;
        case 2: name.insert(at, " "); break;
        case 3: std::swap(name[at], name[at + 1 < name.size() - kept ? at + 1 : at - 1]); break;
        case 4: name.insert(at, "\xE2\x80\x8B"); break;
        default: name.insert(at, "\xC2\xAD"); break;
    }
    const std::string separator = *rc::gen::element<std::string>(": ", ":", " = ", " ", "; ");
    const std::string line = name + separator + (setting.kind == SettingKind::keyCode ? "0x46" : "20");
    RC_LOG() << inQuotes(line);
    const SettingNames read = settingNamesIn(line);
    // Some slips change nothing, such as swapping the two e's of Speed_x. The plug-in then reads
    // the name itself and meantNames has nothing to add, so the case ends as passed.
    if (read & settingBit(settingIndex(setting))) RC_SUCCEED("the plug-in reads the name as written");
    const std::vector<MeantName> meant = meantNames(line, read);
    // Settings are compared by address, so meantNames must point into settingsTable and not at a
    // copy. Other names may be reported beside this one.
    RC_ASSERT(std::any_of(meant.begin(), meant.end(), [&](const MeantName& m) { return m.setting == &setting; }));
}

}  // namespace
