#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include <nlohmann/json.hpp>

#include <sys/stat.h>

#include "ConsoleWindow.h"
#include "SettingsCheck.h"
#include "support/TempDirectory.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string fixture(const std::string& name) { return std::string(CHECKER_FIXTURES) + "/" + name; }

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct CheckRun {
    int status;
    std::string out;
    std::string err;
};

CheckRun check(std::vector<std::string> arguments) {
    std::ostringstream out, err;
    const int status = runSettingsCheck(arguments, out, err);
    return {status, out.str(), err.str()};
}

// The expected output names the fixture by a placeholder, so it reads the same wherever the tree is.
std::string withoutFixturePath(std::string text) {
    for (std::size_t at; (at = text.find(CHECKER_FIXTURES)) != std::string::npos;) {
        text.replace(at, std::string(CHECKER_FIXTURES).size(), "FIXTURES");
    }
    return text;
}

TEST(SettingsChecker, ExplainsEveryKindOfLine) {
    const CheckRun run = check({fixture("game/Kelvanspur_by_MUSKATI.ini")});
    EXPECT_EQ(withoutFixturePath(run.out), fileText(fixture("every-kind.txt")));
    EXPECT_EQ(run.status, 1);
}

TEST(SettingsChecker, JsonCarriesTheSameFindings) {
    const CheckRun run = check({"--json", fixture("game/Kelvanspur_by_MUSKATI.ini")});
    EXPECT_EQ(withoutFixturePath(run.out), fileText(fixture("every-kind.json")));
    EXPECT_EQ(run.status, 1);
}

const std::string complete = "bHover: 0x45\nbThrow: 0x01\nSpeed_x: 10\nSpeed_y: 10\nSpeed_z: 5\n";

std::string utf16(const std::string& ascii, bool little, bool mark = true) {
    std::string bytes = mark ? (little ? "\xFF\xFE" : "\xFE\xFF") : "";
    for (char c : ascii) bytes += little ? std::string{c, '\0'} : std::string{'\0', c};
    return bytes;
}

void write(const fs::path& name, const std::string& content) { std::ofstream(name, std::ios::binary) << content; }

// The game folder as a player has it: the host, the plug-in, and whatever
// else the row adds.
void gameFolder() {
    write("ScriptHookV.dll", "");
    write("Kelvanspur.asi", "");
}

void settingsAndAnOlderSample(const std::string& name, const std::string& content) {
    gameFolder();
    write(settingsFileName, complete);
    fs::last_write_time(settingsFileName, fs::file_time_type::clock::now() - 1h);
    write(name, content);
}

