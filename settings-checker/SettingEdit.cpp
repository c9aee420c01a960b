#include "SettingEdit.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <initializer_list>
#include <vector>

#include "CheckText.h"
#include "MeantReading.h"
#include "SettingsCheck.h"
#include "UnicodeTables.h"
#include "VirtualKeyNames.h"

const SettingDescription* settingNamed(std::string_view name) {
    for (const SettingDescription& setting : settingsTable) {
        if (setting.name == name) return &setting;
    }
    return nullptr;
}

namespace {

std::string settingNames() {
    std::string names;
    for (const SettingDescription& setting : settingsTable) names += (names.empty() ? "" : ", ") + std::string(setting.name);
    return names;
}

// The file as the plug-in reads it, each code unit (a byte, or a UTF-16
// unit) as one character, so that a place in that text is a place in the
// file. Only a UTF-16 file needs a copy for it.
struct Units {
    TextEncoding encoding = TextEncoding::bytes;
    std::string_view bytes;
    std::string narrowedUtf16;
    std::string_view narrowed() const {
        return encoding == TextEncoding::bytes ? bytes : std::string_view(narrowedUtf16);
    }
};

Units unitsOf(std::string_view bytes) {
    Units file;
    file.encoding = encodingOf(bytes);
    file.bytes = bytes;
    if (file.encoding == TextEncoding::bytes) return file;
    // An odd last byte is no code unit: the plug-in reads nothing of it, and it stays.
    const std::string_view units = bytes.substr(byteOrderMarkSize);
    file.narrowedUtf16.resize(units.size() / 2);
    narrowUtf16(units, file.encoding, file.narrowedUtf16.data());
    return file;
}

// Where the unit at `at` of the text starts in the file.
std::size_t byteAt(const Units& file, std::size_t at) {
    return file.encoding == TextEncoding::bytes ? at : byteOrderMarkSize + 2 * at;
}

std::u16string unitsBetween(const Units& file, std::size_t start, std::size_t end) {
    std::u16string units;
    units.reserve(end - start);
    const bool little = file.encoding == TextEncoding::utf16LittleEndian;
    for (std::size_t at = start; at < end; ++at) {
        if (file.encoding == TextEncoding::bytes) {
            units += static_cast<char16_t>(static_cast<unsigned char>(file.bytes[at]));
            continue;
        }
        const std::size_t byte = byteAt(file, at);
        const auto low = static_cast<unsigned char>(file.bytes[byte + (little ? 0 : 1)]);
        const auto high = static_cast<unsigned char>(file.bytes[byte + (little ? 1 : 0)]);
        units += static_cast<char16_t>(low | (high << 8));
    }
    return units;
}

std::string bytesOfUnits(const Units& file, const std::u16string& units) {
    std::string bytes;
    const bool little = file.encoding == TextEncoding::utf16LittleEndian;
    for (const char16_t unit : units) {
        const char low = static_cast<char>(unit & 0xFF), high = static_cast<char>(unit >> 8);
        if (file.encoding == TextEncoding::bytes) {
            bytes += low;
        } else {
            bytes += little ? std::string{low, high} : std::string{high, low};
        }
    }
    return bytes;
}

// The edit that replaces the units from `start` to `end` of the text.
void splice(const Units& file, std::size_t start, std::size_t end, const std::u16string& units, SettingEdit& edit) {
    edit.at = byteAt(file, start);
    edit.removed = byteAt(file, end) - edit.at;
    edit.inserted = bytesOfUnits(file, units);
}

// A line of the file that names the setting, in the units: where it is,
// without its line end, and where the value the plug-in takes from it is.
struct SettingLine {
    long number = 0;  // 0: no such line
    std::size_t start = 0, end = 0;
    bool ended = false;  // a line end follows
    bool colon = false;
    std::size_t valueAt = 0, valueSize = 0;  // the characters that made the value, when it reads
};

struct SettingLines {
    SettingLine inForce;  // the last line whose value reads
    SettingLine failing;  // the last line whose value fails
};

// The lines split as the plug-in splits them (at LF, the CR of a CR LF pair dropped).
SettingLines linesOf(std::string_view text, const SettingDescription& setting) {
    SettingLines found;
    Settings settings = shippedSettings();
    long number = 0;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        const bool ended = end != std::string_view::npos;
        if (!ended) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (ended && line.ends_with('\r')) line.remove_suffix(1);
        ++number;
        const SettingsLineReading reading = applySettingsLine(line, settings);
        SettingLine here{.number = number, .start = start, .end = start + line.size(), .ended = ended,
                         .colon = line.find(':') != std::string_view::npos};
        std::string_view value;
        bool ran = false, reads = false;
        if (setting.kind == SettingKind::keyCode && reading.keyCodeSetting == &setting) {
            // The characters that made the code, at the start of the token (the
            // reading itself is of the record's copy): what follows them stays.
            ran = true;
            reads = reading.keyCode.ok() && !reading.token.empty();
            if (reads) value = reading.token.substr(0, reading.keyCode.read.size());
        } else if (setting.kind == SettingKind::speed && reading.speedSetting == &setting) {
            ran = true;
            reads = reading.speed.ok();
            value = reading.speed.read;
        }
        if (reads) {
            here.valueAt = start + static_cast<std::size_t>(value.data() - line.data());
            here.valueSize = value.size();
            found.inForce = here;
        } else if (ran) {
            found.failing = here;
        }
        start = end + 1;
    }
    return found;
}

