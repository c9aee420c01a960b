// The checker's "All well" is a promise: the plug-in reads what the player
// meant. Random files of lines as players write them, each setting once,
// with a meant value in one of the notations people use and zero or more
// of their slips: wherever the checker finds nothing to say, the plug-in's
// values must be the meant ones.

#include <gtest/gtest.h>
#include <rapidcheck.h>
#include <rapidcheck/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "CheckText.h"
#include "FileBytes.h"
#include "SettingEdit.h"
#include "SettingsCheck.h"
#include "UnicodeTables.h"
#include "VirtualKeyNames.h"
#include "support/AppliedEdit.h"
#include "support/TempDirectory.h"
#include "support/TestFiles.h"

namespace {

// Caps Lock and Delete: names whose first letters read as hexadecimal.
const std::vector<std::int32_t> meantKeys = {0x01, 0x02, 0x04, 0x05, 0x0D, 0x14, 0x20, 0x2E, 0x31, 0x45, 0x46, 0x5A, 0x70, 0xA0};
const std::vector<float> meantSpeeds = {10, 2.5f, -1, 0, 100, 0.25f, 7, 1000};

std::string hex(const char* format, std::int32_t code) {
    char text[16];
    std::snprintf(text, sizeof text, format, static_cast<unsigned>(code));
    return text;
}

std::string utf8Of(std::uint32_t code);
std::vector<std::uint32_t> inAValueAs(char plain);
const std::vector<std::uint32_t>& digitZeros();

// The text with each plain digit as the digit of the script whose zero is `zero`.
std::string inDigitsOf(std::uint32_t zero, const std::string& text) {
    std::string digits;
    for (const char c : text) {
        digits += c >= '0' && c <= '9' ? utf8Of(zero + static_cast<std::uint32_t>(c - '0')) : std::string(1, c);
    }
    return digits;
}

// A key's code or name, written as one of the ways people write it;
// `choice` picks one of several names, or a character of Unicode's table.
std::string keyWritten(std::int32_t code, int notation, unsigned choice = 0) {
    const std::string name(virtualKeyName(code));
    switch (notation) {
        case 0: return hex("0x%02X", code);
        case 1: return hex("0x%02x", code);
        case 2: return hex("%02X", code);
        // A digit alone is a code by the file's rules ("1" is 0x01): the key 1 is quoted.
        case 3: return name.size() == 1 && name[0] >= '0' && name[0] <= '9' ? "'" + name + "'" : name;
        case 4: return "'" + name + "'";
        case 5: return hex("$%02X", code);
        case 6: return hex("&H%02X", code);
        case 7: return "\"" + hex("0x%02X", code) + "\"";
        case 8: return hex("%02Xh", code);
        // In decimal only where the digits read as hexadecimal are no key
        // ("112" for F1): "69" for E is the key Numpad 9 by the file's rules.
        case 9: return code >= 100 ? std::to_string(code) : hex("0x%02X", code);
        case 10: {  // another program's name for the key, or another language's legend on it
            std::vector<std::string_view> names;
            for (const std::string_view alias : virtualKeyAliases()) {
                if (virtualKeyCodeNamed(alias) == code) names.push_back(alias);
            }
            return names.empty() ? keyWritten(code, 3) : std::string(names[choice % names.size()]);
        }
        case 11:  // a combination, which names its last key
            return (choice % 2 ? "Ctrl+" : "Shift + ") + keyWritten(code, 3);
        case 12: {  // the digits of another script, where the code's hexadecimal is digits alone
            const std::string digits = hex("%02X", code);
            if (digits.find_first_not_of("0123456789") != std::string::npos) return digits;
            return inDigitsOf(digitZeros()[choice % digitZeros().size()], digits);
        }
        case 13: {  // within quotation marks of any kind
            static const std::vector<std::uint32_t> quotes = inAValueAs('"');
            return utf8Of(quotes[choice % quotes.size()]) + hex("0x%02X", code) +
                   utf8Of(quotes[choice / quotes.size() % quotes.size()]);
        }
        default: return hex("#%02X", code);
    }
}

// The characters of Unicode's value table that read as `plain`.
std::vector<std::uint32_t> inAValueAs(char plain) {
    std::vector<std::uint32_t> codes;
    for (const PlainCharacter& c : plainCharactersInAValue()) {
        if (c.plain == plain) codes.push_back(c.code);
    }
    return codes;
}

// The zero of every script whose ten digits follow one another.
const std::vector<std::uint32_t>& digitZeros() {
    static const std::vector<std::uint32_t> zeros = [] {
        std::vector<std::uint32_t> found;
        for (const std::uint32_t zero : inAValueAs('0')) {
            const PlainCharacter* nine = plainInAValue(zero + 9);
            if (nine && nine->plain == '9') found.push_back(zero);
        }
        return found;
    }();
    return zeros;
}

// A speed's number, written as one of the ways people write it; `choice`
// picks a character of Unicode's table.
std::string speedWritten(float speed, int notation, unsigned choice) {
    std::string text = formatSpeed(speed);
    static const std::vector<std::uint32_t> dashes = inAValueAs('-'), spaces = inAValueAs(' ');
    switch (notation) {
        case 0: return text;
        case 1: {  // a comma for the point
            const std::size_t point = text.find('.');
            if (point != std::string::npos) text[point] = ',';
            return text;
        }
        case 2:  // a dash of any kind, or the minus sign, for the minus
            return speed < 0 ? utf8Of(dashes[choice % dashes.size()]) + text.substr(1) : text;
        case 3: return text + " km/h";
        case 4: return speed > 0 ? "+" + text : text;
        case 5: return inDigitsOf(digitZeros()[choice % digitZeros().size()], text);  // the digits of another script
        case 6:  // digits grouped with a space of any kind: "1 000"
            return speed >= 1000 ? text.insert(text.size() - 3, utf8Of(spaces[choice % spaces.size()])) : text;
        case 7: return formatSpeed(speed * 2) + "/2";  // a fraction, of which the plug-in reads the numerator
        default: return speed >= 1000 ? text.insert(text.size() - 3, " ") : text;  // digits grouped: "1 000"
    }
}
int speedNotation(int notation) { return notation % 9; }

std::string utf8Of(std::uint32_t code) {
    if (code < 0x80) return std::string(1, static_cast<char>(code));
    if (code < 0x800) return {static_cast<char>(0xC0 | code >> 6), static_cast<char>(0x80 | (code & 0x3F))};
    if (code < 0x10000) {
        return {static_cast<char>(0xE0 | code >> 12), static_cast<char>(0x80 | (code >> 6 & 0x3F)),
                static_cast<char>(0x80 | (code & 0x3F))};
    }
    return {static_cast<char>(0xF0 | code >> 18), static_cast<char>(0x80 | (code >> 12 & 0x3F)),
            static_cast<char>(0x80 | (code >> 6 & 0x3F)), static_cast<char>(0x80 | (code & 0x3F))};
}

// The characters of Unicode's table that a person reads as `plain` (0:
// those that show as nothing), for names written with any of them.
const std::vector<std::uint32_t>& readAs(char plain) {
    static const auto all = [] {
        std::array<std::vector<std::uint32_t>, 128> byPlain;
        for (const PlainCharacter& c : plainCharacters()) byPlain[static_cast<unsigned char>(c.plain)].push_back(c.code);
        return byPlain;
    }();
    return all[static_cast<unsigned char>(plain)];
}

std::string nameWritten(std::string name, int slip, unsigned choice) {
    switch (slip) {
        // Any look-alike of any letter of the name, and any character that
        // shows as nothing, from Unicode's own data.
        case 7: {
            const std::size_t at = choice % name.size();
            const std::vector<std::uint32_t>& lookalikes = readAs(name[at]);
            if (lookalikes.empty()) return name;
            return name.replace(at, 1, utf8Of(lookalikes[choice / name.size() % lookalikes.size()]));
        }
        case 8: {
            const std::vector<std::uint32_t>& invisibles = readAs(0);
            return name.insert(1 + choice % (name.size() - 1), utf8Of(invisibles[choice % invisibles.size()]));
        }
        case 0: return name;
        case 1: return lowerAscii(name);
        case 2: return name.erase(name.size() / 2, 1);            // a letter left out
        case 3: return name.insert(1, " ");                        // a blank inside
        case 4: return std::swap(name[1], name[2]), name;          // two letters swapped
        case 5: return name.insert(1, "\xE2\x80\x8B");             // a zero-width space, pasted in
        default: return name.insert(name.size() / 2, "\xC2\xAD");   // a soft hyphen
    }
}

const std::vector<std::string> separators = {": ", ":", " : ", ":\t", " = ", " ", "\xEF\xBC\x9A", ":\xC2\xA0", "; ", ". "};
// The comment marks players bring from other kinds of files: INI, shell,
// C, SQL and Lua, batch files.
const std::vector<std::string> commentMarks = {"", "# ", ";", "// ", "-- ", "rem ", "REM ", ":: ", "#"};
const std::vector<std::string> tails = {"", " ; a note", "   # the key I use", " (fast)"};
// Notes players write between the settings, some naming one.
const std::vector<std::string> notes = {"Speed up the game", "Hover over the car to grab it", "bHover is the key to hold",
                                        "The bHover key grabs", "Set Speed_x to 20 for fast throws", "My keys:"};

struct Line {
    std::size_t setting = 0;
    std::int32_t key = 0;
    float speed = 0;
    int notation = 0, nameSlip = 0, separator = 0, tail = 0;
    unsigned unicodeChoice = 0;  // which character of Unicode's table a slip takes
    int noteBefore = 0;  // 0, or the note on the line before, counted from 1
    int commentMark = 0;  // 0, or the comment mark of another kind of file it starts with
    // A second copy, as of a file pasted twice: 0 none, 1 at the start of
    // the file, 2 at its end.
    int copy = 0;

