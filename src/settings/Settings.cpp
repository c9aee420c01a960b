#include "Settings.h"

#include <bit>

#include "Characters.h"
#include "NameScan.h"

using settingsText::isSpace;

Settings shippedSettings() {
    // Hold E with the railgun while aiming; fire (left mouse button) throws,
    // which is free to use because firing is suppressed during a hold.
    return Settings{.hoverKeyText = "", .throwKeyText = "", .hoverKey = 0x45, .throwKey = 0x01,
                    .speedX = 10.0f, .speedY = 10.0f, .speedZ = 5.0f};
}


std::string_view valueTextOf(std::string_view line) {
    std::size_t colon = line.find(':');
    return colon == std::string_view::npos ? line : line.substr(colon + 1);
}

std::string_view firstToken(std::string_view valueText) {
    std::size_t start = 0;
    while (start < valueText.size() && isSpace(valueText[start])) ++start;
    std::size_t end = start;
    while (end < valueText.size() && !isSpace(valueText[end])) ++end;
    return valueText.substr(start, end - start);
}

namespace {

// The settings of each kind, as bits.
constexpr SettingNames settingsOfKind(SettingKind kind) {
    SettingNames settings = 0;
    for (std::size_t i = 0; i < settingCount; ++i) {
        if (settingsTable[i].kind == kind) settings |= settingBit(i);
    }
    return settings;
}
constexpr SettingNames keyCodeSettings = settingsOfKind(SettingKind::keyCode);
constexpr SettingNames speedSettings = settingsOfKind(SettingKind::speed);

// The first setting among `names`, in the table's order; nullptr for none.
const SettingDescription* firstOf(SettingNames names) {
    return names == 0 ? nullptr : &settingsTable[std::countr_zero(names)];
}

// The rules of one line, given the settings it names.
SettingsLineReading applyNamedLine(std::string_view line, SettingNames names, Settings& settings) {
    SettingsLineReading reading;
    reading.names = names;
    if (names == 0) return reading;
    reading.valueText = valueTextOf(line);

    if (const SettingDescription* setting = firstOf(names & keyCodeSettings)) {
        reading.keyCodeSetting = setting;
        std::string& keyText = settings.*setting->text;
        reading.token = firstToken(reading.valueText);
        if (!reading.token.empty()) keyText.assign(reading.token);
        reading.keyCode = readKeyCode(keyText);
        if (reading.keyCode.ok()) settings.*setting->keyCode = reading.keyCode.value;
    }
    if (const SettingDescription* setting = firstOf(names & speedSettings)) {
        reading.speedSetting = setting;
        reading.speed = readSpeed(reading.valueText);
        if (reading.speed.ok()) settings.*setting->speed = reading.speed.value;
    }
    return reading;
}

}  // namespace

SettingsLineReading applySettingsLine(std::string_view line, Settings& settings) {
    return applyNamedLine(line, settingNamesIn(line), settings);
}

namespace {

SettingNames settingsSetBy(const SettingsLineReading& reading) {
    SettingNames set = 0;
    if (reading.keyCodeSetting != nullptr && reading.keyCode.ok()) set |= settingBit(settingIndex(*reading.keyCodeSetting));
    if (reading.speedSetting != nullptr && reading.speed.ok()) set |= settingBit(settingIndex(*reading.speedSetting));
    return set;
}

void applyLine(std::string_view line, SettingsTextRead& read, Settings& settings, const SettingsLineReport* report) {
    const SettingsLineReading reading = applySettingsLine(line, settings);
    read.set |= settingsSetBy(reading);
    if (report != nullptr) (*report)(line, reading);
}

// A line that ended in LF, without the CR of a CR LF pair: the platform's
// text mode reads CR LF as a single LF.
std::string_view withoutLineEnd(std::string_view line) {
    if (line.ends_with('\r')) line.remove_suffix(1);
    return line;
}

void applyCompleteLine(std::string_view line, SettingsTextRead& read, Settings& settings,
                       const SettingsLineReport* report) {
    applyLine(withoutLineEnd(line), read, settings, report);
}

// Applies only the lines that name a setting: a line that names none
// changes nothing. One scan over `lines`, which ends with an LF, finds every
// setting name.
void applySettingLines(std::string_view lines, SettingsTextRead& read, Settings& settings) {
    std::size_t at = nextSettingName(lines, 0);
    while (at != std::string_view::npos) {
        const std::size_t previousEnd = lines.rfind('\n', at);
        const std::size_t start = previousEnd == std::string_view::npos ? 0 : previousEnd + 1;
        const std::size_t end = lines.find('\n', at);
        SettingNames names = 0;
        for (; at < end; at = nextSettingName(lines, at + 1)) names |= settingNamesAt(lines, at);
        read.set |= settingsSetBy(applyNamedLine(withoutLineEnd(lines.substr(start, end - start)), names, settings));
    }
}

// `lines` ends with an LF.
void applyEveryLine(std::string_view lines, SettingsTextRead& read, Settings& settings,
                    const SettingsLineReport* report) {
    while (!lines.empty()) {
        const std::size_t end = lines.find('\n');
        applyCompleteLine(lines.substr(0, end), read, settings, report);
        lines.remove_prefix(end + 1);
    }
}

}  // namespace

void feedSettingsText(std::string_view chunk, SettingsTextRead& read, Settings& settings,
                      const SettingsLineReport* report) {
    std::string& pendingLine = read.pendingLine;
    if (!pendingLine.empty()) {
        const std::size_t end = chunk.find('\n');
        if (end == std::string_view::npos) {
            pendingLine.append(chunk);
            return;
        }
        pendingLine.append(chunk.substr(0, end));
        applyCompleteLine(pendingLine, read, settings, report);
        pendingLine.clear();
        chunk.remove_prefix(end + 1);
    }
    // Whole lines up to the chunk's last LF; the rest waits for the next chunk.
    const std::size_t lastEnd = chunk.rfind('\n');
    if (lastEnd == std::string_view::npos) {
        pendingLine.append(chunk);
        return;
    }
    const std::string_view lines = chunk.substr(0, lastEnd + 1);
    pendingLine.append(chunk.substr(lastEnd + 1));
    // A report wants every line, numbered; the frame loop only the ones that can change something.
    if (report != nullptr) {
        applyEveryLine(lines, read, settings, report);
    } else {
        applySettingLines(lines, read, settings);
    }
}

void finishSettingsText(SettingsTextRead& read, Settings& settings, const SettingsLineReport* report) {
    // A last line without LF is still a line (its CR belongs to no CR LF
    // pair); nothing after a final LF is not.
    if (read.pendingLine.empty()) return;
    applyLine(read.pendingLine, read, settings, report);
    read.pendingLine.clear();
}

void readSettingsText(std::string_view text, Settings& settings, const SettingsLineReport* report) {
    SettingsTextRead read;
    const TextEncoding encoding = encodingOf(text);
    if (encoding == TextEncoding::bytes) {
        feedSettingsText(text, read, settings, report);
    } else {
        text.remove_prefix(byteOrderMarkSize);
        std::string narrow(text.size() / 2, '\0');
        feedSettingsText(std::string_view(narrow.data(), narrowUtf16(text, encoding, narrow.data())), read, settings,
                         report);
    }
    finishSettingsText(read, settings, report);
}