std::u16string unitsOfAscii(std::string_view text);
LineFinding findingOf(std::string_view before, long number, std::string_view line);

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r'; }

// What is glued to a value is part of the word it stands in: a blank, the
// colon or a ";" ends the word.
bool gluedToAValue(char c) { return !isBlank(c) && c != ':' && c != ';'; }

// The whole word around the characters the plug-in read as the value
// ("E" of "Enter", "1" of "1,5" or of "1.000"): all of it is replaced.
std::pair<std::size_t, std::size_t> wordAround(std::string_view line, std::size_t at, std::size_t end) {
    while (at > 0 && gluedToAValue(line[at - 1])) --at;
    while (end < line.size() && gluedToAValue(line[end])) ++end;
    return {at, end};
}

// A speed's digits grouped with blanks ("1 000", in any script's digits)
// are one number to the player: the groups after the word go with it.
std::size_t pastDigitGroups(std::string_view line, std::size_t end) {
    for (;;) {
        std::size_t next = end;
        while (next < line.size() && (line[next] == ' ' || line[next] == '\t')) ++next;
        if (next == end || !startsWithADigit(line.substr(next))) return end;
        end = wordAround(line, next, next + 1).second;
    }
}

// Where a key's name that the value at `at` is ends, of as many words as
// it has ("Caps Lock", "Left mouse button ; mine") and past a no-break space
// pasted before it; npos where the value is no key's name.
std::size_t keyNameEnd(std::string_view line, std::size_t at, const SettingDescription& setting) {
    const std::optional<MeantValue> meant = meantValue(setting, line.substr(at));
    if (!meant || meant->notation != ValueNotation::keyName) return std::string_view::npos;
    const std::size_t name = line.find(meant->written, at);
    return name == std::string_view::npos ? name : name + meant->written.size();
}

// Where the value the player meant stands, in a line that fails or has no
// colon: after the colon, or after the name and what a person reads as its
// separator ("=", a ";" or "." typed for the colon, a dash); a key's name
// whole ("Right mouse button"), a speed with its digit groups ("1 000").
std::pair<std::size_t, std::size_t> meantValueAt(std::string_view line, const SettingDescription& setting, bool colon) {
    std::size_t at = line.find(':') + 1;
    if (!colon) {
        const std::string_view value = separatorAfterName(line, setting, line.find(setting.name)).value;
        at = static_cast<std::size_t>(value.data() - line.data());
    }
    while (at < line.size() && isBlank(line[at])) ++at;
    if (!colon && at < line.size() && (line[at] == '=' || line[at] == '-')) {
        ++at;
        while (at < line.size() && isBlank(line[at])) ++at;
    }
    if (const std::size_t nameEnd = keyNameEnd(line, at, setting); nameEnd != std::string_view::npos) {
        return {at, nameEnd};
    }
    std::size_t end = at;
    while (end < line.size() && !isBlank(line[end]) && line[end] != ';') ++end;
    return {at, setting.kind == SettingKind::speed ? pastDigitGroups(line, end) : end};
}

// Whether the check says that the value on the line is not read as meant.
bool valueNotAsMeant(const Units& file, const SettingLine& line, const SettingDescription& setting) {
    const LineFinding finding = findingOf(file.narrowed().substr(0, line.start), line.number,
                                          file.narrowed().substr(line.start, line.end - line.start));
    return std::any_of(finding.warnings.begin(), finding.warnings.end(),
                       [&](const Finding& warning) { return saysTheValueIsNotAsMeant(warning, setting.kind); });
}

