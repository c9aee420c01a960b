#pragma once
// Explains what a settings file does, line by line, with the plug-in's own
// reader: which key each line sets, what it read, why a value failed, and
// what looks like a mistake.

#include <array>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "settings/Settings.h"

struct KeyCodeFinding {
    const SettingDescription* setting = nullptr;  // bHover or bThrow
    std::string token;  // stored by the line; empty: nothing after the colon
    std::string read;   // the characters that made the number
    ValueFailure failure = ValueFailure::none;
    std::int32_t inForce = 0;  // the setting's key code after the line
    bool failed() const { return token.empty() || failure != ValueFailure::none; }
};

struct SpeedFinding {
    const SettingDescription* setting = nullptr;
    std::string read;
    bool noValue = false;  // nothing but blanks after the colon
    ValueFailure failure = ValueFailure::none;
    float inForce = 0;
};

struct LineFinding {
    int number = 0;
    std::string text;
    std::optional<KeyCodeFinding> keyCode;
    std::optional<SpeedFinding> speed;
    std::vector<const SettingDescription*> passedOver;  // named on the line, skipped by precedence
    std::vector<std::string> warnings;
    bool failed() const;
};

struct SettingsCheck {
    std::string path;      // as given
    std::string fullPath;  // the file checked
    bool readable = true;
    FileProblem problem = FileProblem::none;  // when not readable
    std::string unreadableReason;            // why not, in words
    TextEncoding encoding = TextEncoding::bytes;
    std::vector<std::string> fileWarnings;  // its name, its folder, its bytes
    std::vector<std::string> fileNotes;     // worth knowing, not wrong
    std::vector<LineFinding> lines;  // lines that name a key or draw a warning
    Settings inForce;                // starting from the built-in values
    std::array<int, settingCount> setOnLine{};  // by settingsTable's order; 0: the built-in value
    int failures() const;
    int warnings() const;
    int defaults() const;
    // 0 every key set and nothing failed or warned; 1 otherwise; 2 unreadable.
    int exitStatus() const;
};

// A command line the checker does not understand.
inline constexpr int usageErrorStatus = 64;

SettingsCheck checkSettingsFile(const std::string& path);
std::string describeText(const SettingsCheck& check);
std::string describeJson(const SettingsCheck& check);
std::string describeKeyCode(std::int32_t code);

// The command line: [--json] [FILE], --keys, --version or --help; returns the exit status.
int runSettingsCheck(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

// Text for a console: every control byte of the file's text, which could
// move the cursor or beep, written as \xNN instead.
std::string printable(std::string_view text);
