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

// An editor that saves in place truncates the file and writes it in parts;
// a pass may read any prefix. Each step is what the file holds at one pass
// (nullptr: no file; unchangedFile: as it was), starting from a version
// that stood.
constexpr char unchangedFile[] = "";

TEST_F(SettingsFileCheck, AFailingValueFallsBackToTheLastVersionThatStood) {
    struct Case {
        const char* saves;
        std::vector<const char*> steps;
        float speedX;
        std::int32_t hoverKey;
    };
    const Case cases[] = {
        {"half-written, then a value that fails", {"Speed_x: 2", "Speed_x: 2e\nbHover: 0x46\n"}, 10.0f, 0x46},
        {"half-written, then valid", {"Speed_x: 2", "Speed_x: 25\nbHover: 0x46\n"}, 25.0f, 0x46},
        {"a version that stood, then one that fails",
         {"Speed_x: 2\nbHover: 0x47\n", unchangedFile, "Speed_x: 2e\nbHover: 0x80000000\n"},
         2.0f, 0x47},
        {"several half-written versions in a row",
         {"bHover: 8", "bHover: 800", "bHover: 8000000", "bHover: 80000000\nSpeed_x: 1e39\n"}, 10.0f, 0x46},
        {"the file deleted between the parts", {"Speed_x: 2", nullptr, "Speed_x: 2e\nbHover: 0x80000000\n"}, 10.0f,
         0x46},
    };
    for (const Case& c : cases) {
        writeSettingsFile("Speed_x: 10\nbHover: 0x46\n");
        state = {};
        runPass(state);
        runPass(state);
        for (const char* step : c.steps) {
            if (!step) {
                removeSettingsFile();
            } else if (step != unchangedFile) {
                writeSettingsFile(step);
            }
            runPass(state);
        }
        EXPECT_EQ(state.settings.speedX, c.speedX) << c.saves;
        EXPECT_EQ(state.settings.hoverKey, c.hoverKey) << c.saves;
        // The finished file stands, and what is in force stays.
        for (int pass = 0; pass < 2 * settingsReadAtLeastEvery; ++pass) runPass(state);
        EXPECT_EQ(state.settings.speedX, c.speedX) << c.saves << ", later";
        EXPECT_EQ(state.settings.hoverKey, c.hoverKey) << c.saves << ", later";
        removeSettingsFile();
    }
}

TEST_F(SettingsFileCheck, AHalfWrittenValueIsInForceWhileTheFileHoldsIt) {
    writeSettingsFile("Speed_x: 10\n");
    runPass(state);
    runPass(state);
    writeSettingsFile("Speed_x: 2");
    runPass(state);
    EXPECT_EQ(state.settings.speedX, 2.0f);
    // Once a pass finds it unchanged it has stood, and a failing value keeps it.
    runPass(state);
    writeSettingsFile("Speed_x: 2e\n");
    runPass(state);
    EXPECT_EQ(state.settings.speedX, 2.0f);
}

TEST_F(SettingsFileCheck, AnUnchangedLargeFileIsReadOnlyWhenItsStampChanges) {
    writeSettingsFile("bHover: 0x41\n" + std::string(largeSettingsFile, 'x') + "\n");
    for (int pass = 0; pass < 3 * settingsReadAtLeastEvery; ++pass) runPass(state);
    EXPECT_EQ(files().opens, 1);
    EXPECT_EQ(state.settings.hoverKey, 0x41);
    writeSettingsFile("bHover: 0x42\n" + std::string(largeSettingsFile, 'x') + "\n");
    runPass(state);
    EXPECT_EQ(files().opens, 2);
    EXPECT_EQ(state.settings.hoverKey, 0x42);
}

}  // namespace
