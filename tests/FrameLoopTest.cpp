/*
 * Runs the plug-in's frame loop against a fake host and compares the exact list of native calls,
 * so an extra, missing or reordered call fails. Most tests call runPass on one FrameLoopState,
 * which carries the settings from pass to pass while the settings file is changed in between. The
 * key number in the GetKeyState call shows which hover key was in force. One test enters through
 * scriptEntry to see the endless loop itself.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include "host/FrameLoop.h"
#include "support/FakeHost.h"
#include "support/TempDirectory.h"
#include "support/Traces.h"

namespace {

class FrameLoop : public testing::Test {
protected:
    TempDirectory directory;
    FrameLoopState state;

    void SetUp() override { resetFakeHost(); }
    FakeWorld& world() { return fakeHost().world; }
    const Trace& trace() { return fakeHost().trace; }
};

TEST_F(FrameLoop, GateEndsThePassAtItsFirstFailingTest) {
    struct Case {
        const char* failing;
        std::function<void(FakeWorld&)> arrange;
        Trace expected;
    };
    // The cases follow the order of the gate, and each trace stops at the test that failed: weapon
    // query, hover key, selected weapon, free aim, then the search for a target. In every case the
    // pass still ends with scriptWait(0), which gives the frame back to the game. The value -32768
    // is 0x8000 in 16 bits, so its bit 0x80 is clear.
    const Case cases[] = {
        {"weapon query answers false", [](FakeWorld& w) { w.weaponQueryAnswers = false; },
         weaponQuery + Trace{"scriptWait(0)"}},
        {"hover key up", [](FakeWorld& w) { w.keyStates.erase(0x45); },
         weaponQuery + Trace{"GetKeyState(69)", "scriptWait(0)"}},
        {"only bit 0x8000 set, not the 0x80 the plug-in tests", [](FakeWorld& w) { w.keyStates[0x45] = -32768; },
         weaponQuery + Trace{"GetKeyState(69)", "scriptWait(0)"}},
        {"another weapon", [](FakeWorld& w) { w.selectedWeapon = 0x1B06D571; },
         weaponQuery + Trace{"GetKeyState(69)", "hashOfName(\"WEAPON_RAILGUN\")", "scriptWait(0)"}},
        {"not free-aiming", [](FakeWorld& w) { w.aimingFreely = false; },
         weaponQuery + openGate + Trace{"scriptWait(0)"}},
        {"open, nothing targeted", [](FakeWorld&) {},
         weaponQuery + openGate + Trace{"playerCharacter()"} + targetQueries +
             Trace{"scriptWait(0)"}},
    };
    for (const Case& c : cases) {
        // Empties the trace and the world, so that each case starts with an open gate and spoils
        // one condition.
        resetFakeHost();
        world().keyStates[0x45] = 0x80;  // bit 0x80 alone counts as down
        world().aimingFreely = true;
        c.arrange(world());
        runPass(state);
        EXPECT_EQ(trace(), c.expected) << c.failing;
    }
}

TEST_F(FrameLoop, SettingsAreReadAtEveryPassAndKeptWhenTheFileLosesThem) {
    // Values are hexadecimal even without 0x: 41 is polled as 65 and 42 as 66. The steps build on
    // each other, because `state` is kept between them.
    const std::vector<std::pair<std::string, std::string>> steps = {
        {"bHover: 41\nSpeed_x: 2\n", "GetKeyState(65)"},
        {"bHover: 42\n", "GetKeyState(66)"},
        {"Speed_x: 3\n", "GetKeyState(66)"},   // the line went: the key stays
        {"", "GetKeyState(66)"},              // the file went: everything stays
        {"bHover: zz\n", "GetKeyState(66)"},  // a failed value keeps the old one
    };
    for (const auto& [file, keyPoll] : steps) {
        if (file.empty()) {
            removeSettingsFile();
        } else {
            writeSettingsFile(file);
        }
        fakeHost().clearTrace();
        runPass(state);
        EXPECT_EQ(trace(), (weaponQuery + Trace{keyPoll, "scriptWait(0)"})) << file;
        EXPECT_TRUE(state.settings.hoverKeyText.empty()) << "released at the end of the pass";
    }
    // Read in the third step, then kept through the missing file and the bad value.
    EXPECT_EQ(state.settings.speedX, 3.0f);
}

TEST_F(FrameLoop, TheScriptRunsOnePassPerFrameForever) {
    writeSettingsFile("bHover: 10\n");
    // scriptEntry does not return by itself; the fake host ends it by throwing EndOfFrames at the
    // third wait.
    fakeHost().waitLimit = 3;
    // The file changes during the first wait, so the second pass is the first to poll 0x11, which
    // is 17.
    fakeHost().onWait = [](int waits, FakeWorld&) {
        if (waits == 1) writeSettingsFile("bHover: 11\n");
    };
    EXPECT_THROW(scriptEntry(), EndOfFrames);
    const Trace pass16 = weaponQuery + Trace{"GetKeyState(16)", "scriptWait(0)"};
    const Trace pass17 = weaponQuery + Trace{"GetKeyState(17)", "scriptWait(0)"};
    EXPECT_EQ(trace(), pass16 + pass17 + pass17);
}

TEST_F(FrameLoop, BuiltInSettingsApplyBeforeAnyFileExists) {
    runPass(state);
    EXPECT_EQ(trace(), (weaponQuery + Trace{"GetKeyState(69)", "scriptWait(0)"}));
    EXPECT_EQ(state.settings.throwKey, 0x01);
}

}  // namespace

namespace {

// Makes the settings file one that opening or reading fails on, as root too.
void makeUnreadableSettingsFile() {
    writeSettingsFile("bHover: 50\n");
    // Root may read a file whatever its permission bits say, so it needs another kind of failure.
    if (geteuid() != 0) {
        std::filesystem::permissions(settingsFileName, std::filesystem::perms::none);
    } else {
        // The name must be free, since create_symlink fails on one that exists.
        removeSettingsFile();
        std::filesystem::create_symlink("/proc/self/mem", settingsFileName);  // reading offset 0 fails
    }
}

TEST_F(FrameLoop, BadFilesLeaveTheLastValuesAndTheLoopRunning) {
    std::string garbage;
    // A fixed seed gives the same bytes in every run, and the top byte of each number can take any
    // value. The NUL set below is there whatever the generator produced.
    for (unsigned seed = 7, i = 0; i < 4096; ++i) {
        seed = seed * 1103515245u + 12345u;
        garbage += static_cast<char>(seed >> 24);
    }
    garbage[100] = '\0';
    struct Case {
        const char* file;
        std::function<void()> make;
        const char* keyPoll;  // the hover key the pass then uses
    };
    // The order matters: a file that yields no hover key leaves the one from the case before. So
    // 65 lasts until the NUL case, where the value ends at the NUL and gives 4; that 4 outlasts
    // the long line, and 0x43 gives 67 although no newline follows it.
    const Case cases[] = {
        {"a directory", [] { std::filesystem::create_directory(settingsFileName); }, "GetKeyState(65)"},
        {"a file that cannot be read", makeUnreadableSettingsFile, "GetKeyState(65)"},
        {"binary garbage with NUL bytes",
         [&] { writeSettingsFile(garbage + "\nbThrow: 0x7\n" + garbage); }, "GetKeyState(65)"},
        {"a NUL inside a key line", [] { writeSettingsFile(std::string("bHover: 0x4\0\n", 13)); }, "GetKeyState(4)"},
        {"a 100 MB single line", [] { writeSettingsFile(std::string(100 << 20, 'x')); }, "GetKeyState(4)"},
        {"a 100 MB line, then a key", [] { writeSettingsFile(std::string(100 << 20, 'x') + "\nbHover: 0x43"); },
         "GetKeyState(67)"},
        {"a file that vanished", [] {}, "GetKeyState(67)"},
    };
    writeSettingsFile("bHover: 0x41\nbThrow: 0x02\nSpeed_x: 3\n");
    runPass(state);
    for (const Case& c : cases) {
        // remove_all also takes the directory of the first case, and removes a symbolic link
        // without touching its target. For the vanished file this line is the whole arrangement.
        std::filesystem::remove_all(settingsFileName);
        c.make();
        fakeHost().clearTrace();
        runPass(state);
        EXPECT_EQ(trace(), (weaponQuery + Trace{c.keyPoll, "scriptWait(0)"})) << c.file;
    }
    // It was 2 before the loop, so the 7 proves that the line was found between the two blocks of
    // garbage and kept afterwards.
    EXPECT_EQ(state.settings.throwKey, 7);  // from the line amid the garbage
    EXPECT_EQ(state.settings.speedX, 3.0f);
}

}  // namespace
