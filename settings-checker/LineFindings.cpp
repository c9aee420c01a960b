// What one line of the settings file does, and what on it keeps an edit
// from working: the plug-in's reading of the line against the one a
// person would make of it (MeantReading.h), and the words for each
// difference.

#include <algorithm>
#include <bit>
#include <unordered_map>

#include "CheckText.h"
#include "MeantReading.h"
#include "SettingsCheck.h"
#include "VirtualKeyNames.h"

namespace {

constexpr char utf8ByteOrderMark[] = "\xEF\xBB\xBF";

std::string nameOf(const SettingDescription& setting) { return std::string(setting.name); }

// "bHover", "bHover and bThrow", in the table's order.
std::string namesJoined(SettingNames names) {
    std::string joined;
    for (std::size_t i = 0; i < settingCount; ++i) {
        if (!(names & settingBit(i))) continue;
        if (!joined.empty()) joined += " and ";
        joined += nameOf(settingsTable[i]);
    }
    return joined;
}

// The plug-in reads a key code from the line.
bool keyCodeRead(const SettingsLineReading& reading) { return !reading.token.empty() && reading.keyCode.ok(); }

// Whether the line a fix writes reads back with nothing to say.
bool readsBackClean(const std::string& line);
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

// The value meant, written as the plug-in reads it: a key by its code,
// named; a speed's number whole.
Fix writeMeant(const SettingDescription& setting, const MeantValue& meant) {
    return setting.kind == SettingKind::keyCode ? rewriteKey(setting, meant.keyCode) : rewrite(setting, meant.number);
}

// True only while the line is the one in force: a later line that sets
// the key again takes it back (noteOverriddenLine).
std::string neverPressed(const std::string& name) { return ", so " + name + " can never be pressed"; }

// What may follow the characters the plug-in reads, glued to them, and
// still mean what it read: closing marks ("0x46.", "10,"), the start of a
// note ("0x46;F", "46(F)", "10#fast"), hexadecimal's "h" after a key's
// digits ("A0h"), and for a speed the unit "x" ("10x").
bool meansWhatIsRead(std::string_view read, std::string_view rest, SettingKind kind) {
    if (noteStart(rest) == 0) return true;
    const bool hexSuffix = kind == SettingKind::keyCode && !read.starts_with("0x") && !read.starts_with("0X") &&
                           (rest.front() == 'h' || rest.front() == 'H');
    const bool unit = kind == SettingKind::speed && (rest.front() == 'x' || rest.front() == 'X');
    if (hexSuffix || unit) rest.remove_prefix(1);
    return rest.find_first_not_of(".,!?)]}") == std::string_view::npos;
}

// Unknown is never agreement: where no notation explains the value, the
// plug-in must read the whole of its word, and no digits may follow it
// after a blank ("Ctrl+E" reads "C", "1/2" reads 1, "0x0A" as a speed 0).
void warnAboutPartlyRead(std::string_view valueText, const SettingsLineReading& reading,
                         const SettingDescription& setting, std::vector<Finding>& warnings) {
    const bool key = setting.kind == SettingKind::keyCode;
    const std::string_view word = key ? reading.token : firstToken(valueText);
    const std::string_view read = key ? reading.keyCode.read : reading.speed.read;
    if (read.empty() || !word.starts_with(read)) return;
    const std::string_view rest = word.substr(read.size());
    std::string_view after = valueText.substr(static_cast<std::size_t>(word.data() - valueText.data()) + word.size());
    after.remove_prefix(std::min(after.size(), after.find_first_not_of(" \t")));
    const bool digitsAfter = !after.empty() && after.front() >= '0' && after.front() <= '9';
    if (meansWhatIsRead(read, rest, setting.kind) && !digitsAfter) return;
    const std::string value = key ? describeKeyCode(reading.keyCode.value) : formatSpeed(reading.speed.value);
    const std::string unread = rest.empty() ? std::string(after.substr(0, after.find_first_of(" \t"))) : std::string(rest);
    const std::string shown = rest.empty() ? std::string(word) + " " + unread : std::string(word);
    const std::string name = nameOf(setting);
    warnings.push_back(
        {.code = "partlyRead",
         .text = inQuotes(shown) + ": the plug-in reads only " + inQuotes(read) + " of it, as " + value + ", not " +
                 inQuotes(unread),
         .fix = key ? "give " + name + " a key's code alone (0x45 for E; kelvanspur-settings-check --keys lists them)"
                    : "give " + name + " a number alone, with a point as decimal separator (2.5)"});
}

// Where the plug-in reads the value after the colon otherwise than a
// person would: what each reads, and the fix that writes the value meant.
void warnAboutValue(std::string_view line, const SettingsLineReading& reading, const SettingDescription& setting,
                    const std::optional<MeantValue>& meant, std::vector<Finding>& warnings) {
    const std::string name = nameOf(setting);
    const bool key = setting.kind == SettingKind::keyCode;
    const bool keyFailed = !keyCodeRead(reading);
    const std::int32_t keyRead = reading.keyCode.value;
    const bool valueRead = key ? !keyFailed : reading.speed.ok();
    if (!meant) {
        if (!key || keyFailed || !isNoKey(keyRead)) {
            if (valueRead) warnAboutPartlyRead(reading.valueText, reading, setting, warnings);
            return;
        }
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
                                   meant->notation == ValueNotation::lookalike ? rewrite(setting, meant->written)
                                                                               : writeMeant(setting, *meant)));
        return;
    }
    const std::string speedRead(reading.speed.read);
    switch (meant->notation) {
        case ValueNotation::asRead:
        case ValueNotation::lookalike:
            if (valueRead) warnAboutPartlyRead(reading.valueText, reading, setting, warnings);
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

// The fix for a value in a line without a colon: the value meant, as
// after a colon, so that a key's name becomes its code.
Fix fixForValue(const SettingDescription& setting, std::string_view value, const std::optional<MeantValue>& meant) {
    if (meant && (meant->notation == ValueNotation::asRead || meant->notation == ValueNotation::lookalike)) {
        // Unknown is never agreement here either: a value read only in part
        // ("14/2"), with plain characters for those pasted in, gets the
        // words of that finding, not its first number.
        const std::string line =
            nameOf(setting) + ": " + (meant->notation == ValueNotation::lookalike ? meant->written : trimmed(value));
        Settings settings = shippedSettings();
        const SettingsLineReading reading = applySettingsLine(line, settings);
        std::vector<Finding> partly;
        warnAboutPartlyRead(reading.valueText, reading, setting, partly);
        if (!partly.empty()) return {partly.front().fix, ""};
    }
    return meant ? writeMeant(setting, *meant) : rewrite(setting, value);
}

// Without a colon the value text is the whole line, which starts with the
// setting's name, not with its value.
void warnAboutNoColon(std::string_view line, const std::optional<NamedWithoutColon>& named,
                      std::vector<Finding>& warnings) {
    if (!named) return;
    const SettingDescription* first = named->setting;
    const MeantSeparator& separator = named->separator;
    std::string has;
    switch (separator.kind) {
        case MeantSeparator::equals: has = " has \"=\" and no colon"; break;
        case MeantSeparator::fullWidthColon: has = " has a full-width colon, which is no colon to the plug-in"; break;
        case MeantSeparator::typedFor: has = " has " + inQuotes(std::string(1, separator.typed)) + " and no colon"; break;
        case MeantSeparator::blanks: has = " has no colon"; break;
    }
    warnings.push_back(finding("noColon",
                               inQuotes(trimmed(line)) + has +
                                   ", so the value is read from the whole line, which starts with the name",
                               trimmed(separator.value).empty()
                                   ? Fix{"write a colon and the value after " + nameOf(*first), ""}
                                   : fixForValue(*first, separator.value, named->value)));
}

// The right name where a colon follows; elsewhere the whole line, as the
// right name alone would still leave the line unread. On a fix's line read
// back (`proving`), the name alone is the fix, and its line is not read again.
Fix fixForName(std::string_view line, const MeantName& name, bool proving) {
    if (name.colon) {
        Fix renamed = replaceWord(line, name.written, nameOf(*name.setting));
        if (proving || readsBackClean(renamed.line)) return renamed;
    }
    return fixForValue(*name.setting, name.after, name.value);
}

// Whether `line`, which names `setting`, is a note to a person and sets
// nothing for the plug-in.
bool setsNothingAsANote(const std::string& line, const SettingDescription& setting) {
    if (!readsAsANote(line, settingBit(settingIndex(setting)))) return false;
    Settings settings = shippedSettings();
    const SettingsLineReading reading = applySettingsLine(line, settings);
    const bool keySet = reading.keyCodeSetting && keyCodeRead(reading);
    const bool speedSet = reading.speedSetting && reading.speed.ok();
    return !keySet && !speedSet;
}

// Each name a person reads where the plug-in reads none.
void warnAboutNames(std::string_view line, const std::vector<MeantName>& meant, bool proving,
                    std::vector<Finding>& warnings) {
    std::string hidden;
    for (const MeantName& name : meant) {
        const std::string setting = nameOf(*name.setting);
        switch (name.slip) {
            case NameSlip::otherCase: {
                Fix fix = replaceWord(line, name.written, setting);
                // A sentence that names a setting ("set speed_x to 20 for fast
                // throws") is a note: spelled right it would set nothing either.
                if (setsNothingAsANote(fix.line, *name.setting)) break;
                warnings.push_back(finding("nameCase",
                                           inQuotes(name.written) + " is not the name of a setting: names are case-sensitive",
                                           std::move(fix)));
                break;
            }
            case NameSlip::blankInside:
            case NameSlip::nearName:
                warnings.push_back(finding("nearName",
                                           inQuotes(name.written) + " looks like " + setting +
                                               ", but a name must be spelled exactly" +
                                               (name.slip == NameSlip::blankInside ? ", without blanks" : "") +
                                               ", so the line sets nothing",
                                           fixForName(line, name, proving)));
                break;
            case NameSlip::invisible:
            case NameSlip::lookalikeLetter:
                hidden += (hidden.empty() ? "" : ", ") + setting;
                break;
        }
    }
    if (hidden.empty()) return;
    const MeantName& first = meant.front();
    const bool invisible = first.slip == NameSlip::invisible;
    warnings.push_back(finding(invisible ? "invisibleCharacter" : "lookalikeCharacter",
                               "the line holds " + first.invisible + (invisible ? ", which shows as nothing," : ",") +
                                   " inside " + hidden +
                                   ": the plug-in reads a name only as plain characters, so it does not read " + hidden,
                               {"write " + inQuotes(first.written), first.written}));
}

// "bHover: 46  bThrow: 02": a second setting after the first one's value,
// which the line passes over; "bThrow: 02 bHover: 46", where the setting
// that comes first is the second one written, and takes the first one's
// value. "bHover bThrow: 2D", both names before the colon, gives both one
// value on purpose.
void warnAboutSecondSetting(std::string_view line, const SettingsLineReading& reading, bool proving,
                            LineFinding& finding) {
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) return;
    const auto beforeColon = [&](const SettingDescription& setting) {
        return line.substr(0, colon).find(setting.name) != std::string_view::npos;
    };
    // The line cut in two where the setting written second starts, where
    // each half reads alone with nothing to say; else the words.
    const auto ownLine = [&](const SettingDescription& second) {
        const std::size_t at = line.find(second.name, colon);
        const std::string first = trimmed(line.substr(0, at)), rest = trimmed(line.substr(at));
        if (!proving && readsBackClean(first) && readsBackClean(rest)) {
            return "write " + inQuotes(first) + " and, on a line of its own, " + inQuotes(rest);
        }
        return "put " + nameOf(second) + " on a line of its own";
    };
    for (const SettingDescription* skipped : finding.passedOver) {
        const SettingDescription* winner = skipped->kind == SettingKind::keyCode ? reading.keyCodeSetting
                                                                                 : reading.speedSetting;
        const std::string name = nameOf(*skipped), winnerName = nameOf(*winner);
        const std::string why = ": a line sets one setting of each kind, and " + winnerName + " comes first";
        if (!beforeColon(*skipped) && line.find(skipped->name, colon) != std::string_view::npos) {
            finding.warnings.push_back({.code = "secondSetting",
                                        .text = name + " after the value of " + winnerName + " is passed over" + why,
                                        .fix = ownLine(*skipped)});
        } else if (beforeColon(*skipped) && !beforeColon(*winner)) {
            finding.warnings.push_back({.code = "secondSetting",
                                        .text = winnerName + " after the value of " + name +
                                                " takes that value, and " + name + " is passed over" + why,
                                        .fix = ownLine(*winner)});
        }
    }
    // "Speed_x: 20 bHover: 46": a key code and a speed both read the value
    // after the first colon, so one named after the other's value takes it.
    if (!reading.keyCodeSetting || !reading.speedSetting) return;
    const std::pair<const SettingDescription*, const SettingDescription*> pairs[] = {
        {reading.keyCodeSetting, reading.speedSetting}, {reading.speedSetting, reading.keyCodeSetting}};
    for (const auto& [late, first] : pairs) {
        if (beforeColon(*late) || !beforeColon(*first)) continue;
        const bool key = late->kind == SettingKind::keyCode;
        const bool read = key ? keyCodeRead(reading) : reading.speed.ok();
        const std::string value = !read ? "and sets nothing"
                                  : key ? "as " + describeKeyCode(reading.keyCode.value)
                                        : "as " + formatSpeed(reading.speed.value);
        finding.warnings.push_back({.code = "secondSetting",
                                    .text = nameOf(*late) + " after the value of " + nameOf(*first) +
                                            " takes that value, " + value +
                                            ": a key code and a speed on one line both read the value after its "
                                            "first colon",
                                    .fix = ownLine(*late)});
    }
}

