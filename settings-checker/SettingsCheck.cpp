#include "SettingsCheck.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "FileBytes.h"
#include "VirtualKeyNames.h"

namespace fs = std::filesystem;

namespace {

std::string formatSpeed(float value) {
    char text[32];
    return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

std::string inQuotes(std::string_view text) { return '"' + std::string(text) + '"'; }

const char* failureName(ValueFailure failure) {
    switch (failure) {
        case ValueFailure::none: return "none";
        case ValueFailure::noDigits: return "noDigits";
        case ValueFailure::outOfRange: return "outOfRange";
        case ValueFailure::exponentWithoutDigits: return "exponentWithoutDigits";
        case ValueFailure::tooLarge: return "tooLarge";
        case ValueFailure::underflow: return "underflow";
    }
    return "unknown";
}

std::string reason(ValueFailure failure, bool keyCode) {
    switch (failure) {
        case ValueFailure::none: return "";
        case ValueFailure::noDigits:
            return keyCode ? "has no hexadecimal digit" : "does not start with a number";
        case ValueFailure::outOfRange: return "is out of the 32-bit range (-80000000 to 7FFFFFFF)";
        case ValueFailure::exponentWithoutDigits: return "has an exponent without digits";
        case ValueFailure::tooLarge: return "is too large for a 32-bit float";
        case ValueFailure::underflow: return "is so small that it underflows to zero";
    }
    return "";
}

std::string lower(std::string_view text) {
    std::string result(text);
    for (char& c : result) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return result;
}

std::string trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return "";
    return std::string(text.substr(first, text.find_last_not_of(" \t") + 1 - first));
}

void warnAboutCase(std::string_view line, std::vector<std::string>& warnings) {
    const std::string folded = lower(line);
    for (const SettingDescription& setting : settingsTable) {
        const std::string name(setting.name);
        const std::string foldedName = lower(name);
        for (std::size_t at = folded.find(foldedName); at != std::string::npos;
             at = folded.find(foldedName, at + 1)) {
            const std::string_view written = line.substr(at, name.size());
            if (written == name) continue;
            warnings.push_back(inQuotes(written) + " is not the name of a setting (names are case-sensitive): write " + name);
            break;
        }
    }
}

void warnAboutEquals(std::string_view line, SettingNames names, std::vector<std::string>& warnings) {
    if (line.find(':') != std::string_view::npos) return;
    for (std::size_t i = 0; i < settingCount; ++i) {
        if (!(names & settingBit(i))) continue;
        const std::string_view name = settingsTable[i].name;
        const std::size_t at = line.find(name);
        const std::size_t next = line.find_first_not_of(" \t", at + name.size());
        if (next == std::string_view::npos || line[next] != '=') continue;
        warnings.push_back(inQuotes(trimmed(line)) + " has \"=\" and no colon, so the value is read from the whole line: write " +
                           inQuotes(std::string(name) + ": " + trimmed(line.substr(next + 1))));
    }
}

void warnAboutComma(const SettingsLineReading& reading, std::vector<std::string>& warnings) {
    if (!reading.speed.ok()) return;
    const std::size_t end = static_cast<std::size_t>(reading.speed.read.data() + reading.speed.read.size() -
                                                     reading.valueText.data());
    const std::string_view after = reading.valueText.substr(end);
    if (after.size() < 2 || after[0] != ',' || after[1] < '0' || after[1] > '9') return;
    std::string fraction(after.substr(1, after.find_first_not_of("0123456789", 1) - 1));
    warnings.push_back(inQuotes(std::string(reading.speed.read) + std::string(after.substr(0, 1 + fraction.size()))) +
                       " has a comma as decimal point: only " + inQuotes(reading.speed.read) +
                       " is read; write " + std::string(reading.speed.read) + "." + fraction);
}

void warnAboutDecimalCode(const KeyCodeFinding& finding, std::vector<std::string>& warnings) {
    const std::string& read = finding.read;
    if (finding.failure != ValueFailure::none || read.size() < 2) return;
    if (read.find_first_not_of("0123456789") != std::string::npos) return;
    const int decimal = std::stoi(read);
    // Below 10 both readings agree; a decimal code no key sends was not meant.
    if (decimal < 10 || isNoKey(decimal)) return;
    warnings.push_back(inQuotes(read) + " is read as hexadecimal " + describeKeyCode(finding.inForce) +
                       "; if you meant the decimal code " + read + ", write " + describeKeyCode(decimal));
}

// A key written by its name or letter, or a code that no key sends: either
// way the key can never be pressed.
void warnAboutNoKey(const KeyCodeFinding& finding, std::vector<std::string>& warnings) {
    const bool read = !finding.token.empty() && finding.failure == ValueFailure::none;
    if (const auto named = virtualKeyCodeNamed(finding.token)) {
        const std::string name(finding.setting->name);
        const std::string fix = "for the key " + finding.token + " write " + name + ": " + describeKeyCode(*named);
        if (!read) {
            warnings.push_back(fix);
        } else if (isNoKey(finding.inForce)) {
            warnings.push_back(inQuotes(finding.token) + " is read as hexadecimal " + describeKeyCode(finding.inForce) +
                               ", which no key of a keyboard or mouse sends, so " + name +
                               " can never be pressed; " + fix);
        } else if (*named != finding.inForce) {
            warnings.push_back(inQuotes(finding.token) + " is read as hexadecimal " + describeKeyCode(finding.inForce) +
                               "; " + fix);
        }
    } else if (read && isNoKey(finding.inForce)) {
        warnings.push_back(describeKeyCode(finding.inForce) + " is a code that no key of a keyboard or mouse sends, so " +
                           std::string(finding.setting->name) +
                           " can never be pressed (kelvanspur-settings-check --keys lists the codes)");
    }
}

constexpr char utf8ByteOrderMark[] = "\xEF\xBB\xBF";

LineFinding findLine(int number, std::string_view line, const SettingsLineReading& reading,
                     const Settings& settings) {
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
    if (const SettingDescription* setting = reading.keyCodeSetting) {
        finding.keyCode = KeyCodeFinding{.setting = setting,
                                         .token = std::string(reading.token),
                                         .read = std::string(reading.keyCode.read),
                                         .failure = reading.keyCode.failure,
                                         .inForce = settings.*setting->keyCode};
        passOver(*setting);
        warnAboutDecimalCode(*finding.keyCode, finding.warnings);
        warnAboutNoKey(*finding.keyCode, finding.warnings);
    }
    if (const SettingDescription* setting = reading.speedSetting) {
        finding.speed = SpeedFinding{.setting = setting,
                                     .read = std::string(reading.speed.read),
                                     .noValue = trimmed(reading.valueText).empty(),
                                     .failure = reading.speed.failure,
                                     .inForce = settings.*setting->speed};
        passOver(*setting);
        warnAboutComma(reading, finding.warnings);
    }
    warnAboutEquals(line, reading.names, finding.warnings);
    warnAboutCase(line, finding.warnings);
    return finding;
}

std::string settingValue(const Settings& settings, const SettingDescription& setting) {
    return setting.kind == SettingKind::keyCode ? describeKeyCode(settings.*setting.keyCode)
                                                : formatSpeed(settings.*setting.speed);
}

}  // namespace

