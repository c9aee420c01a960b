#include "SettingEdit.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "CheckText.h"
#include "SettingsCheck.h"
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

// The file as code units, one for each byte or each UTF-16 unit, so that a
// place in the text the plug-in reads is a place in the file.
struct Units {
    TextEncoding encoding = TextEncoding::bytes;
    std::u16string units;
    std::string narrowed;  // what the plug-in reads: each unit as one byte
};

Units unitsOf(std::string_view bytes) {
    Units file;
    file.encoding = encodingOf(bytes);
    if (file.encoding == TextEncoding::bytes) {
        for (const char c : bytes) file.units += static_cast<char16_t>(static_cast<unsigned char>(c));
        file.narrowed = bytes;
        return file;
    }
    const bool little = file.encoding == TextEncoding::utf16LittleEndian;
    bytes.remove_prefix(byteOrderMarkSize);
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto low = static_cast<unsigned char>(bytes[i + (little ? 0 : 1)]);
        const auto high = static_cast<unsigned char>(bytes[i + (little ? 1 : 0)]);
        file.units += static_cast<char16_t>(low | (high << 8));
    }
    // An odd last byte is no code unit: the plug-in reads nothing of it, and it stays.
    file.narrowed.resize(file.units.size());
    narrowUtf16(bytes.substr(0, 2 * file.units.size()), file.encoding, file.narrowed.data());
    return file;
}

std::string bytesOf(const Units& file, std::string_view original) {
    if (file.encoding == TextEncoding::bytes) {
        std::string bytes;
        for (const char16_t unit : file.units) bytes += static_cast<char>(unit);
        return bytes;
    }
    const bool little = file.encoding == TextEncoding::utf16LittleEndian;
    std::string bytes(original.substr(0, byteOrderMarkSize));
    for (const char16_t unit : file.units) {
        const char low = static_cast<char>(unit & 0xFF), high = static_cast<char>(unit >> 8);
        bytes += little ? std::string{low, high} : std::string{high, low};
    }
    if ((original.size() - byteOrderMarkSize) % 2 == 1) bytes += original.back();
    return bytes;
}

struct InForce {
    long line = 0;
    std::size_t valueAt = 0, valueSize = 0;  // in the units
    bool colon = false;
};

// Where the plug-in takes the setting's value from: its lines split as the
// plug-in splits them (at LF, the CR of a CR LF pair dropped).
InForce lineInForce(std::string_view text, const SettingDescription& setting) {
    InForce found;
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
        std::string_view value;
        if (setting.kind == SettingKind::keyCode && reading.keyCodeSetting == &setting && reading.keyCode.ok()) {
            // The characters that made the code, at the start of the token (the
            // reading itself is of the record's copy): what follows them stays.
            value = reading.token.substr(0, reading.keyCode.read.size());
        } else if (setting.kind == SettingKind::speed && reading.speedSetting == &setting && reading.speed.ok()) {
            value = reading.speed.read;
        }
        if (!value.empty()) {
            found = {.line = number,
                     .valueAt = start + static_cast<std::size_t>(value.data() - line.data()),
                     .valueSize = value.size(),
                     .colon = line.find(':') != std::string_view::npos};
        }
        start = end + 1;
    }
    return found;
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

std::optional<SettingEdit> withSettingValue(std::string_view fileBytes, const SettingValue& value, std::string& why) {
    SettingsCheck bytesCheck;
    noteBytes(bytesCheck, fileBytes);
    for (const Finding& warning : bytesCheck.fileWarnings) {
        if (warning.code == "utf16WithoutByteOrderMark" || warning.code == "nulBytes") {
            why = warning.text + ": " + warning.fix + ", then set the value";
            return std::nullopt;
        }
    }
    Units file = unitsOf(fileBytes);
    const SettingDescription& setting = *value.setting;
    const InForce inForce = lineInForce(file.narrowed, setting);
    SettingEdit edit;
    if (inForce.line != 0 && inForce.colon) {
        std::string written = valueText(value);
        // The player's own way of writing a key code: with 0x or without.
        const std::u16string old = file.units.substr(inForce.valueAt, inForce.valueSize);
        const bool withPrefix = setting.kind == SettingKind::keyCode && old.size() > 2 && old[0] == u'0' &&
                                (old[1] == u'x' || old[1] == u'X');
        if (setting.kind == SettingKind::keyCode && !withPrefix) written = written.substr(2);
        if (withPrefix) written[1] = static_cast<char>(old[1]);
        file.units.replace(inForce.valueAt, inForce.valueSize, unitsOfAscii(written));
        edit.line = inForce.line;
    } else {
        // No line sets it: one is added, with the file's own line end.
        const bool crlf = file.narrowed.find("\r\n") != std::string::npos || file.narrowed.find('\n') == std::string::npos;
        const std::string lineEnd = crlf ? "\r\n" : "\n";
        const bool endsWithLineEnd = file.narrowed.empty() || file.narrowed.ends_with('\n');
        std::string added = (endsWithLineEnd ? "" : lineEnd) + std::string(setting.name) + ": " + valueText(value) + lineEnd;
        long lines = static_cast<long>(std::count(file.narrowed.begin(), file.narrowed.end(), '\n'));
        edit.line = lines + 1 + (endsWithLineEnd ? 0 : 1);
        file.units += unitsOfAscii(added);
        edit.appended = true;
    }
    edit.bytes = bytesOf(file, fileBytes);
    return edit;
}