    std::string text() const {
        const SettingDescription& description = settingsTable[setting];
        const std::string value = description.kind == SettingKind::keyCode ? keyWritten(key, notation, unicodeChoice / 7)
                                                                           : speedWritten(speed, speedNotation(notation), unicodeChoice / 7);
        return commentMarks[static_cast<std::size_t>(commentMark)] +
               nameWritten(std::string(description.name), nameSlip, unicodeChoice) + separators[separator] + value +
               tails[tail];
    }
    // A person reads a line behind a comment mark as a note: it means no value.
    bool meansAValue() const { return commentMark == 0; }
};

// For RapidCheck's account of a file that fails.
void showValue(const Line& line, std::ostream& out) {
    if (line.noteBefore > 0) out << notes[static_cast<std::size_t>(line.noteBefore - 1)] << " / ";
    out << line.text();
    if (line.copy > 0) out << (line.copy == 1 ? " (and a copy first)" : " (and a copy last)");
}

}  // namespace

namespace rc {

template <>
struct Arbitrary<Line> {
    static Gen<Line> arbitrary() {
        return gen::build<Line>(
            gen::set(&Line::setting, gen::inRange<std::size_t>(0, settingCount)),
            gen::set(&Line::key, gen::elementOf(meantKeys)), gen::set(&Line::speed, gen::elementOf(meantSpeeds)),
            gen::set(&Line::notation, gen::weightedOneOf<int>({{6, gen::just(0)}, {4, gen::inRange(1, 15)}})),
            gen::set(&Line::nameSlip, gen::weightedOneOf<int>({{6, gen::just(0)}, {3, gen::inRange(1, 9)}})),
            gen::set(&Line::unicodeChoice, gen::arbitrary<unsigned>()),
            gen::set(&Line::separator, gen::weightedOneOf<int>({{6, gen::just(0)}, {3, gen::inRange(1, 10)}})),
            gen::set(&Line::tail, gen::inRange(0, 4)),
            gen::set(&Line::commentMark, gen::weightedOneOf<int>({{12, gen::just(0)},
                                                                  {1, gen::inRange(1, static_cast<int>(commentMarks.size()))}})),
            gen::set(&Line::copy, gen::weightedOneOf<int>({{8, gen::just(0)}, {2, gen::inRange(1, 3)}})),
            gen::set(&Line::noteBefore, gen::weightedOneOf<int>({{8, gen::just(0)},
                                                                 {2, gen::inRange(1, static_cast<int>(notes.size()) + 1)}})));
    }
};

}  // namespace rc