bool LineFinding::failed() const {
    const bool keyFailed = keyCode && keyCode->failed();
    const bool speedFailed = speed && speed->failure != ValueFailure::none;
    return keyFailed || speedFailed;
}

int SettingsCheck::failures() const {
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [](const LineFinding& line) { return line.failed(); }));
}

int SettingsCheck::warnings() const {
    std::size_t count = fileWarnings.size();
    for (const LineFinding& line : lines) count += line.warnings.size();
    return static_cast<int>(count);
}

int SettingsCheck::defaults() const {
    return static_cast<int>(std::count(setOnLine.begin(), setOnLine.end(), 0));
}

int SettingsCheck::exitStatus() const {
    if (!readable) return 2;
    return failures() > 0 || warnings() > 0 || defaults() > 0 ? 1 : 0;
}

std::string describeKeyCode(std::int32_t code) {
    char text[24];
    const long long value = code;
    std::snprintf(text, sizeof text, "%s0x%02llX", value < 0 ? "-" : "", value < 0 ? -value : value);
    const std::string_view name = virtualKeyName(code);
    return name.empty() ? std::string(text) : std::string(text) + " (" + std::string(name) + ")";
}

namespace {

bool startsWithName(const std::string& name, const std::string& start) { return lower(name).starts_with(lower(start)); }

// Windows hides the endings it knows, so Notepad's "Save" can leave a
// Kelvanspur_by_MUSKATI.ini.txt that looks right in Explorer; copies get
// " (1)" or " - Copy".
void noteNearNames(SettingsCheck& check, const fs::path& file) {
    const std::string name = utf8Of(file.filename());
    if (lower(name) != lower(settingsFileName)) {
        check.fileWarnings.push_back("the plug-in reads only a file named " + std::string(settingsFileName) +
                                     ", not " + name);
        return;
    }
    const std::string stem = utf8Of(fs::path(settingsFileName).stem());
    std::error_code error;
    const bool there = fs::is_regular_file(file, error);
    const auto written = there ? fs::last_write_time(file, error) : fs::file_time_type{};
    std::vector<std::string> lookalikes;
    for (const fs::directory_entry& entry : fs::directory_iterator(file.parent_path(), error)) {
        const std::string other = utf8Of(entry.path().filename());
        if (other != name && startsWithName(other, stem) && entry.is_regular_file(error)) lookalikes.push_back(other);
    }
    std::sort(lookalikes.begin(), lookalikes.end());
    const std::string hidden = " (Windows hides endings such as .txt: in Explorer, View, tick File name extensions)";
    for (const std::string& other : lookalikes) {
        const bool txt = lower(other).ends_with(".txt");
        if (!there) {
            check.fileWarnings.push_back(inQuotes(other) + " is here, but the plug-in reads only a file named exactly " +
                                         settingsFileName + ": rename " + inQuotes(other) + " to " + settingsFileName +
                                         (txt ? hidden : ""));
        } else if (fs::last_write_time(file.parent_path() / pathOfUtf8(other), error) > written) {
            check.fileWarnings.push_back(inQuotes(other) + " beside it was saved later: if that is the file you edited, "
                                         "the plug-in does not see the edit, as it reads only " +
                                         std::string(settingsFileName) + (txt ? hidden : ""));
        }
    }
}

void noteFolder(SettingsCheck& check, const fs::path& file) {
    std::error_code error;
    std::vector<std::string> missing;
    for (const char* neighbour : {"ScriptHookV.dll", "Kelvanspur.asi"}) {
        if (!fs::exists(file.parent_path() / neighbour, error)) missing.push_back(neighbour);
    }
    if (missing.empty()) return;
    check.fileWarnings.push_back(
        "this folder has no " + (missing.size() == 2 ? missing[0] + " and no " + missing[1] : missing[0]) +
        ", so it does not look like the game folder: the plug-in reads " + settingsFileName +
        " from the game folder, beside ScriptHookV.dll and Kelvanspur.asi, and a file anywhere else does nothing");
}

// What the plug-in finds in the file's bytes before any line: UTF-16 that
// it cannot read without a byte-order mark, or no text at all.
void noteBytes(SettingsCheck& check, const std::string& bytes) {
    check.encoding = encodingOf(bytes);
    if (check.encoding != TextEncoding::bytes) return;
    std::size_t nulAtEven = 0, nulAtOdd = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\0') ++(i % 2 == 0 ? nulAtEven : nulAtOdd);
    }
    const std::size_t nuls = nulAtEven + nulAtOdd;
    if (nuls == 0) return;
    const std::string fix = ": open it in Notepad and save it as ANSI or UTF-8 (File, Save as, Encoding)";
    // In UTF-16, every ASCII character has a NUL beside it, always on the same side.
    if (nuls * 4 >= bytes.size() && std::max(nulAtEven, nulAtOdd) * 10 >= nuls * 9) {
        check.fileWarnings.push_back("the file looks like UTF-16 without a byte-order mark, which the plug-in cannot "
                                     "read: no key name in it is spelled out byte for byte" + fix);
    } else {
        check.fileWarnings.push_back("the file holds NUL bytes, so it is not text the plug-in can read as meant" + fix);
    }
}

