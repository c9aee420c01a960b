// What one line of the settings file does, and what on it keeps an edit
// from working.

#include <algorithm>
#include <cctype>

#include "CheckText.h"
#include "MeantReading.h"
#include "SettingsCheck.h"
#include "VirtualKeyNames.h"

namespace {

constexpr char utf8ByteOrderMark[] = "\xEF\xBB\xBF";

std::string nameOf(const SettingDescription& setting) { return std::string(setting.name); }

// Whether the line as a fix writes it reads with nothing to say.
bool readsWithoutFinding(const std::string& line);
void proveFixes(LineFinding& finding);

// A fix as it is said, and the line it writes.
struct Fix {
    std::string says, line;
};

Finding finding(std::string_view code, std::string text, Fix fix) {
    return {.code = code, .text = std::move(text), .fix = std::move(fix.says), .fixedLine = std::move(fix.line)};
}

// The whole line written anew: "write \"Speed_x: 20\"".
Fix rewrite(const SettingDescription& setting, std::string_view value) {
    const std::string line = nameOf(setting) + ": " + trimmed(value);
    return {"write " + inQuotes(line), line};
}

// A key's line written anew, with the key named: "write bHover: 0x46 (F)".
Fix rewriteKey(const SettingDescription& setting, std::int32_t code, const std::string& before = "") {
    const std::string described = describeKeyCode(code);
    const std::string line = nameOf(setting) + ": " + described.substr(0, described.find(' '));
    return {before + "write " + nameOf(setting) + ": " + described, line};
}

// A word of the line written anew, the rest kept: "write Speed_x".
Fix replaceWord(std::string_view line, std::string_view written, const std::string& meant) {
    std::string fixed(line);
    const std::size_t at = fixed.find(written);
    if (at != std::string::npos) fixed.replace(at, written.size(), meant);
    return {"write " + meant, at == std::string::npos ? std::string() : fixed};
}

bool isDigitCharacter(char c) { return c >= '0' && c <= '9'; }

// The value meant, written as the plug-in reads it: a key by its code,
// named; a speed's number whole.
Fix writeMeant(const SettingDescription& setting, const MeantValue& meant) {
    return setting.kind == SettingKind::keyCode ? rewriteKey(setting, meant.keyCode) : rewrite(setting, meant.number);
}

// True only while the line is the one in force: a later line that sets
// the key again takes it back (noteOverriddenLine).
std::string neverPressed(const std::string& name) { return ", so " + name + " can never be pressed"; }

// Where the plug-in reads the value after the colon otherwise than a
// person would: what each reads, and the fix that writes the value meant.
void warnAboutValue(std::string_view line, const SettingsLineReading& reading, const SettingDescription& setting,
                    std::vector<Finding>& warnings) {
    const std::string name = nameOf(setting);
    const bool key = setting.kind == SettingKind::keyCode;
    const bool keyFailed = reading.token.empty() || !reading.keyCode.ok();
    const std::int32_t keyRead = reading.keyCode.value;
    const std::optional<MeantValue> meant = meantValue(setting, reading.valueText);
    if (!meant) {
        if (!key || keyFailed || !isNoKey(keyRead)) return;
        warnings.push_back({.code = "noKeyCode",
                            .text = describeKeyCode(keyRead) + " is a code that no key of a keyboard or mouse sends" +
                                    neverPressed(name),
                            .fix = "write the code of a key (kelvanspur-settings-check --keys lists them)"});
        return;
    }
    const std::string written = inQuotes(meant->written);
    if (meant->pasted) {
        warnings.push_back(finding("lookalikeCharacter",
                                   "the value holds " + std::string(meant->pasted) +
                                       ": the plug-in reads only plain characters, so the value does not read as meant",
                                   meant->notation == ValueNotation::keyName ? writeMeant(setting, *meant)
                                                                             : rewrite(setting, meant->written)));
        return;
    }
    const std::string speedRead(reading.speed.read);
    switch (meant->notation) {
    case ValueNotation::asRead:
    case ValueNotation::lookalike:
        return;
    case ValueNotation::otherHexPrefix:
        warnings.push_back(finding("otherHexPrefix",
                                   written + " starts with " +
                                       inQuotes(meant->written.substr(0, otherHexPrefixLength(meant->written))) +
                                       ", which the plug-in does not read as a sign of hexadecimal, so the line sets nothing",
                                   writeMeant(setting, *meant)));
        return;
    case ValueNotation::keyName:
        warnings.push_back(finding(
            "keyWrittenAsName",
            keyFailed          ? written + " is the name of a key, not its code, so the line sets nothing"
            : isNoKey(keyRead) ? written + " is read as hexadecimal " + describeKeyCode(keyRead) +
                                     ", which no key of a keyboard or mouse sends" + neverPressed(name)
                               : written + " is read as hexadecimal " + describeKeyCode(keyRead) + ", not as the key " +
                                     meant->written,
            writeMeant(setting, *meant)));
        return;
    case ValueNotation::decimalCode:
        warnings.push_back(finding("decimalKeyCode",
                                   written + " is read as hexadecimal " + describeKeyCode(keyRead) +
                                       ", which no key sends; read as decimal it is " + describeKeyCode(meant->keyCode),
                                   rewriteKey(setting, meant->keyCode, "for the decimal code " + meant->written + " ")));
        return;
    case ValueNotation::commaDecimal:
        warnings.push_back(finding("commaDecimal",
                                   written + " has a comma as decimal point: only " + inQuotes(speedRead) + " is read",
                                   replaceWord(line, meant->written, meant->number)));
        return;
    case ValueNotation::blankInNumber:
        warnings.push_back(finding("blankInNumber",
                                   written + " has a blank inside the number: only " + inQuotes(speedRead) + " is read",
                                   {"write " + name + ": " + meant->number, name + ": " + meant->number}));
        return;
    }
}

constexpr std::string_view fullWidthColon = "\xEF\xBC\x9A";

// The fix for a value in a line without a colon: the value meant, as
// after a colon, so that a key's name becomes its code.
Fix fixForValue(const SettingDescription& setting, std::string_view value) {
    const std::optional<MeantValue> meant = meantValue(setting, value);
    return meant ? writeMeant(setting, *meant) : rewrite(setting, value);
}

// Of the settings the line names, the one whose name comes first, and where.
std::pair<const SettingDescription*, std::size_t> firstNamed(std::string_view line, SettingNames names) {
    const SettingDescription* first = nullptr;
    std::size_t firstAt = std::string_view::npos;
    for (std::size_t i = 0; i < settingCount; ++i) {
        const std::size_t at = (names & settingBit(i)) ? line.find(settingsTable[i].name) : std::string_view::npos;
        if (at < firstAt) first = &settingsTable[i], firstAt = at;
    }
    return {first, firstAt};
}

// Without a colon the value text is the whole line, which starts with the
// setting's name, not with its value.
void warnAboutNoColon(std::string_view line, SettingNames names, std::vector<Finding>& warnings) {
    if (names == 0 || line.find(':') != std::string_view::npos) return;
    const auto [first, firstAt] = firstNamed(line, names);
    std::string_view rest = line.substr(firstAt + first->name.size());
    rest.remove_prefix(std::min(rest.size(), rest.find_first_not_of(" \t")));
    const bool equals = rest.starts_with('='), fullWidth = rest.starts_with(fullWidthColon);
    if (equals) rest.remove_prefix(1);
    if (fullWidth) rest.remove_prefix(fullWidthColon.size());
    // "Speed_x; 20", "bHover. E": a semicolon or a point typed for the colon.
    const char typedFor = rest.size() > 1 && (rest[0] == ';' || rest[0] == '.') && !isDigitCharacter(rest[1]) ? rest[0] : 0;
    if (typedFor) rest.remove_prefix(1);
    // "bHover - E": a dash between the name and a key, which is no minus.
    if (!equals && first->kind == SettingKind::keyCode && rest.size() > 1 && rest[0] == '-' &&
        (rest[1] == ' ' || rest[1] == '\t')) {
        rest.remove_prefix(1);
    }
    const std::string shown = inQuotes(trimmed(line));
    warnings.push_back(finding("noColon",
                               shown +
                                   (equals      ? " has \"=\" and no colon"
                                    : fullWidth ? " has a full-width colon, which is no colon to the plug-in"
                                    : typedFor  ? " has " + inQuotes(std::string(1, typedFor)) + " and no colon"
                                                : std::string(" has no colon")) +
                                   ", so the value is read from the whole line, which starts with the name",
                               trimmed(rest).empty() ? Fix{"write a colon and the value after " + nameOf(*first), ""}
                                                     : fixForValue(*first, rest)));
}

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

// A number, a code with another language's prefix, or a number after a
// dash or minus pasted in for "-".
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
    for (const std::string_view dash : {"\xE2\x80\x93", "\xE2\x80\x94", "\xE2\x88\x92"}) {
        if (text.starts_with(dash) && text.size() > dash.size() && isDigitCharacter(text[dash.size()])) return true;
    }
    return false;
}