namespace {

// Each setting once, so that what was meant for it is plain.
std::vector<Line> onePerSetting(const std::vector<Line>& lines) {
    std::vector<Line> file;
    std::uint32_t seen = 0;
    for (const Line& line : lines) {
        if (seen & (1u << line.setting)) continue;
        seen |= 1u << line.setting;
        file.push_back(line);
    }
    return file;
}

Settings meantBy(const std::vector<Line>& file) {
    Settings meant = shippedSettings();
    for (const Line& line : file) {
        if (!line.meansAValue()) continue;
        const SettingDescription& setting = settingsTable[line.setting];
        if (setting.kind == SettingKind::keyCode) {
            meant.*setting.keyCode = line.key;
        } else {
            meant.*setting.speed = line.speed;
        }
    }
    return meant;
}

bool sameSettings(const Settings& a, const Settings& b) {
    for (const SettingDescription& setting : settingsTable) {
        const bool same = setting.kind == SettingKind::keyCode ? a.*setting.keyCode == b.*setting.keyCode
                                                               : a.*setting.speed == b.*setting.speed;
        if (!same) return false;
    }
    return true;
}

std::vector<std::string> linesOf(const std::vector<Line>& file) {
    std::vector<std::string> texts;
    for (const Line& line : file) {
        if (line.noteBefore > 0) texts.push_back(notes[static_cast<std::size_t>(line.noteBefore - 1)]);
        texts.push_back(line.text());
    }
    for (const Line& line : file) {
        if (line.copy == 1) texts.insert(texts.begin(), line.text());
        if (line.copy == 2) texts.push_back(line.text());
    }
    return texts;
}

// Checked in a game folder, so that the folder draws no warning.
SettingsCheck checkInTheGameFolder(std::string text) {
    TempDirectory directory;
    writeFile("ScriptHookV.dll", "");
    writeFile("Kelvanspur.asi", "");
    FileBytes bytes;
    bytes.bytes = std::move(text);
    return checkSettingsBytes(settingsFileName, bytes);
}

// Two key settings that share a key in force: the one finding a file then
// keeps, however right each line is (a grab is thrown when the key is let go).
bool sharesAKey(const Settings& settings) {
    for (const SettingDescription& a : settingsTable) {
        for (const SettingDescription& b : settingsTable) {
            const bool keys = a.kind == SettingKind::keyCode && b.kind == SettingKind::keyCode && &a != &b;
            if (keys && settings.*a.keyCode == settings.*b.keyCode) return true;
        }
    }
    return false;
}

bool onlySameKeyIsSaid(const SettingsCheck& check) {
    if (check.failures() != 0 || !check.fileWarnings.empty()) return false;
    for (const LineFinding& line : check.lines) {
        for (const Finding& warning : line.warnings) {
            if (warning.code != "sameKey") return false;
        }
    }
    return true;
}

SettingsCheck checkOf(const std::vector<std::string>& lines, const std::string& lineEnd) {
    std::string text;
    for (const std::string& line : lines) text += line + lineEnd;
    return checkInTheGameFolder(std::move(text));
}

// The first "quoted" text of a warning: the word it is about.
std::string quotedIn(const std::string& text) {
    const std::size_t open = text.find('"');
    const std::size_t close = open == std::string::npos ? open : text.find('"', open + 1);
    return close == std::string::npos ? "" : text.substr(open + 1, close - open - 1);
}

// A fix applied as a player reads it, its first way where it gives two
// ("delete this line; or ..."): "write "LINE"", "write NAME: CODE (key)"
// and "write NAME: NUMBER" give the whole line; "write WORD", the word the warning quotes written
// anew; "delete this line" deletes it; "take NAME out of this line" takes
// out the name. One key for two settings leaves the line as it is: which
// other key is the player's to choose. None for a fix that is no edit of
// the line.
struct AppliedFix {
    std::string line;
    bool deleted = false;
};

std::optional<AppliedFix> applied(const std::string& line, const Finding& warning) {
    if (warning.code == "sameKey") return AppliedFix{line};
    std::string fix = warning.fix;
    // The first way only, where the quoted line to write holds no "; or ".
    if (const std::size_t other = fix.find("; or "); other != std::string::npos && fix.find('"') > other) {
        fix.resize(other);
    }
    if (fix.starts_with("delete this line")) return AppliedFix{.deleted = true};
    if (const std::size_t take = fix.find("take "); take != std::string::npos && fix.find(" out of th", take) != std::string::npos) {
        std::string names = fix.substr(take + 5, fix.find(" out of th", take) - take - 5) + " and ";
        std::string taken = line;
        for (std::size_t end; (end = names.find(" and ")) != std::string::npos; names.erase(0, end + 5)) {
            const std::string name = names.substr(0, end);
            for (std::size_t at; (at = taken.find(name)) != std::string::npos;) taken.erase(at, name.size());
        }
        return AppliedFix{taken};
    }
    const std::size_t write = fix.find("write ");
    if (write == std::string::npos) return std::nullopt;
    fix = fix.substr(write + 6);
    if (fix.size() > 2 && fix.front() == '"' && fix.back() == '"') return AppliedFix{fix.substr(1, fix.size() - 2)};
    if (fix.find(';') != std::string::npos) return std::nullopt;
    if (fix.find(": 0x") != std::string::npos) return AppliedFix{fix.substr(0, fix.find(" ("))};
    // "write Speed_x: 1000": a setting's whole line.
    for (const SettingDescription& setting : settingsTable) {
        if (fix.starts_with(std::string(setting.name) + ": ") && fix.find(' ', setting.name.size() + 2) == std::string::npos) {
            return AppliedFix{fix};
        }
    }
    if (fix.find(' ') != std::string::npos) return std::nullopt;
    const std::string word = quotedIn(warning.text);
    const std::size_t at = line.find(word);
    if (word.empty() || at == std::string::npos) return std::nullopt;
    return AppliedFix{std::string(line).replace(at, word.size(), fix)};
}

}  // namespace

