// A line as a person reads it: values, then names.

#include "MeantReading.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "CheckText.h"
#include "UnicodeTables.h"
#include "VirtualKeyNames.h"

namespace {

constexpr std::string_view noBreakSpace = "\xC2\xA0";

// A character that editors, web pages and word processors put where the
// plug-in reads only plain ASCII, at the start of `text` (not empty), by
// Unicode's table (UnicodeTables.h): one of UTF-8, or where none starts
// there a byte of Windows-1252, as Notepad saves "ANSI". None for plain
// ASCII and for a character the table has not; `length` in bytes either way.
const PlainCharacter* pastedCharacterAt(std::string_view text, std::size_t& length) {
    const std::size_t sequence = utf8SequenceAt(text);
    length = std::max<std::size_t>(sequence, 1);
    const auto byte = static_cast<unsigned char>(text[0]);
    const std::uint32_t code = sequence > 1 ? codePointOf(text.substr(0, sequence))
                               : byte >= 0x80 ? codePointOfWindows1252(byte)
                                              : 0;
    return code != 0 ? plainInAValue(code) : nullptr;
}

// A character of the table in words: the ones pasted most often by name,
// the others by their kind.
const char* valueCharacterInWords(std::uint32_t code, char plain) {
    switch (code) {
        case 0x00A0: return "a no-break space (as pasted from a web page)";
        case 0x2013: return "an en dash, not a minus";
        case 0x2014: return "an em dash, not a minus";
        case 0x2212: return "a typographic minus, not the plain one";
        default: break;
    }
    if (code >= 0xFF10 && code <= 0xFF19) return "full-width digits";
    if (code >= 0xFF21 && code <= 0xFF5A) return "a full-width letter";
    if (plain == ' ') return "a space of another kind than the plain one";
    if (plain == '"') return "a typographic quote";
    if (plain == '-') return "a dash, not a minus";
    return plain >= '0' && plain <= '9' ? "digits of another script" : "a letter of another kind than the plain one";
}

// The value with every character pasted in as what it stands for, and
// quotes, which are no part of a value, left out; `first` tells the first
// one found, if any.
std::string withPlainCharacters(std::string_view value, const char*& first) {
    std::string plain;
    first = nullptr;
    for (std::size_t at = 0; at < value.size();) {
        std::size_t length = 0;
        if (const PlainCharacter* character = pastedCharacterAt(value.substr(at), length)) {
            if (!first) first = valueCharacterInWords(character->code, character->plain);
            if (character->plain != '"') plain += character->plain;
        } else if (value[at] == '"' || value[at] == '\'') {
            if (!first) first = "quotes, which are no part of a value";
        } else {
            plain.append(value.substr(at, length));
        }
        at += length;
    }
    return plain;
}

// Shift, Ctrl, Alt, either side's, and the Windows keys.
bool isModifierKey(std::int32_t code) {
    return (code >= 0x10 && code <= 0x12) || (code >= 0xA0 && code <= 0xA5) || code == 0x5B || code == 0x5C;
}

// A combination ("Ctrl+E", "Shift + F") names one key: its last.
std::optional<std::int32_t> lastKeyOfCombination(std::string_view text) {
    const std::size_t plus = text.find_last_of('+');
    if (plus == std::string_view::npos || plus == 0) return std::nullopt;
    for (std::size_t start = 0, end; (end = text.find('+', start)) <= plus; start = end + 1) {
        const std::optional<std::int32_t> code = virtualKeyCodeNamed(trimmed(text.substr(start, end - start)));
        if (!code || !isModifierKey(*code)) return std::nullopt;
    }
    const std::string last = trimmed(text.substr(plus + 1));
    return last.empty() ? std::nullopt : virtualKeyCodeNamed(last);
}

// A key's name may be the whole value ("Right mouse button"), what comes
// before a note ("Left mouse button ; mine", "'< > (102nd key)' ; mine"),
// its first words ("right click throws") or the first token ("E;E key").
std::pair<std::string, std::optional<std::int32_t>> keyNamedIn(std::string_view value, std::string_view firstToken) {
    const std::string whole = trimmed(value);
    std::vector<std::string> candidates = {whole};
    for (std::size_t mark = whole.find_last_of(";#("); mark != std::string::npos && mark > 0;
         mark = whole.find_last_of(";#(", mark - 1)) {
        candidates.push_back(trimmed(whole.substr(0, mark)));
    }
    const std::string beforeNote = trimmed(whole.substr(0, whole.find_first_of(";#(")));
    if (const std::optional<std::int32_t> code = lastKeyOfCombination(beforeNote)) return {beforeNote, code};
    for (std::size_t end = beforeNote.size(); end != std::string::npos && end > 0;
         end = beforeNote.find_last_of(" \t", end - 1)) {
        candidates.push_back(trimmed(beforeNote.substr(0, end)));
    }
    candidates.emplace_back(firstToken);
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const std::string& written = candidates[i];
        // Most values are one word: each of its readings is the same text.
        if (i > 0 && written == candidates[i - 1]) continue;
        if (const std::optional<std::int32_t> code = virtualKeyCodeNamed(written)) return {written, code};
    }
    return {whole, std::nullopt};
}

