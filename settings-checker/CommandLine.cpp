// The checker's command line.

#include <algorithm>
#include <ostream>

#include "CheckText.h"
#include "FileBytes.h"
#include "SettingWrite.h"
#include "SettingsCheck.h"
#include "VirtualKeyNames.h"

namespace {

// Compared in lower case, so "/HELP" and "-H" work too; the other options must be written exactly.
bool asksForHelp(const std::string& argument) {
    const std::string folded = lowerAscii(argument);
    return folded == "--help" || folded == "-h" || folded == "/?" || folded == "/h" || folded == "/help";
}

// The file name and the usage status are streamed from their constants, so the help stays in step
// with them.
void printUsage(std::ostream& out) {
    out << "usage: kelvanspur-settings-check [--json | --watch] [FILE|FOLDER]\n"
           "       kelvanspur-settings-check --set SETTING=VALUE... [--force] [FILE|FOLDER]\n"
           "       kelvanspur-settings-check --keys | --version | --help\n"
           "Explains what each line of the settings file (by default "
        << settingsFileName
        << " in the current folder; for a folder, the one in it) does to the plug-in's settings, what keeps an edit "
           "from working, and what to do.\n"
           "--json prints the same as JSON; --keys lists the key codes; --watch keeps the window open, checks "
           "every save and sets a key by pressing it, as a double-clicked checker does.\n"
           "--set bHover=F, --set bThrow=\"Right mouse button\", --set Speed_z=7.5 (repeatable) writes the values "
           "into the file, keeping every other byte and the previous version as .bak, then checks it; in a folder "
           "without ScriptHookV.dll and Kelvanspur.asi only with --force or a FILE|FOLDER named.\n"
           "Exit status: 0 nothing failed or warned; 1 a value failed or a warning; 2 the file cannot be read; "
        << usageErrorStatus << " a command line it does not understand.\n";
}

}  // namespace