// The file has no comments: a line that looks like one still counts.
void noteCommentedLines(SettingsCheck& check) {
    for (LineFinding& line : check.lines) {
        const std::string text = trimmed(line.text);
        if (!(text.starts_with('#') || text.starts_with(';') || text.starts_with("//"))) continue;
        // Each setting the line set, and whether its value failed.
        std::vector<std::pair<const SettingDescription*, bool>> settings;
        if (const auto& k = line.keyCode) settings.push_back({k->setting, k->failed()});
        if (const auto& s = line.speed) settings.push_back({s->setting, s->failure != ValueFailure::none});
        for (const auto& [setting, failed] : settings) {
            const std::string key(setting->name);
            const bool inForce = check.setOnLine[settingIndex(*setting)] == line.number;
            std::string what = "this line looks commented out, but the settings file has no comments: it still ";
            if (failed) {
                what += "names " + key + ", though its value does not read";
            } else if (inForce) {
                what += "sets " + key + ", and it is the line in force";
            } else {
                what += "sets " + key + ", though a later line sets it again";
            }
            line.warnings.push_back(what + "; to switch it off, take " + key + " out of the line");
        }
    }
}

}  // namespace

namespace {

// The length of the well-formed UTF-8 sequence at the start of `text`, or 0.
std::size_t utf8SequenceAt(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned lead = byte(0);
    const std::size_t length = lead < 0x80 ? 1 : lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                                             : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
    if (length == 0 || length > text.size()) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return 0;
    }
    // No overlong forms, no UTF-16 surrogates, nothing past U+10FFFF.
    if (lead == 0xE0 && byte(1) < 0xA0) return 0;
    if (lead == 0xED && byte(1) >= 0xA0) return 0;
    if (lead == 0xF0 && byte(1) < 0x90) return 0;
    if (lead == 0xF4 && byte(1) >= 0x90) return 0;
    return length;
}