// Whether nothing in the text can be a character pasted in: every byte is
// ASCII, and none is a quote.
bool nothingPastedIn(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80 && c != '"' && c != '\''; });
}

bool isKey(const ValueReading<std::int32_t>& code) { return code.ok() && !isNoKey(code.value); }

bool isDigitCharacter(char c) { return c >= '0' && c <= '9'; }

std::optional<MeantValue> meantKey(const SettingDescription& setting, std::string_view valueText);
std::optional<MeantValue> meantSpeed(const SettingDescription& setting, std::string_view valueText);

// A value the plug-in does not read as written, read with plain
// characters for the ones pasted in. A key in quotes ("'1'") is a key's
// name, not a pasted character, unless a no-break space stands before it.
std::optional<MeantValue> withoutLookalikes(const SettingDescription& setting, std::string_view valueText) {
    const char* pasted = nullptr;
    const std::string plain = withPlainCharacters(valueText, pasted);
    if (!pasted) return std::nullopt;
    if (setting.kind == SettingKind::keyCode) {
        std::string blanks;
        for (std::size_t at = 0; at < valueText.size();) {
            const bool noBreak = valueText.substr(at).starts_with(noBreakSpace);
            blanks += noBreak ? ' ' : valueText[at];
            at += noBreak ? noBreakSpace.size() : 1;
        }
        if (const auto [written, named] = keyNamedIn(blanks, firstToken(trimmed(blanks))); named) {
            if (blanks == valueText) return std::nullopt;
            return MeantValue{.notation = ValueNotation::keyName, .keyCode = *named, .written = written, .pasted = pasted};
        }
        // With plain characters the code may still have another language's prefix, or be decimal.
        std::optional<MeantValue> meant = meantKey(setting, plain);
        if (!meant || isNoKey(meant->keyCode)) return std::nullopt;
        if (meant->notation == ValueNotation::asRead) {
            meant = MeantValue{.notation = ValueNotation::lookalike, .keyCode = meant->keyCode, .written = plain};
        }
        meant->pasted = pasted;
        return meant;
    }
    if (!readSpeed(plain).ok()) return std::nullopt;
    // With plain characters the number may still have a decimal comma or grouped digits.
    MeantValue meant = *meantSpeed(setting, plain);
    if (meant.notation == ValueNotation::asRead) {
        meant = {.notation = ValueNotation::lookalike, .number = meant.number, .written = plain};
    }
    meant.pasted = pasted;
    return meant;
}

