#include "SettingsCheck.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <ostream>

#include <nlohmann/json.hpp>

#include "KeyNames.h"

namespace {

constexpr std::array<unsigned, 5> keyBits = {hoverKeyName, throwKeyName, speedXName, speedYName,
                                             speedZName};

std::size_t keyIndex(unsigned bit) {
    return static_cast<std::size_t>(std::find(keyBits.begin(), keyBits.end(), bit) - keyBits.begin());
}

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
    for (const char* key : settingKeys) {
        const std::string name(key);
        const std::string foldedName = lower(name);
        for (std::size_t at = folded.find(foldedName); at != std::string::npos;
             at = folded.find(foldedName, at + 1)) {
            const std::string_view written = line.substr(at, name.size());
            if (written == name) continue;
            warnings.push_back(inQuotes(written) + " is not a key name (names are case-sensitive): write " + name);
            break;
        }
    }
}

void warnAboutEquals(std::string_view line, unsigned names, std::vector<std::string>& warnings) {
    if (line.find(':') != std::string_view::npos) return;
    for (std::size_t i = 0; i < keyBits.size(); ++i) {
        if (!(names & keyBits[i])) continue;
        const std::string_view name = settingKeys[i];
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
    if (decimal < 1 || decimal > 254) return;
    warnings.push_back(inQuotes(read) + " is read as hexadecimal " + describeKeyCode(finding.inForce) +
                       "; if you meant the decimal code " + read + ", write " + describeKeyCode(decimal));
}

LineFinding findLine(int number, std::string_view line, const SettingsLineReading& reading,
                     const Settings& settings) {
    LineFinding finding;
    finding.number = number;
    finding.text = std::string(line);
    if (reading.keyCodeKey != 0) {
        const bool hover = reading.keyCodeKey == hoverKeyName;
        finding.keyCode = KeyCodeFinding{hover ? "bHover" : "bThrow", std::string(reading.token),
                                         std::string(reading.keyCode.read), reading.keyCode.failure,
                                         hover ? settings.hoverKey : settings.throwKey};
        if (reading.keyNames & throwKeyName && hover) finding.passedOver.push_back("bThrow");
        warnAboutDecimalCode(*finding.keyCode, finding.warnings);
    }
    if (reading.speedKey != 0) {
        const std::size_t index = keyIndex(reading.speedKey);
        const float* fields[] = {&settings.speedX, &settings.speedY, &settings.speedZ};
        finding.speed = SpeedFinding{settingKeys[index], std::string(reading.speed.read),
                                     trimmed(reading.valueText).empty(), reading.speed.failure,
                                     *fields[index - 2]};
        for (std::size_t later = index + 1; later < keyBits.size(); ++later) {
            if (reading.keyNames & keyBits[later]) finding.passedOver.push_back(settingKeys[later]);
        }
        warnAboutComma(reading, finding.warnings);
    }
    warnAboutEquals(line, reading.keyNames, finding.warnings);
    warnAboutCase(line, finding.warnings);
    return finding;
}

std::string settingValue(const Settings& settings, std::size_t index) {
    switch (index) {
        case 0: return describeKeyCode(settings.hoverKey);
        case 1: return describeKeyCode(settings.throwKey);
        case 2: return formatSpeed(settings.speedX);
        case 3: return formatSpeed(settings.speedY);
        default: return formatSpeed(settings.speedZ);
    }
}

}  // namespace

bool LineFinding::failed() const {
    const bool keyFailed = keyCode && (keyCode->token.empty() || keyCode->failure != ValueFailure::none);
    const bool speedFailed = speed && speed->failure != ValueFailure::none;
    return keyFailed || speedFailed;
}

int SettingsCheck::failures() const {
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [](const LineFinding& line) { return line.failed(); }));
}

int SettingsCheck::defaults() const {
    return static_cast<int>(std::count(setOnLine.begin(), setOnLine.end(), 0));
}

int SettingsCheck::exitStatus() const {
    if (!readable) return 2;
    return failures() > 0 || defaults() > 0 ? 1 : 0;
}

std::string describeKeyCode(std::int32_t code) {
    char text[24];
    const long long value = code;
    std::snprintf(text, sizeof text, "%s0x%02llX", value < 0 ? "-" : "", value < 0 ? -value : value);
    const std::string_view name = virtualKeyName(code);
    return name.empty() ? std::string(text) : std::string(text) + " (" + std::string(name) + ")";
}

SettingsCheck checkSettingsFile(const std::string& path) {
    SettingsCheck check;
    check.path = path;
    check.inForce = shippedSettings();
    int number = 0;
    const SettingsLineReport report = [&](std::string_view line, const SettingsLineReading& reading) {
        ++number;
        LineFinding finding = findLine(number, line, reading, check.inForce);
        if (finding.keyCode && !finding.failed()) check.setOnLine[keyIndex(reading.keyCodeKey)] = number;
        if (finding.speed && finding.speed->failure == ValueFailure::none) {
            check.setOnLine[keyIndex(reading.speedKey)] = number;
        }
        if (finding.keyCode || finding.speed || !finding.warnings.empty()) check.lines.push_back(std::move(finding));
    };
    check.readable = readSettingsFile(path.c_str(), check.inForce, &report);
    return check;
}