void appendEscaped(std::string& shown, unsigned char byte) {
    char escape[8];
    std::snprintf(escape, sizeof escape, "\\x%02X", byte);
    shown += escape;
}

}  // namespace

std::string printable(std::string_view text) {
    std::string shown;
    shown.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const auto byte = static_cast<unsigned char>(text[at]);
        const std::size_t length = utf8SequenceAt(text.substr(at));
        // C1 controls, U+0080 to U+009F, move a terminal's cursor too.
        const bool c1 = length == 2 && byte == 0xC2 && static_cast<unsigned char>(text[at + 1]) < 0xA0;
        if (length == 0 || c1 || (byte < 0x20 && byte != '\n' && byte != '\t') || byte == 0x7F) {
            appendEscaped(shown, byte);
            ++at;
        } else {
            shown.append(text, at, length);
            at += length;
        }
    }
    return shown;
}

SettingsCheck checkSettingsFile(const std::string& path) {
    SettingsCheck check;
    check.path = path;
    const fs::path full = fullPathOf(pathOfUtf8(path).c_str());
    check.fullPath = utf8Of(full);
    check.inForce = shippedSettings();
    int number = 0;
    const SettingsLineReport report = [&](std::string_view line, const SettingsLineReading& reading) {
        ++number;
        LineFinding finding = findLine(number, line, reading, check.inForce);
        if (finding.keyCode && !finding.keyCode->failed()) check.setOnLine[settingIndex(*reading.keyCodeSetting)] = number;
        if (finding.speed && finding.speed->failure == ValueFailure::none) {
            check.setOnLine[settingIndex(*reading.speedSetting)] = number;
        }
        if (finding.keyCode || finding.speed || !finding.warnings.empty()) check.lines.push_back(std::move(finding));
    };
    const FileBytes file = readFileBytes(full);
    check.readable = file.ok();
    if (check.readable) {
        readSettingsText(file.bytes, check.inForce, &report);
        noteBytes(check, file.bytes);
        noteCommentedLines(check);
        if (file.bytes.size() > largeSettingsFile) {
            check.fileNotes.push_back("The file is unusually large (" + std::to_string(file.bytes.size()) +
                                      " bytes; the shipped one has a few dozen): the plug-in reads a file over 1 MiB "
                                      "again only when its size or times change, not every 30 passes as it does others.");
        }
    } else {
        check.problem = file.readFailed ? FileProblem::unreadable : file.problem;
        check.unreadableReason = whyUnreadable(file);
    }
    if (file.problem != FileProblem::device) {
        noteNearNames(check, full);
        noteFolder(check, full);
    }
    return check;
}

namespace {

const char* encodingName(TextEncoding encoding) {
    switch (encoding) {
        case TextEncoding::bytes: return "bytes";
        case TextEncoding::utf16LittleEndian: return "UTF-16 little-endian";
        case TextEncoding::utf16BigEndian: return "UTF-16 big-endian";
    }
    return "";
}

std::string builtInValues() {
    const Settings s = shippedSettings();
    return "bHover " + describeKeyCode(s.hoverKey) + ", bThrow " + describeKeyCode(s.throwKey) + ", Speed_x " +
           formatSpeed(s.speedX) + ", Speed_y " + formatSpeed(s.speedY) + ", Speed_z " + formatSpeed(s.speedZ);
}

std::string plural(int count, const char* word) {
    return std::to_string(count) + " " + word + (count == 1 ? "" : "s");
}

}  // namespace