RC_GTEST_PROP(CheckerVerdict, AllWellMeansThePluginReadsWhatWasMeant, (std::vector<Line> lines, bool crlf)) {
    const std::vector<Line> file = onePerSetting(lines);
    const std::vector<std::string> texts = linesOf(file);
    const SettingsCheck check = checkOf(texts, crlf ? "\r\n" : "\n");
    if (check.exitStatus() != 0) return;
    for (const std::string& text : texts) RC_LOG() << text << "\n";
    RC_ASSERT(sameSettings(check.inForce, meantBy(file)));
}

// Where the checker has something to say, doing what it says gives the
// values meant, and then it says "All well".
RC_GTEST_PROP(CheckerVerdict, EveryFixItPrintsGivesTheValueMeant, (std::vector<Line> lines)) {
    const std::vector<Line> file = onePerSetting(lines);
    const std::vector<std::string> texts = linesOf(file);
    const SettingsCheck check = checkOf(texts, "\r\n");
    RC_CLASSIFY(check.exitStatus() == 0, "all well as written");
    if (check.exitStatus() == 0) return;
    std::vector<std::optional<std::string>> edited(texts.begin(), texts.end());
    for (const LineFinding& line : check.lines) {
        // A line that fails without a warning gets no line to write.
        RC_CLASSIFY(line.warnings.empty() && line.failed(), "a line that fails with no warning");
        if (line.warnings.empty() && line.failed()) return;
        std::optional<std::string>& text = edited[static_cast<std::size_t>(line.number - 1)];
        for (const Finding& warning : line.warnings) {
            if (!text) break;
            const std::optional<AppliedFix> fix = applied(*text, warning);
            RC_LOG() << "line " << line.number << ": " << *text << "\n  " << warning.text << "\n  fix: " << warning.fix
                     << "\n";
            // A fix that says what to do in other words than a line is told apart.
            RC_CLASSIFY(!fix, "a fix that is no line");
            if (!fix) return;
            text = fix->deleted ? std::nullopt : std::optional<std::string>(fix->line);
        }
    }
    std::vector<std::string> fixed;
    for (const std::optional<std::string>& text : edited) {
        if (text) fixed.push_back(*text);
    }
    for (const std::string& text : fixed) RC_LOG() << "fixed: " << text << "\n";
    const SettingsCheck after = checkOf(fixed, "\r\n");
    RC_ASSERT(after.exitStatus() == 0 || (sharesAKey(meantBy(file)) && onlySameKeyIsSaid(after)));
    RC_ASSERT(sameSettings(after.inForce, meantBy(file)));
}