// A note that names a setting: the plug-in still reads the name. Where it
// reads a value, that is the one finding, with the fix that keeps the note;
// where the value fails, the line sets nothing, as a note should.
void noteNamingASetting(LineFinding& finding, SettingNames names) {
    finding.warnings.clear();
    // Every name on it goes: one left would still be read, with the rest of the note as its value.
    const std::string named = namesJoined(names);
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
                                    .fix = "keep setting names out of notes: take " + named + " out of this line"});
    }
}

}  // namespace

bool LineFinding::failed() const { return (keyCode && keyCode->failed()) || (speed && speed->failed()); }

namespace {

// With `proving`, the line is one a fix writes, read back: its own fixes
// are not proven in turn.
LineFinding lineFindings(long number, std::string_view line, const SettingsLineReading& reading,
                         const Settings& settings, bool proving) {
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
    // The line as a person reads it, once. A line that looks commented out
    // is a note to the player: its one finding is that the plug-in still
    // reads it (noteCommentedLine), never a fix that writes a value or a
    // name over it.
    const PersonsLine person = personsLine(line, reading);
    const bool commentedOut = person.commentedOut;
    const bool colon = line.find(':') != std::string_view::npos;
    const auto warnAboutValueOf = [&](const SettingDescription& setting, const std::optional<MeantValue>& meant) {
        const std::size_t before = finding.warnings.size();
        warnAboutValue(line, reading, setting, meant, finding.warnings);
        for (std::size_t i = before; i < finding.warnings.size(); ++i) finding.warnings[i].valueOf = &setting;
    };
    if (const SettingDescription* setting = reading.keyCodeSetting) {
        finding.keyCode = KeyCodeFinding{.setting = setting,
                                         .token = std::string(reading.token),
                                         .read = std::string(reading.keyCode.read),
                                         .failure = reading.keyCode.failure,
                                         .inForce = settings.*setting->keyCode};
        passOver(*setting);
        if (colon && !commentedOut) warnAboutValueOf(*setting, person.keyValue);
    }
    if (const SettingDescription* setting = reading.speedSetting) {
        finding.speed = SpeedFinding{.setting = setting,
                                     .read = std::string(reading.speed.read),
                                     .noValue = trimmed(reading.valueText).empty(),
                                     .failure = reading.speed.failure,
                                     .inForce = settings.*setting->speed};
        passOver(*setting);
        if (colon && !commentedOut) warnAboutValueOf(*setting, person.speedValue);
    }
    if (commentedOut) return finding;
    warnAboutSecondSetting(line, reading, proving, finding);
    warnAboutNoColon(line, person.withoutColon, finding.warnings);
    warnAboutNames(line, person.names, proving, finding.warnings);
    if (person.note) noteNamingASetting(finding, reading.names);
    if (!proving) proveFixes(finding);
    return finding;
}

// The findings on a line a fix writes, as the only line of a file. The
// same fix comes up on every copy of a line, so the last lines proven are
// kept.
LineFinding findingAlone(const std::string& line) {
    constexpr std::size_t linesKept = 64;
    thread_local std::unordered_map<std::string, LineFinding> proven;
    if (const auto found = proven.find(line); found != proven.end()) return found->second;
    Settings settings = shippedSettings();
    const SettingsLineReading reading = applySettingsLine(line, settings);
    LineFinding finding = lineFindings(2, line, reading, settings, true);
    if (proven.size() >= linesKept) proven.clear();
    proven.emplace(line, finding);
    return finding;
}

bool readsClean(const LineFinding& line) {
    return line.warnings.empty() && !line.failed() && (line.keyCode || line.speed) && !looksCommentedOut(line.text);
}

bool readsBackClean(const std::string& line) { return readsClean(findingAlone(line)); }

// A fix is shown only once the line it writes reads back with nothing to
// say; where that line would need one fix more, both are made in one line.
void proveFixes(LineFinding& finding) {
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

LineFinding findLine(long number, std::string_view line, const SettingsLineReading& reading, const Settings& settings) {
    return lineFindings(number, line, reading, settings, false);
}

bool saysTheValueIsNotAsMeant(const Finding& warning, SettingKind kind) {
    return warning.valueOf && warning.valueOf->kind == kind;
}

void noteOverriddenLine(LineFinding& line, const SettingsCheck& check) {
    // The later line that sets the setting, if any. One that is a note, or
    // has a finding of its own, sets no value meant: deleting this line for
    // it is no fix, and its own finding is told on it.
    struct Overrider {
        long number = 0;
        bool saysOtherwise = false;
    };
    // A later line is in force whether this one's value reads or not: set
    // right here, it would still do nothing.
    const auto overrider = [&](const SettingDescription* setting) {
        const long later = setting ? check.setOnLine[settingIndex(*setting)] : 0;
        if (later <= line.number) return Overrider{};
        const std::vector<SettingSetOnLine>& lines = check.settingLines[settingIndex(*setting)];
        return Overrider{later, !lines.empty() && lines.back().number == later && lines.back().saidOtherwise};
    };
    const Overrider keyLater = line.keyCode ? overrider(line.keyCode->setting) : Overrider{};
    const Overrider speedLater = line.speed ? overrider(line.speed->setting) : Overrider{};
    for (Finding& warning : line.warnings) {
        if (!warning.valueOf) continue;
        const Overrider later = warning.valueOf->kind == SettingKind::keyCode ? keyLater : speedLater;
        if (later.number == 0) continue;
        const std::string name = nameOf(*warning.valueOf);
        const std::string laterLine = "line " + std::to_string(later.number);
        // While a later line is in force, this one's value does nothing.
        const std::string untrue = neverPressed(name);
        if (warning.text.ends_with(untrue)) warning.text.resize(warning.text.size() - untrue.size());
        if (later.saysOtherwise) continue;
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
    // Every name on it goes: one left would still be read.
    SettingNames names = 0;
    for (const auto& [setting, failed] : settings) names |= settingBit(settingIndex(*setting));
    for (const SettingDescription* skipped : line.passedOver) names |= settingBit(settingIndex(*skipped));
    const std::string named = namesJoined(names);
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
            {.code = "looksCommentedOut", .text = what, .fix = "to switch it off, take " + named + " out of the line"});
    }
}

void keepSettingLines(SettingsCheck& check, const LineFinding& line) {
    const bool both = line.keyCode && !line.keyCode->failed() && line.speed && !line.speed->failed();
    // A line with a finding of its own gets that first: its value is not
    // the one meant, and a value warning says what a later line does.
    const bool saidOtherwise = looksCommentedOut(line.text) || !line.warnings.empty();
    const auto keep = [&](const SettingDescription& setting, std::uint32_t value) {
        check.settingLines[settingIndex(setting)].push_back(
            {.number = line.number, .value = value, .saidOtherwise = saidOtherwise, .setsAnother = both});
    };
    if (line.keyCode && !line.keyCode->failed()) {
        keep(*line.keyCode->setting, static_cast<std::uint32_t>(line.keyCode->inForce));
    }
    if (line.speed && !line.speed->failed()) keep(*line.speed->setting, std::bit_cast<std::uint32_t>(line.speed->inForce));
}

namespace {

std::string valueText(const SettingDescription& setting, std::uint32_t value) {
    return setting.kind == SettingKind::keyCode ? describeKeyCode(static_cast<std::int32_t>(value))
                                                : formatSpeed(std::bit_cast<float>(value));
}

// The line of that number among those shown (in file order); none if it is not shown.
LineFinding* shownLine(SettingsCheck& check, long number) {
    const auto shown = std::lower_bound(check.lines.begin(), check.lines.end(), number,
                                        [](const LineFinding& line, long at) { return line.number < at; });
    return shown != check.lines.end() && shown->number == number ? &*shown : nullptr;
}

// "line 7", "lines 7 and 9", "lines 7, 9 and 12".
std::string lineList(const std::vector<long>& numbers) {
    std::string list = numbers.size() == 1 ? "line " : "lines ";
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        if (i > 0) list += i + 1 == numbers.size() ? " and " : ", ";
        list += std::to_string(numbers[i]);
    }
    return list;
}

// What to delete to have this line's value in force: every later line
// that sets the setting to another value; named where they are few and
// set nothing else.
std::string toHaveThisValue(const std::vector<SettingSetOnLine>& lines, std::size_t at, const SettingDescription& setting) {
    constexpr std::size_t mostNamed = 3;
    std::vector<long> later;
    bool plain = true;
    for (std::size_t i = at + 1; i < lines.size() && plain && later.size() <= mostNamed; ++i) {
        if (lines[i].value == lines[at].value) continue;
        later.push_back(lines[i].number);
        plain = !lines[i].setsAnother;
    }
    const std::string value = valueText(setting, lines[at].value);
    if (plain && later.size() <= mostNamed) return "delete " + lineList(later) + " to have " + value;
    return "delete every later line that sets " + nameOf(setting) + " to another value, to have " + value;
}

}  // namespace