TEST(SettingsChecker, NamesWhatKeepsAnEditFromWorking) {
    struct Case {
        const char* what;
        std::function<void()> make;  // in an empty working directory
        int status;
        std::vector<std::string> said;  // each somewhere in the output
    };
    const Case cases[] = {
        {"a complete file in the game folder", [] { gameFolder(), write(settingsFileName, complete); }, 0,
         {"Checking FOLDER/Kelvanspur_by_MUSKATI.ini\n", "0 lines failed, 0 warnings", "All well"}},
        {"UTF-16 little-endian with a byte-order mark", [] { gameFolder(), write(settingsFileName, utf16(complete, true)); },
         0, {"Read as UTF-16 little-endian text", "bHover = 0x45 (E)"}},
        {"UTF-16 big-endian with a byte-order mark", [] { gameFolder(), write(settingsFileName, utf16(complete, false)); },
         0, {"Read as UTF-16 big-endian text", "Speed_z = 5"}},
        {"UTF-16 without a byte-order mark",
         [] { gameFolder(), write(settingsFileName, utf16(complete, true, false)); }, 1,
         {"UTF-16 without a byte-order mark", "save it as ANSI or UTF-8", "5 settings from the built-in defaults"}},
        {"NUL bytes", [] { gameFolder(), write(settingsFileName, complete + std::string(3, '\0')); }, 1,
         {"holds NUL bytes", "save it as ANSI or UTF-8"}},
        {"only a .ini.txt", [] { gameFolder(), write("Kelvanspur_by_MUSKATI.ini.txt", complete); }, 2,
         {"it is not there", "\"Kelvanspur_by_MUSKATI.ini.txt\" is here",
          "rename \"Kelvanspur_by_MUSKATI.ini.txt\" to Kelvanspur_by_MUSKATI.ini", "File name extensions"}},
        {"a copy, only", [] { gameFolder(), write("Kelvanspur_by_MUSKATI (1).ini", complete); }, 2,
         {"\"Kelvanspur_by_MUSKATI (1).ini\" is here"}},
        {"a .ini.txt newer than the file", [] { settingsAndAnOlderSample("Kelvanspur_by_MUSKATI.ini.txt", complete); },
         1, {"\"Kelvanspur_by_MUSKATI.ini.txt\" beside it was saved later", "does not see the edit"}},
        {"no file at all", [] { gameFolder(); }, 2,
         {"cannot be read: it is not there", "built-in ones: bHover 0x45 (E), bThrow 0x01 (Left mouse button)"}},
        {"a folder of that name", [] { gameFolder(), fs::create_directory(settingsFileName); }, 2,
         {"cannot be read: it is a folder"}},
        {"a folder without the host", [] { write(settingsFileName, complete); }, 1,
         {"this folder has no ScriptHookV.dll and no Kelvanspur.asi", "does not look like the game folder"}},
        {"a letter for a key", [] { gameFolder(), write(settingsFileName, complete + "bHover: E\n"); }, 1,
         {"\"E\" is read as hexadecimal 0x0E, which no key", "can never be pressed",
          "for the key E write bHover: 0x45 (E)"}},
        {"a letter that is a code of another key", [] { gameFolder(), write(settingsFileName, complete + "bThrow: C\n"); },
         1, {"\"C\" is read as hexadecimal 0x0C (Clear); for the key C write bThrow: 0x43 (C)"}},
        {"a key's name", [] { gameFolder(), write(settingsFileName, complete + "bThrow: Enter\n"); }, 1,
         {"for the key Enter write bThrow: 0x0D (Enter)"}},
        {"a function key's name", [] { gameFolder(), write(settingsFileName, complete + "bHover: F5\n"); }, 1,
         {"for the key F5 write bHover: 0x74 (F5)"}},
        {"a name that does not read", [] { gameFolder(), write(settingsFileName, complete + "bHover: LButton\n"); }, 1,
         {"for the key LButton write bHover: 0x01 (Left mouse button)", "1 line failed"}},
        {"a code of no key", [] { gameFolder(), write(settingsFileName, complete + "bHover: 100\n"); }, 1,
         {"0x100 is a code that no key of a keyboard or mouse sends"}},
        {"a commented-looking line that wins",
         [] { gameFolder(), write(settingsFileName, complete + "# was bHover: 46\n"); }, 1,
         {"looks commented out", "it still sets bHover, and it is the line in force"}},
        {"a commented-looking line overridden",
         [] { gameFolder(), write(settingsFileName, "; bHover: 46\n// bThrow: 2\n" + complete); }, 1,
         {"it still sets bHover, though a later line sets it again", "it still sets bThrow, though a later line"}},
        {"a warning alone still counts",
         [] { gameFolder(), write(settingsFileName, complete + "Speed_x: 1,5\n"); }, 1,
         {"0 lines failed, 1 warning, 0 settings", "Not all well"}},
        {"a pipe in the file's place", [] { gameFolder(), ::mkfifo(settingsFileName, 0600); }, 2,
         {"cannot be read: it is a device, not a settings file"}},
        {"a file over 1 MiB",
         [] { gameFolder(), write(settingsFileName, complete + std::string(largeSettingsFile, ' ') + "\n"); }, 0,
         {"The file is unusually large", "again only when its size or times change"}},
    };
    for (const Case& c : cases) {
        TempDirectory directory;
        c.make();
        const CheckRun run = check({});
        EXPECT_EQ(run.status, c.status) << c.what << "\n" << run.out << run.err;
        for (std::string said : c.said) {
            if (said.starts_with("Checking FOLDER")) said.replace(9, 6, fs::current_path().string());
            EXPECT_NE((run.out + run.err).find(said), std::string::npos) << c.what << ": no \"" << said << "\" in\n"
                                                                         << run.out << run.err;
        }
    }
}

