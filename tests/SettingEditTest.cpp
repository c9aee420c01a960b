// --set: the value of the line in force changes and nothing else, in every
// encoding and with every line end; the write never leaves a file half done.

#include <gtest/gtest.h>
#include <rapidcheck.h>
#include <rapidcheck/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "SettingEdit.h"
#include "SettingWrite.h"
#include "SettingsCheck.h"
#include "support/AppliedEdit.h"
#include "support/TempDirectory.h"
#include "support/TestFiles.h"

namespace {

namespace fs = std::filesystem;

// Turns a request such as "bHover=F" into the value the edit takes. A function that returns a
// value cannot use ASSERT, so a request that is refused fails the test through EXPECT and the test
// goes on with an empty SettingValue.
SettingValue valueOf(const std::string& request) {
    std::string why;
    const auto value = settingValueOf(request, why);
    EXPECT_TRUE(value.has_value()) << request << ": " << why;
    return value.value_or(SettingValue{});
}


// Works on text in memory only: withSettingValue finds the place and returns an edit, applyEdit
// carries it out, and the whole text is compared, so a byte changed anywhere else fails the case
// too.
TEST(SettingEdit, ChangesOnlyTheValueOfTheLineInForce) {
    struct Case {
        const char* what;
        std::string before;
        const char* request;
        std::string after;
    };
    // The new value keeps the notation found: 45 becomes 46, 0x45 becomes 0x46 and 0X01 becomes
    // 0X02. An added line takes the file's line end, and CRLF where the file has none to copy.
    // Literals are split after an escape such as \xBF because a hexadecimal escape swallows the
    // hexadecimal digits after it, and the b of bHover is one.
    const Case cases[] = {
        {"the line in force, not an earlier one", "bHover: 45\r\nbHover: 0x45\r\n", "bHover=F", "bHover: 45\r\nbHover: 0x46\r\n"},
        {"a trailing comment kept", "bHover: 0x45 ; E key\n", "bHover=G", "bHover: 0x47 ; E key\n"},
        {"without 0x, as the player writes it", "bHover:45\n", "bHover=0x46", "bHover:46\n"},
        {"0X kept", "bThrow: 0X01\n", "bThrow=RMB", "bThrow: 0X02\n"},
        {"a speed", "Speed_z: 5 (up)\r\n", "Speed_z=7.5", "Speed_z: 7.5 (up)\r\n"},
        {"LF line ends", "bHover: 45\nSpeed_x: 10\n", "Speed_x=2", "bHover: 45\nSpeed_x: 2\n"},
        {"no line: one added with the file's line end", "bHover: 45\r\n", "Speed_y=3", "bHover: 45\r\nSpeed_y: 3\r\n"},
        {"no line, LF", "bHover: 45\n", "bThrow=0x02", "bHover: 45\nbThrow: 0x02\n"},
        {"the last line without a line end", "bHover: 45\r\nSpeed_x: 10", "Speed_x=20", "bHover: 45\r\nSpeed_x: 20"},
        {"added after a last line without a line end", "bHover: 45", "bThrow=2", "bHover: 45\r\nbThrow: 0x02\r\n"},
        {"a line that names two settings", "bHover bThrow: 2D\n", "bHover=46", "bHover bThrow: 46\n"},
        {"a line of two names, setting the one passed over", "bHover bThrow: 2D\n", "bThrow=1",
         "bHover bThrow: 2D\nbThrow: 0x01\n"},
        {"a commented-looking line in force, which would still warn: a line added", "# bHover: 45\n", "bHover=F",
         "# bHover: 45\nbHover: 0x46\n"},
        {"a batch file's comment that fails, its colon first: a line added", ":: Speed_y: 1000\n", "Speed_y=1000",
         ":: Speed_y: 1000\nSpeed_y: 1000\n"},
        {"a line in force without a colon gets one", "bHover 0x45 ; E\n", "bHover=F", "bHover: 0x46 ; E\n"},
        {"a line without a colon, with =", "x\r\nbHover = E\r\n", "bHover=F", "x\r\nbHover: 0x46\r\n"},
        {"a line without a colon, with -", "bHover - E\n", "bHover=F", "bHover: 0x46\n"},
        {"a line whose value fails takes the value", "bHover: Space\n", "bHover=F", "bHover: 0x46\n"},
        {"a key's name of several words", "bThrow: Right mouse button\n", "bThrow=MMB", "bThrow: 0x04\n"},
        {"a failing speed, a comment kept", "Speed_x: abc ; fast\n", "Speed_x=2", "Speed_x: 2 ; fast\n"},
        {"a comma decimal replaced whole", "Speed_x: 1,5\n", "Speed_x=2.5", "Speed_x: 2.5\n"},
        {"after a point too", "Speed_x: 2.5,5\n", "Speed_x=3", "Speed_x: 3\n"},
        // The whole word the value read stands in is replaced, never a piece of it.
        {"a key's name read as a code", "bHover: Enter\n", "bHover=F", "bHover: 0x46\n"},
        {"a code with a suffix", "bHover: 45h ; E\n", "bHover=F", "bHover: 0x46 ; E\n"},
        {"a key's name before a word: the whole value, not read as meant, replaced", "bHover: E key\n", "bHover=F",
         "bHover: 0x46\n"},
        {"a key's name of several words before a word", "bThrow: Tab key\n", "bThrow=F", "bThrow: 0x46\n"},
        {"a value that fails before a code", "bHover: VK 0x46\n", "bHover=F", "bHover: 0x46\n"},
        {"another language's key name, whole", "bThrow: Clic droit ; mine\n", "bThrow=F", "bThrow: 0x46 ; mine\n"},
        {"a comment glued on after a ;", "bHover: 0x45;E\n", "bHover=F", "bHover: 0x46;E\n"},
        {"a speed in hexadecimal", "Speed_x: 0x10\n", "Speed_x=2", "Speed_x: 2\n"},
        {"a speed with grouped digits", "Speed_x: 1.000,5 ; fast\n", "Speed_x=2", "Speed_x: 2 ; fast\n"},
        {"a speed grouped with blanks", "Speed_x: 1 000 000 (far)\n", "Speed_x=2", "Speed_x: 2 (far)\n"},
        {"a speed with a unit", "Speed_x: 10km/h\n", "Speed_x=2", "Speed_x: 2\n"},
        {"a speed in Arabic-Indic digits, grouped", "Speed_y: \xD9\xA1 \xD9\xA0\xD9\xA0\xD9\xA0\n", "Speed_y=100",
         "Speed_y: 100\n"},
        {"a speed grouped with a thin space", "Speed_x: 1\xE2\x80\x89" "000 ; far\n", "Speed_x=2", "Speed_x: 2 ; far\n"},
        {"a speed grouped with a no-break space", "Speed_x: 1\xC2\xA0" "000 ; far\n", "Speed_x=2", "Speed_x: 2 ; far\n"},
        {"a value read from the name: a line added after it", "a\n# old: bHover: 0x47\nb\n", "bHover=F",
         "a\n# old: bHover: 0x47\nbHover: 0x46\nb\n"},
        {"a value two settings read: a line added after it", "bHover Speed_y: 30", "bHover=F",
         "bHover Speed_y: 30\r\nbHover: 0x46"},
        {"a failing line is not the line in force", "bHover: 0x45\nbHover: zz\n", "bHover=F",
         "bHover: 0x46\nbHover: zz\n"},
        {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF" "bHover: 0x45 \xC3\xA9\r\n", "bHover=F",
         "\xEF\xBB\xBF" "bHover: 0x46 \xC3\xA9\r\n"},
        {"UTF-16 little-endian", utf16("bHover: 0x45\r\n", true), "bHover=F", utf16("bHover: 0x46\r\n", true)},
        {"UTF-16 big-endian, a line added", utf16("bHover: 0x45\r\n", false), "Speed_x=2",
         utf16("bHover: 0x45\r\nSpeed_x: 2\r\n", false)},
    };
    for (const Case& c : cases) {
        std::string why;
        const auto edit = withSettingValue(c.before, valueOf(c.request), why);
        // Has to be an ASSERT: the edit is dereferenced just below, and an empty optional must not
        // be.
        ASSERT_TRUE(edit.has_value()) << c.what << ": " << why;
        std::string after = c.before;
        applyEdit(after, *edit);
        EXPECT_EQ(after, c.after) << c.what;
    }
}

// Where a line is added, and the number --set then names.
TEST(SettingEdit, AnAddedLineIsNumberedWhereItLands) {
    // The line expected counts from 1 in the text after the edit. A byte-order mark is no line of
    // its own, so a file of a mark and one line gets its new line as number 2.
    const struct {
        const char* what;
        std::string before;
        std::string after;
        long line;
    } cases[] = {
        {"after a last line without a line end", "bHover: 45\r\nbThrow: 2", "bHover: 45\r\nbThrow: 2\r\nSpeed_y: 3\r\n", 3},
        {"after a byte-order mark and a line", "\xEF\xBB\xBF" "bHover: 45\r\n",
         "\xEF\xBB\xBF" "bHover: 45\r\nSpeed_y: 3\r\n", 2},
        {"after a byte-order mark and a line without its end", "\xEF\xBB\xBF" "bHover: 45",
         "\xEF\xBB\xBF" "bHover: 45\r\nSpeed_y: 3\r\n", 2},
        {"into an empty file", "", "Speed_y: 3\r\n", 1},
    };
    for (const auto& c : cases) {
        std::string why;
        // None of the texts names Speed_y, so there is no line to change and the edit has to add
        // one.
        const auto edit = withSettingValue(c.before, valueOf("Speed_y=3"), why);
        ASSERT_TRUE(edit.has_value()) << c.what << ": " << why;
        std::string after = c.before;
        applyEdit(after, *edit);
        EXPECT_EQ(after, c.after) << c.what;
        EXPECT_EQ(edit->line, c.line) << c.what;
    }
}

// Refusals come from two places: settingValueOf turns down the request before a file is looked at,
// and withSettingValue turns down a file it cannot edit. Both give the reason through why.
TEST(SettingEdit, RefusesWhatDoesNotReadAsMeant) {
    // Here why is only a piece of the message, looked up with find, so the wording around it may
    // change without breaking the test.
    struct Case {
        const char* request;
        const char* why;
    };
    // For the speeds, 2e has an exponent without digits, and 1e39 is well formed but above the
    // largest float, about 3.4e38.
    const Case cases[] = {
        {"bHovr=F", "is not a setting"},           {"bHover", "is not SETTING=VALUE"},
        {"bHover=zz", "neither a key's name"},     {"bHover=0x0B", "no key of a keyboard or mouse sends"},
        {"bHover=45 46", "neither a key's name"}, {"Speed_x=1,5", "is not a number"},
        {"Speed_x=2e", "is not a number"},        {"Speed_x=1e39", "is not a number"},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_FALSE(settingValueOf(c.request, why).has_value()) << c.request;
        EXPECT_NE(why.find(c.why), std::string::npos) << c.request << ": " << why;
    }
    std::string why;
    // The length is given because a string made from the bare literal would end at its first NUL,
    // after the b. The 24 bytes are the 12 characters of "bHover: 45" and its CR LF, two bytes
    // each. The literal is split before the 4 and the 5 since \0 followed by such a digit would
    // read as one octal escape.
    const std::string noMark = std::string("b\0H\0o\0v\0e\0r\0:\0 \0" "4\0" "5\0\r\0\n\0", 24);
    // The request is a good one, so the refusal can only come from the bytes of the file.
    EXPECT_FALSE(withSettingValue(noMark, valueOf("bHover=F"), why).has_value());
    EXPECT_NE(why.find("UTF-16 without a byte-order mark"), std::string::npos) << why;
}


void write(const fs::path& path, const std::string& bytes) { writeFile(path, bytes); }

// gtest makes a new fixture for each test, and the directory member is constructed before SetUp
// runs, so the files below are written once the test's own directory exists. The tests may
// therefore delete, lock or replace them freely.
class SettingWrite : public testing::Test {
protected:
    TempDirectory directory;
    // The comment after the first value and the second setting are there to show that a write
    // keeps what it was not asked to change.
    const std::string original = "bHover: 0x45 ; E\r\nbThrow: 0x01\r\n";
    void SetUp() override {
        // Empty files are enough: the tests below remove one or both to see what their absence
        // changes, in the check of the result and in whether a value may be set at all.
        write("ScriptHookV.dll", "");
        write("Kelvanspur.asi", "");
        write(settingsFileName, original);
    }
    // Runs the write on the fixture's settings file and returns its status: 0 in the tests where
    // the value was set and the check found nothing wrong, 2 where it was refused or undone. The
    // report replaces what out held, so one string can serve several calls. A test passes seams to
    // step in at a given moment; the default ones do the real work.
    int set(const std::vector<std::string>& requests, std::string& out, const SettingWriteSeams& seams = {}) {
        std::vector<SettingValue> values;
        for (const std::string& request : requests) values.push_back(valueOf(request));
        std::ostringstream report;
        const int status = setSettingValues(settingsFileName, values, report, 0, {}, seams);
        out = report.str();
        return status;
    }
};

// The plain path from end to end: the new text under the file's name, the old text byte for byte
// under .bak, the report, and no .new file left over.
TEST_F(SettingWrite, KeepsThePreviousVersionAndChecksTheResult) {
    std::string out;
    EXPECT_EQ(set({"bHover=F"}, out), 0) << out;
    EXPECT_EQ(fileText(settingsFileName), "bHover: 0x46 ; E\r\nbThrow: 0x01\r\n");
    EXPECT_EQ(fileText(std::string(settingsFileName) + ".bak"), original);
    EXPECT_NE(out.find("Set bHover to 0x46 (F) on line 1."), std::string::npos) << out;
    EXPECT_NE(out.find("A running game picks the new values up at its next pass."), std::string::npos);
    EXPECT_NE(out.find("All well"), std::string::npos) << out;
    EXPECT_FALSE(fs::exists(std::string(settingsFileName) + ".new"));
}

TEST_F(SettingWrite, ASaveBetweenTheReadAndTheWriteIsReadAgain) {
    // Counts the calls of the seam, not the saves: only the first call writes.
    int saves = 0;
    SettingWriteSeams seams;
    seams.afterRead = [&] {
        if (saves++ == 0) write(settingsFileName, "bHover: 0x45\r\nSpeed_x: 3\r\n");
    };
    std::string out;
    // The first read is out of date as soon as the seam has saved, so the file is read a second
    // time. The seam then leaves it alone, the write goes through, and the count ends at 2.
    EXPECT_EQ(set({"bHover=F"}, out, seams), 0) << out;
    // The edit was made on the other save: its Speed_x line is there and the comment of the
    // original is gone.
    EXPECT_EQ(fileText(settingsFileName), "bHover: 0x46\r\nSpeed_x: 3\r\n");
    EXPECT_EQ(saves, 2);
}

// The replace is refused at each try here, without touching a file, so the write has to give up,
// report status 2 and clean up its .new file.
TEST_F(SettingWrite, AFailedReplaceLeavesTheFileAsItWas) {
    SettingWriteSeams seams;
    int tries = 0;
    seams.replace = [&](const fs::path&, const fs::path&, const fs::path&) {
        ++tries;
        return std::make_error_code(std::errc::permission_denied);
    };
    std::string out;
    EXPECT_EQ(set({"bHover=F"}, out, seams), 2);
    EXPECT_EQ(fileText(settingsFileName), original);
    EXPECT_NE(out.find("Nothing was written"), std::string::npos) << out;
    EXPECT_FALSE(fs::exists(std::string(settingsFileName) + ".new"));
    EXPECT_GT(tries, 1) << "a refused replace is tried again";
}

// A replace that moves the file to the backup's name and then fails leaves
// no file: the version read goes back before the next try.
TEST_F(SettingWrite, AReplaceThatFailsHalfwayPutsTheFileBackBeforeItTriesAgain) {
    SettingWriteSeams seams;
    int tries = 0;
    bool fileAfterTheFailure = false;
    // The first try does half the work and then reports a failure: the file has moved to the
    // backup's name and nothing stands in its place. Later tries record whether the file is there
    // again before they call the default replace, which does the real work.
    seams.replace = [&](const fs::path& file, const fs::path& replacement, const fs::path& backup) {
        if (++tries == 1) {
            fs::rename(file, backup);
            return std::make_error_code(std::errc::io_error);
        }
        fileAfterTheFailure = fs::exists(file);
        return SettingWriteSeams{}.replace(file, replacement, backup);
    };
    std::string out;
    EXPECT_EQ(set({"bHover=F"}, out, seams), 0) << out;
    EXPECT_TRUE(fileAfterTheFailure);
    EXPECT_EQ(fileText(settingsFileName), "bHover: 0x46 ; E\r\nbThrow: 0x01\r\n");
    // The file was put back before the second try, so the backup that try makes is once more the
    // version read at the start.
    EXPECT_EQ(fileText(std::string(settingsFileName) + ".bak"), original);
}

// What the report says of the file is what is on disk, when the file
// written does not read as meant (an edit that also changes another
// setting), and when putting the previous one back fails too.
TEST_F(SettingWrite, AResultThatDoesNotReadAsMeantIsUndoneAndSaysWhereThingsStand) {
    const std::string backup = std::string(settingsFileName) + ".bak", fresh = std::string(settingsFileName) + ".new";
    // The key asked for is right, 0x46, but bThrow has gone from 0x01 to 0x02. Reading the result
    // back must catch this, although the setting that was asked for reads as meant.
    const std::string wrong = "bHover: 0x46 ; E\r\nbThrow: 0x02\r\n";
    SettingWriteSeams seams;
    // Stands in for the real edit and swaps the whole file for the wrong text: it removes all its
    // bytes from the first one on.
    seams.edit = [&](std::string_view file, const SettingValue&, std::string&) {
        return std::optional<SettingEdit>(SettingEdit{.at = 0, .removed = file.size(), .inserted = wrong, .line = 1});
    };
    std::string out;
    EXPECT_EQ(set({"bHover=F"}, out, seams), 2);
    // The wrong text did reach the disk, and the undo has replaced it with the previous version.
    // The second run below therefore starts from the original again.
    EXPECT_EQ(fileText(settingsFileName), original);
    EXPECT_NE(out.find("did not read as meant, so the previous version is back in its place"), std::string::npos)
        << out;

    // Runs once the new file is in place and before it is read back. A folder now holds the .new
    // name that putting the previous version back needs.
    seams.beforeReadBack = [&] { fs::create_directory(fresh); };  // the previous version cannot be written beside it
    EXPECT_EQ(set({"bHover=F"}, out, seams), 2);
    // The undo has failed, so the wrong text stays under the file's name and the backup is the one
    // good copy. The report has to name that backup, as the player must restore it by hand.
    EXPECT_EQ(fileText(settingsFileName), wrong);
    EXPECT_EQ(fileText(backup), original);
    EXPECT_NE(out.find("could not be put back: it is kept as Kelvanspur_by_MUSKATI.ini.bak"), std::string::npos)
        << out;
}

// A save by another program right after the write stands, and nothing is said set.
TEST_F(SettingWrite, ASaveRightAfterTheWriteStands) {
    SettingWriteSeams seams;
    // When the result is read back, the file holds neither the text written nor the previous
    // version. It belongs to someone else by then, so it must be neither undone nor reported as
    // set.
    seams.beforeReadBack = [] { write(settingsFileName, "bHover: 0x47\r\n"); };
    std::string out;
    EXPECT_EQ(set({"bHover=F"}, out, seams), 2);
    EXPECT_EQ(fileText(settingsFileName), "bHover: 0x47\r\n");
    EXPECT_NE(out.find("Nothing was set: another program changed"), std::string::npos) << out;
    EXPECT_EQ(out.find("Set bHover"), std::string::npos) << out;
}

TEST_F(SettingWrite, SetsAgainAndAgainInOneFolderEachTimeKeepingTheVersionBefore) {
    const std::string backup = std::string(settingsFileName) + ".bak";
    // Each text is the one before it with a single change. The fourth step adds the Speed_x line
    // and the fifth finds that line and changes its value in place, from 2.5 to 3, instead of
    // adding another.
    const std::pair<const char*, std::string> steps[] = {
        {"bHover=F", "bHover: 0x46 ; E\r\nbThrow: 0x01\r\n"},
        {"bThrow=G", "bHover: 0x46 ; E\r\nbThrow: 0x47\r\n"},
        {"bHover=0x35", "bHover: 0x35 ; E\r\nbThrow: 0x47\r\n"},
        {"Speed_x=2.5", "bHover: 0x35 ; E\r\nbThrow: 0x47\r\nSpeed_x: 2.5\r\n"},
        {"Speed_x=3", "bHover: 0x35 ; E\r\nbThrow: 0x47\r\nSpeed_x: 3\r\n"},
    };
    std::string previous = original;
    for (const auto& [request, expected] : steps) {
        std::string out;
        EXPECT_EQ(set({request}, out), 0) << request << ": " << out;
        EXPECT_EQ(fileText(settingsFileName), expected) << request;
        // The backup goes back one write only: after the third step it holds the text of the
        // second, not the original. Each write has to be able to replace the backup the last one
        // left.
        EXPECT_EQ(fileText(backup), previous) << request;
        previous = expected;
    }
}

// Another program's save that lands between the last look and the replace
// is put back, and nothing is said to be set.
TEST_F(SettingWrite, AnotherProgramsSaveIsNeverLost) {
    // Its save between the last look and the replace goes back; a second
    // save of its, right after the replace, is its last and stands.
    // The backup an earlier write kept stays the version before the last write.
    const std::string theirs = "bHover: 0x48\r\n", theirsAgain = "bHover: 0x49\r\n", earlier = "bHover: 0x47\r\n";
    const std::string backup = std::string(settingsFileName) + ".bak";
    for (const bool savesAgain : {false, true}) {
        // Both files are set up anew in each round, since the round before leaves them changed.
        write(settingsFileName, original);
        write(backup, earlier);
        SettingWriteSeams seams;
        // Saves their text after the last look at the file, then lets the real replace run. That
        // replace moves their save to the backup and reports success, so only a look at what was
        // moved can show that it was not the version read.
        seams.replace = [&](const fs::path& file, const fs::path& replacement, const fs::path& backup) {
            write(file, theirs);
            const std::error_code replaced = SettingWriteSeams{}.replace(file, replacement, backup);
            if (savesAgain) write(file, theirsAgain);
            return replaced;
        };
        std::string out;
        EXPECT_EQ(set({"bHover=F"}, out, seams), 2);
        // One save: their text is back under the file's name. Two saves: the second one stands,
        // and the first, which the replace moved aside, stays in the backup.
        EXPECT_EQ(fileText(settingsFileName), savesAgain ? theirsAgain : theirs);
        EXPECT_NE(out.find("Nothing was set: another program saved"), std::string::npos) << out;
        EXPECT_EQ(out.find("changed it again since") != std::string::npos, savesAgain) << out;
        EXPECT_EQ(out.find("Set bHover"), std::string::npos) << out;
        // Put back, their save was never replaced; saved again, the one replaced is the backup.
        EXPECT_EQ(fileText(backup), savesAgain ? theirs : earlier) << out;
        // Neither round may leave a .bak.old file behind.
        EXPECT_FALSE(fs::exists(backup + ".old"));
    }
}

// An editor that saves by deleting the file and making it anew: a file
// missing at the first look is made from the sample only when it stays
// missing all through a pause; one made meanwhile, or while the sample is
// written, is the one set, never taken over.
TEST_F(SettingWrite, AFileMissingForAMomentIsTheEditorsToMake) {
    const std::string editors = "bHover: 0x48\r\nSpeed_x: 3\r\n";
    const std::string backup = std::string(settingsFileName) + ".bak";
    // The editor makes the file either during the pause, at the fifth look, or only after the
    // pause has run out, while the sample is being made.
    for (const bool whileMade : {false, true}) {
        // The round before leaves a file and a backup, and this one must start with the file
        // missing.
        fs::remove(settingsFileName);
        fs::remove(backup);
        SettingWriteSeams seams;
        int looks = 0;
        seams.whileMissing = [&] {
            // Made at the fifth look again, or after the last one.
            if (++looks == 5 && !whileMade) write(settingsFileName, editors);
        };
        // The pause is over and the file still missing, so the sample would be used now; the
        // editor gets in first. The test for the file keeps this from writing over it at a later
        // read.
        seams.afterRead = [&] {
            if (whileMade && !fs::exists(settingsFileName)) write(settingsFileName, editors);
        };
        std::string out;
        EXPECT_EQ(set({"bHover=F"}, out, seams), 0) << out;
        // The pause ends as soon as the file appears, here after 5 looks. If it does not appear,
        // the looks run to the full number that fit in the pause.
        EXPECT_EQ(looks, whileMade ? missingFilePause / missingFileLook : 5);
        // The Speed_x: 3 line shows that the value was set in the editor's file, in both rounds,
        // and the backup below shows that this file was the version replaced.
        EXPECT_EQ(fileText(settingsFileName), "bHover: 0x46\r\nSpeed_x: 3\r\n") << out;
        EXPECT_EQ(fileText(backup), editors);
        EXPECT_EQ(out.find("made from the sample"), std::string::npos) << out;
    }
}

TEST_F(SettingWrite, SaysWhyALineWasAddedAfterTheLineInForce) {
    const struct {
        std::string before, after, said;
    } cases[] = {
        {"bThrow: 0x01\r\n# old: bHover: 0x47\r\n", "bThrow: 0x01\r\n# old: bHover: 0x47\r\nbHover: 0x46\r\n",
         "Set bHover to 0x46 (F) on line 3, a line added: line 2 looks commented out but is in force, so a line was "
         "added after it."},
        // One whose value fails is not in force.
        {":: bHover: 47\r\n", ":: bHover: 47\r\nbHover: 0x46\r\n",
         "Set bHover to 0x46 (F) on line 2, a line added: line 1 looks commented out, so a line was added after it."},
        // The value set in place would leave the line's warning standing.
        {"bHover: 0x45 bThrow: 0x02\r\n", "bHover: 0x45 bThrow: 0x02\r\nbHover: 0x46\r\n",
         "Set bHover to 0x46 (F) on line 2, a line added: line 1 would still draw a warning with the value in it "
         "(bThrow after the value of bHover is passed over"},
    };
    for (const auto& c : cases) {
        write(settingsFileName, c.before);
        std::string out;
        set({"bHover=F"}, out);
        EXPECT_EQ(fileText(settingsFileName), c.after);
        EXPECT_NE(out.find(c.said), std::string::npos) << out;
    }
}

TEST_F(SettingWrite, RefusesAFileItMustNotTouch) {
    std::string out;
    // All three write permissions go, because Windows has a single read-only mark for a file and
    // one permission left would keep it writable.
    fs::permissions(settingsFileName, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    EXPECT_EQ(set({"bHover=F"}, out), 2);
    EXPECT_NE(out.find("is read-only"), std::string::npos) << out;
    // Made writable again before it is removed, so that the second refusal can only be about the
    // folder that takes its name.
    fs::permissions(settingsFileName, fs::perms::owner_write, fs::perm_options::add);
    fs::remove(settingsFileName);
    fs::create_directory(settingsFileName);
    EXPECT_EQ(set({"bHover=F"}, out), 2);
    EXPECT_NE(out.find("it is a folder"), std::string::npos) << out;
    // Holds for both refusals: neither got as far as keeping a backup.
    EXPECT_FALSE(fs::exists(std::string(settingsFileName) + ".bak"));
}

TEST_F(SettingWrite, AMissingFileIsMadeFromTheSample) {
    fs::remove(settingsFileName);
    std::string out;
    EXPECT_EQ(set({"bHover=F"}, out), 0) << out;
    EXPECT_NE(out.find("made from the sample"), std::string::npos) << out;
    std::string expected;
    // A file made from the sample gets CRLF line ends. The loop puts a CR before each LF, so it
    // counts on a sample with bare LF ends; one with CRLF would come out with two CRs.
    for (const char c : fileText(SAMPLE_SETTINGS_FILE)) expected += c == '\n' ? std::string("\r\n") : std::string(1, c);
    const std::size_t at = expected.find("bHover: 0x45");
    // Without this a sample that lacks the text would make replace throw, as npos is past the end
    // of the string.
    ASSERT_NE(at, std::string::npos);
    // The 12 characters replaced are "bHover: 0x45". The rest of the sample, its notes included,
    // has to come through unchanged.
    expected.replace(at, 12, "bHover: 0x46");
    EXPECT_EQ(fileText(settingsFileName), expected);
}

TEST_F(SettingWrite, SetsAValueInAFileOfManyChunks) {
    std::string before;
    // Adds notes until the text has at least 200 * 1024 bytes, 204800, so that the one setting
    // stands far behind the start of the file.
    for (int line = 0; before.size() < 200 * 1024; ++line) before += "; a note of the player's, line " + std::to_string(line) + "\r\n";
    const auto notes = static_cast<long>(std::count(before.begin(), before.end(), '\n'));
    before += "bHover: 0x45\r\n";
    write(settingsFileName, before);
    std::string out;
    EXPECT_EQ(set({"bHover=F"}, out), 0) << out;
    std::string expected = before;
    // The file ends in 45, CR and LF, so the two digits start four bytes before the end.
    expected.replace(expected.size() - 4, 2, "46");
    EXPECT_EQ(fileText(settingsFileName), expected);
    EXPECT_EQ(fileText(std::string(settingsFileName) + ".bak"), before);
    // Each note ends in one LF, so their count is the number of lines before the setting, and the
    // setting is on the next one.
    EXPECT_NE(out.find("Set bHover to 0x46 (F) on line " + std::to_string(notes + 1) + "."), std::string::npos) << out;
}

TEST_F(SettingWrite, RefusesAFileWithNulBytesAndLeavesIt) {
    // The NULs come from a count and a character, as a plain literal would end at the first of
    // them.
    const std::string withNul = original + std::string(2, '\0');
    write(settingsFileName, withNul);
    std::string out;
    EXPECT_EQ(set({"bHover=F"}, out), 2) << out;
    EXPECT_NE(out.find("holds NUL bytes"), std::string::npos) << out;
    EXPECT_EQ(fileText(settingsFileName), withNul);
    EXPECT_FALSE(fs::exists(std::string(settingsFileName) + ".bak"));
}

// Either of the host and the plug-in makes the folder a game folder: the
// value is set, and the check of the result names the one missing.
TEST_F(SettingWrite, WritesInAFolderWithOnlyTheHostOrOnlyThePlugin) {
    for (const char* missing : {"ScriptHookV.dll", "Kelvanspur.asi"}) {
        // Both files are written again because the round before removed one of them.
        write("ScriptHookV.dll", "");
        write("Kelvanspur.asi", "");
        write(settingsFileName, original);
        fs::remove(missing);
        std::ostringstream out, err;
        // Status 1 and not 2: the value was set, but the check of the result has something to
        // report. The run goes through the command line, as a player would start it.
        EXPECT_EQ(runSettingsCheck({"--set", "bHover=F"}, out, err), 1) << missing << " missing: " << out.str();
        EXPECT_NE(out.str().find("Set bHover to 0x46 (F) on line 1."), std::string::npos) << out.str();
        EXPECT_NE(out.str().find(std::string("this folder has no ") + missing), std::string::npos) << out.str();
        EXPECT_EQ(fileText(settingsFileName), "bHover: 0x46 ; E\r\nbThrow: 0x01\r\n") << missing << " missing";
    }
}

// Which of two values for one setting was meant cannot be told: the
// command line is refused before the file is read, so none is made either.
TEST_F(SettingWrite, OneSettingGivenTwiceIsRefusedBeforeTheFileIsRead) {
    // With the file gone, finding none afterwards shows that the refusal came before the point
    // where a missing file is made from the sample.
    fs::remove(settingsFileName);
    // The second command line mixes both ways to write the option and has another setting in
    // between. Its two values for bHover, F and 0x46, are the same key, and it is refused all the
    // same: the setting is compared, not the value.
    for (const std::vector<std::string>& twice :
         {std::vector<std::string>{"--set", "Speed_y=1", "--set", "Speed_y=2"},
          std::vector<std::string>{"--set=bHover=F", "--set", "bThrow=RMB", "--set", "bHover=0x46"}}) {
        std::ostringstream out, err;
        EXPECT_EQ(runSettingsCheck(twice, out, err), usageErrorStatus) << err.str();
        EXPECT_NE(err.str().find("is given twice"), std::string::npos) << err.str();
        EXPECT_NE(err.str().find("nothing was written"), std::string::npos) << err.str();
        EXPECT_FALSE(fs::exists(settingsFileName)) << twice[1];
    }
}

// The place of the previous version taken by a folder: refused, naming it,
// with the file as it was.
TEST_F(SettingWrite, RefusesWhereTheBackupCannotBeKeptAndNamesIt) {
    // A file cannot replace a folder of that name, so the previous version would have no place to
    // go. The write must find this out before it changes the settings file.
    fs::create_directory(settingsFileName + std::string(".bak"));
    std::string out;
    EXPECT_EQ(set({"bHover=F"}, out), 2);
    EXPECT_NE(out.find("Nothing was written: " + std::string(settingsFileName) + ".bak, where the previous version is "
                       "kept, is a folder"),
              std::string::npos)
        << out;
    EXPECT_EQ(fileText(settingsFileName), original);
    EXPECT_TRUE(fs::is_directory(settingsFileName + std::string(".bak")));
}

// From the folder the zip was unpacked in, --set makes no file that the
// plug-in would never read; --force or a file named writes all the same.
TEST_F(SettingWrite, RefusesOutsideTheGameFolderUnlessTold) {
    // With both files gone nothing marks this as the game folder, and with the settings file gone
    // a wrong write would show as a new file.
    fs::remove("ScriptHookV.dll");
    fs::remove("Kelvanspur.asi");
    fs::remove(settingsFileName);
    std::ostringstream out, err;
    EXPECT_EQ(runSettingsCheck({"--set", "bHover=F"}, out, err), 2);
    EXPECT_NE(out.str().find("Nothing was written:"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("this is not the game folder"), std::string::npos) << out.str();
    EXPECT_FALSE(fs::exists(settingsFileName));
    for (const std::vector<std::string>& told : {std::vector<std::string>{"--set", "bHover=F", "--force"},
                                                 std::vector<std::string>{"--set", "bHover=G", "."}}) {
        std::ostringstream written;
        // Only status 2 would mean a refusal. Status 0 is not asked for, since the check of the
        // result may still report what this folder lacks.
        EXPECT_NE(runSettingsCheck(told, written, err), 2) << told.back() << ": " << written.str();
        EXPECT_TRUE(fs::exists(settingsFileName)) << told.back();
    }
}

// Lines as players write a value: the notations of keys and speeds, what
// they glue to them, and what follows; --set over such a line changes that
// one line (or adds one after it), the plug-in then reads the value set,
// the check finds nothing to say of the line set, and no piece of the old
// word is left beside the new value.
const std::vector<std::string> keyWords = {"0x45", "45", "0X2D", "45h", "$45", "&H45", "E", "Enter", "F5",
                                           "'E'", "0x45;E", "Right mouse button", "LMB", "4 5", "0x"};
// Speeds that read as they stand, such as 2.5 and 1e2, are mixed with a comma decimal, grouped
// digits, a unit and a plain word, so the edit has to find the end of the old value without
// relying on it to be a number.
const std::vector<std::string> speedWords = {"10", "1,5", "1.000,5", "0x10", "1 000", "10km/h", "-2", "2.5",
                                             "+3", "1e2", "2.", ".5", "abc"};
// The last two have no colon. The edit then has to put one in, as "bHover = E" becomes "bHover:
// 0x46".
const std::vector<std::string> separators = {": ", ":", " : ", ":\t", " = ", " "};
const std::vector<std::string> tails = {"", " ; comment", " (fast)", "   # note", ";E key"};
// Two of these are settings themselves. When one of them names the setting under test, before or
// after the line built for it, either may turn out to be the line in force, and the property must
// hold for both.
const std::vector<std::string> otherLines = {"My keys", "bThrow: 0x01", "Speed_y: 10", "", "; settings"};

// Starts from the shipped values, so a setting the text does not give keeps its shipped value and
// two readings can be compared field by field.
Settings readingOfText(std::string_view text) {
    Settings settings = shippedSettings();
    readSettingsText(text, settings);
    return settings;
}

// Splits at LF only: a line that ended in CRLF keeps its CR, so a changed line end shows up as a
// changed line. A text that ends in LF gives no empty line after it.
std::vector<std::string> linesOfText(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream split(text);
    for (std::string line; std::getline(split, line);) lines.push_back(line);
    return lines;
}

// Builds a file around one line that sets a random setting, sets a new value, and then checks
// three things: what the plug-in reads, which lines changed, and how the line that was set looks.
RC_GTEST_PROP(SettingEdit, ReplacesTheWholeWordAndLeavesTheLineSetWithoutFinding, ()) {
    const SettingDescription& setting = settingsTable[*rc::gen::inRange<std::size_t>(0, settingCount)];
    const bool key = setting.kind == SettingKind::keyCode;
    const std::string word = *rc::gen::elementOf(key ? keyWords : speedWords);
    const std::string line =
        std::string(setting.name) + *rc::gen::elementOf(separators) + word + *rc::gen::elementOf(tails);
    const std::string lineEnd = *rc::gen::element<std::string>("\r\n", "\n");
    std::string before;
    for (const std::string& other : *rc::gen::container<std::vector<std::string>>(rc::gen::elementOf(otherLines))) {
        before += other + lineEnd;
    }
    before += line + lineEnd;
    for (const std::string& other : *rc::gen::container<std::vector<std::string>>(rc::gen::elementOf(otherLines))) {
        before += other + lineEnd;
    }
    // Only the field that goes with the setting's kind is filled in; the other keeps its default.
    SettingValue value{.setting = &setting};
    if (key) {
        value.keyCode = *rc::gen::element<std::int32_t>(0x01, 0x02, 0x46, 0x5A, 0x70, 0xA0);
    } else {
        // These numbers have an exact float form, so the value read back from the text can be
        // compared with == further down.
        value.speed = *rc::gen::element<float>(2.5f, 3, -1, 0, 100);
    }
    const auto [edit, after] = appliedEdit(before, value);

    const Settings read = readingOfText(after), old = readingOfText(before);
    for (const SettingDescription& each : settingsTable) {
        // Compares addresses, which works because setting refers to an entry of settingsTable
        // itself; a copy of the entry would match none of them.
        const bool set = &each == &setting;
        // The setting that was set must read as the new value, and the others as they read before
        // the edit, even where their old line was a faulty one.
        const bool asMeant = each.kind == SettingKind::keyCode
                                 ? read.*each.keyCode == (set ? value.keyCode : old.*each.keyCode)
                                 : read.*each.speed == (set ? value.speed : old.*each.speed);
        RC_ASSERT(asMeant);
    }
    const std::vector<std::string> was = linesOfText(before), now = linesOfText(after);
    RC_ASSERT(now.size() == was.size() + (edit.appended ? 1 : 0));
    // The edit counts lines from 1, the vectors from 0.
    const std::size_t changed = static_cast<std::size_t>(edit.line - 1);
    // Walks the new lines with i and the old ones with j, leaving out the line that was set. With
    // a line replaced at index 2, now[3] is held against was[3], as j steps over the old line.
    // With one added at index 2, now[3] is held against was[2], as there is no old line to step
    // over.
    for (std::size_t i = 0, j = 0; i < now.size(); ++i) {
        if (i == changed) continue;
        if (!edit.appended && j == changed) ++j;
        RC_ASSERT(now[i] == was[j]);
        ++j;
    }
    std::string setLine = now[changed];
    // The line is judged without its line end, so the CR that the split left on it goes first.
    if (setLine.ends_with('\r')) setLine.pop_back();
    Settings upTo = shippedSettings();
    // Brings the settings to where a reader stands just before the line that was set. The old
    // lines serve for this, since the loop above has shown that those before it are unchanged.
    for (std::size_t i = 0; i < changed; ++i) (void)applySettingsLine(was[i], upTo);
    // This also puts the line's value into upTo, so findLine below sees the settings as they are
    // after the line.
    const SettingsLineReading reading = applySettingsLine(setLine, upTo);
    const LineFinding finding = findLine(edit.line, setLine, reading, upTo);
    RC_ASSERT(finding.warnings.empty());
    RC_ASSERT(!finding.failed());
    // The value stands alone: a blank, a ";" or the line's end after it.
    const std::string written = valueText(value);
    // A key may have been written without its 0x, to match the old value, so only the digits are
    // searched for: 46 for 0x46. A speed is searched for whole.
    const std::size_t at = setLine.find(written.substr(key && written.size() > 2 ? 2 : 0));
    RC_ASSERT(at != std::string::npos);
    const std::size_t end = setLine.find_first_of(" \t;", at);
    const std::string standing = setLine.substr(at, end == std::string::npos ? std::string::npos : end - at);
    // A piece of the old word left behind would show here: with 45h turned into 46h, standing
    // would be 46h, which 0x46 does not end with.
    RC_ASSERT(written.ends_with(standing));
}

}  // namespace
