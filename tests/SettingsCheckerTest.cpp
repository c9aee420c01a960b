/*
 * Runs the settings checker in-process on files laid out in temporary folders and holds its exit
 * status, its report and its JSON to what is expected. Most tests take one path: a TempDirectory,
 * then gameFolder and write to lay the folder out, check to run the checker there, and lastScreen
 * to look at the end of the report alone. Names are relative, so the TempDirectory must be made
 * before anything is written and must live until the last look at the files. Some tests call the
 * functions beneath the command line directly, to see values that the report shows only as words.
 * Others compare the checker with the README, the shipped sample and the Windows key header, so a
 * change on either side shows up as a failure.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <future>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <functional>
#include <sstream>

#include <nlohmann/json.hpp>
#include <rapidcheck.h>
#include <rapidcheck/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ConsoleWindow.h"
#include "CheckText.h"
#include "FileBytes.h"
#include "SettingsCheck.h"
#include "settings/FileProblems.h"
#include "VirtualKeyNames.h"
#include "support/FakeHost.h"
#include "support/TempDirectory.h"
#include "support/TestFiles.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The macro's text is the start of every path given to the checker, and the checker prints that
// path back. withoutFixturePath looks for the same macro text, so a fixture must be named through
// this function, not by a path spelled another way, or the real folder would stay in the compared
// output.
std::string fixture(const std::string& name) { return std::string(CHECKER_FIXTURES) + "/" + name; }


// One finished run. The two streams are kept apart so that a test can require the error stream to
// be empty; a test that does not care which stream holds a message joins them itself, as
// CommandLine does.
struct CheckRun {
    int status;
    std::string out;
    std::string err;
};

// The arguments are those after the program's name, so check({}) is a run with none, which looks
// at the working directory. The further parameters of runSettingsCheck are left at their defaults;
// the tests that need a console width or the checker's own folder call it themselves. Expected
// sentences are searched for whole, so this relies on the default not to wrap lines.
CheckRun check(std::vector<std::string> arguments) {
    std::ostringstream out, err;
    const int status = runSettingsCheck(arguments, out, err);
    return {status, out.str(), err.str()};
}

// The expected output names the fixture by a placeholder, so it reads the same wherever the tree is.
std::string withoutFixturePath(std::string text) {
    // Each round searches from the start again and the loop ends when the folder's text is gone,
    // so a path printed several times is replaced at each place. It ends because the word put in
    // does not contain the text searched for; the macro must therefore be neither empty nor a part
    // of "FIXTURES".
    for (std::size_t at; (at = text.find(CHECKER_FIXTURES)) != std::string::npos;) {
        text.replace(at, std::string(CHECKER_FIXTURES).size(), "FIXTURES");
    }
    return text;
}

// The whole report is compared with a stored one, not searched for phrases, so any change of
// wording, order or spacing in the checker needs the same change in every-kind.txt. The path is
// replaced first, in the checker's output only: the stored text already holds the placeholder.
TEST(SettingsChecker, ExplainsEveryKindOfLine) {
    const CheckRun run = check({fixture("game/Kelvanspur_by_MUSKATI.ini")});
    EXPECT_EQ(withoutFixturePath(run.out), fileText(fixture("every-kind.txt")));
    EXPECT_EQ(run.status, 1);
}

// The README's indented block that follows `after`, each line without its indent.
std::string readmeBlockAfter(const std::string& readme, const std::string& after) {
    // The phrase has to stand on one line of the README, because this search works on the text
    // with its line ends. The search after it finds the next blank line, and the + 2 steps over
    // that line's two line ends to the first line of the block.
    std::size_t at = readme.find(after);
    if (at == std::string::npos) return "";
    at = readme.find("\n\n", at) + 2;
    std::string block;
    for (std::size_t end; at < readme.size(); at = end + 1) {
        end = readme.find('\n', at);
        const std::string line = readme.substr(at, end - at);
        // A line that is not empty and lacks the four blanks is the prose after the block. Blank
        // lines do not end it, so a block of several paragraphs is taken whole. Past this check a
        // line is either empty or at least four characters long, so the substr(4) below cannot
        // throw: "    bHover: 46" becomes "bHover: 46".
        if (!line.empty() && !line.starts_with("    ")) break;
        block += (line.empty() ? "" : line.substr(4)) + "\n";
    }
    while (block.ends_with("\n\n")) block.pop_back();
    // The blank line between the block and the prose after it was collected too and has been cut
    // again, so the result ends in one line end. A caller that compares it must trim its own text
    // in the same way. The result is empty both when the phrase is not found and when no indented
    // line follows it.
    return block;
}

// What the README says of the settings, from the table, and its example
// run of the checker, from the checker: a new setting, or a new word of
// the checker, shows here.
TEST(SettingsChecker, TheReadmeSaysWhatTheTableAndTheCheckerDo) {
    // Two copies are needed. The sentence on precedence may be broken over lines anywhere, so it
    // is looked for in a copy whose line ends are blanks, while the indented blocks can be found
    // only in the text that still has its line ends.
    std::string readme = fileText(README_FILE);
    std::string flowing = readme;
    std::replace(flowing.begin(), flowing.end(), '\n', ' ');
    std::string precedence = "When a line contains several names, ";
    // Builds the sentence from the table's order, keys first and then speeds. With bHover before
    // bThrow and Speed_x before Speed_y it runs "`bHover` wins over `bThrow`, and `Speed_x` over
    // `Speed_y`". The words "wins over" come once, before the second key; each later name gets "
    // over ". Moving an entry in the table changes the sentence, and the README must follow.
    for (const SettingKind kind : {SettingKind::keyCode, SettingKind::speed}) {
        int named = 0;
        for (const SettingDescription& setting : settingsTable) {
            if (setting.kind != kind) continue;
            if (named > 0) precedence += kind == SettingKind::keyCode && named == 1 ? " wins over " : " over ";
            precedence += "`" + std::string(setting.name) + "`";
            ++named;
        }
        if (kind == SettingKind::keyCode) precedence += ", and ";
    }
    // The semicolon closes the list. Without it a README that names the settings in the right
    // order but goes on to one more, which the table does not have, would still match.
    EXPECT_NE(flowing.find(precedence + ";"), std::string::npos) << "the README should say: " << precedence;

    // From here the README's example is carried out: its lines become the settings file of a fresh
    // game folder, and what the checker prints there must be what the README shows.
    TempDirectory directory;
    writeFile("ScriptHookV.dll", "");
    writeFile("Kelvanspur.asi", "");
    std::string lines = readmeBlockAfter(readme, "An example, in the game folder, on a file with these lines:");
    // An empty block means that the introducing phrase was reworded or its block is no longer
    // indented. Stopping here says so, where going on would compare the report of an empty file
    // with the README.
    ASSERT_FALSE(lines.empty());
    std::string file;
    // The README's block has bare line feeds, and the file in the game folder is to have Windows
    // line ends, so each "\n" is written as "\r\n" and every other character as it is.
    for (const char c : lines) file += c == '\n' ? std::string("\r\n") : std::string(1, c);
    writeFile(settingsFileName, file);
    const CheckRun run = check({});
    std::string shown = run.out;
    // The report names the temporary folder, which differs from run to run, while the README shows
    // a Windows path. The real path is exchanged for the README's before the comparison. The
    // ASSERT has to come first: replace with a position of npos would throw and hide the report
    // that explains the failure.
    const std::string checking = "Checking " + (fs::current_path() / settingsFileName).string();
    ASSERT_NE(shown.find(checking), std::string::npos) << shown;
    shown.replace(shown.find(checking), checking.size(), "Checking C:\\Game\\Kelvanspur_by_MUSKATI.ini");
    while (shown.ends_with("\n\n")) shown.pop_back();
    // Both sides have had their trailing blank lines cut down to one line end, so what is compared
    // is the text of the example and the blank lines inside it.
    EXPECT_EQ(readmeBlockAfter(readme, "prints (a console window wraps the long lines between words)"), shown);
}

// Uses the same settings file as the text report above, so a finding added to that fixture needs
// its place in both every-kind.txt and every-kind.json. The comparison is by text, not by parsed
// value, so the order of the keys and the layout count as well.
TEST(SettingsChecker, JsonCarriesTheSameFindings) {
    const CheckRun run = check({"--json", fixture("game/Kelvanspur_by_MUSKATI.ini")});
    EXPECT_EQ(withoutFixturePath(run.out), fileText(fixture("every-kind.json")));
    EXPECT_EQ(run.status, 1);
}

// Every setting at its built-in value, a line each, as a player writes them.
const std::string complete = [] {
    const Settings builtIn = shippedSettings();
    std::string text;
    for (const SettingDescription& setting : settingsTable) {
        char value[16];
        // Keys are written as two-digit hexadecimal codes, so that 1 gives "0x01", and speeds with
        // the checker's own formatSpeed. A value too long for the buffer would be cut by snprintf,
        // not written past its end.
        if (setting.kind == SettingKind::keyCode) {
            std::snprintf(value, sizeof value, "0x%02X", static_cast<unsigned>(builtIn.*setting.keyCode));
        } else {
            std::snprintf(value, sizeof value, "%s", formatSpeed(builtIn.*setting.speed).c_str());
        }
        // These lines end in a bare line feed, where most cases with text of their own use "\r\n";
        // so both kinds of line end go through the tests. The first line, "bHover: 0x45" and its
        // line end, is 13 characters long, a length that JsonIsValidWhateverTheBytes counts on.
        text.append(setting.name).append(": ").append(value).append("\n");
    }
    return text;
}();
// The line of "What to do" for a line added after `complete`.
const std::string afterComplete = "line " + std::to_string(settingCount + 1) + ": ";
// How the counts name this many settings from the built-in defaults.
std::string fromDefaults(std::size_t count) {
    // Gives "1 setting from the built-in defaults" but "5 settings from the built-in defaults".
    // Tests pass settingCount or settingCount - 1, so their expected counts grow with the table.
    return std::to_string(count) + (count == 1 ? " setting" : " settings") + " from the built-in defaults";
}

void write(const fs::path& name, const std::string& content) { writeFile(name, content); }

// The game folder as a player has it: the host, the plug-in, and whatever
// else the row adds.
void gameFolder() {
    // Two empty files are enough, because the tests expect the checker to know the game folder by
    // these names and not by what the files hold. A test that leaves this call out gets the
    // finding on a folder that is not the game folder, and with it exit status 1 even for a
    // complete settings file.
    write("ScriptHookV.dll", "");
    write("Kelvanspur.asi", "");
}

// Makes the file called `name` the one saved later. The settings file is set back by an hour
// instead of waiting between two writes, which a file system with coarse times could record as the
// same moment. The order matters: writing the settings file after last_write_time would make it
// new again.
void settingsAndAnOlderSample(const std::string& name, const std::string& content) {
    gameFolder();
    write(settingsFileName, complete);
    fs::last_write_time(settingsFileName, fs::file_time_type::clock::now() - 1h);
    write(name, content);
}

// The last lines of the report: "What to do", the counts and the verdict.
std::string lastScreen(const std::string& out) {
    // A report with something to fix is cut at its "What to do" heading, and the + 1 drops the
    // line end before it, so the result starts with the heading itself. A report without that
    // heading is cut after its last blank line, which leaves the counts and the verdict. The
    // second way needs a blank line somewhere in the report.
    const std::size_t at = out.find("\nWhat to do:\n");
    return at == std::string::npos ? out.substr(out.rfind("\n\n") + 2) : out.substr(at + 1);
}

// The README's table of mistakes, row by row: what the plug-in reads of
// the line alone, and the fix the checker prints for it.
TEST(SettingsChecker, TheReadmesMistakesAreWhatTheCheckerSays) {
    // Each row of the table is tried out in a folder of its own, so a row that promises a fix the
    // checker does not print, or a reading the plug-in does not make, fails under that row's text.
    const std::string readme = fileText(README_FILE);
    std::size_t at = readme.find("| You wrote | The plug-in reads | The checker says |");
    ASSERT_NE(at, std::string::npos);
    // The inner find gives the end of the header row, the outer one the end of the rule under it,
    // and the + 1 leads to the first row. The loop then goes on while a line starts with "| ", so
    // the table ends at the first line that does not.
    at = readme.find('\n', readme.find('\n', at) + 1) + 1;  // past the header and its rule
    int rows = 0;
    for (std::size_t end; readme.compare(at, 2, "| ") == 0; at = end + 1, ++rows) {
        end = readme.find('\n', at);
        const std::string row = readme.substr(at, end - at);
        // The three cells are cut by the separators around the middle one. In "| `Speed_x: 1,5` |
        // 1 | write 1.5 |" the row has 34 characters, second is 16 and third is 20. The middle
        // cell is then 20 - 16 - 3 = 1 character, "1".
        const std::size_t second = row.find(" | "), third = row.find(" | ", second + 3);
        // The line to try is what stands between the first two backticks of the row, so the first
        // cell must hold it in one pair of them and the line itself can hold none. In the example
        // above written is 3 and the closing backtick is at 15, which gives the 12 characters
        // "Speed_x: 1,5".
        const std::size_t written = row.find('`') + 1;
        const std::string line = row.substr(written, row.find('`', written) - written);
        const std::string reads = row.substr(second + 3, third - second - 3);
        // The 5 is the separator's three characters before the cell and the closing " |" after it.
        // In the example above 34 - 20 - 5 leaves 9 characters from position 23 on: "write 1.5".
        const std::string says = row.substr(third + 3, row.size() - third - 5);
        SCOPED_TRACE(line);
        TempDirectory directory;
        gameFolder();
        write(settingsFileName, line + "\r\n");
        const CheckRun run = check({});
        // The line end after the cell's text makes the README quote the fix to its end; a fix that
        // goes on after the quoted words does not pass. It is looked for on the last screen, as
        // the same words further up in the report would not be the answer the README promises.
        EXPECT_NE(lastScreen(run.out).find("line 1: " + says + "\n"), std::string::npos) << run.out;
        const SettingsCheck checked = checkSettingsFile(settingsFileName);
        // A row that says "nothing" claims that no setting takes a value from the line, so every
        // entry of setOnLine must be 0, which is free to mean "no line" because lines count from
        // 1. This is asked of the check itself and not of its words.
        if (reads.starts_with("nothing")) {
            for (const SettingDescription& setting : settingsTable) EXPECT_EQ(checked.setOnLine[settingIndex(setting)], 0);
        } else if (reads.starts_with("0x") || std::isdigit(static_cast<unsigned char>(reads[0]))) {
            // Only the value at the start of the cell counts, so "0x0E, which no key sends" gives
            // " = 0x0E". A comma or " (" must follow it in the report, or " = 0x4" would be found
            // inside " = 0x46". Rows whose cell starts with other words are tested by their fix
            // alone.
            const std::string value = " = " + reads.substr(0, reads.find_first_of(" ,:"));
            EXPECT_TRUE(run.out.find(value + ",") != std::string::npos || run.out.find(value + " (") != std::string::npos)
                << value << " in " << run.out;
        }
    }
    // Guards against a loop that finds too little: a table cut short, or whose rows no longer
    // start with "| ", would otherwise pass after testing few rows or none.
    EXPECT_GE(rows, 10);
}

// Where the answer depends on where a count stops, or on the order of the fixes.
TEST(SettingsChecker, DrawsItsLinesWhereTheyFall) {
    TempDirectory directory;
    writeFile("ScriptHookV.dll", "");
    writeFile("Kelvanspur.asi", "");
    // Two sizes on the near side of the limit: one just over a million bytes, which a limit of
    // 1,000,000 would report, and 1 MiB exactly, 1,048,576 bytes. The far side, 1 MiB and one
    // byte, is the last row of the large table of cases below.
    for (const std::uintmax_t size : {1'000'001u, 1024u * 1024u}) {
        // The setting's line takes 12 bytes with its line end, so blanks up to size - 12 give the
        // size wanted. The ASSERT after it checks this sum, because with a wrong length the test
        // would no longer stand at the limit.
        writeFile(settingsFileName, "bHover: 46\r\n" + std::string(size - 12, ' '));
        ASSERT_EQ(fs::file_size(settingsFileName), size);
        EXPECT_EQ(check({}).out.find("unusually large"), std::string::npos)
            << size << " bytes: up to 1 MiB is read as any file";
    }
    // The settings file has to go first. While it exists, a file with a near name beside it is a
    // different case, with other advice than a rename.
    fs::remove(settingsFileName);
    writeFile("Kelvanspur_by_MUSKATI.ini.ini", "bHover: 46\r\n");
    const std::string out = check({}).out;
    // Both pieces of advice are found by their place in the report. If the second is not printed
    // at all, put is npos, the largest value of its type, and the comparison further down still
    // holds; so the rename must be there and nothing may come before it, but the other advice may
    // be absent.
    const std::size_t rename = out.find("rename \"Kelvanspur_by_MUSKATI.ini.ini\""), put = out.find("put Kelvanspur");
    ASSERT_NE(rename, std::string::npos) << out;
    EXPECT_LT(rename, put) << "the rename is the fix, before putting a file here: " << out;
}

// Copies of one line, with other values in force at each: every copy
// tells its own number and the value in force after it. (A line's findings
// are kept from its second copy on, so the third is the one read back.)
TEST(SettingsChecker, EachCopyOfALineTellsWhatIsInForceAtIt) {
    FileBytes file;
    file.bytes = "; mine\nbHover: zz\nbHover: zz\nbHover: 46\nbHover: zz\nSpeed_x: 1/2\nSpeed_x: 1/2\nSpeed_x: 1/2\n";
    const SettingsCheck check = checkSettingsBytes(settingsFileName, file);
    ASSERT_EQ(check.lines.size(), 7u);
    const std::int32_t shippedHover = shippedSettings().hoverKey;
    ASSERT_NE(shippedHover, 0x46);
    for (const std::size_t at : {0u, 1u}) EXPECT_EQ(check.lines[at].keyCode->inForce, shippedHover) << at;
    EXPECT_EQ(check.lines[3].number, 5);
    EXPECT_EQ(check.lines[3].keyCode->inForce, 0x46);
    const std::string report = describeText(check);
    EXPECT_NE(report.find("line 5:"), std::string::npos) << report;
    EXPECT_NE(report.find("bHover stays 0x46 (F)"), std::string::npos) << report;
    // The three equal speed lines show that a copy keeps its warnings as well as its number. They
    // are looked up by number and not by index, and the ASSERT against end comes before the
    // iterator is used.
    for (const long number : {6L, 7L, 8L}) {
        const auto line = std::find_if(check.lines.begin(), check.lines.end(),
                                       [&](const LineFinding& l) { return l.number == number; });
        ASSERT_NE(line, check.lines.end()) << number;
        ASSERT_EQ(line->warnings.size(), 1u) << number;
        EXPECT_EQ(line->warnings[0].code, "partlyRead");
    }
}

TEST(SettingsChecker, NamesWhatKeepsAnEditFromWorking) {
    struct Case {
        const char* what;
        std::function<void()> make;  // in an empty working directory
        int status;
        std::vector<std::string> said;  // each somewhere in the output
        std::string toDo;               // a line of "What to do", if any
    };
    // Returns a function, because a row's folder does not exist yet when the table is built. The
    // text is captured by value: the row's own string is gone by the time the loop calls the
    // function. The comma makes gameFolder run before the write.
    const auto settings = [](std::string text) {
        return [text] { gameFolder(), write(settingsFileName, text); };
    };
    // Status 0 means that nothing needs doing, 1 that the settings file was read but something
    // about it or its folder needs a fix, and 2 that there was no file to read under the exact
    // name. So a complete file in a folder without the host is 1, and a good file under a near
    // name is 2.
    const Case cases[] = {
        {"a complete file in the game folder", settings(complete), 0,
         {"Checking FOLDER/Kelvanspur_by_MUSKATI.ini\n", "0 lines failed, 0 warnings", "All well"}},
        {"a key code as the docs write it", settings("bHover: 46\r\n"), 0,
         {"bHover = 0x46 (F), read from \"46\"", fromDefaults(settingCount - 1), "All well"}},
        {"the docs' own example", settings("bHover: 45\r\nbThrow: 02\r\n"), 0, {"bThrow = 0x02 (Right mouse button)"}},
        {"only some settings", settings("bHover: 0x46\r\n"), 0,
         {"built-in default: no line sets it", "a running game keeps instead the value it last read", "All well"}},
        {"an empty file", settings(""), 0, {fromDefaults(settingCount), "All well"}},
        {"UTF-16 little-endian with a byte-order mark", settings(utf16(complete, true)), 0,
         {"Read as UTF-16 little-endian text", "bHover = 0x45 (E)"}},
        {"UTF-16 big-endian with a byte-order mark", settings(utf16(complete, false)), 0,
         {"Read as UTF-16 big-endian text", "Speed_z = 5"}},
        {"UTF-16 without a byte-order mark", settings(utf16(complete, true, false)), 1,
         {"UTF-16 without a byte-order mark"}, "save it as ANSI or UTF-8"},
        {"NUL bytes", settings(complete + std::string(3, '\0')), 1, {"holds NUL bytes"}, "save it as ANSI or UTF-8"},
        {"lines that end with CR alone", settings("bHover: 0x46\rbThrow: 0x02\r"), 1,
         {"the lines end with CR alone", "sees the whole file as one line"}, "Windows (CR LF) line ends"},
        {"only a .ini.txt", [] { gameFolder(), write("Kelvanspur_by_MUSKATI.ini.txt", complete); }, 2,
         {"it is not there", "\"Kelvanspur_by_MUSKATI.ini.txt\" is here", "File name extensions"},
         "rename \"Kelvanspur_by_MUSKATI.ini.txt\" to Kelvanspur_by_MUSKATI.ini"},
        {"only a .ini.txt in another case", [] { gameFolder(), write("kelvanspur_by_muskati.ini.txt", complete); }, 2,
         {"\"kelvanspur_by_muskati.ini.txt\" is here"}},
        {"a plain digit is a code, not a key's name", settings("bThrow: 2\r\n"), 0, {"bThrow = 0x02 (Right mouse button)"}},
        {"a code that is no key either way", settings("bHover: 300\r\n"), 1,
         {"0x300 is a code that no key of a keyboard or mouse sends"}, "line 1: write the code of a key"},
        {"dashes for underscores, only", [] { gameFolder(), write("Kelvanspur-by-MUSKATI.ini", complete); }, 2,
         {"\"Kelvanspur-by-MUSKATI.ini\" is here, but the plug-in reads only a file named exactly"},
         "rename \"Kelvanspur-by-MUSKATI.ini\" to Kelvanspur_by_MUSKATI.ini"},
        {"two letters swapped, only", [] { gameFolder(), write("Kelvanspur_by_MUKSATI.ini", complete); }, 2,
         {"\"Kelvanspur_by_MUKSATI.ini\" is here"}, "rename \"Kelvanspur_by_MUKSATI.ini\" to Kelvanspur_by_MUSKATI.ini"},
        {"a shortcut in the file's place, only",
         [] { gameFolder(), write("Kelvanspur_by_MUSKATI.ini.lnk", std::string("L\0\0\0\x01\x14\x02\0\0\0", 10)); },
         2, {"\"Kelvanspur_by_MUSKATI.ini.lnk\" is here, a shortcut, which the plug-in does not follow"},
         "put the settings file itself here, in place of \"Kelvanspur_by_MUSKATI.ini.lnk\""},
        {"a copy, only", [] { gameFolder(), write("Kelvanspur_by_MUSKATI (1).ini", complete); }, 2,
         {"\"Kelvanspur_by_MUSKATI (1).ini\" is here"}},
        {"the previous version --set keeps, newer than the file",
         [] { settingsAndAnOlderSample("Kelvanspur_by_MUSKATI.ini.bak", complete); }, 0, {"All well"}},
        {"a .ini.txt newer than the file", [] { settingsAndAnOlderSample("Kelvanspur_by_MUSKATI.ini.txt", complete); },
         1, {"\"Kelvanspur_by_MUSKATI.ini.txt\" beside it was saved later", "does not see the edit"},
         "save it as Kelvanspur_by_MUSKATI.ini instead"},
        {"no file at all", [] { gameFolder(); }, 2,
         {"cannot be read: it is not there", "built-in ones: bHover 0x45 (E), bThrow 0x01 (Left mouse button)"},
         "put Kelvanspur_by_MUSKATI.ini here"},
        {"the file in scripts/ only",
         [] { gameFolder(), fs::create_directory("scripts"), write("scripts/Kelvanspur_by_MUSKATI.ini", complete); }, 2,
         {"found in scripts/: the plug-in reads only the file in the game folder"},
         "move scripts/Kelvanspur_by_MUSKATI.ini here"},
        {"the file in the folder above only",
         [] {
             // The order decides where each file goes. The settings file is written while the
             // outer folder is still the working directory; only then does the test step into
             // "game", where gameFolder puts the host and the plug-in. The checker runs in the
             // inner folder and must find the file in "../".
             write("Kelvanspur_by_MUSKATI.ini", complete);
             fs::create_directory("game");
             fs::current_path("game");
             gameFolder();
         },
         2, {"found in ../"}, "move ../Kelvanspur_by_MUSKATI.ini here"},
        {"a folder of that name", [] { gameFolder(), fs::create_directory(settingsFileName); }, 2,
         {"cannot be read: it is a folder"}},
        {"a folder without the host", [] { write(settingsFileName, complete); }, 1,
         {"this folder has no ScriptHookV.dll and no Kelvanspur.asi", "does not look like the game folder"},
         "this is not the game folder: run the checker in the game folder, or drag the game folder onto it"},
        {"a folder with the plug-in but not the host", [] { write(settingsFileName, complete), write("Kelvanspur.asi", ""); },
         1, {"this folder has no ScriptHookV.dll,"},
         "put Kelvanspur.asi and Kelvanspur_by_MUSKATI.ini in the game folder, beside ScriptHookV.dll"},
        {"a folder with the host but not the plug-in", [] { write(settingsFileName, complete), write("ScriptHookV.dll", ""); },
         1, {"this folder has no Kelvanspur.asi,"},
         "copy Kelvanspur.asi from the release zip into this folder, beside ScriptHookV.dll"},
        {"a letter for a key", settings(complete + "bHover: E\n"), 1,
         {"\"E\" is read as hexadecimal 0x0E, which no key", "can never be pressed"}, afterComplete + "write bHover: 0x45 (E)"},
        {"a letter for a key, set again by a later line", settings("bHover: E\r\nbHover: 0x46\r\n"), 1,
         {"\"E\" is read as hexadecimal 0x0E, which no key of a keyboard or mouse sends; line 2 sets bHover after "
          "this line, so this line does nothing now"},
         "line 1: delete this line, which line 2 overrides; or write bHover: 0x45 (E), and delete line 2"},
        {"a comma in a speed set again by a later line", settings("Speed_x: 1,5\r\nSpeed_x: 2\r\n"), 1,
         {"only \"1\" is read; line 2 sets Speed_x after this line"},
         "line 1: delete this line, which line 2 overrides; or write 1.5, and delete line 2"},
        {"a letter for a key after which a line fails: still in force", settings("bHover: E\r\nbHover: zz\r\n"), 1,
         {"which no key of a keyboard or mouse sends, so bHover can never be pressed"}, "line 1: write bHover: 0x45 (E)"},
        {"a letter that is a code of another key", settings(complete + "bThrow: C\n"), 1,
         {"\"C\" is read as hexadecimal 0x0C (Clear), not as the key C"}, afterComplete + "write bThrow: 0x43 (C)"},
        {"a key's name", settings(complete + "bThrow: Enter\n"), 1, {}, afterComplete + "write bThrow: 0x0D (Enter)"},
        {"a function key's name", settings(complete + "bHover: F5\n"), 1, {}, afterComplete + "write bHover: 0x74 (F5)"},
        {"a name that does not read", settings(complete + "bHover: LButton\n"), 1,
         {"\"LButton\" is the name of a key, not its code", "1 line failed"},
         afterComplete + "write bHover: 0x01 (Left mouse button)"},
        {"a multi-word name the checker prints itself", settings("bThrow: Right mouse button\r\n"), 1,
         {"\"Right mouse button\" is the name of a key"}, "line 1: write bThrow: 0x02 (Right mouse button)"},
        {"a name whose first word reads as a code", settings("bHover: Caps Lock\r\n"), 1,
         {"\"Caps Lock\" is read as hexadecimal 0xCA, which no key"}, "line 1: write bHover: 0x14 (Caps Lock)"},
        {"a decimal code", settings(complete + "bHover: 100\n"), 1,
         {"\"100\" is read as hexadecimal 0x100, which no key sends; read as decimal it is 0x64 (Numpad 4)"},
         afterComplete + "for the decimal code 100 write bHover: 0x64 (Numpad 4)"},
        {"four digits are never read as decimal", settings(complete + "bHover: 0100\n"), 1,
         {"0x100 is a code that no key of a keyboard or mouse sends"}, "--keys lists them"},
        {"a code of no key", settings(complete + "bHover: 0x0B\n"), 1,
         {"0x0B is a code that no key of a keyboard or mouse sends"}, "--keys lists them"},
        {"a key line without a colon", settings("bHover 0x46\r\n"), 1,
         {"\"bHover 0x46\" has no colon, so the value is read from the whole line"}, "line 1: write bHover: 0x46 (F)"},
        {"a key's name without a colon", settings("bHover = E\r\n"), 1, {"has \"=\" and no colon"},
         "line 1: write bHover: 0x45 (E)"},
        {"a dash between name and key", settings("bHover - E\r\n"), 1, {"has no colon"}, "line 1: write bHover: 0x45 (E)"},
        {"a speed line without a colon", settings("Speed_x 20\r\n"), 1, {"has no colon"},
         "line 1: write \"Speed_x: 20\""},
        {"= for a colon", settings("bThrow=A0\r\n"), 1, {"has \"=\" and no colon"},
         "line 1: write bThrow: 0xA0 (Left Shift)"},
        {"a pasted no-break space", settings("bHover:\xC2\xA0" "0x46\r\n"), 1, {"holds a no-break space"},
         "line 1: write \"bHover: 0x46\""},
        {"a no-break space saved as ANSI", settings("bHover:\xA0" "0x46\r\n"), 1, {"holds a no-break space"},
         "line 1: write \"bHover: 0x46\""},
        {"an en dash for a minus", settings("Speed_x: \xE2\x80\x93" "2\r\n"), 1, {"holds an en dash"},
         "line 1: write \"Speed_x: -2\""},
        {"a typographic minus", settings("Speed_z: \xE2\x88\x92" "1.5\r\n"), 1, {"holds a typographic minus"},
         "line 1: write \"Speed_z: -1.5\""},
        {"quotes around the value", settings("bHover: \"0x46\"\r\n"), 1, {"holds quotes"},
         "line 1: write \"bHover: 0x46\""},
        {"typographic quotes", settings("Speed_y: \xE2\x80\x9C" "20\xE2\x80\x9D\r\n"), 1, {"typographic quote"},
         "line 1: write \"Speed_y: 20\""},
        {"a full-width digit in a key code", settings("bHover: \xEF\xBC\x94\xEF\xBC\x96\r\n"), 1,
         {"holds full-width digits"}, "line 1: write \"bHover: 46\""},
        {"single quotes around a key code", settings("bThrow: '02'\r\n"), 1, {"the value holds quotes"},
         "line 1: write \"bThrow: 02\""},
        // Every character of Unicode's table, and every byte of "ANSI" that is one of them.
        {"typographic quotes saved as ANSI", settings("Speed_y: \x93" "20\x94\r\n"), 1, {"typographic quote"},
         "line 1: write \"Speed_y: 20\""},
        {"an en dash saved as ANSI", settings("Speed_y: \x96" "2\r\n"), 1, {"holds an en dash"},
         "line 1: write \"Speed_y: -2\""},
        {"guillemets", settings("bHover: \xC2\xAB" "0x46\xC2\xBB\r\n"), 1, {"typographic quote"},
         "line 1: write \"bHover: 0x46\""},
        {"a full-width letter for a key", settings("bHover: \xEF\xBC\xA6\r\n"), 1, {"holds a full-width letter"},
         "line 1: write bHover: 0x46 (F)"},
        {"a full-width x in a code", settings("bHover: 0\xEF\xBD\x98" "46\r\n"), 1, {"holds a full-width letter"},
         "line 1: write \"bHover: 0x46\""},
        {"a letter of UTF-8 is no byte of ANSI", settings(complete + "bHover: 0x45 ; \xC3\xA0 droite\n"), 0, {"All well"}},
        {"the file name in another case, the file missing",
         [] { gameFolder(), write("KELVANSPUR_BY_MUSKATI.INI", complete); }, 2,
         {"\"KELVANSPUR_BY_MUSKATI.INI\" is here, but the plug-in reads only a file named exactly"},
         "rename \"KELVANSPUR_BY_MUSKATI.INI\" to Kelvanspur_by_MUSKATI.ini"},
        {"full-width digits", settings("Speed_x: \xEF\xBC\x92\xEF\xBC\x90\r\n"), 1, {"holds full-width digits"},
         "line 1: write \"Speed_x: 20\""},
        {"a quoted letter", settings("bHover: 'E'\r\n"), 1, {"\"'E'\" is the name of a key"},
         "line 1: write bHover: 0x45 (E)"},
        {"a misspelt name", settings("bHovr: 0x46\r\n"), 1, {"\"bHovr\" looks like bHover"}, "line 1: write bHover"},
        {"a longer word that holds a name still sets it", settings("bHoverr: 0x46\r\n"), 0, {"bHover = 0x46 (F)"}},
        {"a name with a letter missing", settings("Sped_y: 3\r\n"), 1, {"\"Sped_y\" looks like Speed_y"}},
        {"a name in another case", settings("Speed_X: 20\r\n"), 1, {"names are case-sensitive", "1 warning"},
         "line 1: write Speed_x"},
        {"a blank inside a name", settings("Speed x: 20\r\n"), 1, {"\"Speed x\" looks like Speed_x", "without blanks"},
         "line 1: write Speed_x"},
        {"a blank inside a key's name", settings("b Hover: 46\r\n"), 1, {"\"b Hover\" looks like bHover"},
         "line 1: write bHover"},
        {"a blank before the underscore", settings("Speed _x: 20\r\n"), 1, {"\"Speed _x\" looks like Speed_x"}},
        {"a blank between every letter, and no colon", settings("b H o v e r 46\r\n"), 1,
         {"\"b H o v e r\" looks like bHover"}, "line 1: write bHover: 0x46 (F)"},
        {"a second setting after the value", settings(complete + "bHover: 46  bThrow: 02\n"), 1,
         {"bThrow after the value of bHover is passed over"},
         afterComplete + "write \"bHover: 46\" and, on a line of its own, \"bThrow: 02\""},
        {"the setting that comes first written second takes the first one's value",
         settings(complete + "bThrow: 02 bHover: 46\n"), 1,
         {"bHover after the value of bThrow takes that value, and bThrow is passed over"},
         afterComplete + "write \"bThrow: 02\" and, on a line of its own, \"bHover: 46\""},
        {"the same for speeds", settings(complete + "Speed_y: 3 Speed_x: 4\n"), 1,
         {"Speed_x after the value of Speed_y takes that value, and Speed_y is passed over"},
         afterComplete + "write \"Speed_y: 3\" and, on a line of its own, \"Speed_x: 4\""},
        {"the fix: each on a line of its own", settings("bThrow: 02\r\nbHover: 46\r\n"), 0,
         {"bHover = 0x46 (F)", "bThrow = 0x02 (Right mouse button)"}},
        {"two names before one value, on purpose", settings(complete + "bHover bThrow: 45\n"), 0,
         {"bThrow on this line is passed over: bHover comes first"}},
        {"a blank inside a number", settings(complete + "Speed_x: 1 0\n"), 1,
         {"\"1 0\" has a blank inside the number: only \"1\" is read"}, afterComplete + "write Speed_x: 10"},
        {"a comma after a point", settings(complete + "Speed_x: 2.5,5\n"), 1, {"has a comma as decimal point"},
         afterComplete + "write 2.5\n"},
        {"a comma after an exponent", settings(complete + "Speed_x: 1e2,5\n"), 1, {"has a comma as decimal point"},
         afterComplete + "write 1e2\n"},
        {"a $ for hexadecimal", settings("bHover: $46\r\n"), 1,
         {"\"$46\" starts with \"$\", which the plug-in does not read"}, "line 1: write bHover: 0x46 (F)"},
        {"&H for hexadecimal", settings("bHover: &H46\r\n"), 1, {"starts with \"&H\""}, "line 1: write bHover: 0x46 (F)"},
        {"a TAB is shown as an escape", settings(complete + "Speed_x:\t10\n"), 0,
         {"line " + std::to_string(settingCount + 1) + ": Speed_x:\\x0910"}},
        {"a media key's constant", settings("bHover: VK_MEDIA_NEXT_TRACK\r\n"), 1, {"is the name of a key"},
         "line 1: write bHover: 0xB0 (Next Track)"},
        {"a name without its underscore", settings("speedx 20\r\n"), 1, {"\"speedx\" looks like Speed_x"}},
        {"a name with a letter missing, one more", settings("bHvr: 46\r\n"), 1, {"\"bHvr\" looks like bHover"},
         "line 1: write bHover"},
        {"a near name with =", settings("bHovr = 46\r\n"), 1, {"\"bHovr\" looks like bHover"}, "line 1: write bHover"},
        {"a near name in quotes", settings("'bHovr': 46\r\n"), 1, {"\"bHovr\" looks like bHover"},
         "line 1: write bHover"},
        {"a blank inside a name without a colon", settings("b Hover 0x02\r\n"), 1, {"\"b Hover\" looks like bHover"},
         "line 1: write bHover: 0x02 (Right mouse button)"},
        {"a near name without a colon before a key's name and a note",
         settings("bHoer 'Left Shift'   # the key I use\r\n"), 1, {"\"bHoer\" looks like bHover"},
         "line 1: write bHover: 0xA0 (Left Shift)"},
        {"a near name without a colon before a code with an h", settings("bHoer A0h\r\n"), 1,
         {"\"bHoer\" looks like bHover"}, "line 1: write bHover: 0xA0 (Left Shift)"},
        {"a near name with = before a key's name", settings("bHovr = E\r\n"), 1, {"\"bHovr\" looks like bHover"},
         "line 1: write bHover: 0x45 (E)"},
        {"a near name before a key's name", settings("bHovr: E\r\n"), 1, {"\"bHovr\" looks like bHover"},
         "line 1: write bHover: 0x45 (E)"},
        {"a name in another case before a key's name", settings("bhover: Enter\r\n"), 1,
         {"\"bhover\" is not the name of a setting"}, "line 1: write bHover: 0x0D (Enter)"},
        {"a blank inside a name before a comma", settings("Speed x 2,5\r\n"), 1, {"\"Speed x\" looks like Speed_x"},
         "line 1: write \"Speed_x: 2.5\""},
        {"a full-width colon", settings("bHover\xEF\xBC\x9A" "0x46\r\n"), 1,
         {"has a full-width colon, which is no colon to the plug-in"}, "line 1: write bHover: 0x46 (F)"},
        {"a digit in quotes is the digit's key", settings("bHover: '1'\r\n"), 1, {"\"'1'\" is the name of a key"},
         "line 1: write bHover: 0x31 (1)"},
        {"a digit in quotes after a no-break space", settings("bHover:\xC2\xA0'1'\r\n"), 1,
         {"holds a no-break space"}, "line 1: write bHover: 0x31 (1)"},
        {"a point typed for the low line", settings("Speed.x: 20\r\n"), 1,
         {"\"Speed.x\" looks like Speed_x, but a name must be spelled exactly"}, "line 1: write Speed_x"},
        {"a sentence that names a setting in another case", settings(complete + "set speed_x to 20 for fast throws\n"),
         0, {"All well"}},
        // Digits, spaces and dashes of every kind in a value, by Unicode's facts.
        {"Arabic-Indic digits", settings("Speed_x: \xD9\xA2\xD9\xA0\r\n"), 1, {"the value holds digits of another script"},
         "line 1: write \"Speed_x: 20\""},
        {"Persian digits with a point", settings("Speed_x: \xDB\xB2.\xDB\xB5\r\n"), 1,
         {"digits of another script"}, "line 1: write \"Speed_x: 2.5\""},
        {"Devanagari digits for a key", settings("bHover: \xE0\xA5\xAA\xE0\xA5\xAC\r\n"), 1,
         {"digits of another script"}, "line 1: write \"bHover: 46\""},
        {"a figure dash for the minus", settings("Speed_x: \xE2\x80\x92" "2\r\n"), 1, {"the value holds a dash, not a minus"},
         "line 1: write \"Speed_x: -2\""},
        {"a dash and another script's digit with no colon", settings("Speed_x \xE2\x80\x93\xD9\xA1 ; a note\r\n"), 1,
         {"has no colon"}, "line 1: write \"Speed_x: -1\""},
        // Names as a person sees them, by Unicode's facts.
        {"a Cyrillic letter inside a name", settings("b\xD0\x9Dover: 0x46\r\n"), 1,
         {"the line holds \"\xD0\x9D\" (U+041D), which looks like \"H\" but is another character, inside bHover"},
         "line 1: write \"bHover: 0x46\""},
        {"a Greek letter inside a name", settings("bH\xCE\xBFver: 0x46\r\n"), 1,
         {"(U+03BF), which looks like \"o\""}, "line 1: write \"bHover: 0x46\""},
        {"a full-width letter", settings("\xEF\xBD\x82Hover: 0x46\r\n"), 1, {"(U+FF42), which looks like \"b\""},
         "line 1: write \"bHover: 0x46\""},
        {"a right-to-left mark inside a name", settings("bHo\xE2\x80\x8Fver: 0x46\r\n"), 1,
         {"the line holds a right-to-left mark, which shows as nothing, inside bHover"}, "line 1: write \"bHover: 0x46\""},
        {"another invisible character", settings("bHo\xE2\x81\xA3ver: 0x46\r\n"), 1,
         {"the line holds an invisible character (U+2063), which shows as nothing"}},
        {"letters of other scripts in a note", settings(complete + "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82\n"), 0,
         {"All well"}},
        {"a zero-width space inside a name", settings("b\xE2\x80\x8BHover: 0x02\r\n"), 1,
         {"the line holds a zero-width space, which shows as nothing, inside bHover"}, "line 1: write \"bHover: 0x02\""},
        {"a soft hyphen inside a name", settings("Spe\xC2\xAD" "ed_x: 20\r\n"), 1, {"holds a soft hyphen"},
         "line 1: write \"Speed_x: 20\""},
        {"a # for hexadecimal", settings("bHover: #46\r\n"), 1, {"\"#46\" starts with \"#\""},
         "line 1: write bHover: 0x46 (F)"},
        {"a semicolon for the colon", settings("Speed_x; 20\r\n"), 1, {"has \";\" and no colon"},
         "line 1: write \"Speed_x: 20\""},
        {"a point for the colon after a name with a blank inside", settings("b Hover. 0x70\r\n"), 1,
         {"\"b Hover\" looks like bHover"}, "line 1: write bHover: 0x70 (F1)"},
        {"grouped digits after a misspelt name", settings("Sped_x:1 000\r\n"), 1, {"\"Sped_x\" looks like Speed_x"},
         "line 1: write \"Speed_x: 1000\""},
        {"a decimal comma after a no-break space and a misspelt name", settings("Sped_x:\xC2\xA0" "2,5\r\n"), 1,
         {"\"Sped_x\" looks like Speed_x"}, "line 1: write \"Speed_x: 2.5\""},
        {"a decimal comma after an en dash", settings("Speed_x: \xE2\x80\x93" "2,5\r\n"), 1, {"holds an en dash"},
         "line 1: write \"Speed_x: -2.5\""},
        {"a key's name before words", settings("bThrow: right click throws\r\n"), 1,
         {"\"right click\" is the name of a key"}, "line 1: write bThrow: 0x02 (Right mouse button)"},
        {"a key's name before a note", settings("bHover: Left mouse button ; mine\r\n"), 1,
         {"\"Left mouse button\" is the name of a key"}, "line 1: write bHover: 0x01 (Left mouse button)"},
        {"a mouse button's short name", settings("bThrow: Right click\r\n"), 1, {"\"Right click\" is the name of a key"},
         "line 1: write bThrow: 0x02 (Right mouse button)"},
        // What the plug-in stops at, past a sign and "0x".
        {"a code with a prefix of other programs", settings("bHover: $51\r\n"), 1,
         {"\"$51\" starts with \"$\", which is no hexadecimal digit"}},
        {"a sign and 0x before a letter", settings("bHover: -0xZZ\r\n"), 1,
         {"\"-0xZZ\" has \"Z\" after \"-0x\", which is no hexadecimal digit"}},
        {"0x alone", settings("bHover: 0x\r\n"), 1, {"\"0x\" has no hexadecimal digit after \"0x\""}},
        {"a word of key names, not a key", settings("bHover: Numpad\r\n"), 1, {"\"Numpad\" starts with \"N\", which is no hexadecimal digit"},
         "line 1: write a key code"},
        {"a key named by its characters", settings("bHover: Del\r\n"), 1,
         {"\"Del\" is read as hexadecimal 0xDE (the ' \" key), not as the key Del"}, "line 1: write bHover: 0x2E (Delete)"},
        {"one line ending in one CR", settings("bHover: 46\r"), 0, {"bHover = 0x46 (F)", "All well"}},
        {"a commented-looking line that wins", settings(complete + "# was bHover: 46\n"), 1,
         {"looks commented out", "it still sets bHover, and it is the line in force"},
         afterComplete + "to switch it off, take bHover out of the line"},
        // Comment marks from other files: the plug-in reads the line all the same.
        {"a batch file's remark that wins", settings(complete + "rem bHover: 0x47\n"), 1,
         {"looks commented out", "it still sets bHover, and it is the line in force"},
         afterComplete + "to switch it off, take bHover out of the line"},
        {"a remark in capitals", settings(complete + "REM Speed_x: 50\n"), 1,
         {"it still sets Speed_x, and it is the line in force"}},
        {"an SQL or Lua comment", settings(complete + "-- Speed_x: 50\n"), 1,
         {"it still sets Speed_x, and it is the line in force"}},
        {"a batch file's label comment", settings(complete + ":: bThrow: 0x02\n"), 1, {"looks commented out"}},
        {"a word that starts with rem", settings(complete + "remove bHover: 0x45\n"), 0, {"All well"}},
        {"a commented-looking line overridden", settings("; bHover: 46\n// bThrow: 2\n" + complete), 1,
         {"it still sets bHover, though a later line sets it again", "it still sets bThrow, though a later line"}},
        // One key for holding and throwing: every grab is thrown when the key is let go.
        {"the throw key set to the hover key", settings(complete + "bThrow: 0x45\n"), 1,
         {"bHover and bThrow are both 0x45 (E): a grab is thrown as soon as the key is let go"},
         afterComplete + "give bThrow a key of its own"},
        {"the hover key set to the built-in throw key", settings("bHover: 0x01\r\n"), 1,
         {"bHover and bThrow are both 0x01 (Left mouse button)"}, "line 1: give bHover a key of its own"},
        // Two settings of two kinds on one line: both read the value after the first colon.
        {"a key after a speed's value", settings("Speed_x: 20 bHover: 46\r\n"), 1,
         {"bHover after the value of Speed_x takes that value, as 0x20 (Space)"},
         "line 1: write \"Speed_x: 20\" and, on a line of its own, \"bHover: 46\""},
        {"a speed after a key's value", settings("bHover: 46 Speed_x: 20\r\n"), 1,
         {"Speed_x after the value of bHover takes that value, as 46"},
         "line 1: write \"bHover: 46\" and, on a line of its own, \"Speed_x: 20\""},
        // Where a half would not read alone, the words.
        {"a second setting whose value fails", settings(complete + "bHover: 46  bThrow: zz\n"), 1,
         {"bThrow after the value of bHover is passed over"}, afterComplete + "put bThrow on a line of its own"},
        // Unknown is never agreement: a value the plug-in reads only in part.
        {"a key combination, which names its last key", settings("bHover: Ctrl+E\r\n"), 1,
         {"\"Ctrl+E\" is read as hexadecimal 0x0C (Clear)"}, "line 1: write bHover: 0x45 (E)"},
        // A fix is proven for every setting its line names: here the speed would still fail.
        {"a name in another case beside a speed whose value fails", settings("bhover Speed_x: A0\r\n"), 1,
         {"\"bhover\" is not the name of a setting"}, "line 1: write the line anew"},
        // One rule for a ";" or "." typed for the colon, wherever it stands.
        {"a semicolon for the colon, glued to the value", settings("Speed_x;20\r\n"), 1, {"has \";\" and no colon"},
         "line 1: write \"Speed_x: 20\""},
        {"a point before digits is a decimal point", settings("Speed_x.5\r\n"), 1, {"\"Speed_x.5\" has no colon"},
         "line 1: write \"Speed_x: .5\""},
        {"a point typed for the colon after a misspelt name", settings("Seped_x. 7 ; a note\r\n"), 1,
         {"\"Seped_x\" looks like Speed_x"}, "line 1: write \"Speed_x: 7\""},
        {"another language's hexadecimal after a no-break space", settings("bhover:\xC2\xA0#70 ; a note\r\n"), 1,
         {"\"bhover\" is not the name of a setting"}, "line 1: write bHover: 0x70 (F1)"},
        {"a note below that reads a value: no line to delete for it", settings("bHover: 112\r\nbHover is the key to hold\r\n"),
         1, {"read as decimal it is 0x70 (F1)", "this line reads as a note, but it names bHover"},
         "line 1: for the decimal code 112 write bHover: 0x70 (F1)\n"},
        {"a code in guillemets after a misspelt name and no colon", settings("bHoer \xC2\xAB" "0x46\xC2\xBB\r\n"), 1,
         {"\"bHoer\" looks like bHover"}, "line 1: write bHover: 0x46 (F)"},
        {"a code in typographic quotes saved as ANSI after a misspelt name", settings("bHoer \x93" "0x46\x94\r\n"), 1,
         {"\"bHoer\" looks like bHover"}, "line 1: write bHover: 0x46 (F)"},
        {"a combination after a misspelt name and no colon", settings("bHoer Shift + Enter\r\n"), 1,
         {"\"bHoer\" looks like bHover"}, "line 1: write bHover: 0x0D (Enter)"},
        {"another language's key name", settings("bThrow: Clic droit\r\n"), 1, {"is read as hexadecimal 0x0C (Clear)"},
         "line 1: write bThrow: 0x02 (Right mouse button)"},
        {"words that name no key", settings("bThrow: Cxyz droit\r\n"), 1,
         {"\"Cxyz\": the plug-in reads only \"C\" of it, as 0x0C (Clear), not \"xyz\""},
         "line 1: give bThrow a key's code alone"},
        {"two codes in one word", settings("bHover: 0x46/0x47\r\n"), 1,
         {"\"0x46/0x47\": the plug-in reads only \"0x46\" of it, as 0x46 (F), not \"/0x47\""}},
        {"a second code after a blank", settings("bHover: 0x46 0x47\r\n"), 1, {"not \"0x47\""}},
        {"hexadecimal for a speed", settings("Speed_y: 0x0A\r\n"), 1,
         {"\"0x0A\": the plug-in reads only \"0\" of it, as 0, not \"x0A\""}, "line 1: give Speed_y a number alone"},
        {"a fraction", settings("Speed_x: 1/2\r\n"), 1, {"reads only \"1\" of it, as 1, not \"/2\""}},
        // Every finding on a value says when a later line overrides it.
        {"a value read in part that a later line overrides", settings("Speed_x: 1/2\r\nSpeed_x: 5\r\n"), 1,
         {"not \"/2\"; line 2 sets Speed_x after this line, so this line does nothing now"},
         "line 1: delete this line, which line 2 overrides; or give Speed_x a number alone"},
        {"a pasted dash that a later line overrides", settings("Speed_x: \xE2\x80\x93" "2\r\nSpeed_x: 5\r\n"), 1,
         {"line 2 sets Speed_x after this line, so this line does nothing now"},
         "line 1: delete this line, which line 2 overrides; or write \"Speed_x: -2\", and delete line 2"},
        {"a fraction after a misspelt name: no fix writes its first number", settings("Sped_x: 14/2\r\n"), 1,
         {"\"Sped_x\" looks like Speed_x"}, "line 1: give Speed_x a number alone"},
        {"a fraction after a pasted space and no colon", settings("Speed_x =\xC2\xA0" "14/2\r\n"), 1, {"has \"=\" and no colon"},
         "line 1: give Speed_x a number alone"},
        {"digits grouped with a low line", settings("Speed_x: 1_000\r\n"), 1, {"not \"_000\""}},
        {"digits grouped with points", settings("Speed_x: 1.000.000\r\n"), 1, {"reads only \"1.000\" of it"}},
        {"a fraction as an exponent", settings("Speed_x: 1e1.5\r\n"), 1, {"reads only \"1e1\" of it, as 10"}},
        // Grouped digits of any script, with a space of any kind, mean their number.
        {"digits grouped with a thin space", settings("Speed_x: 1\u2009000\r\n"), 1,
         {"holds a space of another kind than the plain one"}, "line 1: write \"Speed_x: 1000\""},
        {"digits of another script, grouped", settings("Speed_x: \u0661 \u0660\u0660\u0660\r\n"), 1,
         {"holds digits of another script"}, "line 1: write \"Speed_x: 1000\""},
        {"a name with a zero-width space and a value in N'Ko digits", settings("S\u200Bpeed_x = \u07C1\u07C0\r\n"), 1,
         {"holds a zero-width space"}, "line 1: write \"Speed_x: 10\""},
        {"a name with a Thai zero for its o", settings("bH\u0E50ver: 0x46\r\n"), 1, {"which looks like \"o\""},
         "line 1: write \"bHover: 0x46\""},
        // What the whole word means is what the plug-in reads.
        {"a speed with its unit", settings(complete + "Speed_x: 10x\n"), 0, {"All well"}},
        {"a speed with a unit after a blank", settings(complete + "Speed_x: 10 m/s\n"), 0, {"All well"}},
        {"a code with a full stop", settings(complete + "bHover: 0x45.\n"), 0, {"All well"}},
        {"a code with its key in brackets", settings(complete + "bHover: 45 (E)\n"), 0, {"All well"}},
        {"a code with a note glued to it", settings(complete + "bHover: 0x45;E\n"), 0, {"All well"}},
        {"hexadecimal with h", settings(complete + "bThrow: 01h\n"), 0, {"All well"}},
        {"a warning alone still counts", settings(complete + "Speed_x: 10,5\n"), 1,
         {"0 lines failed, 1 warning, 0 settings", "Not all well"}, afterComplete + "write 10.5"},
        // A file pasted twice, edited at the top: the copy below wins.
        {"a setting set again below to another value", settings("Speed_x: 30\n" + complete), 1,
         {"line 4 sets Speed_x again, to 10, so this line does nothing"},
         "line 1: delete this line to keep 10; or delete line 4 to have 30"},
        {"a setting set again below to the same value", settings("Speed_x: 10\n" + complete), 0, {"All well"}},
        // The line in force has a finding of its own: its value is no value meant, and it comes first.
        {"a setting set again below by a line that reads in part", settings(complete + "Speed_x: 1/2\n"), 1,
         {"0 lines failed, 1 warning"}, afterComplete + "give Speed_x a number alone"},
        {"a key set again by two lines below", settings("bHover: 0x46\n" + complete + "bHover: 0x47\n"), 1,
         {"line " + std::to_string(settingCount + 2) + " sets bHover again, to 0x47 (G), so this line does nothing"},
         "line 1: delete this line to keep 0x47 (G); or delete lines 2 and " + std::to_string(settingCount + 2) +
             " to have 0x46 (F)"},
        {"a failed value", settings("Speed_y: 1e39\r\n"), 1,
         {"so the line sets nothing: in a game started now Speed_y stays 10; a running game keeps the value it has"},
         "line 1: write a number that a 32-bit float holds"},
        {"a pipe in the file's place", [] { gameFolder(), ::mkfifo(settingsFileName, 0600); }, 2,
         {"cannot be read: it is a device, not a settings file"}},
        {"a file over 1 MiB", settings(complete + std::string(1024 * 1024, ' ') + "\n"), 0,
         {"The file is unusually large", "again only when its size or times change"}},
        {"a file of 1 MiB and a byte", settings(complete + std::string(1024 * 1024 - complete.size(), ' ') + "\n"), 0,
         {"The file is unusually large"}},
    };
    for (const Case& c : cases) {
        // A new folder for every row, entered before make runs, so files of one row cannot be
        // found as neighbours in the next. That matters here because many rows are about what lies
        // beside the settings file.
        TempDirectory directory;
        c.make();
        const CheckRun run = check({});
        EXPECT_EQ(run.status, c.status) << c.what << "\n" << run.out << run.err;
        EXPECT_EQ(run.err, "") << c.what << ": every report goes to standard output";
        // `said` is a copy, so the placeholder can be replaced without changing the table.
        // "Checking " is 9 characters long and "FOLDER" 6, so replace(9, 6, ...) exchanges just
        // the placeholder for this row's working directory.
        for (std::string said : c.said) {
            if (said.starts_with("Checking FOLDER")) said.replace(9, 6, fs::current_path().string());
            EXPECT_NE(run.out.find(said), std::string::npos) << c.what << ": no \"" << said << "\" in\n" << run.out;
        }
        const std::string last = lastScreen(run.out);
        // A row that expects status 0 is also a test for false alarms: no "warning:" anywhere and
        // no "What to do". For other rows the fix is looked for in the last screen only, so a fix
        // that is printed beside its line but missing from the closing list still fails.
        if (c.status == 0) {
            EXPECT_EQ(run.out.find("warning:"), std::string::npos) << c.what << ":\n" << run.out;
            EXPECT_EQ(last.find("What to do"), std::string::npos) << c.what << ":\n" << last;
        } else if (!c.toDo.empty()) {
            EXPECT_NE(last.find("What to do:\n"), std::string::npos) << c.what << ":\n" << last;
            EXPECT_NE(last.find(c.toDo), std::string::npos) << c.what << ": no \"" << c.toDo << "\" in\n" << last;
        }
    }
}

// A line that looks commented out is a note: where the plug-in reads a
// setting from it, that is its one finding, with the fix that keeps the
// note; no fix writes a value or a name over it, and a note that the
// plug-in reads nothing from draws nothing.
TEST(SettingsChecker, ANoteGetsOnlyTheNoteFinding) {
    // The first three rows hold an exact name with a value behind it, which the plug-in reads in
    // spite of the comment mark, so one warning is due. The last two hold names that are misspelt
    // or in another case; nothing is read from them, and the usual hint about a near name would be
    // wrong in a comment.
    const struct {
        std::string file;
        std::size_t warnings;
    } cases[] = {
        {"# bHover: E\r\n", 1},
        {"; Speed_x: 1,5 was too slow\r\n", 1},
        {"# old: bHover: 0x47\r\nbHover: 0x46\r\n", 1},
        {"// bHovr: 46\r\n", 0},
        {"# speed_x: 2\r\n", 0},
    };
    for (const auto& c : cases) {
        TempDirectory directory;
        gameFolder();
        write(settingsFileName, c.file);
        const CheckRun run = check({});
        EXPECT_EQ(run.status, c.warnings == 0 ? 0 : 1) << run.out;
        // The comma and blank before the number belong to the pattern. They tie it to the line of
        // counts and keep a report of 11 warnings from passing as one of 1.
        EXPECT_NE(run.out.find(", " + std::to_string(c.warnings) + (c.warnings == 1 ? " warning," : " warnings,")),
                  std::string::npos)
            << run.out;
        // Every fix that puts a value or a name on a line starts with "write", so the word must
        // not occur anywhere in the report. Words added to the report in general must avoid it
        // too, or this test fails for a reason that has nothing to do with notes.
        EXPECT_EQ(run.out.find("write"), std::string::npos) << run.out;
        if (c.warnings > 0) {
            EXPECT_NE(run.out.find("to switch it off, take "), std::string::npos) << run.out;
        }
    }
}

// Words around a setting's name make a note, not a setting: no warning,
// as the plug-in reads nothing from them either.
TEST(SettingsChecker, NotesThatNameNoValueDrawNothing) {
    // The notes start with near names such as "Speedy" and "Speed x", or hold an exact one. The
    // exact ones read nothing because a line without a colon is read from its start: "The bHover
    // key grabs" begins with T, no hexadecimal digit, and "Set Speed_x to 20" with S, no number.
    // Compare "bHover is the key to hold" in the next test, whose first letter is a digit.
    for (const char* note : {"Speedy Gonzales is fast", "Speed up the game", "Speed x is how fast it flies", "Speed x",
                             "Speed x ; the one across", "Hover over the car to grab it", "Hover F to grab",
                             "Throw it far away", "Speed is 20", "The bHover key grabs",
                             "Set Speed_x to 20 for fast throws"}) {
        TempDirectory directory;
        gameFolder();
        // The note is the whole file, so no setting is set and all of them stay at their defaults.
        // That is no fault to the checker either, hence status 0.
        write(settingsFileName, std::string(note) + "\r\n");
        const CheckRun run = check({});
        EXPECT_EQ(run.status, 0) << note << "\n" << run.out;
        EXPECT_EQ(run.out.find("warning:"), std::string::npos) << note << "\n" << run.out;
    }
}

// A note that names a setting and gives the plug-in a value: that is its
// one finding, and no fix writes a value over the note.
TEST(SettingsChecker, ANoteThatNamesASettingIsToldToKeepTheNameOut) {
    // Every name on the line is to go: one left is still read.
    const struct {
        // Without a colon the value is read from the start of the line, and in "bHover is the key
        // to hold" that is the name itself: b is a hexadecimal digit and H is not, so the plug-in
        // reads 0x0B. The row with a colon reads 47 in the normal way and gets the wording for a
        // line that looks commented out.
        const char* note;
        const char* said;
        const char* toDo;
    } cases[] = {
        {"bHover is the key to hold", "this line reads as a note, but it names bHover, and the plug-in reads bHover = 0x0B from it",
         "line 1: keep setting names out of notes: take bHover out of this line"},
        {"bHover and bThrow are the keys I use", "the plug-in reads bHover = 0x0B from it",
         "line 1: keep setting names out of notes: take bHover and bThrow out of this line"},
        {"# bHover: 47 bThrow: 02", "this line looks commented out",
         "line 1: to switch it off, take bHover and bThrow out of the line"},
    };
    for (const auto& c : cases) {
        TempDirectory directory;
        gameFolder();
        write(settingsFileName, std::string(c.note) + "\r\n");
        const CheckRun run = check({});
        EXPECT_EQ(run.status, 1) << run.out;
        // The note is one warning however many names it holds, and it is no failed line, since the
        // plug-in did get a value from it.
        EXPECT_NE(run.out.find("0 lines failed, 1 warning,"), std::string::npos) << run.out;
        EXPECT_NE(run.out.find(c.said), std::string::npos) << run.out;
        EXPECT_NE(lastScreen(run.out).find(c.toDo), std::string::npos) << run.out;
        EXPECT_EQ(run.out.find("write"), std::string::npos) << run.out;
        // Done as it says, the line names no setting.
        std::string taken = c.note;
        // Does by hand what the advice says. Each name stands once in its note, so erasing the
        // first place is enough. A name that is not in the note is passed over, because erase with
        // npos would throw.
        for (const std::string_view name : {"bHover", "bThrow"}) {
            if (const std::size_t at = taken.find(name); at != std::string::npos) taken.erase(at, name.size());
        }
        EXPECT_EQ(settingNamesIn(taken), 0u) << taken;
    }
}

// Both fixes for a line that a later one overrides work: deleting it, or
// writing the value on it and deleting the later line.
TEST(SettingsChecker, TheFixesOfAnOverriddenLineWork) {
    // `file` is the faulty pair of lines, `deleted` what is left after deleting the first, and
    // `corrected` the first line put right with the second one gone. inForce is the text expected
    // for `corrected`, padding included: the values stand in one column, so bHover has three
    // blanks after it and Speed_x two.
    const struct {
        std::string file, deleted, corrected, inForce;
    } cases[] = {
        {"bHover: E\r\nbHover: 0x46\r\n", "bHover: 0x46\r\n", "bHover: 0x45\r\n", "bHover   0x45 (E)"},
        {"Speed_x: 1,5\r\nSpeed_x: 2\r\n", "Speed_x: 2\r\n", "Speed_x: 1.5\r\n", "Speed_x  1.5"},
    };
    for (const auto& c : cases) {
        TempDirectory directory;
        gameFolder();
        write(settingsFileName, c.file);
        EXPECT_EQ(check({}).status, 1) << c.file;
        // The corrected text must stay last in this list. The check after the loop runs on
        // whatever file the loop wrote last, and it expects the value of the corrected line to be
        // in force.
        for (const std::string& fixed : {c.deleted, c.corrected}) {
            write(settingsFileName, fixed);
            const CheckRun run = check({});
            EXPECT_EQ(run.status, 0) << fixed << run.out;
        }
        EXPECT_NE(check({}).out.find(c.inForce), std::string::npos) << c.corrected;
    }
}

// Where the plug-in never looks, putting the file there is no fix: the one
// fix is the game folder, said once.
TEST(SettingsChecker, OutsideTheGameFolderAMissingFileIsNotToBePutThere) {
    // gameFolder is left out on purpose: the folder has neither host nor plug-in. A complete
    // settings file in scripts/ would bring the advice to move it here if this were the game
    // folder, as a row of the large table shows.
    TempDirectory directory;
    // Nor moved there from a folder below.
    fs::create_directory("scripts");
    write("scripts/" + std::string(settingsFileName), complete);
    const CheckRun run = check({});
    EXPECT_EQ(run.out.find("move "), std::string::npos) << run.out;
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out.find("put " + std::string(settingsFileName) + " here"), std::string::npos) << run.out;
    const std::string last = lastScreen(run.out);
    // The second search starts one character after the first hit and must find nothing. A missing
    // file and a wrong folder are two findings that could each bring this fix, and the reader is
    // to see it once.
    const std::size_t fix = last.find(notTheGameFolderFix);
    ASSERT_NE(fix, std::string::npos) << last;
    EXPECT_EQ(last.find(notTheGameFolderFix, fix + 1), std::string::npos) << "said twice:\n" << last;
}

// A program, a library, an archive or a shortcut named in the settings
// file's place (dragged onto the checker by mistake) is said to be what it
// is, never to be renamed or saved as text; the settings file beside it is
// checked, and --set writes into that one.
TEST(SettingsChecker, AFileThatIsNoTextIsNamedForWhatItIs) {
    // Each row is a file a player may drop on the checker by mistake. Its bytes start as such a
    // file does, and `said` is the part of the message that tells what it is, or for the shortcut
    // what to do about it.
    const struct {
        const char* name;
        // These strings are made with an explicit length because they hold NUL bytes; from the
        // literal alone std::string would stop at the first one. The length must match the literal
        // when a row is changed: "MZ\x90\0\x03\0\0\0" is 8 bytes.
        std::string bytes;
        const char* said;
    } cases[] = {
        {"Kelvanspur.asi", std::string("MZ\x90\0\x03\0\0\0", 8), "\"Kelvanspur.asi\" is the plug-in itself, not its settings file"},
        {"ScriptHookV.dll", std::string("MZ\x90\0\x03\0\0\0", 8), "\"ScriptHookV.dll\" is the script-hook host"},
        {"kelvanspur-settings-check.exe", std::string("MZ\x90\0\x03\0\0\0", 8), "is the checker itself"},
        {"trainer.exe", std::string("MZ\x90\0\x03\0\0\0", 8), "\"trainer.exe\" is a program, not the settings file"},
        {"Kelvanspur-1.1.0.zip", std::string("PK\x03\x04\x14\0\0\0", 8), "is an archive, not the settings file: unpack Kelvanspur_by_MUSKATI.ini from it"},
        {"Kelvanspur_by_MUSKATI.ini.lnk", std::string("L\0\0\0\x01\x14\x02\0\0\0", 10),
         "is a shortcut, which the plug-in does not follow: put the settings file itself here"},
    };
    for (const auto& c : cases) {
        TempDirectory directory;
        gameFolder();
        write(settingsFileName, complete);
        write(c.name, c.bytes);
        // Saved later than the settings file, as a near name a player edited would be.
        fs::last_write_time(c.name, fs::last_write_time(settingsFileName) + 1h);
        // The name given is the wrong file's, yet the status is that of the complete settings file
        // beside it, so 0. The message must say both things: what the named file is, and that the
        // check is of another one.
        const CheckRun run = check({c.name});
        EXPECT_EQ(run.status, 0) << c.name << ":\n" << run.out;
        EXPECT_NE(run.out.find(c.said), std::string::npos) << run.out;
        EXPECT_NE(run.out.find(". This is the check of the settings file beside it."), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("Checking " + (fs::current_path() / settingsFileName).string()), std::string::npos)
            << run.out;
        // The file was given a later time above, which for a text file with a near name leads to
        // the advice to save it under the right name. For a program or an archive such advice
        // would destroy the file, so none of these words may appear.
        for (const char* wrongAdvice : {"rename", "name the file", "save it as"}) {
            EXPECT_EQ(run.out.find(wrongAdvice), std::string::npos) << c.name << ": " << wrongAdvice << "\n" << run.out;
        }
        std::ostringstream out, err;
        // --set takes the key by name and writes its code, so bHover=F has to appear as 0x46, and
        // in the settings file beside the one named. The named file is compared byte for byte
        // afterwards, as writing a line into it would ruin it.
        EXPECT_EQ(runSettingsCheck({"--set", "bHover=F", c.name}, out, err), 0) << c.name << ":\n" << out.str();
        EXPECT_EQ(fileText(c.name), c.bytes) << c.name;
        EXPECT_NE(fileText(settingsFileName).find("bHover: 0x46"), std::string::npos) << out.str();
    }
}

// Run by its full path from a folder where the plug-in never looks, the
// checker checks, and sets, the file beside itself; from a game folder, or
// when it is not beside a settings file itself, the one here.
TEST(SettingsChecker, RunFromAnotherFolderItLooksBesideItself) {
    TempDirectory directory;
    // Both paths are made absolute while the working directory is still the outer one. The test
    // moves to Elsewhere below, and a relative "Game" would then point inside it.
    const fs::path game = fs::current_path() / "Game", elsewhere = fs::current_path() / "Elsewhere";
    fs::create_directories(game);
    fs::create_directories(elsewhere);
    write(game / "ScriptHookV.dll", "");
    write(game / "Kelvanspur.asi", "");
    write(game / settingsFileName, complete);
    fs::current_path(elsewhere);
    // Calls the checker with the folder it is said to lie in, which check leaves at its default.
    // The 0 is the console width and means no wrapping, so the long sentences below can be found
    // in one piece.
    const auto run = [](std::vector<std::string> arguments, const fs::path& checkerFolder) {
        std::ostringstream out, err;
        const int status = runSettingsCheck(arguments, out, err, 0, nullptr, checkerFolder);
        return CheckRun{status, out.str(), err.str()};
    };
    // Elsewhere is empty, and Game holds the host, the plug-in and a complete file, so the
    // checker's own folder is used. The report must say that it looked there, or a player would
    // take the answer to be about the folder they are in.
    const CheckRun fromElsewhere = run({}, game);
    EXPECT_EQ(fromElsewhere.status, 0) << fromElsewhere.out;
    EXPECT_NE(fromElsewhere.out.find("Checking " + (game / settingsFileName).string()), std::string::npos)
        << fromElsewhere.out;
    EXPECT_NE(fromElsewhere.out.find(elsewhere.string() + " is not the game folder. This is the check of the settings "
                                                          "file beside the checker."),
              std::string::npos)
        << fromElsewhere.out;
    // Setting follows the same choice of folder as checking. The last expectation of this part
    // matters most: no new settings file may appear in the working directory, where the plug-in
    // would not read it.
    const CheckRun set = run({"--set", "Speed_y=3"}, game);
    EXPECT_EQ(set.status, 0) << set.out;
    EXPECT_NE(fileText(game / settingsFileName).find("Speed_y: 3"), std::string::npos) << set.out;
    EXPECT_FALSE(fs::exists(elsewhere / settingsFileName));

    // Here neither folder has a settings file, so the report falls back to the working directory
    // and gives status 2. The checker's folder is named through directory.path, since the working
    // directory is no longer the one that the temporary folder started with.
    const fs::path unpacked = directory.path / "unpacked";
    fs::create_directories(unpacked);
    const CheckRun notBeside = run({}, unpacked);
    EXPECT_EQ(notBeside.status, 2);
    EXPECT_NE(notBeside.out.find("Checking " + (elsewhere / settingsFileName).string()), std::string::npos)
        << notBeside.out;
    // The working directory is still Elsewhere, so these two lines turn that folder into a game
    // folder with a file of its own. Game is as good a candidate as before, yet the folder the
    // user is in must now win, and the remark about the checker's folder must be gone.
    gameFolder();
    write(settingsFileName, "bHover: 0x47\r\n");
    const CheckRun fromAGameFolder = run({}, game);
    EXPECT_NE(fromAGameFolder.out.find("Checking " + (elsewhere / settingsFileName).string()), std::string::npos)
        << fromAGameFolder.out;
    EXPECT_EQ(fromAGameFolder.out.find("beside the checker"), std::string::npos) << fromAGameFolder.out;
}

// The settings file itself holding a program, an archive or a shortcut: no
// advice to save it as text or to rename it, and --set writes nothing into it.
TEST(SettingsChecker, ASettingsFileThatIsNoTextIsToBeReplaced) {
    // The bytes are the starts of a program, an archive and a shortcut, again with explicit
    // lengths for the NUL bytes in them. This time they lie under the settings file's exact name,
    // so there is no better file to turn to.
    for (const std::string& bytes : {std::string("MZ\x90\0\x03\0\0\0\x04\0", 10), std::string("PK\x03\x04\x14\0\0\0", 8),
                                     std::string("L\0\0\0\x01\x14\x02\0\0\0", 10)}) {
        TempDirectory directory;
        gameFolder();
        write(settingsFileName, bytes);
        // Run once without arguments and once with the file named. Naming it goes the way that
        // sends the user to the settings file beside a wrong one, and here that would be the same
        // file; so "beside it" is among the words that must not come.
        for (const std::vector<std::string>& arguments : {std::vector<std::string>{}, {settingsFileName}}) {
            const CheckRun run = check(arguments);
            // The status is 1 and not 2, as the file is there and can be read; it only holds
            // nothing to read settings from.
            EXPECT_EQ(run.status, 1) << run.out;
            EXPECT_NE(run.out.find(", not text: the plug-in reads no setting from it"), std::string::npos) << run.out;
            EXPECT_NE(lastScreen(run.out).find("put the settings file from the release zip in its place"),
                      std::string::npos)
                << run.out;
            for (const char* wrongAdvice : {"rename", "save it as", "beside it"}) {
                EXPECT_EQ(run.out.find(wrongAdvice), std::string::npos) << wrongAdvice << "\n" << run.out;
            }
        }
        std::ostringstream out, err;
        // --set refuses with 2 where the check gives 1, and the bytes must be unchanged
        // afterwards. Adding a line would leave a file that is neither a program nor a settings
        // file.
        EXPECT_EQ(runSettingsCheck({"--set", "bHover=F"}, out, err), 2) << out.str();
        EXPECT_EQ(fileText(settingsFileName), bytes);
    }
}

// "C:\Game\" in quotes on a command line arrives as C:\Game": the folder.
TEST(SettingsChecker, AFolderWithTheCommandLinesTrailingQuoteIsTheFolder) {
    TempDirectory directory;
    fs::create_directory("Game");
    fs::current_path("Game");
    gameFolder();
    write(settingsFileName, complete);
    fs::current_path("..");
    // The argument is "Game" with one quote character at its end, as a command line delivers it.
    // The working directory is the folder above by now, so the name is resolved from there, and
    // the printed path must be that of the real folder, without the quote.
    const CheckRun run = check({"Game\""});
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_NE(run.out.find("Checking " + (fs::current_path() / "Game" / settingsFileName).string()), std::string::npos)
        << run.out;
}

// The codes that tools match on, for each way a file cannot be read and
// for the findings of a line that the fixture's answer does not hold.
TEST(SettingsChecker, JsonNamesEachUnreadableFileAndEachFindingByItsCode) {
    const struct {
        const char* what;
        std::function<void()> make;  // in an empty working directory
        int status;
        const char* code;
    } cases[] = {
        {"no file", [] { gameFolder(); }, 2, "notThere"},
        {"a folder in the file's place", [] { gameFolder(), fs::create_directory(settingsFileName); }, 2, "folder"},
        {"a pipe in the file's place", [] { gameFolder(), ::mkfifo(settingsFileName, 0600); }, 2, "device"},
        {"a read that fails",
         [] { gameFolder(), write(settingsFileName, complete), fakeHost().files.failRead = 1; }, 2, "readFailed"},
        {"a blank inside a number", [] { gameFolder(), write(settingsFileName, "Speed_x: 1 0\n"); }, 1,
         "blankInNumber"},
        {"a second setting after a value", [] { gameFolder(), write(settingsFileName, "bHover: 46  bThrow: 02\n"); },
         1, "secondSetting"},
        {"another language's hexadecimal", [] { gameFolder(), write(settingsFileName, "bHover: $46\n"); }, 1,
         "otherHexPrefix"},
        {"another language's hexadecimal in lower case",
         [] { gameFolder(), write(settingsFileName, "bHover: &h46\n"); }, 1, "otherHexPrefix"},
    };
    for (const auto& c : cases) {
        TempDirectory directory;
        // The fake host's file state is shared by the whole process. It is cleared before make,
        // which may ask for a failing read, and again right after the run, so that the failure
        // reaches neither the next row nor another test. Clearing it after make would undo what
        // the row asked for.
        fakeHost().files = {};
        c.make();
        const CheckRun run = check({"--json"});
        fakeHost().files = {};
        EXPECT_EQ(run.status, c.status) << c.what << "\n" << run.out;
        // parse throws when the text is not valid JSON, which fails the test, so every row also
        // shows that the output is well formed.
        const nlohmann::json report = nlohmann::json::parse(run.out);
        std::vector<std::string> codes;
        // A code can stand in three places: at the top for a file that could not be read, in
        // fileFindings for the file as a whole, and in the findings of each line. Keys that a
        // report does not have are taken as empty lists, since the report of a missing file need
        // hold no lines. All codes go into one list, as a row does not say where its code belongs.
        if (report.contains("code")) codes.push_back(report["code"]);
        for (const auto& finding : report.value("fileFindings", nlohmann::json::array())) codes.push_back(finding["code"]);
        for (const auto& line : report.value("lines", nlohmann::json::array())) {
            for (const auto& finding : line["findings"]) codes.push_back(finding["code"]);
        }
        EXPECT_NE(std::find(codes.begin(), codes.end(), c.code), codes.end()) << c.what << ": no " << c.code << " in\n"
                                                                               << run.out;
    }
}

// A FIFO that takes the file's place after the checker looked at it is
// refused once opened, never waited on: no program writes to it here, so
// an open that waits never returns. Only a hang reaches the bound, after
// which the FIFO is opened for writing to let the open go.
TEST(SettingsChecker, AFifoInTheFilesPlaceAfterTheLookNeverBlocks) {
    TempDirectory directory;
    ASSERT_EQ(::mkfifo("fifo.ini", 0600), 0);
    // The open needs a thread of its own. With the launch policy left open the call could be put
    // off until get, where a blocked open would stop the whole test run instead of failing this
    // test.
    auto opening = std::async(std::launch::async, [] { return openAfterTheLook("fifo.ini"); });
    if (opening.wait_for(std::chrono::minutes(2)) != std::future_status::ready) {
        ADD_FAILURE() << "the open waits for a program to write to the FIFO";
        // Opening the other end for writing is what releases a reader stuck in its open. The wait
        // must follow while this end is held, and the reader has to be let go in any case: the
        // destructor of a future made by std::async waits for its thread, so the test could not
        // end otherwise.
        const int writer = ::open("fifo.ini", O_WRONLY);
        opening.wait();
        ::close(writer);
    }
    // A refusal is a problem without a handle: the FIFO must be named as a device and nothing may
    // be left open. If the expectation on the handle fails, the handle is closed all the same.
    const FileOpening opened = opening.get();
    EXPECT_EQ(opened.problem, FileProblem::device);
    EXPECT_EQ(opened.handle, noFile);
    if (opened.handle != noFile) closeFile(opened.handle);
}

// Where the test command cannot make the cause (running as root, every
// file is readable), the system's error on opening the file gives its
// code: Windows' numbers as winerror.h writes them, and POSIX's.
TEST(SettingsChecker, JsonNamesTheCodeOfEachErrorOnOpening) {
    // The error numbers are turned into a FileProblem by the same functions for both systems, so
    // the Windows rows can be tested anywhere. Several numbers share one code: 2, 3, 53, 67 and
    // 123 all come out as notThere, and 32 and 33 as inUse.
    const struct {
        FileProblem problem;
        const char* what;
        const char* code;
    } cases[] = {
        {problemOfWindowsError(2), "ERROR_FILE_NOT_FOUND", "notThere"},
        {problemOfWindowsError(3), "ERROR_PATH_NOT_FOUND", "notThere"},
        {problemOfWindowsError(5), "ERROR_ACCESS_DENIED", "accessDenied"},
        {problemOfWindowsError(32), "ERROR_SHARING_VIOLATION", "inUse"},
        {problemOfWindowsError(33), "ERROR_LOCK_VIOLATION", "inUse"},
        {problemOfWindowsError(53), "ERROR_BAD_NETPATH", "notThere"},
        {problemOfWindowsError(67), "ERROR_BAD_NET_NAME", "notThere"},
        {problemOfWindowsError(123), "ERROR_INVALID_NAME", "notThere"},
        {problemOfWindowsError(1117), "ERROR_IO_DEVICE", "unreadable"},
        {problemOfPosixError(EACCES), "EACCES", "accessDenied"},
        {problemOfPosixError(EPERM), "EPERM", "accessDenied"},
        {problemOfPosixError(ENOENT), "ENOENT", "notThere"},
        {problemOfPosixError(EIO), "EIO", "unreadable"},
    };
    for (const auto& c : cases) {
        // A FileBytes with only its problem set stands for a file that failed to open; no file and
        // no folder are needed. Whatever the cause, the exit status is 2, and the cause shows in
        // the code alone.
        const SettingsCheck check = checkSettingsBytes("Kelvanspur_by_MUSKATI.ini", FileBytes{.problem = c.problem});
        EXPECT_EQ(check.exitStatus(), 2) << c.what;
        EXPECT_EQ(nlohmann::json::parse(describeJson(check))["code"], c.code) << c.what;
    }
}

// Every way a player writes a key, and what the checker says to write.
TEST(SettingsChecker, KeyNamesGetTheRightCode) {
    // Each pair is a value as typed after "bHover: " and the code that the fix must name. The
    // values are meant as key names even where the plug-in would read a code from their first
    // letters: "E" reads as 0x0E and "Caps Lock" as 0xCA, and both need the fix.
    const std::pair<const char*, std::int32_t> cases[] = {
        {"Right mouse button", 0x02}, {"Left Shift", 0xA0}, {"Caps Lock", 0x14}, {"Page Up", 0x21},
        {"Numpad 1", 0x61},           {"Print Screen", 0x2C}, {"RMB", 0x02},     {"LMB", 0x01},
        {"MMB", 0x04},                {"Mouse1", 0x01},       {"Mouse2", 0x02},  {"Mouse4", 0x05},
        {"Mouse5", 0x06},             {"MB2", 0x02},          {"XButton1", 0x05}, {"VK_F", 0x46},
        {"VK_LSHIFT", 0xA0},          {"VK_RBUTTON", 0x02},   {"VK_MENU", 0x12}, {"VK_5", 0x35},
        {"KEY_E", 0x45},              {"'E'", 0x45},          {"\"E\"", 0x45},   {"caps-lock", 0x14},
        {"page_up", 0x21},            {"left  shift", 0xA0},  {"numpad-1", 0x61}, {"E", 0x45},
        {"Enter", 0x0D},              {"F", 0x46},
        // The longest name wins; mouse software's names are the side buttons.
        {"Print Scrn", 0x2C}, {"PrtScn", 0x2C}, {"Back", 0x05}, {"Forward", 0x06}, {"Mouse back", 0x05},
        {"Side button", 0x05}, {"Backspace", 0x08}, {"VK_BACK", 0x08},
        // Programming languages' and X11's names.
        {"Numpad Enter", 0x0D}, {"KP_5", 0x65}, {"KP_Enter", 0x0D}, {"Key.E", 0x45}, {"Keys.F", 0x46},
        {"KeyCode.LeftShift", 0xA0},
        // Keyboards' legends in other languages.
        {"Leertaste", 0x20}, {"Eingabe", 0x0D}, {"Entf", 0x2E}, {"Strg", 0x11}, {"Umschalt", 0x10},
        {"Espace", 0x20}, {"Entr\xC3\xA9" "e", 0x0D}, {"Maj", 0x10}, {"Suppr", 0x2E}, {"\xC3\x89" "chap", 0x1B},
        {"Clic droit", 0x02}, {"Espacio", 0x20}, {"Intro", 0x0D}, {"May\xC3\xBA" "s", 0x10},
        {"\xD0\x9F\xD1\x80\xD0\xBE\xD0\xB1\xD0\xB5\xD0\xBB", 0x20},
        // A combination names its last key.
        {"Ctrl+E", 0x45}, {"Shift + F", 0x46}, {"Strg+Leertaste", 0x20}, {"Left Alt+F4", 0x73},
    };
    for (const auto& [written, code] : cases) {
        TempDirectory directory;
        gameFolder();
        write(settingsFileName, std::string("bHover: ") + written + "\r\n");
        const CheckRun run = check({});
        EXPECT_EQ(run.status, 1) << written;
        const std::string fix = "line 1: write bHover: " + describeKeyCode(code);
        EXPECT_NE(lastScreen(run.out).find(fix), std::string::npos) << written << ": no \"" << fix << "\" in\n"
                                                                    << run.out;
    }
}

// Every name the checker prints, and every other name it knows, names one key.
TEST(SettingsChecker, EveryKeyNameRoundTrips) {
    int named = 0;
    // Goes through the codes 1 to 254 and skips those without a name. For the others the printed
    // name must lead back to the same code, in its own letters and in lower case; two keys that
    // share a name would fail, because one name can give only one code.
    for (std::int32_t code = 1; code <= 254; ++code) {
        const std::string_view name = virtualKeyName(code);
        // A digit key's name is a digit, which is a code of its own ("5" is 0x05).
        if (name.empty() || (code >= 0x30 && code <= 0x39)) continue;
        ++named;
        EXPECT_EQ(virtualKeyCodeNamed(name), code) << name;
        EXPECT_EQ(virtualKeyCodeNamed(lowerAscii(name)), code) << name;
    }
    // Without a lower bound the loop would pass if virtualKeyName gave no names at all, since
    // every code would be skipped.
    EXPECT_GT(named, 150);
    // An alias need not be the name that is printed, so only two things are asked: that it leads
    // to a code, and that this code has a name to print in the fix.
    for (const std::string_view alias : virtualKeyAliases()) {
        const auto code = virtualKeyCodeNamed(alias);
        ASSERT_TRUE(code.has_value()) << alias;
        EXPECT_FALSE(virtualKeyName(*code).empty()) << alias;
    }
    // Digits must not count as names. "2" is the code 0x02, the right mouse button, while the key
    // 2 has the code 0x32; taken as a name, a correct line such as "bThrow: 2" would be reported.
    for (const char* digits : {"2", "45", "0x45"}) EXPECT_FALSE(virtualKeyCodeNamed(digits).has_value()) << digits;
}

// Writes a code as the --keys list does, with capital letters and at least two digits: 1 gives
// "0x01" and 160 gives "0xA0". The test below relies on the four characters this makes for a code
// of up to 0xFF.
std::string keyCodeHex(std::int32_t code) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02X", static_cast<unsigned>(code));
    return hex;
}

// Windows' constants, from its own header: each that names a key the
// checker knows reads as that key, none as another, and each key of the
// list that --keys prints is there with its plain name.
TEST(SettingsChecker, ReadsWindowsKeyConstantsAsWindowsDefinesThem) {
    std::ifstream header(WINUSER_HEADER);
    ASSERT_TRUE(header) << "mingw-w64's winuser.h is needed: " << WINUSER_HEADER;
    // Fetched once, before the loop. The constants are checked against this list as well as
    // against the lookup functions, so a wrong name in the printed list is found even if the
    // lookup is right.
    const std::string list = keyCodeList();
    int constants = 0;
    for (std::string line; std::getline(header, line);) {
        // "#define VK_LSHIFT 0xA0"
        std::istringstream words(line);
        std::string define, constant, value;
        // Takes only lines with three words of the form "#define VK_LSHIFT 0xA0". Lines that are
        // too short, define something else or give a value that does not start with "0x" are
        // passed over without counting.
        if (!(words >> define >> constant >> value) || define != "#define" || !constant.starts_with("VK_") ||
            !value.starts_with("0x")) {
            continue;
        }
        ++constants;
        const auto code = static_cast<std::int32_t>(std::stoul(value, nullptr, 16));
        const std::string_view plain = virtualKeyName(code);
        const auto read = virtualKeyCodeNamed(constant);
        // A constant whose code has no name in the checker must not be read as a key: a fix could
        // not say which key it is. Such constants end here, and the checks below hold for codes
        // with a name.
        if (plain.empty()) {
            EXPECT_FALSE(read.has_value()) << constant << " names no key the checker knows, yet reads";
            continue;
        }
        EXPECT_EQ(read, code) << constant;
        EXPECT_EQ(virtualKeyCodeNamed(plain), code) << constant << " named back as " << plain;
        // The trailing blank keeps the code from matching as the start of a longer number. An
        // entry is the four characters of the code, one blank and the name, so the name starts at
        // at + 5. A code that the list leaves out is not an error here; the loop at the end names
        // those that must be in it.
        const std::size_t at = list.find(keyCodeHex(code) + " ");
        if (at != std::string::npos) {
            EXPECT_EQ(list.compare(at + 5, plain.size(), plain), 0) << constant << " in --keys";
        }
    }
    // Shows that the header was really read. A header laid out in another way would match few
    // lines or none, and the loop would then have tested next to nothing.
    EXPECT_GT(constants, 150);
    // Left and right Alt apart, and every media, browser and launch key.
    for (std::int32_t code = 0xA4; code <= 0xB7; ++code) {
        // The twenty codes 0xA4 to 0xB7 must all be in the list with their names, whether or not
        // the header defines them in the form read above. This makes up for the loop, which passes
        // over codes that the list lacks.
        const std::string entry = keyCodeHex(code) + " " + std::string(virtualKeyName(code));
        EXPECT_NE(list.find(entry), std::string::npos) << entry << " in\n" << list;
    }
}

TEST(SettingsChecker, AFolderStandsForTheSettingsFileInIt) {
    TempDirectory directory;
    fs::create_directory("game");
    write("game/ScriptHookV.dll", "");
    write("game/Kelvanspur.asi", "");
    write("game/Kelvanspur_by_MUSKATI.ini", complete);
    // Three spellings of one folder: relative, with a slash at the end, and absolute. For each,
    // the path printed must end in "game/" and the file's name, so the slash that was typed may
    // not be doubled.
    for (const std::string& argument : {std::string("game"), std::string("game/"), (fs::current_path() / "game").string()}) {
        const CheckRun run = check({argument});
        EXPECT_EQ(run.status, 0) << argument << "\n" << run.out;
        EXPECT_NE(run.out.find("game/Kelvanspur_by_MUSKATI.ini\n"), std::string::npos) << argument << "\n" << run.out;
    }
    // From inside the folder "." names it as well. Status 0 shows that the file was found and that
    // the folder still counts as the game folder.
    fs::current_path("game");
    EXPECT_EQ(check({"."}).status, 0);
}

// The answer on the last screen: wrapped between words, never mid-word,
// and what to do in the last 20 rows of an 80 by 25 window.
TEST(SettingsChecker, FitsTheLastScreenOfAConsole) {
    TempDirectory directory;
    gameFolder();
    // Five lines with five kinds of mistake: a letter for a key, a key's name, a missing colon, a
    // decimal comma and a misspelt name. Each brings a fix of its own, so the closing list is long
    // enough to test whether it fits.
    write(settingsFileName, "bHover: E\r\nbThrow: Right mouse button\r\nSpeed_x 20\r\nSpeed_y: 1,5\r\nbHovr: 46\r\n");
    std::ostringstream out, err;
    EXPECT_EQ(runSettingsCheck({}, out, err, 80), 1);
    std::vector<std::string> rows;
    std::istringstream lines(out.str());
    for (std::string row; std::getline(lines, row);) rows.push_back(row);
    const std::string words = out.str();
    for (const std::string& row : rows) {
        // A row must stay below 80 characters, not reach it, as text in the last column can make
        // the console go to a new row by itself and leave a blank or broken one.
        EXPECT_LT(row.size(), 80u) << row;
        // A break falls between words: no row ends inside a word that the next row goes on with.
    }
    // Needed before the subtraction below: the sizes are unsigned, and with fewer than 20 rows the
    // start index would wrap round to a huge number, so that no row would be looked at.
    ASSERT_GE(rows.size(), 20u);
    std::string last20;
    for (std::size_t i = rows.size() - 20; i < rows.size(); ++i) last20 += rows[i] + "\n";
    // Each fix is looked for in one piece in the joined rows, so it must be among the last 20 and
    // may not be broken by the wrapping. The verdict has to be there as well.
    for (const char* fix : {"line 1: write bHover: 0x45 (E)", "line 2: write bThrow: 0x02 (Right mouse button)",
                            "line 3: write \"Speed_x: 20\"", "line 4: write 1.5", "line 5: write bHover",
                            "Not all well"}) {
        EXPECT_NE(last20.find(fix), std::string::npos) << fix << " not in the last 20 rows:\n" << last20;
    }
    // Unwrapped, every word is where it was.
    std::ostringstream unwrapped;
    runSettingsCheck({}, unwrapped, err, 0);
    // Splits at any run of blanks and line ends, so two texts that differ only in breaks and
    // indents give the same list. Comparing the lists shows that wrapping lost no word, cut none
    // and kept their order.
    const auto wordsOf = [](const std::string& text) {
        std::vector<std::string> all;
        std::istringstream stream(text);
        for (std::string word; stream >> word;) all.push_back(word);
        return all;
    };
    EXPECT_EQ(wordsOf(out.str()), wordsOf(unwrapped.str()));
}

// Wrapped to a console of any width, a line of words keeps every word, in
// order, and breaks a row only where the next word would reach the last
// column, which would make the console break the row itself.
RC_GTEST_PROP(SettingsChecker, WrapsBeforeTheLastColumnAndNoSooner, ()) {
    // The upper end is not included, so widths run from 21 to 120. RapidCheck chooses the width
    // and the words and, when a run fails, looks for a smaller case that fails too.
    const int width = *rc::gen::inRange(21, 121);
    auto words = *rc::gen::nonEmpty(rc::gen::container<std::vector<std::string>>(
        rc::gen::nonEmpty(rc::gen::container<std::string>(rc::gen::inRange('a', static_cast<char>('z' + 1))))));
    std::string line;
    for (std::string& word : words) {
        // A word longer than a row would have to be cut, and the words could then not be compared.
        // With 15 characters and the two blanks of a continued row the longest needs 17 columns,
        // which fits the narrowest width, 21.
        word.resize(std::min<std::size_t>(word.size(), 15));  // each fits a row, so no word is cut
        line += (line.empty() ? "" : " ") + word;
    }
    const std::string out = wrapped(line, width);
    RC_ASSERT(out.ends_with('\n'));
    std::vector<std::string> rows;
    std::istringstream split(out);
    for (std::string row; std::getline(split, row);) rows.push_back(row);
    std::vector<std::string> rewrapped;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        RC_ASSERT(rows[i].size() < static_cast<std::size_t>(width));
        // Rows after the first start with two blanks, which mark them as going on with the same
        // line. They count towards the row's length in the check above, so the indent cannot push
        // a row into the last column.
        RC_ASSERT(rows[i].starts_with(i == 0 ? "" : "  "));
        std::istringstream rowWords(rows[i]);
        for (std::string word; rowWords >> word;) rewrapped.push_back(word);
        if (i + 1 < rows.size()) {
            const std::size_t next = rows[i + 1].find_first_not_of(' ');
            // The length of the next row's first word: from the first character after the indent
            // to the next blank, or to the end of the row where it is the only word.
            const std::size_t nextWord = rows[i + 1].find(' ', next) == std::string::npos
                                             ? rows[i + 1].size() - next
                                             : rows[i + 1].find(' ', next) - next;
            // The first word of the next row must not have fitted here. At width 21, after a row
            // of 12 characters a word of 8 gives 12 + 1 + 8 = 21, so the break is right; a word of
            // 7 would give 20 and should have stayed on the row.
            RC_ASSERT(rows[i].size() + 1 + nextWord >= static_cast<std::size_t>(width));
        }
    }
    RC_ASSERT(rewrapped == words);
}

// At every width: a line that ends in the column before the last stays one
// row; one that would reach the last column is broken.
TEST(SettingsChecker, WrapsALineThatWouldReachTheLastColumn) {
    for (int width = 21; width <= 120; ++width) {
        // Three lengths around the limit. At width 21 a line of 19 or 20 characters must stay one
        // row, and one of 21 must become two. The random test above seldom lands on these lengths,
        // so they are tried one by one.
        for (int length = width - 2; length <= width; ++length) {
            std::string line;
            while (static_cast<int>(line.size()) < length) line += line.size() % 5 == 4 ? ' ' : 'x';
            // The line is built as groups of four letters and a blank, so it can end in a blank
            // when its length is a multiple of five. That blank could be dropped in wrapping and
            // the line would no longer have the length under test, so it becomes a letter.
            if (line.back() == ' ') line.back() = 'x';
            const std::string out = wrapped(line, width);
            // Counts line ends, not breaks: the output ends with one, so a line that was not
            // broken gives 1.
            const long rows = std::count(out.begin(), out.end(), '\n');
            EXPECT_EQ(rows, length < width ? 1 : 2) << "width " << width << ", a line of " << length << ":\n" << out;
        }
    }
}

// "What to do" holds 20 fixes and counts the rest, those of lines not
// shown included.
TEST(SettingsChecker, WhatToDoCountsTheFixesItLeavesOut) {
    // 20 failing lines fill the list exactly and need no remark; 21 is the first number that does.
    // The 5000 lines are more than the report shows one by one, and the rest must still be counted
    // over all of them: 5000 - 20 = 4980.
    const struct {
        int failingLines;
        const char* said;  // nullptr: no count
    } cases[] = {{20, nullptr}, {21, "  and 1 more, above\n"}, {25, "  and 5 more, above\n"},
                 {5000, "  and 4980 more, above\n"}};
    for (const auto& c : cases) {
        TempDirectory directory;
        gameFolder();
        std::string text;
        for (int i = 0; i < c.failingLines; ++i) text += "bHover: zz\r\n";
        write(settingsFileName, text);
        const std::string last = lastScreen(check({}).out);
        std::size_t fixes = 0;
        // A fix is a row that starts with two blanks and "line ". The line end in the pattern
        // holds it to the start of a row, and the heading's own line end serves the first fix.
        // Searching on from at + 1 goes to the next row.
        for (std::size_t at = last.find("\n  line "); at != std::string::npos; at = last.find("\n  line ", at + 1)) {
            ++fixes;
        }
        EXPECT_EQ(fixes, std::min<std::size_t>(c.failingLines, 20)) << last;
        if (c.said) {
            EXPECT_NE(last.find(c.said), std::string::npos) << c.failingLines << " lines:\n" << last;
        } else {
            EXPECT_EQ(last.find(" more, above"), std::string::npos) << c.failingLines << " lines:\n" << last;
        }
    }
}

// All 5000 lines fail, yet only 200 are shown, as 5000 - 4800 says, while the counts must still be
// those of the whole file. The bound on rows is loose on purpose in effect: it leaves room for
// more than one row to a line, but not for all the lines.
TEST(SettingsChecker, AHugeFileGivesABoundedReport) {
    TempDirectory directory;
    gameFolder();
    std::string text;
    for (int i = 0; i < 5000; ++i) text += "bHover: zz\r\n";
    write(settingsFileName, text);
    const CheckRun run = check({});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find("... and 4800 more lines"), std::string::npos);
    EXPECT_NE(run.out.find("5000 lines failed, 0 warnings"), std::string::npos);
    EXPECT_LT(std::count(run.out.begin(), run.out.end(), '\n'), 1000);
}

TEST(SettingsChecker, WritesNoRawControlByteAndNoByteOrderMark) {
    TempDirectory directory;
    gameFolder();
    // The file starts with a UTF-8 byte-order mark and ends in a line with ESC [2J, which clears a
    // terminal's screen, and a BEL. Printed raw, the file's own text could wipe the report from
    // the console.
    write(settingsFileName, "\xEF\xBB\xBF" + complete + "bThrow: 0x02 \x1B[2J\a\n");
    const CheckRun run = check({});
    EXPECT_EQ(run.out.find("\xEF\xBB\xBF"), std::string::npos);
    EXPECT_NE(run.out.find("line 1: bHover: 0x45\n"), std::string::npos);
    EXPECT_NE(run.out.find("bThrow: 0x02 \\x1B[2J\\x07"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find('\x1B'), std::string::npos);
}

TEST(SettingsChecker, ShowsWhatIsNotUtf8AsEscapes) {
    // `shown` is what printable must make of `text`. Well-formed UTF-8 passes unchanged; in a
    // malformed sequence every byte is escaped by itself, so \xC0\xAF gives two escapes. Being
    // well formed is not enough, though: U+0085 is valid but a control character, and is escaped
    // too. A line end passes and a TAB does not.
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
        {"tab\tand\nline", "tab\\x09and\nline"},
    };
    for (const Case& c : cases) EXPECT_EQ(printable(c.text), c.shown) << c.shown;
}

TEST(SettingsChecker, JsonIsValidWhateverTheBytes) {
    TempDirectory directory;
    gameFolder();
    // An "ANSI" file: é is one byte, which is no UTF-8.
    write(settingsFileName, "bHover: 0x45 \xE9t\xE9 \xC3\xA9t\xC3\xA9\n" + complete.substr(13));
    // The first line of `complete` has been replaced by one with a note in two encodings. The note
    // follows a value that reads in full, so it draws no warning and the status stays 0.
    const CheckRun run = check({"--json"});
    const nlohmann::json report = nlohmann::json::parse(run.out);
    // JSON text must be valid Unicode, so a byte that is no UTF-8 cannot be passed on. Each lone
    // E9 byte becomes one U+FFFD, while the pairs C3 A9 in the same line are valid and stay é; one
    // bad byte does not make the rest of the line unreadable.
    EXPECT_EQ(report["lines"][0]["text"], "bHover: 0x45 \uFFFDt\uFFFD \u00E9t\u00E9");
    EXPECT_EQ(run.status, 0);
}

TEST(SettingsChecker, CommandLine) {
    // No folder is laid out for these rows: each is expected to end with its answer or with a
    // usage error, without a settings file being needed. A row that does read or write one belongs
    // in a test with a TempDirectory.
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string said;
    };
    const Case cases[] = {
        {{"--help"}, 0, "usage: kelvanspur-settings-check"},
        {{"-h"}, 0, "usage: kelvanspur-settings-check"},
        {{"/?"}, 0, "usage: kelvanspur-settings-check"},
        {{"/help"}, 0, "usage: kelvanspur-settings-check"},
        {{"/h"}, 0, "usage: kelvanspur-settings-check"},
        {{"--version"}, 0, "kelvanspur-settings-check " KELVANSPUR_VERSION "\n"},
        {{"--keys"}, 0, "0x45 E"},
        {{"--bogus"}, usageErrorStatus, "unexpected argument \"--bogus\""},
        {{"one.ini", "two.ini"}, usageErrorStatus, "unexpected argument \"two.ini\""},
        {{""}, usageErrorStatus, "an empty argument names no file"},
        {{"--set", "bHovr=F"}, usageErrorStatus, "\"bHovr\" is not a setting"},
        {{"--set"}, usageErrorStatus, "--set needs SETTING=VALUE"},
        {{"--set=bHover=zz"}, usageErrorStatus, "nothing was written"},
        {{"--json", "--set", "bHover=F"}, usageErrorStatus, "do not go together"},
    };
    for (const Case& c : cases) {
        const CheckRun run = check(c.arguments);
        EXPECT_EQ(run.status, c.status) << c.arguments[0];
        // The row does not say which stream its words belong to, so both are searched as one text.
        // Words that lie across the end of one and the start of the other cannot matter, since
        // each expected text is part of a single message.
        EXPECT_NE((run.out + run.err).find(c.said), std::string::npos) << c.arguments[0] << ":\n" << run.out << run.err;
    }
    const std::string keys = check({"--keys"}).out;
    // A sample of the list in the form that --keys prints: code, blank, name. It takes the ends of
    // ranges, such as 0x30, 0x5A, 0x70 and 0x7B, where a range that stops one short would show.
    for (const char* key : {"0x01 Left mouse button", "0x30 0", "0x5A Z", "0x70 F1", "0x7B F12", "0x10 Shift", "0x11 Ctrl",
                            "0x12 Alt", "0x20 Space", "0x60 Numpad 0"}) {
        EXPECT_NE(keys.find(key), std::string::npos) << key;
    }
}

TEST(SettingsChecker, WaitsForAKeyOnlyInAWindowOfItsOwn) {
    // Of the rows only {1, true} waits. The number is 1 where the checker is alone in its console
    // and 2 where a command prompt shares it; the flag is false where the output goes to a file.
    // Waiting in any other state would hold up a prompt or a script that has nobody to press a
    // key.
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
    // The sample is copied byte for byte, with its own encoding and line ends, so it is tested as
    // players get it. A change to the sample that draws even one warning fails here.
    fs::copy_file(SAMPLE_SETTINGS_FILE, settingsFileName);
    // Asks the check itself and not its report, so the number of warnings can be compared
    // directly, whatever words the report uses for it.
    const SettingsCheck result = checkSettingsFile(settingsFileName);
    EXPECT_EQ(result.exitStatus(), 0);
    EXPECT_EQ(result.warnings(), 0);
}

}  // namespace
