// The frame loop opens its settings file only when the file may have
// changed, yet every pass still ends up with what the file holds.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <vector>

#include "host/FrameLoop.h"
#include "support/FakeHost.h"
#include "support/TempDirectory.h"
#include "support/TestFiles.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Last written an hour ago, as a file that has stood in the game folder; an
// edit now then surely changes its last-write time, whose tick may be coarse.
void ageSettingsFile() { fs::last_write_time(settingsFileName, fs::file_time_type::clock::now() - 1h); }

class SettingsFileCheck : public testing::Test {
protected:
    TempDirectory directory;
    FrameLoopState state;

    void SetUp() override { resetFakeHost(); }
    FakeFiles& files() { return fakeHost().files; }

    // Runs passes until the hover key is `key`; how many it took, or 0.
    int passesUntilHoverKey(std::int32_t key, int most) {
        for (int pass = 1; pass <= most; ++pass) {
            runPass(state);
            if (state.settings.hoverKey == key) return pass;
        }
        return 0;
    }
};

TEST_F(SettingsFileCheck, EveryKindOfChangeIsAppliedByTheRightPass) {
    struct Case {
        const char* change;
        std::function<void()> make;
        std::int32_t hoverKey;  // in force afterwards
        int appliedBy;          // the pass that must have applied it, at the latest
    };
    const Case cases[] = {
        {"an edit in place", [] { writeSettingsFile("bHover: 0x42\n"); }, 0x42, 1},
        {"a rename over the file, as editors save",
         [] {
             std::ofstream("saved.tmp", std::ios::binary) << "bHover: 0x43\n";
             fs::rename("saved.tmp", settingsFileName);
         },
         0x43, 1},
        {"a delete keeps the values", removeSettingsFile, 0x41, 1},
        {"a delete, then the file again",
         [] {
             removeSettingsFile();
             writeSettingsFile("bHover: 0x46\n");
         },
         0x46, 1},
        {"a new working directory",
         [] {
             fs::create_directory("elsewhere");
             std::ofstream("elsewhere/Kelvanspur_by_MUSKATI.ini", std::ios::binary) << "bHover: 0x44\n";
             fs::current_path("elsewhere");
         },
         0x44, 1},
        {"a copy that keeps the size and sets the time back",
         [] {
             const auto old = fs::last_write_time(settingsFileName);
             writeSettingsFile("bHover: 0x45\n");
             fs::last_write_time(settingsFileName, old);
         },
         0x45, settingsReadAtLeastEvery},
    };
    for (const Case& c : cases) {
        fs::current_path(directory.path);
        writeSettingsFile("bHover: 0x41\n");
        ageSettingsFile();
        state = {};
        runPass(state);
        runPass(state);
        ASSERT_EQ(state.settings.hoverKey, 0x41) << c.change;
        c.make();
        const int pass = passesUntilHoverKey(c.hoverKey, c.appliedBy);
        EXPECT_GE(pass, 1) << c.change << ": not applied within " << c.appliedBy << " passes";
        for (int more = 0; more < 3 * settingsReadAtLeastEvery; ++more) runPass(state);
        EXPECT_EQ(state.settings.hoverKey, c.hoverKey) << c.change << ": not kept";
        removeSettingsFile();
    }
}

TEST_F(SettingsFileCheck, AnUnchangedFileIsOpenedOnceInThirtyPasses) {
    writeSettingsFile("bHover: 0x41\nSpeed_x: 3\n");
    for (int pass = 0; pass < 3 * settingsReadAtLeastEvery; ++pass) runPass(state);
    EXPECT_EQ(files().opens, 3);
    EXPECT_EQ(files().stampQueries, 3 * settingsReadAtLeastEvery);
    EXPECT_EQ(state.settings.speedX, 3.0f);
    EXPECT_TRUE(state.settings.hoverKeyText.empty()) << "the text fields still last one pass";
}

TEST_F(SettingsFileCheck, AMissingFileCostsOneAttributeQueryAndKeepsTheValues) {
    writeSettingsFile("bHover: 0x41\n");
    runPass(state);
    removeSettingsFile();
    const FakeFiles before = files();
    for (int pass = 0; pass < 10; ++pass) runPass(state);
    EXPECT_EQ(files().opens, before.opens);
    EXPECT_EQ(files().stampQueries, before.stampQueries + 10);
    EXPECT_EQ(state.settings.hoverKey, 0x41);
}