// The line rewritten with the value: only the value's characters where it
// reads after a colon as meant, and all of a key's value up to a note where
// it does not ("Tab key", "VK 0x46"); otherwise NAME: VALUE and what
// followed the value.
std::u16string rewrittenLine(const Units& file, const SettingLine& line, const SettingDescription& setting,
                             const std::string& written) {
    std::u16string text = unitsBetween(file, line.start, line.end);
    const std::string_view narrow = file.narrowed().substr(line.start, line.end - line.start);
    // A key's value that fails is not read as meant either. A speed's word
    // and its digit groups are the number (below): a unit after it stays.
    const bool key = setting.kind == SettingKind::keyCode;
    if (key && line.colon && (line.valueSize == 0 || valueNotAsMeant(file, line, setting))) {
        std::size_t at = narrow.find(':') + 1;
        // Blanks, a no-break space pasted among them too (UTF-8, or "ANSI").
        for (;;) {
            if (at < narrow.size() && (isBlank(narrow[at]) || narrow[at] == '\xA0')) {
                ++at;
            } else if (narrow.substr(at).starts_with("\xC2\xA0")) {
                at += 2;
            } else {
                break;
            }
        }
        // "#46" is hexadecimal as other programs write it, not a note.
        const bool hashCode = at + 1 < narrow.size() && narrow[at] == '#' &&
                              std::isxdigit(static_cast<unsigned char>(narrow[at + 1]));
        std::size_t end = noteStart(narrow, hashCode ? at + 1 : at);
        // The blanks before a note, or at the line's end, stay as they were.
        while (end > at && isBlank(narrow[end - 1])) --end;
        // "bHover:" with nothing after it gets a blank, as the sample writes its lines.
        const bool blankBefore = at > 0 && isBlank(narrow[at - 1]);
        const bool valueAfterColon = line.valueSize > 0 || end > at;
        return text.replace(at, end - at, unitsOfAscii(blankBefore || valueAfterColon ? written : " " + written));
    }
    if (line.valueSize > 0 && line.colon) {
        const std::size_t valueAt = line.valueAt - line.start;
        auto [at, end] = wordAround(narrow, valueAt, valueAt + line.valueSize);
        if (setting.kind == SettingKind::speed) end = pastDigitGroups(narrow, end);
        // A key's name of more words than the one read ("Caps Lock"): all of them.
        if (const std::size_t nameEnd = keyNameEnd(narrow, at, setting); nameEnd != std::string_view::npos) {
            end = std::max(end, nameEnd);
        }
        return text.replace(at, end - at, unitsOfAscii(written));
    }
    const bool colon = line.colon;
    const auto [at, end] = meantValueAt(narrow, setting, colon);
    if (colon) {
        const bool blankBefore = at > 0 && isBlank(narrow[at - 1]);
        return text.substr(0, at) + unitsOfAscii(blankBefore ? written : " " + written) + text.substr(end);
    }
    const std::size_t nameEnd = narrow.find(setting.name) + setting.name.size();
    return text.substr(0, nameEnd) + unitsOfAscii(": " + written) + text.substr(end);
}

std::string lineEndOf(const Units& file) {
    const bool crlf = file.narrowed().find("\r\n") != std::string::npos || file.narrowed().find('\n') == std::string::npos;
    return crlf ? "\r\n" : "\n";
}

// What the plug-in reads from the text in these pieces, one after the other.
Settings readingOf(std::initializer_list<std::string_view> pieces) {
    Settings settings = shippedSettings();
    SettingsTextRead read;
    for (const std::string_view piece : pieces) feedSettingsText(piece, read, settings);
    finishSettingsText(read, settings);
    return settings;
}

bool sameValues(const Settings& a, const Settings& b, const SettingDescription& except) {
    for (const SettingDescription& setting : settingsTable) {
        if (&setting == &except) continue;
        const bool same = setting.kind == SettingKind::keyCode ? a.*setting.keyCode == b.*setting.keyCode
                                                               : a.*setting.speed == b.*setting.speed;
        if (!same) return false;
    }
    return true;
}

bool hasValue(const Settings& settings, const SettingValue& value) {
    return value.setting->kind == SettingKind::keyCode ? settings.*value.setting->keyCode == value.keyCode
                                                       : settings.*value.setting->speed == value.speed;
}

std::string narrowOf(const std::u16string& units) {
    std::string narrow(units.size(), notAscii);
    for (std::size_t i = 0; i < units.size(); ++i) {
        if (units[i] < 0x80) narrow[i] = static_cast<char>(units[i]);
    }
    return narrow;
}

