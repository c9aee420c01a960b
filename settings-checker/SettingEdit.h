#pragma once
// Setting one value in a settings file without losing a byte: only the
// value of the line in force for that setting changes, or one line is added
// at the end; the encoding, the line ends and every other byte stay.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "settings/Settings.h"

// The setting of that name, spelled exactly; nullptr if there is none.
const SettingDescription* settingNamed(std::string_view name);

struct SettingValue {
    const SettingDescription* setting = nullptr;
    std::int32_t keyCode = 0;  // key codes
    float speed = 0;           // speeds
};

// "bHover=F", "bThrow=Right mouse button", "Speed_z=7.5": the value as the
// plug-in must then read it, or why it does not read as meant.
std::optional<SettingValue> settingValueOf(std::string_view request, std::string& why);

// The value as it is written into the file: "0x46", "7.5".
std::string valueText(const SettingValue& value);

struct SettingEdit {
    // The file's bytes from `at` on, `removed` of them, become `inserted`:
    // the edit, not the whole file, so that a large file is held once.
    std::size_t at = 0, removed = 0;
    std::string inserted;
    long line = 0;        // the line changed or added
    bool appended = false;
    long addedAfter = 0;  // the line in force that could not be changed, if any
    std::string why;      // and why not
};

// The edit that sets the value in the file's bytes, on the line in force for it: where
// its value reads, only the characters that made the value change; where it
// fails or has no colon, the line becomes NAME: VALUE and what followed the
// value. An edit never breaks a name or changes what another setting reads:
// where it would, a line NAME: VALUE is added after that line; where no
// line names the setting, at the end. Fails, with why, for a file the
// plug-in cannot read as text (UTF-16 without a byte-order mark), as writing
// it would change what the plug-in sees.
std::optional<SettingEdit> withSettingValue(std::string_view fileBytes, const SettingValue& value, std::string& why);
// `bytes` with the edit made, in place.
void applyEdit(std::string& bytes, const SettingEdit& edit);