// A file pasted twice, or a line added above the one in force: the later
// line wins, and the earlier one does nothing.
void noteSetAgain(SettingsCheck& check) {
    for (const SettingDescription& setting : settingsTable) {
        const std::vector<SettingSetOnLine>& lines = check.settingLines[settingIndex(setting)];
        if (lines.size() < 2) continue;
        const SettingSetOnLine& last = lines.back();
        // A note in force, or a line in force with a finding of its own, is
        // told on its own line: what it sets is no value meant.
        if (last.saidOtherwise) continue;
        for (std::size_t at = 0; at + 1 < lines.size(); ++at) {
            if (lines[at].value == last.value || lines[at].saidOtherwise) continue;
            ++check.lineWarnings;
            LineFinding* const shown = shownLine(check, lines[at].number);
            if (!shown) continue;
            const std::string inForce = valueText(setting, last.value);
            shown->warnings.push_back(
                {.code = "setAgain",
                 .text = "line " + std::to_string(last.number) + " sets " + nameOf(setting) + " again, to " + inForce +
                         ", so this line does nothing",
                 .fix = "delete this line to keep " + inForce + "; or " + toHaveThisValue(lines, at, setting)});
        }
    }
}

// The hold ends in a wind-up as soon as the throw key is down, so with one
// key for both every grab is thrown when the key is let go.
void noteSameKey(SettingsCheck& check) {
    for (std::size_t first = 0; first < settingCount; ++first) {
        const SettingDescription& a = settingsTable[first];
        if (a.kind != SettingKind::keyCode) continue;
        for (std::size_t second = first + 1; second < settingCount; ++second) {
            const SettingDescription& b = settingsTable[second];
            if (b.kind != SettingKind::keyCode || check.inForce.*a.keyCode != check.inForce.*b.keyCode) continue;
            const bool bLater = check.setOnLine[second] >= check.setOnLine[first];
            const SettingDescription& changed = bLater ? b : a;
            const long number = check.setOnLine[settingIndex(changed)];
            ++check.lineWarnings;
            const Finding warning{
                .code = "sameKey",
                .text = nameOf(a) + " and " + nameOf(b) + " are both " + describeKeyCode(check.inForce.*a.keyCode) +
                        ": a grab is thrown as soon as the key is let go, and nothing stays held",
                .fix = "give " + nameOf(changed) + " a key of its own"};
            if (LineFinding* const shown = shownLine(check, number)) shown->warnings.push_back(warning);
        }
    }
}