// What follows a name when the line sets it: a value, or for a key a key's
// name, alone or before a note ("bHoer 'Left Shift'  # the key I use").
// Other words make a note ("Speed up the game", "Speed x").
bool readsAsAValue(std::string_view rest, SettingKind kind) {
    const std::string value = trimmed(rest);
    std::string_view unquoted = value;
    unquoted.remove_prefix(std::min(unquoted.size(), unquoted.find_first_not_of("'\"")));
    if (!value.empty() && startsLikeAValue(unquoted)) return true;
    return kind == SettingKind::keyCode && (virtualKeyCodeNamed(value) ||
                                            virtualKeyCodeNamed(trimmed(value.substr(0, value.find_first_of(";#(")))));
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

// The right name where a colon follows; elsewhere the whole line, as the
// right name alone would still leave the line unread.
Fix fixForName(std::string_view line, const SettingDescription& setting, const WrittenName& written) {
    if (written.colon) {
        Fix renamed = replaceWord(line, written.name, nameOf(setting));
        if (readsWithoutFinding(renamed.line)) return renamed;
    }
    return fixForValue(setting, written.after);
}

// The name is what comes before the colon or "="; on a line with neither
// ("b Hover 0x02"), its first two or three words.
std::vector<WrittenName> namesWithBlanks(std::string_view line) {
    std::size_t colon = std::min(line.find_first_of(":="), line.find(fullWidthColon));
    // A semicolon typed for the colon, where a value follows ("b Throw; 0x04").
    const std::size_t semicolon = line.find(';');
    if (colon == std::string_view::npos && semicolon != std::string_view::npos &&
        readsAsAValue(line.substr(semicolon + 1), SettingKind::keyCode)) {
        colon = semicolon;
    }
    if (colon != std::string_view::npos) {
        return {{.name = trimmed(line.substr(0, colon)),
                 .after = line.substr(colon + std::max<std::size_t>(1, separatorAt(line.substr(colon)))),
                 .separated = true,
                 .colon = line[colon] == ':'}};
    }
    std::vector<WrittenName> names;
    std::string words;
    std::size_t at = line.find_first_not_of(" \t");
    for (int count = 1; count <= 3 && at != std::string_view::npos; ++count) {
        const std::size_t end = std::min(line.size(), line.find_first_of(" \t", at));
        std::string word(line.substr(at, end - at));
        // A point or a semicolon typed for the colon ("b Hover. 0x70").
        if (word.size() > 1 && (word.back() == '.' || word.back() == ';')) word.pop_back();
        words += word;
        if (count >= 2) names.push_back({.name = words, .after = line.substr(end)});
        words += ' ';
        at = line.find_first_not_of(" \t", end);
    }
    return names;
}

// A name with a blank inside ("Speed x: 20", "b Hover: 46").
bool warnAboutBlanksInName(std::string_view line, SettingNames known, std::vector<Finding>& warnings) {
    for (const WrittenName& written : namesWithBlanks(line)) {
        const std::string& before = written.name;
        if (before.find_first_of(" \t") == std::string::npos || before.size() > 24) continue;
        std::string joined;
        for (const char c : before) {
            if (c != ' ' && c != '\t') joined += c;
        }
        for (std::size_t i = 0; i < settingCount; ++i) {
            const std::string_view name = settingsTable[i].name;
            if ((known & settingBit(i)) || foldedName(joined) != foldedName(name) ||
                !written.setsA(settingsTable[i].kind)) {
                continue;
            }
            warnings.push_back(finding("nearName",
                                       inQuotes(before) + " looks like " + std::string(name) +
                                           ", but a name must be spelled exactly, without blanks, so the line sets nothing",
                                       fixForName(line, settingsTable[i], written)));
            return true;
        }
    }
    return false;
}

// A name written in another case anywhere on the line ("bhover: 46"): the
// settings warned of.
SettingNames warnAboutNameCase(std::string_view line, std::vector<Finding>& warnings) {
    const std::string folded = lowerAscii(line);
    SettingNames warned = 0;
    for (std::size_t i = 0; i < settingCount; ++i) {
        const std::string_view name = settingsTable[i].name;
        const std::string foldedSetting = lowerAscii(name);
        for (std::size_t at = folded.find(foldedSetting); at != std::string::npos; at = folded.find(foldedSetting, at + 1)) {
            const std::string_view written = line.substr(at, name.size());
            if (written == name) continue;
            warnings.push_back(finding("nameCase",
                                       inQuotes(written) + " is not the name of a setting: names are case-sensitive",
                                       replaceWord(line, written, std::string(name))));
            warned |= settingBit(i);
            break;
        }
    }
    return warned;
}

// The first word of a line and what follows it ("bHovr: 46", "speedx
// 20", "'bHovr': 46", "bHoer F").
WrittenName firstWord(std::string_view line) {
    const std::size_t start = std::min(line.size(), line.find_first_not_of(" \t'\""));
    std::size_t end = start;
    while (end < line.size() && isWordCharacter(line[end])) ++end;
    std::string_view after = line.substr(end);
    after.remove_prefix(std::min(after.size(), after.find_first_not_of(" \t'\"")));
    std::size_t separator = separatorAt(after);
    // A semicolon typed for the colon, where a value follows ("bThow; 0x70").
    if (separator == 0 && after.starts_with(';') && readsAsAValue(after.substr(1), SettingKind::keyCode)) separator = 1;
    return {.name = std::string(line.substr(start, end - start)),
            .after = separator ? after.substr(separator) : line.substr(end),
            .separated = separator != 0,
            .colon = after.starts_with(':')};
}

// The setting whose name is one or two edits from `word`, of those not named already.
const SettingDescription* nearestName(std::string_view word, SettingNames named) {
    const SettingDescription* nearest = nullptr;
    std::size_t nearestDistance = 3;
    for (std::size_t i = 0; i < settingCount; ++i) {
        const std::string_view name = settingsTable[i].name;
        if ((named & settingBit(i)) || lowerAscii(word) == lowerAscii(name)) continue;
        const std::size_t distance = editDistance(foldedName(word), foldedName(name));
        if (distance < nearestDistance) nearest = &settingsTable[i], nearestDistance = distance;
    }
    return nearest;
}

// A name written in another case anywhere on the line, or, as the first
// word of a line shaped like a setting, a name with a blank inside or one
// or two edits from a setting's.
void warnAboutNames(std::string_view line, SettingNames names, std::vector<Finding>& warnings) {
    const SettingNames warned = warnAboutNameCase(line, warnings);
    if (warnAboutBlanksInName(line, names | warned, warnings)) return;
    const WrittenName first = firstWord(line);
    const std::string& word = first.name;
    if (word.size() < 4 || settingNamesIn(word) != 0) return;
    // A name in another case is warned of already, by its own name.
    for (std::size_t i = 0; i < settingCount; ++i) {
        if ((warned & settingBit(i)) && lowerAscii(word).find(lowerAscii(settingsTable[i].name)) != std::string::npos) {
            return;
        }
    }
    const SettingDescription* nearest = nearestName(word, names | warned);
    if (!nearest || !first.setsA(nearest->kind)) return;
    warnings.push_back(finding("nearName",
                               inQuotes(word) + " looks like " + nameOf(*nearest) +
                                   ", but a name must be spelled exactly, so the line sets nothing",
                               fixForName(line, *nearest, first)));
}

// "bHover: 46  bThrow: 02": a second setting after the first one's value,
// which the line passes over; "bThrow: 02 bHover: 46", where the setting
// that comes first is the second one written, and takes the first one's
// value. "bHover bThrow: 2D", both names before the colon, gives both one
// value on purpose.
void warnAboutSecondSetting(std::string_view line, const SettingsLineReading& reading, LineFinding& finding) {
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) return;
    const auto beforeColon = [&](const SettingDescription& setting) {
        return line.substr(0, colon).find(setting.name) != std::string_view::npos;
    };
    for (const SettingDescription* skipped : finding.passedOver) {
        const SettingDescription* winner = skipped->kind == SettingKind::keyCode ? reading.keyCodeSetting
                                                                                 : reading.speedSetting;
        const std::string name = nameOf(*skipped), winnerName = nameOf(*winner);
        const std::string why = ": a line sets one setting of each kind, and " + winnerName + " comes first";
        if (!beforeColon(*skipped) && line.find(skipped->name, colon) != std::string_view::npos) {
            finding.warnings.push_back({.code = "secondSetting",
                                        .text = name + " after the value of " + winnerName + " is passed over" + why,
                                        .fix = "put " + name + " on a line of its own"});
        } else if (beforeColon(*skipped) && !beforeColon(*winner)) {
            finding.warnings.push_back({.code = "secondSetting",
                                        .text = winnerName + " after the value of " + name +
                                                " takes that value, and " + name + " is passed over" + why,
                                        .fix = "put " + winnerName + " on a line of its own"});
        }
    }
}

