#pragma once
// Explains what a settings file does, line by line, with the plug-in's own
// reader: which key each line sets, what it read, why a value failed, and
// what keeps an edit from working, with what to do about it.
//
// The rooms: this file's findings as data; LineFindings.cpp what one line
// does, by its reading against the value meant (MeantReading.cpp);
// FileFindings.cpp where the file is and what its bytes are;
// TextReport.cpp and JsonReport.cpp the two outputs; CommandLine.cpp the
// command line; FileBytes.cpp the one read of the file.

#include <filesystem>
#include <array>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "settings/Settings.h"

// Something that keeps an edit from working, and what to do about it.
struct Finding {
    std::string_view code;  // stable, for tools that match on it: "keyWrittenAsName"
    std::string text;       // what is wrong and why
    std::string fix;        // what to do, in a few words
    // The line as the fix leaves it, where the fix is a line to write; the
    // check reads it back before it shows the fix.
    std::string fixedLine = {};
    // The setting whose value on the line the finding is about, if it is one.
    const SettingDescription* valueOf = nullptr;
};

struct KeyCodeFinding {
    const SettingDescription* setting = nullptr;  // a key-code setting of the table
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
    bool failed() const { return failure != ValueFailure::none; }
};

struct LineFinding {
    long number = 0;
    std::string text;
    std::optional<KeyCodeFinding> keyCode;
    std::optional<SpeedFinding> speed;
    std::vector<const SettingDescription*> passedOver;  // named on the line, skipped by precedence
    std::vector<Finding> warnings;
    bool failed() const;
};

// A line that set a setting, kept until the whole file is read to tell
// whether a later line sets it again to another value.
struct SettingSetOnLine {
    long number = 0;
    std::uint32_t value = 0;    // the key code, or the speed's bits
    bool saidOtherwise = false;  // it draws a finding of its own, or looks like a note
    bool setsAnother = false;    // a key code and a speed on one line
};

struct SettingsCheck {
    std::string path;      // as given, UTF-8
    std::string fullPath;  // the file checked
    bool readable = true;
    FileProblem problem = FileProblem::none;  // when not readable
    bool readFailed = false;                  // opened, but reading it failed part-way
    std::string unreadableReason;            // why not, in words
    std::string unreadableFix;
    TextEncoding encoding = TextEncoding::bytes;
    std::vector<Finding> fileWarnings;   // its name, its folder, its bytes
    std::vector<std::string> fileNotes;  // worth knowing, not wrong
    // Lines that name a setting or draw a warning, the first
    // shownLineLimit of them; the counts below are of the whole file.
    std::vector<LineFinding> lines;
    long linesNotShown = 0;
    long failedLines = 0;
    long lineWarnings = 0;
    Settings inForce;                            // starting from the built-in values
    std::array<long, settingCount> setOnLine{};  // by settingsTable's order; 0: the built-in value
    std::array<std::vector<SettingSetOnLine>, settingCount> settingLines;  // in file order
    long failures() const { return failedLines; }
    long warnings() const { return static_cast<long>(fileWarnings.size()) + lineWarnings; }
    long defaults() const;
    // 0 nothing failed or warned; 1 a value failed or a warning; 2 unreadable.
    int exitStatus() const;
};

inline constexpr std::size_t shownLineLimit = 200;

// A command line the checker does not understand.
inline constexpr int usageErrorStatus = 64;

SettingsCheck checkSettingsFile(const std::string& path);
struct FileBytes;
// The same, of what was just read from `path`, so that it is not read twice.
SettingsCheck checkSettingsBytes(const std::string& path, const FileBytes& file);
// `width`: the console's columns, to wrap at between words; 0: no wrapping.
// The window that checks every save says so where a single run says to run it again.
enum class ReportFor { singleRun, window };
std::string describeText(const SettingsCheck& check, int width = 0, ReportFor reader = ReportFor::singleRun);
std::string describeJson(const SettingsCheck& check);

// The command line: [--json] [FILE|FOLDER], --keys, --version or --help;
// returns the exit status. Reports go to `out`; `err` only for a command
// line it does not understand.
// `checked`, when given, is told the file of a plain check, which a
// companion window may then watch. `checkerFolder`, the checker's own
// folder, is where to look as well when it runs from another folder.
int runSettingsCheck(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
                     int width = 0, std::string* checked = nullptr, const std::filesystem::path& checkerFolder = {});

// For the rooms: what one line does, and what the file around the lines is.
LineFinding findLine(long number, std::string_view line, const SettingsLineReading& reading,
                     const Settings& settings);
// Whether a warning says that the plug-in reads a setting's value on the
// line otherwise than it was meant.
bool saysTheValueIsNotAsMeant(const Finding& warning, SettingKind kind);
// After the whole file, as it tells whether the line is the one in force.
void noteCommentedLine(LineFinding& line, const SettingsCheck& check);
// A value warning on a line that a later line overrides: said so, with a
// fix that works while the later line stands.
void noteOverriddenLine(LineFinding& line, const SettingsCheck& check);
// Each line that set a setting, as it is read; then, after the whole file,
// each one whose value a later line replaces with another.
void keepSettingLines(SettingsCheck& check, const LineFinding& line);
void noteSetAgain(SettingsCheck& check);
// Two key settings with one key: told on the later of their lines in force.
void noteSameKey(SettingsCheck& check);
void noteBytes(SettingsCheck& check, std::string_view bytes);
void noteWhereTheFileIs(SettingsCheck& check);
// Whether a folder holds the host and the plug-in, which mark the game
// folder; the names of those it lacks.
bool isGameFolder(const std::filesystem::path& folder, std::vector<std::string>& missing);
// A folder with neither, where the plug-in never reads a settings file:
// --set and the window write nothing there.
bool isNoGameFolder(const std::filesystem::path& folder);
// Said first in a folder with neither: the one fix that makes every other matter.
inline constexpr char notTheGameFolderFix[] =
    "this is not the game folder: run the checker in the game folder, or drag the game folder onto it";
// The settings file a path on the command line names: itself, or the one
// in a folder (dragged onto the checker, or ".").
std::string settingsFileAt(std::string path);
// What the first bytes of a file say it is, when it is no text at all.
enum class BinaryKind { none, program, archive, shortcut };
BinaryKind binaryKindOf(std::string_view start);
// What a file named on the command line is when it is no text at all (a
// program, a library, an archive, a shortcut), as a player would name it;
// nothing for any other file.
std::optional<std::string> whatIsNoSettingsFile(const std::string& path);