std::optional<MeantValue> meantKey(const SettingDescription& setting, std::string_view valueText) {
    const std::string_view token = firstToken(valueText);
    const ValueReading<std::int32_t> read = token.empty() ? ValueReading<std::int32_t>{} : readKeyCode(token);
    const bool failed = token.empty() || !read.ok();
    if (!isKey(read) && !nothingPastedIn(valueText)) {
        if (std::optional<MeantValue> plain = withoutLookalikes(setting, valueText)) return plain;
    }
    if (const std::size_t prefix = otherHexPrefixLength(token); prefix != 0 && failed) {
        const ValueReading<std::int32_t> code = readKeyCode(token.substr(prefix));
        if (isKey(code) && code.read.size() + prefix == token.size()) {
            return MeantValue{.notation = ValueNotation::otherHexPrefix, .keyCode = code.value, .written = std::string(token)};
        }
    }
    if (const auto [written, named] = keyNamedIn(valueText, token); named && (failed || *named != read.value)) {
        return MeantValue{.notation = ValueNotation::keyName, .keyCode = *named, .written = written};
    }
    if (failed) return std::nullopt;
    if (isNoKey(read.value)) {
        // Digits are read as hexadecimal: only where that is no key is a decimal reading meant.
        const std::string digits(read.read);
        if (digits.size() < 2 || digits.size() > 3 || digits.find_first_not_of("0123456789") != std::string::npos ||
            isNoKey(std::stoi(digits))) {
            return std::nullopt;
        }
        return MeantValue{.notation = ValueNotation::decimalCode, .keyCode = std::stoi(digits), .written = digits};
    }
    return MeantValue{.keyCode = read.value, .written = std::string(read.read)};
}

// Whether the number goes on after what the plug-in reads in characters
// pasted in: digits of another script, or a space of another kind before
// digits ("1 000" with a thin space).
bool goesOnInPastedCharacters(std::string_view after) {
    after.remove_prefix(std::min(after.size(), after.find_first_not_of(" \t")));
    std::size_t length = 0;
    const PlainCharacter* pasted = plainInAValueAt(after, length);
    if (!pasted) return false;
    if (pasted->plain != ' ') return isDigitCharacter(pasted->plain);
    after.remove_prefix(length);
    return startsWithADigit(after.substr(std::min(after.size(), after.find_first_not_of(" \t"))));
}

// A speed the plug-in cuts short where the player went on writing the
// number: after a comma ("1,5"), or after a blank ("1 000").
std::optional<MeantValue> meantSpeed(const SettingDescription& setting, std::string_view valueText) {
    const ValueReading<float> speed = readSpeed(valueText);
    if (!speed.ok()) return nothingPastedIn(valueText) ? std::nullopt : withoutLookalikes(setting, valueText);
    const std::string read(speed.read);
    const std::size_t end = static_cast<std::size_t>(speed.read.data() + speed.read.size() - valueText.data());
    const std::string_view after = valueText.substr(end);
    if (goesOnInPastedCharacters(after)) return withoutLookalikes(setting, valueText);
    if (after.size() >= 2 && after[0] == ',' && isDigitCharacter(after[1])) {
        const std::string fraction(after.substr(1, after.find_first_not_of("0123456789", 1) - 1));
        // After a point or an exponent the comma can be no decimal point: what is read stands.
        const bool decimal = read.find_first_of(".eE") == std::string::npos;
        return MeantValue{.notation = ValueNotation::commaDecimal,
                          .number = decimal ? read + "." + fraction : read,
                          .written = read + "," + fraction};
    }
    const std::size_t digits = after.find_first_not_of(" \t");
    if (digits == std::string_view::npos || digits == 0 || !isDigitCharacter(after[digits])) {
        return MeantValue{.number = read, .written = read};
    }
    std::size_t digitsEnd = digits;
    while (digitsEnd < after.size() && (isDigitCharacter(after[digitsEnd]) || after[digitsEnd] == '.')) ++digitsEnd;
    const std::string written = read + std::string(after.substr(0, digitsEnd));
    std::string joined;
    for (const char c : written) {
        if (c != ' ' && c != '\t') joined += c;
    }
    return MeantValue{.notation = ValueNotation::blankInNumber, .number = joined, .written = written};
}