std::string describeText(const SettingsCheck& check) {
    std::string out = "Checking " + check.fullPath + "\n";
    if (!check.readable) {
        // A device is named as written: COM1, or \\.\pipe\name.
        const fs::path given = pathOfUtf8(check.path);
        out += (check.problem == FileProblem::device ? check.path : utf8Of(given.filename())) + " cannot be read: " + check.unreadableReason + ".\n" +
               "While it cannot be read, the plug-in keeps the settings it last read from it, or, from the start of "
               "the game, its built-in ones: " + builtInValues() + ".\n";
        for (const std::string& warning : check.fileWarnings) out += "warning: " + warning + "\n";
        return out;
    }
    if (check.encoding != TextEncoding::bytes) {
        out += "Read as " + std::string(encodingName(check.encoding)) +
               " text, as Notepad saves \"Unicode\"; the plug-in reads it so too, each character beyond ASCII as "
               "\"?\".\n";
    }
    for (const std::string& note : check.fileNotes) out += note + "\n";
    for (const std::string& warning : check.fileWarnings) out += "warning: " + warning + "\n";
    for (const LineFinding& line : check.lines) {
        out += "\nline " + std::to_string(line.number) + ": " + line.text + "\n";
        if (const auto& k = line.keyCode) {
            const std::string key(k->setting->name);
            if (k->token.empty()) {
                out += "  " + key + ": no value after the colon; " + key + " stays " +
                       describeKeyCode(k->inForce) + "\n";
            } else if (k->failure != ValueFailure::none) {
                out += "  " + key + ": " + inQuotes(k->token) + " " + reason(k->failure, true) + "; " + key +
                       " stays " + describeKeyCode(k->inForce) + "\n";
            } else {
                const std::string source = k->read == k->token ? "read from " + inQuotes(k->token)
                                                               : "read " + inQuotes(k->read) + " of " + inQuotes(k->token);
                out += "  " + key + " = " + describeKeyCode(k->inForce) + ", " + source + "\n";
            }
        }
        if (const auto& s = line.speed) {
            const std::string key(s->setting->name);
            if (s->noValue) {
                out += "  " + key + ": no value after the colon; " + key + " stays " + formatSpeed(s->inForce) + "\n";
            } else if (s->failure != ValueFailure::none) {
                const std::string what = s->read.empty() ? "the value" : inQuotes(s->read);
                out += "  " + key + ": " + what + " " + reason(s->failure, false) + "; " + key + " stays " +
                       formatSpeed(s->inForce) + "\n";
            } else {
                out += "  " + key + " = " + formatSpeed(s->inForce) + ", read from " + inQuotes(s->read) + "\n";
            }
        }
        for (const SettingDescription* skipped : line.passedOver) {
            const auto& winner = skipped->kind == SettingKind::keyCode ? line.keyCode->setting : line.speed->setting;
            out += "  " + std::string(skipped->name) + " on this line is passed over: " + std::string(winner->name) +
                   " comes first\n";
        }
        for (const std::string& warning : line.warnings) out += "  warning: " + warning + "\n";
    }
    out += "\nIn force after the whole file:\n";
    for (std::size_t i = 0; i < settingCount; ++i) {
        char row[160];
        std::snprintf(row, sizeof row, "  %-8s %-26s %s\n", std::string(settingsTable[i].name).c_str(),
                      settingValue(check.inForce, settingsTable[i]).c_str(),
                      check.setOnLine[i] != 0 ? ("line " + std::to_string(check.setOnLine[i])).c_str()
                                              : "built-in default: no line of the file sets it");
        out += row;
    }
    out += "\n" + plural(check.failures(), "line") + " failed, " + plural(check.warnings(), "warning") + ", " +
           plural(check.defaults(), "setting") + " from the built-in defaults\n";
    out += check.exitStatus() == 0 ? "All well: the plug-in uses every setting as shown above.\n"
                                   : "Not all well: see what is marked above, then run the checker again.\n";
    return out;
}