TEST(SettingsChecker, WritesNoRawControlByteAndNoByteOrderMark) {
    TempDirectory directory;
    gameFolder();
    write(settingsFileName, "\xEF\xBB\xBF" + complete + "bThrow: 0x02 \x1B[2J\a\n");
    const CheckRun run = check({});
    EXPECT_EQ(run.out.find("\xEF\xBB\xBF"), std::string::npos);
    EXPECT_NE(run.out.find("line 1: bHover: 0x45\n"), std::string::npos);
    EXPECT_NE(run.out.find("bThrow: 0x02 \\x1B[2J\\x07"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find('\x1B'), std::string::npos);
}

TEST(SettingsChecker, ShowsWhatIsNotUtf8AsEscapes) {
    struct Case {
        std::string text;
        std::string shown;
    };
    const Case cases[] = {
        {"caf\xC3\xA9 \xE3\x82\xB2\xE3\x83\xBC\xE3\x83\xA0 \xF0\x9F\x8E\xAE", "caf\xC3\xA9 \xE3\x82\xB2\xE3\x83\xBC\xE3\x83\xA0 \xF0\x9F\x8E\xAE"},
        {"caf\xE9", "caf\\xE9"},                      // an ANSI é
        {"\xC3", "\\xC3"},                             // cut short
        {"\xC0\xAF", "\\xC0\\xAF"},                   // overlong
        {"\xED\xA0\x80", "\\xED\\xA0\\x80"},          // a UTF-16 surrogate
        {"\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},  // past U+10FFFF
        {"\xC2\x85", "\\xC2\\x85"},                   // a C1 control
        {"tab\tand\nline", "tab\tand\nline"},
    };
    for (const Case& c : cases) EXPECT_EQ(printable(c.text), c.shown) << c.shown;
}

TEST(SettingsChecker, JsonIsValidWhateverTheBytes) {
    TempDirectory directory;
    gameFolder();
    // An "ANSI" file: é is one byte, which is no UTF-8.
    write(settingsFileName, "bHover: 0x45 \xE9t\xE9 \xC3\xA9t\xC3\xA9\n" + complete.substr(13));
    const CheckRun run = check({"--json"});
    const nlohmann::json report = nlohmann::json::parse(run.out);
    EXPECT_EQ(report["lines"][0]["text"], "bHover: 0x45 \uFFFDt\uFFFD \u00E9t\u00E9");
    EXPECT_EQ(run.status, 0);
}

TEST(SettingsChecker, CommandLine) {
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string said;
    };
    const Case cases[] = {
        {{"--help"}, 0, "usage: kelvanspur-settings-check"},
        {{"-h"}, 0, "usage: kelvanspur-settings-check"},
        {{"/?"}, 0, "usage: kelvanspur-settings-check"},
        {{"--version"}, 0, "kelvanspur-settings-check " KELVANSPUR_VERSION "\n"},
        {{"--keys"}, 0, "0x45 E"},
        {{"--bogus"}, usageErrorStatus, "unexpected argument \"--bogus\""},
        {{"one.ini", "two.ini"}, usageErrorStatus, "unexpected argument \"two.ini\""},
        {{""}, usageErrorStatus, "an empty argument names no file"},
    };
    for (const Case& c : cases) {
        const CheckRun run = check(c.arguments);
        EXPECT_EQ(run.status, c.status) << c.arguments[0];
        EXPECT_NE((run.out + run.err).find(c.said), std::string::npos) << c.arguments[0] << ":\n" << run.out << run.err;
    }
    const std::string keys = check({"--keys"}).out;
    for (const char* key : {"0x01 Left mouse button", "0x30 0", "0x5A Z", "0x70 F1", "0x7B F12", "0x10 Shift", "0x11 Ctrl",
                            "0x12 Alt", "0x20 Space", "0x60 Numpad 0"}) {
        EXPECT_NE(keys.find(key), std::string::npos) << key;
    }
}

TEST(SettingsChecker, WaitsForAKeyOnlyInAWindowOfItsOwn) {
    struct Case {
        const char* started;
        ConsoleState console;
        bool waits;
    };
    const Case cases[] = {
        {"double-clicked in Explorer", {1, true}, true},
        {"from a command prompt", {2, true}, false},
        {"from a command prompt, output to a file", {2, false}, false},
        {"alone, output to a file", {1, false}, false},
        {"without a console", {0, false}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(waitsBeforeClosing(c.console), c.waits) << c.started;
}

TEST(SettingsChecker, ShippedSampleInTheGameFolderIsAllWell) {
    TempDirectory directory;
    gameFolder();
    fs::copy_file(SAMPLE_SETTINGS_FILE, settingsFileName);
    const SettingsCheck result = checkSettingsFile(settingsFileName);
    EXPECT_EQ(result.exitStatus(), 0);
    EXPECT_EQ(result.warnings(), 0);
}

}  // namespace