std::string describeText(const SettingsCheck& check) {
    std::string out;
    if (!check.readable) return check.path + ": cannot be read\n";
    out += "Checking " + check.path + "\n";
    for (const LineFinding& line : check.lines) {
        out += "\nline " + std::to_string(line.number) + ": " + line.text + "\n";
        if (const auto& k = line.keyCode) {
            if (k->token.empty()) {
                out += "  " + k->key + ": no value after the colon; " + k->key + " stays " +
                       describeKeyCode(k->inForce) + "\n";
            } else if (k->failure != ValueFailure::none) {
                out += "  " + k->key + ": " + inQuotes(k->token) + " " + reason(k->failure, true) + "; " + k->key +
                       " stays " + describeKeyCode(k->inForce) + "\n";
            } else {
                const std::string source = k->read == k->token ? "read from " + inQuotes(k->token)
                                                               : "read " + inQuotes(k->read) + " of " + inQuotes(k->token);
                out += "  " + k->key + " = " + describeKeyCode(k->inForce) + ", " + source + "\n";
            }
        }
        if (const auto& s = line.speed) {
            if (s->noValue) {
                out += "  " + s->key + ": no value after the colon; " + s->key + " stays " + formatSpeed(s->inForce) + "\n";
            } else if (s->failure != ValueFailure::none) {
                const std::string what = s->read.empty() ? "the value" : inQuotes(s->read);
                out += "  " + s->key + ": " + what + " " + reason(s->failure, false) + "; " + s->key + " stays " +
                       formatSpeed(s->inForce) + "\n";
            } else {
                out += "  " + s->key + " = " + formatSpeed(s->inForce) + ", read from " + inQuotes(s->read) + "\n";
            }
        }
        for (const std::string& name : line.passedOver) {
            const std::string& winner = name == "bThrow" ? line.keyCode->key : line.speed->key;
            out += "  " + name + " on this line is passed over: " + winner + " comes first\n";
        }
        for (const std::string& warning : line.warnings) out += "  warning: " + warning + "\n";
    }
    out += "\nIn force after the whole file:\n";
    for (std::size_t i = 0; i < settingKeys.size(); ++i) {
        char row[160];
        std::snprintf(row, sizeof row, "  %-8s %-26s %s\n", settingKeys[i], settingValue(check.inForce, i).c_str(),
                      check.setOnLine[i] != 0 ? ("line " + std::to_string(check.setOnLine[i])).c_str()
                                              : "built-in default: no line of the file sets it");
        out += row;
    }
    char summary[96];
    std::snprintf(summary, sizeof summary, "\n%d lines failed, %d settings from the built-in defaults\n",
                  check.failures(), check.defaults());
    out += summary;
    return out;
}

std::string describeJson(const SettingsCheck& check) {
    using nlohmann::json;
    json lines = json::array();
    for (const LineFinding& line : check.lines) {
        json entry = {{"line", line.number}, {"text", line.text}, {"passedOver", line.passedOver},
                      {"warnings", line.warnings}};
        if (const auto& k = line.keyCode) {
            json keyCode = {{"key", k->key}, {"token", k->token}, {"read", k->read}, {"ok", !k->token.empty() && k->failure == ValueFailure::none},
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
            json speed = {{"key", s->key}, {"read", s->read}, {"ok", s->failure == ValueFailure::none}, {"inForce", s->inForce}};
            if (s->failure != ValueFailure::none) {
                speed["failure"] = s->noValue ? "noValue" : failureName(s->failure);
                speed["reason"] = s->noValue ? "no value after the colon" : reason(s->failure, false);
            }
            entry["speed"] = speed;
        }
        lines.push_back(entry);
    }
    json inForce = json::object();
    const Settings& s = check.inForce;
    const json values[] = {s.hoverKey, s.throwKey, s.speedX, s.speedY, s.speedZ};
    for (std::size_t i = 0; i < settingKeys.size(); ++i) {
        json setting = {{"value", values[i]}, {"default", check.setOnLine[i] == 0}};
        setting["line"] = check.setOnLine[i] != 0 ? json(check.setOnLine[i]) : json(nullptr);
        if (i < 2) setting["keyName"] = virtualKeyName(values[i].get<std::int32_t>());
        inForce[settingKeys[i]] = setting;
    }
    json report = {{"file", check.path}, {"readable", check.readable}, {"exitStatus", check.exitStatus()}};
    if (check.readable) {
        report["lines"] = lines;
        report["inForce"] = inForce;
        report["failures"] = check.failures();
        report["defaults"] = check.defaults();
    }
    return report.dump(2) + "\n";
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
        } else if (argument == "--help" || argument == "-h") {
            out << "usage: kelvanspur-settings-check [--json] [--version] [FILE]\n"
                   "Explains what each line of the settings file (by default "
                << settingsFileName
                << " in the current folder) does to the plug-in's settings.\n"
                   "Exit status: 0 every key set, 1 a value failed or a key falls back to its built-in "
                   "default, 2 the file cannot be read.\n";
            return 0;
        } else if (!pathGiven && !argument.starts_with("--")) {
            path = argument;
            pathGiven = true;
        } else {
            err << "kelvanspur-settings-check: unexpected argument " << inQuotes(argument) << " (see --help)\n";
            return 2;
        }
    }
    const SettingsCheck check = checkSettingsFile(path);
    if (json) {
        out << describeJson(check);
    } else if (check.readable) {
        out << describeText(check);
    } else {
        err << describeText(check);
    }
    return check.exitStatus();
}