// Characters that show as nothing, pasted in with a name from a web page
// or a chat: the plug-in reads the name only without them.
struct Invisible {
    std::string_view bytes;
    const char* what;
};
constexpr Invisible invisibles[] = {
    {"\xE2\x80\x8B", "a zero-width space"}, {"\xE2\x80\x8C", "a zero-width non-joiner"},
    {"\xE2\x80\x8D", "a zero-width joiner"}, {"\xE2\x81\xA0", "a word joiner"},
    {"\xEF\xBB\xBF", "a zero-width no-break space"}, {"\xC2\xAD", "a soft hyphen"},
};

bool warnAboutInvisibleCharacters(std::string_view line, SettingNames names, std::vector<Finding>& warnings) {
    std::string visible(line);
    const char* first = nullptr;
    for (const Invisible& invisible : invisibles) {
        for (std::size_t at = visible.find(invisible.bytes); at != std::string::npos; at = visible.find(invisible.bytes, at)) {
            if (!first) first = invisible.what;
            visible.erase(at, invisible.bytes.size());
        }
    }
    const SettingNames hidden = settingNamesIn(visible) & ~names;
    if (!first || hidden == 0) return false;
    std::string named;
    for (std::size_t i = 0; i < settingCount; ++i) {
        if (hidden & settingBit(i)) named += (named.empty() ? "" : ", ") + nameOf(settingsTable[i]);
    }
    warnings.push_back(finding("invisibleCharacter",
                               "the line holds " + std::string(first) + ", which shows as nothing, inside " + named +
                                   ": the plug-in reads a name only as plain characters, so it does not read " + named,
                               {"write " + inQuotes(visible), visible}));
    return true;
}