// What the check makes of the line, after the text before it.
LineFinding findingOf(std::string_view before, long number, std::string_view line) {
    Settings settings = readingOf({before});
    const SettingsLineReading reading = applySettingsLine(line, settings);
    return findLine(number, line, reading, settings);
}

// What the check says of the line as the edit would leave it, after the
// text before it: the first warning, or why its value fails; empty if nothing.
std::string findingOnLine(std::string_view before, long number, std::string_view line) {
    const LineFinding finding = findingOf(before, number, line);
    if (!finding.warnings.empty()) return finding.warnings.front().text;
    return finding.failed() ? "its value would still fail" : "";
}

struct EditedLine {
    bool namesKept = false;
    bool valueRead = false;   // the plug-in reads the value from the file
    bool othersKept = false;  // every other setting reads as before
    std::string finding;      // what the check would still say of it
};

// Why a line in force cannot take the value, for the report.
std::string whyAddedAfter(const Units& file, const SettingLine& line, const EditedLine& edited) {
    const std::string_view text = file.narrowed().substr(line.start, line.end - line.start);
    const std::string number = "line " + std::to_string(line.number);
    if (looksCommentedOut(text)) {
        return number + (line.valueSize > 0 ? " looks commented out but is in force" : " looks commented out") +
               ", so a line was added after it";
    }
    if (!edited.namesKept) {
        return number + " takes its value from the setting's name, which a change would break, so a line was added "
                        "after it";
    }
    if (!edited.valueRead) return number + " would not give the value with it in, so a line was added after it";
    if (!edited.othersKept) return number + " gives its value to another setting too, so a line was added after it";
    return number + " would still draw a warning with the value in it (" + edited.finding +
           "), so a line was added after it";
}

std::u16string unitsOfAscii(std::string_view text) { return std::u16string(text.begin(), text.end()); }

}  // namespace

std::optional<SettingValue> settingValueOf(std::string_view request, std::string& why) {
    const std::size_t equals = request.find('=');
    if (equals == std::string_view::npos) {
        why = inQuotes(request) + " is not SETTING=VALUE";
        return std::nullopt;
    }
    const std::string name = trimmed(request.substr(0, equals));
    const std::string text = trimmed(request.substr(equals + 1));
    const SettingDescription* setting = settingNamed(name);
    if (!setting) {
        why = inQuotes(name) + " is not a setting: the settings are " + settingNames();
        return std::nullopt;
    }
    SettingValue value{.setting = setting};
    if (setting->kind == SettingKind::speed) {
        const ValueReading<float> speed = readSpeed(text);
        if (!speed.ok() || speed.read.size() != text.size()) {
            why = inQuotes(text) + " is not a number the plug-in reads for " + name +
                  " (a point as decimal separator: 2.5)";
            return std::nullopt;
        }
        value.speed = speed.value;
        return value;
    }
    // A key's name, or its code in hexadecimal as the file has it.
    if (const auto named = virtualKeyCodeNamed(text)) {
        value.keyCode = *named;
    } else if (const ValueReading<std::int32_t> code = readKeyCode(text); code.ok() && code.read.size() == text.size()) {
        value.keyCode = code.value;
    } else {
        why = inQuotes(text) + " is neither a key's name nor its code (kelvanspur-settings-check --keys lists them)";
        return std::nullopt;
    }
    if (isNoKey(value.keyCode)) {
        why = describeKeyCode(value.keyCode) + " is a code that no key of a keyboard or mouse sends, so " + name +
              " could never be pressed";
        return std::nullopt;
    }
    return value;
}

std::string valueText(const SettingValue& value) {
    if (value.setting->kind == SettingKind::speed) return formatSpeed(value.speed);
    char code[16];
    std::snprintf(code, sizeof code, "0x%02X", static_cast<unsigned>(value.keyCode));
    return code;
}