// --set NAME=meant over such a file: the plug-in then reads the meant value,
// the check has nothing to say of the line set, and every other line is
// kept byte for byte.
RC_GTEST_PROP(CheckerVerdict, SetOverPlayersLinesGivesTheValueMeant, (std::vector<Line> lines, Line set)) {
    const std::vector<Line> file = onePerSetting(lines);
    const std::vector<std::string> texts = linesOf(file);
    std::string before;
    for (const std::string& text : texts) before += text + "\r\n";
    const SettingDescription& setting = settingsTable[set.setting];
    const SettingValue value{.setting = &setting, .keyCode = set.key, .speed = set.speed};
    const auto [edit, after] = appliedEdit(before, value);

    const SettingsCheck check = checkInTheGameFolder(after);
    const bool valueSet = setting.kind == SettingKind::keyCode ? check.inForce.*setting.keyCode == set.key
                                                               : check.inForce.*setting.speed == set.speed;
    RC_ASSERT(valueSet);
    for (const LineFinding& line : check.lines) {
        const bool sameKeyOnly = sharesAKey(check.inForce) &&
                                 std::all_of(line.warnings.begin(), line.warnings.end(),
                                             [](const Finding& warning) { return warning.code == "sameKey"; });
        const bool setWithoutFinding = (line.warnings.empty() || sameKeyOnly) && !line.failed();
        if (line.number == edit.line) RC_ASSERT(setWithoutFinding);
    }
    // Every other line as it was.
    std::vector<std::string> now;
    for (std::size_t start = 0, end; (end = after.find("\r\n", start)) != std::string::npos; start = end + 2) {
        now.push_back(after.substr(start, end - start));
    }
    RC_ASSERT(now.size() == texts.size() + (edit.appended ? 1 : 0));
    const std::size_t changed = static_cast<std::size_t>(edit.line - 1);
    for (std::size_t i = 0, j = 0; i < now.size(); ++i) {
        if (i == changed) {
            if (!edit.appended) ++j;
            continue;
        }
        RC_ASSERT(now[i] == texts[j]);
        ++j;
    }
    // No piece of the old word beside the new value: it stands alone,
    // before a blank, a ";" or the line's end.
    const std::string& setLine = now[changed];
    const std::string written = valueText(value);
    const std::string digits = setting.kind == SettingKind::keyCode ? written.substr(2) : written;
    const std::size_t at = setLine.find(digits, setLine.find(':'));
    RC_ASSERT(at != std::string::npos);
    const std::size_t start = setLine.find_last_of(" \t:", at) + 1;
    const std::size_t end = std::min(setLine.size(), setLine.find_first_of(" \t;", at));
    RC_ASSERT(written.ends_with(setLine.substr(start, end - start)));
    // Nor after it: what follows is the unit and the note the player wrote.
    for (const Line& old : file) {
        if (edit.appended || old.setting != set.setting || old.text() != texts[changed]) continue;
        const bool unit = setting.kind == SettingKind::speed && speedNotation(old.notation) == 3;
        RC_ASSERT(setLine.substr(end) == (unit ? " km/h" : "") + tails[static_cast<std::size_t>(old.tail)]);
    }
}