TEST_F(SettingsFileCheck, AReadThatFailsPartWayIsDoneAgainByTheNextPass) {
    writeSettingsFile("bHover: 0x41\n");
    ageSettingsFile();
    runPass(state);
    // The second 64 KiB read fails: what the first one held is applied, the rest waits.
    writeSettingsFile("bHover: 0x42\n" + std::string(100'000, 'x') + "\nbThrow: 0x03\n");
    files().failRead = 2;
    runPass(state);
    EXPECT_EQ(state.settings.hoverKey, 0x42);
    EXPECT_EQ(state.settings.throwKey, 0x01);
    const int opens = files().opens;
    runPass(state);
    EXPECT_EQ(files().opens, opens + 1);
    EXPECT_EQ(state.settings.throwKey, 0x03);
}

// One state of the file, which the next pass finds.
struct FileState {
    enum Kind { write, unchanged, removed, folder, held } kind = write;
    std::string bytes;
};
FileState saved(std::string bytes) { return {FileState::write, std::move(bytes)}; }
const FileState unchanged{FileState::unchanged};
const FileState removed{FileState::removed};
const FileState folder{FileState::folder};
// An editor holds the file open without sharing it: it is there, with a
// new stamp, but cannot be opened.
const FileState held{FileState::held};

void make(const FileState& file) {
    fakeHost().files.openFails = file.kind == FileState::held;
    switch (file.kind) {
    case FileState::write:
        fs::remove_all(settingsFileName);
        writeSettingsFile(file.bytes);
        break;
    case FileState::unchanged: break;
    case FileState::held: fs::last_write_time(settingsFileName, fs::last_write_time(settingsFileName) + 1s); break;
    case FileState::removed: fs::remove_all(settingsFileName); break;
    case FileState::folder:
        fs::remove_all(settingsFileName);
        fs::create_directory(settingsFileName);
        break;
    }
}

// An editor that saves in place truncates the file and writes it from the
// start, so a pass may read it half-written: then what the pass read is
// the beginning of the next version. Only past such a read does a setting
// that the finished file does not set go back to its value from before the
// save; otherwise it keeps the value it has. Each case starts with version
// A read, and each state below is what the file holds at one pass.
TEST_F(SettingsFileCheck, AValueGoesBackOnlyPastAVersionThatBeganTheNext) {
    const std::string a = "bHover: 51\nbThrow: 52\nSpeed_x: 0.25\n";
    struct Case {
        const char* files;
        std::vector<FileState> states;
        std::int32_t hoverKey, throwKey;
        float speedX;
    };
    const Case cases[] = {
        // A complete save replaced: whatever the next one lacks or fails keeps its value.
        {"a save that lacks a setting", {saved("bHover: 45\n")}, 0x45, 0x52, 0.25f},
        {"a save whose value fails", {saved("bHover: 45\nbThrow: zz\nSpeed_x: 2e\n")}, 0x45, 0x52, 0.25f},
        {"a save that is not text", {saved(utf16("bHover: 45\nbThrow: 7\n", true, false))}, 0x51, 0x52, 0.25f},
        {"the file deleted", {removed}, 0x51, 0x52, 0.25f},
        {"a save that lacks a setting, then an equal copy", {saved("bHover: 45\n"), saved("bHover: 45\n")},
         0x45, 0x52, 0.25f},
        {"a folder in the file's place", {folder}, 0x51, 0x52, 0.25f},
        {"a half-written save then a complete one that is not its end",
         {saved("bThrow: 8"), saved("bHover: 45\nbThrow: 80000000\n")}, 0x45, 0x08, 0.25f},
        // Read half-written: what the finished file does not set goes back.
        {"half-written, then the finished value fails",
         {saved("bHover: 45\nbThrow: 8"), saved("bHover: 45\nbThrow: 80000000\nSpeed_x: 1e39\n")}, 0x45, 0x52,
         0.25f},
        {"half-written, then the finished value reads", {saved("bThrow: 8"), saved("bThrow: 800\n")}, 0x51, 0x800,
         0.25f},
        {"half-written, then finished with a name that comes first",
         {saved("Speed_x: 3\nbThrow: 7"), saved("Speed_x: 3\nbThrow: 7 bHover\n")}, 0x07, 0x52, 3.0f},
        {"half-written twice, then the finished value fails",
         {saved("bThrow: 8"), saved("bThrow: 8000"), saved("bThrow: 80000000\n")}, 0x51, 0x52, 0.25f},
        {"half-written, found unchanged, then the finished value fails",
         {saved("Speed_x: 2"), unchanged, unchanged, saved("Speed_x: 2e\n")}, 0x51, 0x52, 0.25f},
        {"half-written, deleted, then the finished file",
         {saved("bThrow: 8"), removed, saved("bThrow: 80000000\n")}, 0x51, 0x52, 0.25f},
        {"half-written, a folder in its place, then the finished file",
         {saved("bThrow: 8"), folder, saved("bThrow: 80000000\n")}, 0x51, 0x52, 0.25f},
        {"half-written, then a folder", {saved("bThrow: 8"), folder}, 0x51, 0x08, 0.25f},
        {"half-written, held open by the editor, then the finished file",
         {saved("bThrow: 8"), held, saved("bThrow: 80000000\n")}, 0x51, 0x52, 0.25f},
        {"half-written, then held open", {saved("bThrow: 8"), held}, 0x51, 0x08, 0.25f},
        {"truncated to nothing, then a save that lacks a setting", {saved(""), saved("bHover: 45\n")}, 0x45, 0x52,
         0.25f},
    };
    for (const Case& c : cases) {
        fakeHost().files.openFails = false;
        fs::remove_all(settingsFileName);
        writeSettingsFile(a);
        state = {};
        runPass(state);
        for (const FileState& file : c.states) {
            make(file);
            runPass(state);
        }
        const Settings& in = state.settings;
        EXPECT_EQ(in.hoverKey, c.hoverKey) << c.files;
        EXPECT_EQ(in.throwKey, c.throwKey) << c.files;
        EXPECT_EQ(in.speedX, c.speedX) << c.files;
        // However long the file then stands, what is in force stays.
        for (int pass = 0; pass < 2 * settingsReadAtLeastEvery; ++pass) runPass(state);
        EXPECT_EQ(in.hoverKey, c.hoverKey) << c.files << ", later";
        EXPECT_EQ(in.throwKey, c.throwKey) << c.files << ", later";
        EXPECT_EQ(in.speedX, c.speedX) << c.files << ", later";
    }
    fs::remove_all(settingsFileName);
}

TEST_F(SettingsFileCheck, AFileWithoutAStampIsReadAtEveryPassByTheSameRule) {
    files().stampUnknown = true;
    writeSettingsFile("bThrow: 52\n");
    runPass(state);
    writeSettingsFile("bThrow: 8");
    runPass(state);
    EXPECT_EQ(state.settings.throwKey, 0x08);
    writeSettingsFile("bThrow: 80000000\n");
    const int opens = files().opens;
    for (int pass = 0; pass < 3; ++pass) runPass(state);
    EXPECT_EQ(files().opens, opens + 3);
    EXPECT_EQ(state.settings.throwKey, 0x52);
    writeSettingsFile("bHover: 46\n");
    runPass(state);
    EXPECT_EQ(state.settings.throwKey, 0x52);
    EXPECT_EQ(state.settings.hoverKey, 0x46);
}

TEST_F(SettingsFileCheck, AnUnchangedFileOverOneMebibyteIsReadOnlyWhenItsStampChanges) {
    // Written out here, not taken from the code: a mebibyte, not a million bytes.
    constexpr std::uint64_t mebibyte = 1024 * 1024;
    const struct {
        std::uint64_t size;
        int opensIn90Passes;
    } cases[] = {{1'000'001, 3}, {mebibyte, 3}, {mebibyte + 1, 1}};
    for (const auto& c : cases) {
        const auto file = [&](const char* hover) {
            const std::string line = std::string("bHover: ") + hover + "\n";
            return line + std::string(c.size - line.size(), 'x');
        };
        writeSettingsFile(file("41"));
        state = {};
        const int opens = files().opens;
        for (int pass = 0; pass < 3 * settingsReadAtLeastEvery; ++pass) runPass(state);
        EXPECT_EQ(files().opens - opens, c.opensIn90Passes) << c.size << " bytes";
        EXPECT_EQ(state.settings.hoverKey, 0x41);
        writeSettingsFile(file("42"));
        runPass(state);
        EXPECT_EQ(files().opens - opens, c.opensIn90Passes + 1) << c.size << " bytes";
        EXPECT_EQ(state.settings.hoverKey, 0x42);
    }
}

}  // namespace