// Words around a setting's name that read as a sentence: words before it
// ("Set Speed_x to 20 for fast throws"), or three or more after it that
// are no value ("bHover is the key to hold"). A colon or "=" after the name
// makes a setting, whatever follows.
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

// A note that names a setting: the plug-in still reads the name. Where it
// reads a value, that is the one finding, with the fix that keeps the note;
// where the value fails, the line sets nothing, as a note should.
void noteNamingASetting(LineFinding& finding) {
    finding.warnings.clear();
    if (finding.keyCode && finding.keyCode->failed()) finding.keyCode.reset();
    if (finding.speed && finding.speed->failed()) finding.speed.reset();
    std::erase_if(finding.passedOver, [&](const SettingDescription* skipped) {
        return skipped->kind == SettingKind::keyCode ? !finding.keyCode : !finding.speed;
    });
    std::vector<std::string> read;
    if (finding.keyCode) read.push_back(nameOf(*finding.keyCode->setting) + " = " + describeKeyCode(finding.keyCode->inForce));
    if (finding.speed) read.push_back(nameOf(*finding.speed->setting) + " = " + formatSpeed(finding.speed->inForce));
    for (const std::string& value : read) {
        const std::string name = value.substr(0, value.find(' '));
        finding.warnings.push_back({.code = "nameInNote",
                                    .text = "this line reads as a note, but it names " + name +
                                            ", and the plug-in reads " + value + " from it",
                                    .fix = "keep setting names out of notes: take " + name + " out of this line"});
    }
}

}  // namespace