// Names, their separators, and notes.

constexpr std::string_view fullWidthColon = "\xEF\xBC\x9A";

std::string foldedName(std::string_view text) {
    std::string result;
    for (const char c : lowerAscii(text)) {
        if (c != '_') result += c;
    }
    return result;
}

bool isWordCharacter(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

// A number, a code with another language's prefix, a number after a dash
// or minus pasted in for "-", or digits of another script.
bool startsLikeAValue(std::string_view text) {
    if (!text.empty() && std::string_view("+-.0123456789$&").find(text[0]) != std::string_view::npos) return true;
    if (text.size() > 1 && text[0] == '#' && std::isxdigit(static_cast<unsigned char>(text[1]))) return true;
    // A key's code in hexadecimal as the docs write it ("A0", or "A0h"): hex digits, one of them a digit.
    std::string_view word = text.substr(0, text.find_first_of(" \t;"));
    if (word.ends_with('h') || word.ends_with('H')) word.remove_suffix(1);
    if (word.size() == 2 && word.find_first_not_of("0123456789abcdefABCDEF") == std::string_view::npos &&
        word.find_first_of("0123456789") != std::string_view::npos) {
        return true;
    }
    // A dash or digit of any kind (Unicode's table), pasted in, with a plain digit or another after it.
    std::size_t length = 0;
    const PlainCharacter* pasted = plainInAValueAt(text, length);
    if (!pasted) return false;
    if (pasted->plain != '-') return isDigitCharacter(pasted->plain);
    const std::string_view next = text.substr(length);
    if (!next.empty() && isDigitCharacter(next[0])) return true;
    const PlainCharacter* after = plainInAValueAt(next, length);
    return after && isDigitCharacter(after->plain);
}

bool readsAsAValue(std::string_view rest, SettingKind kind);

// A ";" or "." typed for the colon right after a name, where a value
// follows it ("bThow; 0x70", "Speed_x. 20", "Sped_x;20"): its length, or 0.
// A digit right after a point makes a number of it (".5").
std::size_t typedForTheColon(std::string_view afterName) {
    if (afterName.size() < 2 || (afterName[0] != ';' && afterName[0] != '.')) return 0;
    if (afterName[0] == '.' && isDigitCharacter(afterName[1])) return 0;
    return readsAsAValue(afterName.substr(1), SettingKind::keyCode) ? 1 : 0;
}

// What follows a name when the line sets it: a value, or for a key a key's
// name, alone or before a note ("bHoer 'Left Shift'  # the key I use").
// Other words make a note ("Speed up the game", "Speed x").
bool readsAsAValue(std::string_view rest, SettingKind kind) {
    const std::string value = trimmed(rest);
    // Past quotes of any kind, as withPlainCharacters leaves them out: plain, typographic, guillemets.
    std::string_view unquoted = value;
    for (std::size_t length = 0; !unquoted.empty(); unquoted.remove_prefix(length)) {
        const PlainCharacter* pasted = pastedCharacterAt(unquoted, length);
        if (pasted ? pasted->plain != '"' : unquoted[0] != '"' && unquoted[0] != '\'') break;
    }
    if (!value.empty() && startsLikeAValue(unquoted)) return true;
    if (kind != SettingKind::keyCode) return false;
    const std::string beforeNote = trimmed(value.substr(0, value.find_first_of(";#(")));
    return virtualKeyCodeNamed(value) || (beforeNote != value && virtualKeyCodeNamed(beforeNote)) ||
           lastKeyOfCombination(beforeNote);
}

// A name as written, and what follows it, past the colon or "=" if any:
// after one, anything is the value.
struct WrittenName {
    std::string name;
    std::string_view after;
    bool separated = false;
    bool colon = false;

    bool setsA(SettingKind kind) const { return separated || readsAsAValue(after, kind); }
};

// The separator after a name: its length, or 0 where there is none.
std::size_t separatorAt(std::string_view text) {
    if (text.starts_with(':') || text.starts_with('=')) return 1;
    return text.starts_with(fullWidthColon) ? fullWidthColon.size() : 0;
}

// The longest setting's name: a longer text is none of them.
std::size_t longestName() {
    std::size_t longest = 0;
    for (const SettingDescription& setting : settingsTable) longest = std::max(longest, setting.name.size());
    return longest;
}

// What may be a name written with blanks: what comes before the colon or
// "="; on a line with neither ("b Hover 0x02"), its first two words, three,
// and so on while they have no more letters than the longest name.
std::vector<WrittenName> namesMaybeWithBlanks(std::string_view line) {
    std::size_t colon = std::min({line.find(':'), line.find('='), line.find(fullWidthColon)});
    // A semicolon typed for the colon ("b Throw; 0x04").
    const std::size_t semicolon = line.find(';');
    if (colon == std::string_view::npos && semicolon != std::string_view::npos &&
        typedForTheColon(line.substr(semicolon)) != 0) {
        colon = semicolon;
    }
    if (colon != std::string_view::npos) {
        return {{.name = trimmed(line.substr(0, colon)),
                 .after = line.substr(colon + std::max<std::size_t>(1, separatorAt(line.substr(colon)))),
                 .separated = true,
                 .colon = line[colon] == ':'}};
    }
    // "S p e e d _ x 20": a name of seven words.
    std::vector<WrittenName> names;
    std::string words;
    std::size_t joined = 0;
    std::size_t at = line.find_first_not_of(" \t");
    for (int count = 1; at != std::string_view::npos; ++count) {
        const std::size_t end = std::min(line.size(), line.find_first_of(" \t", at));
        std::string word(line.substr(at, end - at));
        // A point or a semicolon typed for the colon ("b Hover. 0x70").
        if (word.size() > 1 && (word.back() == '.' || word.back() == ';')) word.pop_back();
        joined += word.size();
        if (joined > longestName()) break;
        words += word;
        if (count >= 2) names.push_back({.name = words, .after = line.substr(end)});
        words += ' ';
        at = line.find_first_not_of(" \t", end);
    }
    return names;
}

MeantName meantName(const SettingDescription& setting, NameSlip slip, const WrittenName& written) {
    return {.setting = &setting, .slip = slip, .written = written.name, .after = written.after, .colon = written.colon};
}

// A name with a blank inside ("Speed x: 20", "b Hover: 46").
std::optional<MeantName> nameWithBlanks(std::string_view line, SettingNames known) {
    for (const WrittenName& written : namesMaybeWithBlanks(line)) {
        const std::string& before = written.name;
        if (before.find_first_of(" \t") == std::string::npos) continue;
        std::string joined;
        for (const char c : before) {
            if (c != ' ' && c != '\t') joined += c;
        }
        if (joined.size() > longestName()) continue;
        for (std::size_t i = 0; i < settingCount; ++i) {
            if (!(known & settingBit(i)) && foldedName(joined) == foldedName(settingsTable[i].name) &&
                written.setsA(settingsTable[i].kind)) {
                return meantName(settingsTable[i], NameSlip::blankInside, written);
            }
        }
    }
    return std::nullopt;
}

// A name written in another case anywhere on the line ("bhover: 46"), the
// first time for each setting.
std::vector<MeantName> namesInOtherCase(std::string_view line) {
    const std::string folded = lowerAscii(line);
    std::vector<MeantName> names;
    for (const SettingDescription& setting : settingsTable) {
        const std::string foldedSetting = lowerAscii(setting.name);
        for (std::size_t at = folded.find(foldedSetting); at != std::string::npos; at = folded.find(foldedSetting, at + 1)) {
            const std::string_view written = line.substr(at, setting.name.size());
            if (written == setting.name) continue;
            names.push_back({.setting = &setting, .slip = NameSlip::otherCase, .written = std::string(written)});
            break;
        }
    }
    return names;
}

// The first word of a line and what follows it ("bHovr: 46", "speedx
// 20", "'bHovr': 46", "bHoer F").
WrittenName firstWord(std::string_view line) {
    const std::size_t start = std::min(line.size(), line.find_first_not_of(" \t'\""));
    std::size_t end = start;
    // A "." or "-" typed for the "_" between letters is inside the word ("Speed.x").
    while (end < line.size() &&
           (isWordCharacter(line[end]) || ((line[end] == '.' || line[end] == '-') && end > start &&
                                           end + 1 < line.size() && isWordCharacter(line[end + 1])))) {
        ++end;
    }
    std::string_view after = line.substr(end);
    after.remove_prefix(std::min(after.size(), after.find_first_not_of(" \t'\"")));
    std::size_t separator = separatorAt(after);
    if (separator == 0) separator = typedForTheColon(after);
    return {.name = std::string(line.substr(start, end - start)),
            .after = separator ? after.substr(separator) : line.substr(end),
            .separated = separator != 0,
            .colon = after.starts_with(':')};
}

// The setting whose name is one or two edits from `word`, of those not named already.
const SettingDescription* nearestName(std::string_view word, SettingNames named) {
    const SettingDescription* nearest = nullptr;
    std::size_t nearestDistance = 3;
    const std::string folded = foldedName(word);
    for (std::size_t i = 0; i < settingCount; ++i) {
        const std::string_view name = settingsTable[i].name;
        if ((named & settingBit(i)) || lowerAscii(word) == lowerAscii(name)) continue;
        const std::string foldedSetting = foldedName(name);
        // Lengths that far apart are that many edits at least.
        const std::size_t apart = std::max(folded.size(), foldedSetting.size()) - std::min(folded.size(), foldedSetting.size());
        if (apart >= nearestDistance) continue;
        const std::size_t distance = editDistance(folded, foldedSetting);
        if (distance < nearestDistance) nearest = &settingsTable[i], nearestDistance = distance;
    }
    return nearest;
}

// The words for the invisible characters pasted in most often; any other
// is named by its code point.
std::string invisibleInWords(std::uint32_t code) {
    switch (code) {
        case 0x200B: return "a zero-width space";
        case 0x200C: return "a zero-width non-joiner";
        case 0x200D: return "a zero-width joiner";
        case 0x200E: return "a left-to-right mark";
        case 0x200F: return "a right-to-left mark";
        case 0x2060: return "a word joiner";
        case 0xFEFF: return "a zero-width no-break space";
        case 0x00AD: return "a soft hyphen";
        default: {
            char text[48];
            std::snprintf(text, sizeof text, "an invisible character (U+%04X)", static_cast<unsigned>(code));
            return text;
        }
    }
}

// The line as a person sees it, by Unicode's facts (UnicodeTables.h):
// characters that show as nothing left out, and look-alikes of plain
// letters and digits (a Cyrillic "Н", a full-width "Ｈ") as those. Past
// the name (its colon or "=", or the first blank after it) a digit of any
// script is read as its value first: a Thai zero in "bH๐ver" is an "o",
// in "Speed_x: ๑๐" a 0. The first character told apart in `first`, and
// its slip.
std::string seenAsPlain(std::string_view line, std::string& first, NameSlip& slip) {
    std::string seen;
    bool inValue = false;
    for (std::size_t at = 0; at < line.size();) {
        const std::size_t length = static_cast<unsigned char>(line[at]) < 0x80 ? 1 : utf8SequenceAt(line.substr(at));
        if (length <= 1) {
            const char c = line[at++];
            if (c == ':' || c == '=' || ((c == ' ' || c == '\t') && seen.find_first_not_of(" \t") != std::string::npos)) {
                inValue = true;
            }
            seen += c;
            continue;
        }
        const std::string_view sequence = line.substr(at, length);
        at += length;
        const std::uint32_t code = codePointOf(sequence);
        const PlainCharacter* valueCharacter = inValue ? plainInAValue(code) : nullptr;
        const PlainCharacter* plain =
            valueCharacter && isDigitCharacter(valueCharacter->plain) ? valueCharacter : plainCharacterOf(code);
        // A full-width colon ends the name as the plain one does.
        if (code == 0xFF1A) inValue = true;
        if (!plain) {
            seen += sequence;
            continue;
        }
        if (first.empty()) {
            slip = plain->plain == 0 ? NameSlip::invisible : NameSlip::lookalikeLetter;
            if (plain->plain == 0) {
                first = invisibleInWords(code);
            } else {
                char unicode[80];
                std::snprintf(unicode, sizeof unicode, "\" (U+%04X), which looks like \"%c\" but is another character",
                              static_cast<unsigned>(code), plain->plain);
                first.assign(1, '"').append(sequence).append(unicode);
            }
        }
        if (plain->plain != 0) seen += plain->plain;
    }
    return seen;
}

std::vector<MeantName> namesSeenAsPlain(std::string_view line, SettingNames named) {
    if (std::all_of(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) return {};
    std::string first;
    NameSlip slip = NameSlip::invisible;
    const std::string seen = seenAsPlain(line, first, slip);
    const SettingNames hidden = settingNamesIn(seen) & ~named;
    std::vector<MeantName> names;
    for (std::size_t i = 0; !first.empty() && i < settingCount; ++i) {
        if (hidden & settingBit(i)) {
            names.push_back({.setting = &settingsTable[i], .slip = slip, .written = seen, .invisible = first});
        }
    }
    return names;
}

}  // namespace

// The comment marks players bring from other files: INI and shell ("#",
// ";"), C ("//"), SQL and Lua ("--"), batch files ("rem", "::").
bool looksCommentedOut(std::string_view line) {
    // A byte-order mark before the mark shows as nothing.
    if (line.starts_with("\xEF\xBB\xBF")) line.remove_prefix(3);
    const std::string_view text = line.substr(std::min(line.size(), line.find_first_not_of(" \t")));
    if (text.starts_with('#') || text.starts_with(';') || text.starts_with("//") || text.starts_with("--") ||
        text.starts_with("::")) {
        return true;
    }
    return text.size() > 3 && lowerAscii(text[0]) == 'r' && lowerAscii(text[1]) == 'e' && lowerAscii(text[2]) == 'm' &&
           (text[3] == ' ' || text[3] == '\t');
}

std::size_t otherHexPrefixLength(std::string_view token) {
    if (token.starts_with('$') || token.starts_with('#')) return 1;
    return token.starts_with("&H") || token.starts_with("&h") ? 2 : 0;
}

std::optional<MeantValue> meantValue(const SettingDescription& setting, std::string_view valueText) {
    return setting.kind == SettingKind::keyCode ? meantKey(setting, valueText) : meantSpeed(setting, valueText);
}

std::vector<MeantName> meantNames(std::string_view line, SettingNames named) {
    std::vector<MeantName> names = namesSeenAsPlain(line, named);
    if (!names.empty()) return names;
    names = namesInOtherCase(line);
    SettingNames known = named;
    for (const MeantName& name : names) known |= settingBit(settingIndex(*name.setting));
    if (std::optional<MeantName> blanks = nameWithBlanks(line, known)) {
        names.push_back(std::move(*blanks));
        return names;
    }
    // A misspelt name, as the first word of a line shaped like a setting.
    const WrittenName first = firstWord(line);
    const std::string& word = first.name;
    if (word.size() < 4 || settingNamesIn(word) != 0) return names;
    // A name in another case is read already, by its own name.
    for (const MeantName& name : names) {
        if (lowerAscii(word).find(lowerAscii(name.setting->name)) != std::string::npos) return names;
    }
    // What a key reads as a value is a speed's and more: where no key's value follows, no name is near.
    if (!first.setsA(SettingKind::keyCode)) return names;
    const SettingDescription* nearest = nearestName(word, known);
    if (nearest && first.setsA(nearest->kind)) names.push_back(meantName(*nearest, NameSlip::nearName, first));
    return names;
}

MeantSeparator separatorAfterName(std::string_view line, const SettingDescription& setting, std::size_t nameAt) {
    std::string_view rest = line.substr(nameAt + setting.name.size());
    rest.remove_prefix(std::min(rest.size(), rest.find_first_not_of(" \t")));
    MeantSeparator separator;
    if (rest.starts_with('=')) {
        separator.kind = MeantSeparator::equals;
        rest.remove_prefix(1);
    } else if (rest.starts_with(fullWidthColon)) {
        separator.kind = MeantSeparator::fullWidthColon;
        rest.remove_prefix(fullWidthColon.size());
    } else if (typedForTheColon(rest) != 0) {
        separator = {.kind = MeantSeparator::typedFor, .typed = rest[0]};
        rest.remove_prefix(1);
    }
    // "bHover - E": a dash between the name and a key, which is no minus.
    if (separator.kind != MeantSeparator::equals && setting.kind == SettingKind::keyCode && rest.size() > 1 &&
        rest[0] == '-' && (rest[1] == ' ' || rest[1] == '\t')) {
        rest.remove_prefix(1);
    }
    separator.value = rest;
    return separator;
}

std::pair<const SettingDescription*, std::size_t> firstNamed(std::string_view line, SettingNames names) {
    const SettingDescription* first = nullptr;
    std::size_t firstAt = std::string_view::npos;
    for (std::size_t i = 0; i < settingCount; ++i) {
        const std::size_t at = (names & settingBit(i)) ? line.find(settingsTable[i].name) : std::string_view::npos;
        if (at < firstAt) first = &settingsTable[i], firstAt = at;
    }
    return {first, firstAt};
}

// Words before the name ("Set Speed_x to 20 for fast throws"), or three or
// more after it that are no value ("bHover is the key to hold"). A colon
// or "=" after the name makes a setting, whatever follows.
bool readsAsANote(std::string_view line, SettingNames names) {
    const auto [first, at] = firstNamed(line, names);
    if (!first) return false;
    const std::string_view before = line.substr(0, at);
    const std::string after = trimmed(line.substr(at + first->name.size()));
    // A colon, "=" or a mark typed for them ("Speed_x; 20") makes a setting.
    if (separatorAt(after) != 0 || (!after.empty() && std::string_view(";.,-").find(after[0]) != std::string_view::npos)) {
        return false;
    }
    const auto isLetter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    if (std::any_of(before.begin(), before.end(), isLetter)) return true;
    std::size_t words = 0;
    for (std::size_t word = after.find_first_not_of(" \t"); word != std::string::npos;
         word = after.find_first_not_of(" \t", after.find_first_of(" \t", word))) {
        ++words;
    }
    return words >= 3 && !readsAsAValue(after, first->kind);
}

PersonsLine personsLine(std::string_view line, const SettingsLineReading& reading) {
    PersonsLine person{.commentedOut = looksCommentedOut(line)};
    if (person.commentedOut) return person;
    person.note = readsAsANote(line, reading.names);
    const bool colon = line.find(':') != std::string_view::npos;
    if (colon && reading.keyCodeSetting) person.keyValue = meantValue(*reading.keyCodeSetting, reading.valueText);
    if (colon && reading.speedSetting) person.speedValue = meantValue(*reading.speedSetting, reading.valueText);
    if (!colon && reading.names != 0) {
        const auto [first, at] = firstNamed(line, reading.names);
        NamedWithoutColon named{.setting = first, .separator = separatorAfterName(line, *first, at)};
        if (!trimmed(named.separator.value).empty()) named.value = meantValue(*first, named.separator.value);
        person.withoutColon = std::move(named);
    }
    person.names = meantNames(line, reading.names);
    for (MeantName& name : person.names) {
        if (!name.after.empty()) name.value = meantValue(*name.setting, name.after);
    }
    return person;
}