std::string describeJson(const SettingsCheck& check) {
    using nlohmann::json;
    json lines = json::array();
    for (const LineFinding& line : check.lines) {
        json passedOver = json::array();
        for (const SettingDescription* skipped : line.passedOver) passedOver.push_back(skipped->name);
        json entry = {{"line", line.number}, {"text", line.text}, {"passedOver", passedOver},
                      {"warnings", line.warnings}};
        if (const auto& k = line.keyCode) {
            json keyCode = {{"key", k->setting->name}, {"token", k->token}, {"read", k->read}, {"ok", !k->failed()},
                            {"inForce", k->inForce}, {"keyName", virtualKeyName(k->inForce)}};
            if (k->token.empty()) {
                keyCode["failure"] = "noValue";
                keyCode["reason"] = "no value after the colon";
            } else if (k->failure != ValueFailure::none) {
                keyCode["failure"] = failureName(k->failure);
                keyCode["reason"] = reason(k->failure, true);
            }
            entry["keyCode"] = keyCode;
        }
        if (const auto& s = line.speed) {
            json speed = {{"key", s->setting->name}, {"read", s->read}, {"ok", s->failure == ValueFailure::none},
                          {"inForce", s->inForce}};
            if (s->failure != ValueFailure::none) {
                speed["failure"] = s->noValue ? "noValue" : failureName(s->failure);
                speed["reason"] = s->noValue ? "no value after the colon" : reason(s->failure, false);
            }
            entry["speed"] = speed;
        }
        lines.push_back(entry);
    }
    json inForce = json::object();
    for (std::size_t i = 0; i < settingCount; ++i) {
        const SettingDescription& described = settingsTable[i];
        const bool keyCode = described.kind == SettingKind::keyCode;
        json setting = {{"value", keyCode ? json(check.inForce.*described.keyCode) : json(check.inForce.*described.speed)},
                        {"default", check.setOnLine[i] == 0}};
        setting["line"] = check.setOnLine[i] != 0 ? json(check.setOnLine[i]) : json(nullptr);
        if (keyCode) setting["keyName"] = virtualKeyName(check.inForce.*described.keyCode);
        inForce[std::string(described.name)] = setting;
    }
    json report = {{"file", check.path},
                   {"fullPath", check.fullPath},
                   {"readable", check.readable},
                   {"exitStatus", check.exitStatus()},
                   {"fileWarnings", check.fileWarnings},
                   {"fileNotes", check.fileNotes},
                   {"warnings", check.warnings()}};
    if (check.readable) {
        report["encoding"] = encodingName(check.encoding);
        report["lines"] = lines;
        report["inForce"] = inForce;
        report["failures"] = check.failures();
        report["defaults"] = check.defaults();
    } else {
        report["reason"] = check.unreadableReason;
    }
    // The file's bytes need not be UTF-8: each byte that is not becomes U+FFFD.
    return report.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

int runSettingsCheck(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    bool json = false;
    std::string path = settingsFileName;
    bool pathGiven = false;
    for (const std::string& argument : arguments) {
        if (argument == "--json") {
            json = true;
        } else if (argument == "--version") {
            out << "kelvanspur-settings-check " KELVANSPUR_VERSION "\n";
            return 0;
        } else if (argument == "--keys") {
            out << keyCodeList();
            return 0;
        } else if (argument == "--help" || argument == "-h" || argument == "/?") {
            out << "usage: kelvanspur-settings-check [--json] [FILE]\n"
                   "       kelvanspur-settings-check --keys | --version | --help\n"
                   "Explains what each line of the settings file (by default "
                << settingsFileName
                << " in the current folder) does to the plug-in's settings, and what keeps an edit from working.\n"
                   "--json prints the same as JSON; --keys lists the key codes.\n"
                   "Exit status: 0 every key set and nothing failed or warned; 1 a value failed, a warning, or a key "
                   "left to its built-in default; 2 the file cannot be read; "
                << usageErrorStatus << " a command line it does not understand.\n";
            return 0;
        } else if (argument.empty()) {
            err << "kelvanspur-settings-check: an empty argument names no file (see --help)\n";
            return usageErrorStatus;
        } else if (!pathGiven && !argument.starts_with("-")) {
            path = argument;
            pathGiven = true;
        } else {
            err << "kelvanspur-settings-check: unexpected argument " << inQuotes(argument) << " (see --help)\n";
            return usageErrorStatus;
        }
    }
    const SettingsCheck check = checkSettingsFile(path);
    if (json) {
        out << describeJson(check);
    } else {
        (check.readable ? out : err) << printable(describeText(check));
    }
    return check.exitStatus();
}