bool LineFinding::failed() const { return (keyCode && keyCode->failed()) || (speed && speed->failed()); }

LineFinding findLine(long number, std::string_view line, const SettingsLineReading& reading, const Settings& settings) {
    LineFinding finding;
    finding.number = number;
    // The plug-in reads a UTF-8 byte-order mark as part of the first line,
    // which is harmless; it is not shown.
    finding.text = std::string(number == 1 && line.starts_with(utf8ByteOrderMark) ? line.substr(3) : line);
    // Settings of the same kind that come after the one the line set.
    auto passOver = [&](const SettingDescription& winner) {
        for (std::size_t later = settingIndex(winner) + 1; later < settingCount; ++later) {
            if ((reading.names & settingBit(later)) && settingsTable[later].kind == winner.kind) {
                finding.passedOver.push_back(&settingsTable[later]);
            }
        }
    };
    const bool colon = line.find(':') != std::string_view::npos;
    if (const SettingDescription* setting = reading.keyCodeSetting) {
        finding.keyCode = KeyCodeFinding{.setting = setting,
                                         .token = std::string(reading.token),
                                         .read = std::string(reading.keyCode.read),
                                         .failure = reading.keyCode.failure,
                                         .inForce = settings.*setting->keyCode};
        passOver(*setting);
        if (colon) warnAboutValue(line, reading, *setting, finding.warnings);
    }
    if (const SettingDescription* setting = reading.speedSetting) {
        finding.speed = SpeedFinding{.setting = setting,
                                     .read = std::string(reading.speed.read),
                                     .noValue = trimmed(reading.valueText).empty(),
                                     .failure = reading.speed.failure,
                                     .inForce = settings.*setting->speed};
        passOver(*setting);
        if (colon) warnAboutValue(line, reading, *setting, finding.warnings);
    }
    warnAboutSecondSetting(line, reading, finding);
    warnAboutNoColon(line, reading.names, finding.warnings);
    if (!warnAboutInvisibleCharacters(line, reading.names, finding.warnings)) {
        warnAboutNames(line, reading.names, finding.warnings);
    }
    if (!looksCommentedOut(finding.text) && readsAsANote(line, reading.names)) noteNamingASetting(finding);
    proveFixes(finding);
    // A line that looks commented out is a note to the player: its one
    // finding is that the plug-in still reads it (noteCommentedLine), never
    // a fix that writes a value or a name over it.
    if (looksCommentedOut(finding.text)) finding.warnings.clear();
    return finding;
}