namespace {

struct CommandLine {
    bool json = false;
    bool force = false;
    bool pathGiven = false;
    std::string path = settingsFileName;
    // Holds at most one value for each setting; takeSetting refuses a second.
    std::vector<SettingValue> values;
    // Why another file than the one named, or than the one here, is meant;
    // and which: "it", "the checker".
    std::optional<std::string> instead;
    // Has a meaning only while `instead` is set, and is then set with it: it ends the sentence
    // "the settings file beside ...".
    std::string beside;
};

// A program, a library or the like named where the settings file belongs
// (dragged onto the checker by mistake): the settings file beside it is meant.
void takePath(const std::string& argument, CommandLine& line) {
    line.path = settingsFileAt(argument);
    line.pathGiven = true;
    line.instead = whatIsNoSettingsFile(line.path);
    if (!line.instead) return;
    // For a bare file name the parent path is empty, so this gives the settings file's name alone,
    // in the current folder.
    line.path = utf8Of(pathOfUtf8(line.path).parent_path() / settingsFileName);
    line.beside = "it";
}

// Run by its full path from a folder where the plug-in never looks: the
// settings file beside the checker is meant, where the checker is in the
// game folder or beside a settings file.
void lookBesideTheChecker(const std::filesystem::path& checkerFolder, CommandLine& line) {
    namespace fs = std::filesystem;
    // With an error code passed in, these file system calls report failure through it instead of
    // throwing.
    std::error_code error;
    const fs::path here = fs::current_path(error);
    // A path named on the command line wins over this search. The error is tested before `here` is
    // used, and the comparison of the two folders comes last, so it runs only when the cheaper
    // tests leave the question open.
    if (line.pathGiven || checkerFolder.empty() || error || !isNoGameFolder(here) ||
        fs::equivalent(here, checkerFolder, error)) {
        return;
    }
    const fs::path besideTheChecker = checkerFolder / settingsFileName;
    // With neither a game folder nor a settings file beside the checker, the default path stays,
    // and the result is about the current folder.
    if (isNoGameFolder(checkerFolder) && !fs::exists(besideTheChecker, error)) return;
    line.path = utf8Of(besideTheChecker);
    line.instead = utf8Of(here) + " is not the game folder";
    line.beside = "the checker";
}

// --version, --keys and --help are answered at once.
std::optional<int> answerAtOnce(const std::string& argument, std::ostream& out) {
    if (argument == "--version") {
        out << "kelvanspur-settings-check " KELVANSPUR_VERSION "\n";
    } else if (argument == "--keys") {
        out << keyCodeList();
    } else if (asksForHelp(argument)) {
        printUsage(out);
    } else {
        // Not one of the three: the caller goes on to try the argument as something else.
        return std::nullopt;
    }
    return 0;
}

// One --set SETTING=VALUE or --set=SETTING=VALUE, from argument i on.
bool takeSetting(const std::vector<std::string>& arguments, std::size_t& i, CommandLine& line, std::ostream& err) {
    const std::string& argument = arguments[i];
    if (argument == "--set" && i + 1 == arguments.size()) {
        err << "kelvanspur-settings-check: --set needs SETTING=VALUE (see --help)\n";
        return false;
    }
    // The separate form moves `i` onto the value, so that the caller's loop does not read it again
    // as a path. The joined form drops the six characters of "--set=": "--set=bHover=F" leaves
    // "bHover=F".
    const std::string request = argument == "--set" ? arguments[++i] : argument.substr(6);
    std::string why;
    const std::optional<SettingValue> value = settingValueOf(request, why);
    if (!value) {
        err << "kelvanspur-settings-check: " << printable(why) << "; nothing was written\n";
        return false;
    }
    // Which of two values was meant cannot be told: neither is written.
    const auto given = std::find_if(line.values.begin(), line.values.end(),
                                    [&](const SettingValue& earlier) { return earlier.setting == value->setting; });
    // The setting is compared, not its value, so giving the same value twice is refused as well.
    if (given != line.values.end()) {
        err << "kelvanspur-settings-check: " << value->setting->name << " is given twice (" << valueText(*given)
            << " and " << valueText(*value) << "): give each setting once; nothing was written\n";
        return false;
    }
    line.values.push_back(*value);
    return true;
}

// The command line read into `line`; or the exit status of an answer
// already given, or of a command line refused.
std::optional<int> readCommandLine(const std::vector<std::string>& arguments, CommandLine& line, std::ostream& out,
                                   std::ostream& err) {
    // Arguments are taken from left to right and the first that answers or fails ends the reading:
    // "--help --bogus" prints the help and returns 0, "--bogus --help" is a usage error.
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--set" || argument.starts_with("--set=")) {
            if (!takeSetting(arguments, i, line, err)) return usageErrorStatus;
        } else if (argument == "--force" || argument == "--json") {
            (argument == "--force" ? line.force : line.json) = true;
        } else if (const std::optional<int> answered = answerAtOnce(argument, out)) {
            return answered;
        } else if (argument.empty()) {
            // Tested before the path branch: an empty argument does not start with "-" and would
            // be taken for a path there.
            err << "kelvanspur-settings-check: an empty argument names no file (see --help)\n";
            return usageErrorStatus;
        } else if (!line.pathGiven && !argument.starts_with("-")) {
            // Only the first plain argument is the path. A second one falls through to the error
            // below, as does an unknown option.
            takePath(argument, line);
        } else {
            err << "kelvanspur-settings-check: unexpected argument " << inQuotes(printable(argument))
                << " (see --help)\n";
            return usageErrorStatus;
        }
    }
    // Checked after the loop, so the order of the two options does not matter. No value has been
    // written yet; that happens only in runSettingsCheck.
    if (!line.values.empty() && line.json) {
        err << "kelvanspur-settings-check: --set and --json do not go together\n";
        return usageErrorStatus;
    }
    return std::nullopt;
}

}  // namespace

// Returns the status of an early answer, of the write or of the check. `checked` receives the path
// only after a check printed as text; after --set, --json or an early return it is left as it was.
int runSettingsCheck(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err, int width,
                     std::string* checked, const std::filesystem::path& checkerFolder) {
    CommandLine line;
    if (const std::optional<int> status = readCommandLine(arguments, line, out, err)) return *status;
    // Needs the command line read first, since it gives way to a named path, and must come before
    // `line.path` is used.
    lookBesideTheChecker(checkerFolder, line);
    if (!line.values.empty()) {
        if (line.instead) {
            out << *line.instead << ". The values are set in the settings file beside " << line.beside << ".\n\n";
        }
        // Naming a path counts as consent to write anywhere, just like --force. A path found by
        // lookBesideTheChecker does not set pathGiven, so such a write stays bound to the game
        // folder.
        return setSettingValues(line.path, line.values, out, width,
                                {.where = line.force || line.pathGiven ? SetWhere::anywhere : SetWhere::gameFolder});
    }
    SettingsCheck check = checkSettingsFile(line.path);
    if (line.instead) {
        // Put in front of the other notes, and before the check is described, so that the reader
        // first learns which file was checked.
        check.fileNotes.insert(check.fileNotes.begin(),
                               *line.instead + ". This is the check of the settings file beside " + line.beside + ".");
    }
    out << (line.json ? describeJson(check) : describeText(check, width));
    if (checked && !line.json) *checked = line.path;
    return check.exitStatus();
}