namespace {

// Bytes whose saving would change what the plug-in reads: why, or nothing.
std::optional<std::string> refusalForBytes(std::string_view fileBytes) {
    SettingsCheck bytesCheck;
    noteBytes(bytesCheck, fileBytes);
    for (const Finding& warning : bytesCheck.fileWarnings) {
        if (warning.code == "utf16WithoutByteOrderMark" || warning.code == "nulBytes" || warning.code == "notText") {
            return warning.text + ": " + warning.fix + ", then set the value";
        }
    }
    return std::nullopt;
}

// The value as the line writes its own: a key code with 0x or without,
// where the word it stands in is the code alone.
std::string writtenAsTheLineDoes(const Units& file, const SettingLine& line, const SettingValue& value) {
    std::string written = valueText(value);
    if (line.valueSize == 0 || !line.colon || value.setting->kind != SettingKind::keyCode) return written;
    const std::string_view narrow = file.narrowed().substr(line.start, line.end - line.start);
    const std::size_t valueAt = line.valueAt - line.start;
    const auto [at, end] = wordAround(narrow, valueAt, valueAt + line.valueSize);
    // A single character ("E") may have meant a key's name: the code is written whole.
    if (end - at != line.valueSize || line.valueSize < 2) return written;
    const std::u16string old = unitsBetween(file, line.valueAt, line.valueAt + line.valueSize);
    const bool withPrefix = old.size() > 2 && old[0] == u'0' && (old[1] == u'x' || old[1] == u'X');
    if (!withPrefix) return written.substr(2);
    written[1] = static_cast<char>(old[1]);
    return written;
}

// The value on the line that names the setting; or, where that would break
// a name or change another setting, a line of its own right after it, so
// that it comes later and wins.
void editNamingLine(const Units& file, const SettingLine& line, const SettingValue& value, SettingEdit& edit) {
    const std::string_view text = file.narrowed();
    const SettingDescription& setting = *value.setting;
    const std::u16string oldLine = unitsBetween(file, line.start, line.end);
    const std::u16string newLine = rewrittenLine(file, line, setting, writtenAsTheLineDoes(file, line, value));
    const std::string newNarrowed = narrowOf(newLine);
    const Settings before = readingOf({text});
    const Settings after = readingOf({text.substr(0, line.start), newNarrowed, text.substr(line.end)});
    const EditedLine edited{.namesKept = settingNamesIn(narrowOf(oldLine)) == settingNamesIn(newNarrowed),
                            .valueRead = hasValue(after, value),
                            .othersKept = sameValues(before, after, setting),
                            .finding = findingOnLine(text.substr(0, line.start), line.number, newNarrowed)};
    edit.line = line.number;
    // A line that looks commented out, before or after, is the player's note: a line is added after it.
    const bool inPlace = edited.namesKept && edited.valueRead && edited.othersKept && edited.finding.empty() &&
                         !looksCommentedOut(narrowOf(oldLine)) && !looksCommentedOut(newNarrowed);
    if (inPlace) {
        splice(file, line.start, line.end, newLine, edit);
        return;
    }
    edit.why = whyAddedAfter(file, line, edited);
    const std::string added = std::string(setting.name) + ": " + valueText(value);
    const std::string lineEnd = lineEndOf(file);
    const std::size_t at = line.ended ? text.find('\n', line.end) + 1 : line.end;
    splice(file, at, at, unitsOfAscii(line.ended ? added + lineEnd : lineEnd + added), edit);
    edit.appended = true;
    edit.addedAfter = line.number;
    edit.line = line.number + 1;
}

// No line names the setting: one is added at the end, with the file's own line end.
void addLineAtTheEnd(const Units& file, const SettingValue& value, SettingEdit& edit) {
    const std::string_view text = file.narrowed();
    const std::string lineEnd = lineEndOf(file);
    const bool endsWithLineEnd = text.empty() || text.ends_with('\n');
    const std::string added =
        (endsWithLineEnd ? "" : lineEnd) + std::string(value.setting->name) + ": " + valueText(value) + lineEnd;
    const auto lineEnds = static_cast<long>(std::count(text.begin(), text.end(), '\n'));
    edit.line = lineEnds + 1 + (endsWithLineEnd ? 0 : 1);
    splice(file, text.size(), text.size(), unitsOfAscii(added), edit);
    edit.appended = true;
}

}  // namespace

std::optional<SettingEdit> withSettingValue(std::string_view fileBytes, const SettingValue& value, std::string& why) {
    if (std::optional<std::string> refusal = refusalForBytes(fileBytes)) {
        why = std::move(*refusal);
        return std::nullopt;
    }
    const Units file = unitsOf(fileBytes);
    const SettingLines lines = linesOf(file.narrowed(), *value.setting);
    const SettingLine& line = lines.inForce.number != 0 ? lines.inForce : lines.failing;
    SettingEdit edit;
    if (line.number != 0) {
        editNamingLine(file, line, value, edit);
    } else {
        addLineAtTheEnd(file, value, edit);
    }
    return edit;
}

void applyEdit(std::string& bytes, const SettingEdit& edit) { bytes.replace(edit.at, edit.removed, edit.inserted); }