namespace {

// While a fixed line is read back, its own fixes are not proven in turn.
thread_local bool provingAFix = false;

LineFinding findingAlone(const std::string& line) {
    const bool outer = provingAFix;
    provingAFix = true;
    Settings settings = shippedSettings();
    const SettingsLineReading reading = applySettingsLine(line, settings);
    LineFinding finding = findLine(2, line, reading, settings);
    provingAFix = outer;
    return finding;
}

bool readsClean(const LineFinding& line) {
    return line.warnings.empty() && !line.failed() && (line.keyCode || line.speed) && !looksCommentedOut(line.text);
}

bool readsWithoutFinding(const std::string& line) { return provingAFix || readsClean(findingAlone(line)); }

// A fix is shown only once the line it writes reads back with nothing to
// say; where that line would need one fix more, both are made in one line.
void proveFixes(LineFinding& finding) {
    if (provingAFix) return;
    for (Finding& warning : finding.warnings) {
        if (warning.fixedLine.empty()) continue;
        LineFinding fixed = findingAlone(warning.fixedLine);
        if (!readsClean(fixed) && fixed.warnings.size() == 1 && !fixed.warnings[0].fixedLine.empty()) {
            const std::string further = fixed.warnings[0].fixedLine;
            const std::string says = fixed.warnings[0].fix;
            fixed = findingAlone(further);
            // "write bHover: 0x45 (E)" names the whole line already; "write 1.5" only a word of it.
            warning.fix = says.starts_with("write " + further.substr(0, further.find(':') + 1)) ? says
                                                                                                : "write " + inQuotes(further);
            warning.fixedLine = further;
        }
        if (!readsClean(fixed)) {
            warning.fix = "write the line anew, as the settings file from the release zip writes its lines";
            warning.fixedLine.clear();
        }
    }
}

}  // namespace

bool looksCommentedOut(std::string_view line) {
    const std::string text = trimmed(line);
    return text.starts_with('#') || text.starts_with(';') || text.starts_with("//");
}

void noteOverriddenLine(LineFinding& line, const SettingsCheck& check) {
    const auto overrider = [&](const SettingDescription* setting, bool failed) {
        const long later = setting && !failed ? check.setOnLine[settingIndex(*setting)] : 0;
        return later > line.number ? later : 0;
    };
    const long keyLater = line.keyCode ? overrider(line.keyCode->setting, line.keyCode->failed()) : 0;
    const long speedLater = line.speed ? overrider(line.speed->setting, line.speed->failed()) : 0;
    for (Finding& warning : line.warnings) {
        const bool ofKey = warning.code == "keyWrittenAsName" || warning.code == "noKeyCode" ||
                           warning.code == "decimalKeyCode" || warning.code == "otherHexPrefix";
        const bool ofSpeed = warning.code == "commaDecimal" || warning.code == "blankInNumber";
        const long later = ofKey ? keyLater : ofSpeed ? speedLater : 0;
        if (later == 0) continue;
        const std::string name = nameOf(ofKey ? *line.keyCode->setting : *line.speed->setting);
        const std::string laterLine = "line " + std::to_string(later);
        const std::string untrue = neverPressed(name);
        if (warning.text.ends_with(untrue)) warning.text.resize(warning.text.size() - untrue.size());
        warning.text += "; " + laterLine + " sets " + name + " after this line, so this line does nothing now";
        warning.fix =
            "delete this line, which " + laterLine + " overrides; or " + warning.fix + ", and delete " + laterLine;
    }
}

// The file has no comments: a line that looks like one still counts.
void noteCommentedLine(LineFinding& line, const SettingsCheck& check) {
    if (!looksCommentedOut(line.text)) return;
    std::vector<std::pair<const SettingDescription*, bool>> settings;
    if (const auto& k = line.keyCode) settings.push_back({k->setting, k->failed()});
    if (const auto& s = line.speed) settings.push_back({s->setting, s->failed()});
    for (const auto& [setting, failed] : settings) {
        const std::string key = nameOf(*setting);
        const bool inForce = check.setOnLine[settingIndex(*setting)] == line.number;
        std::string what = "this line looks commented out, but the settings file has no comments: it still ";
        if (failed) {
            what += "names " + key + ", though its value does not read";
        } else if (inForce) {
            what += "sets " + key + ", and it is the line in force";
        } else {
            what += "sets " + key + ", though a later line sets it again";
        }
        line.warnings.push_back(
            {.code = "looksCommentedOut", .text = what, .fix = "to switch it off, take " + key + " out of the line"});
    }
}
