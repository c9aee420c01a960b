// The checker's window as a companion, played through its seams: saves
// while it waits, a key set by pressing it, a mouse button clicked.

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <variant>

#include "Companion.h"
#include "SettingsCheck.h"
#include "support/FakeHost.h"
#include "support/TempDirectory.h"
#include "support/TestFiles.h"

namespace {

namespace fs = std::filesystem;


// A letter's virtual-key code is the ASCII code of its capital, so key('F') sends 0x46, the same
// number the settings file then holds.
ConsoleEvent key(std::uint16_t code) { return {.kind = ConsoleEvent::Kind::keyDown, .virtualKey = code, .buttons = 0}; }
ConsoleEvent keyUp(std::uint16_t code) { return {.kind = ConsoleEvent::Kind::keyUp, .virtualKey = code, .buttons = 0}; }
// `buttons` holds the buttons down at that moment, one bit for each, so a full click takes two
// events: mouse(0x02), then mouse(0) for the release.
ConsoleEvent mouse(std::uint32_t buttons) { return {.kind = ConsoleEvent::Kind::mouse, .virtualKey = 0, .buttons = buttons}; }

// A wait that ends with nothing pressed, after doing something to the folder.
struct Wait {
    // The default does nothing but can be called, so play() runs it without a test; an empty
    // std::function would throw there.
    std::function<void()> meanwhile = [] {};
};
using Step = std::variant<ConsoleEvent, Wait>;

// What one run left behind. The start values show when nothing happened: status stays -1 if
// runCompanion never returned one, and shortestWait begins so high that the first timed wait
// replaces it. A run without such a wait keeps the high value, so a lower bound on it means
// something only together with a count of waits.
struct Played {
    int status = -1;
    std::string shown;
    int stampQueries = 0;
    int waits = 0;
    int shortestWait = 1 << 30;
};

// Plays the steps; `onShow` sees each text the window shows, as it is shown.
Played play(std::deque<Step> steps, const std::function<void(std::string_view)>& onShow = {}) {
    // The seams below hold this object by reference and fill it while runCompanion runs; it is
    // returned only after that call has ended.
    Played played;
    CompanionSeams seams{
        .nextEvent =
            [&](int milliseconds) -> std::optional<ConsoleEvent> {
                // The test ends with Esc; a companion that asks for more has gone wrong.
                if (steps.empty()) throw std::runtime_error("the companion asked for more input than was played");
                // Copied before the pop, because pop_front destroys the element that front()
                // refers to.
                Step step = steps.front();
                steps.pop_front();
                if (auto* event = std::get_if<ConsoleEvent>(&step)) return *event;
                // The change to the folder is made before the empty answer goes back, so the
                // companion finds it at its first look after this wait. Key and mouse events
                // return earlier and are not counted as waits.
                std::get<Wait>(step).meanwhile();
                ++played.waits;
                // A negative time is left out, as it would otherwise become the minimum and hide
                // the real polling interval.
                if (milliseconds >= 0) played.shortestWait = std::min(played.shortestWait, milliseconds);
                return std::nullopt;
            },
        .stamp =
            [&](FileStamp& stamp) {
                // Counted here, then answered from the real file, so the tests see true sizes and
                // times and still know how often they were asked for.
                ++played.stampQueries;
                return stampOfFileOnDisk(settingsFileName, stamp);
            },
        .timeNow = [] { return std::string("12:34:56"); },
        .show =
            [&](std::string_view text) {
                // The text is recorded before the callback runs, so a callback that changes the
                // file does so after its trigger is already in `shown`.
                played.shown += text;
                if (onShow) onShow(text);
            },
    };
    played.status = runCompanion(settingsFileName, 0, seams);
    return played;
}

// Writes the settings file and gives it a time no earlier call gave. Two quick writes of equal
// length, such as "bHover: 0x47" and "bHover: 0x48", could otherwise carry the same size and time
// and look like one standing file. The time is static, so it keeps rising by a second a call
// across all tests in the process.
void write(const std::string& text) {
    writeFile(settingsFileName, text);
    // Another second, as a save at another time of the file system's clock.
    static auto written = fs::file_time_type::clock::now();
    written += std::chrono::seconds(1);
    fs::last_write_time(settingsFileName, written);
}

class Companion : public testing::Test {
protected:
    TempDirectory directory;
    void SetUp() override {
        // The unnamed streams create empty files and close them at once. Their presence is what
        // makes the folder pass for the game folder: the test that removes both is refused any
        // setting.
        std::ofstream("ScriptHookV.dll");
        std::ofstream("Kelvanspur.asi");
        write("bHover: 0x45\r\nbThrow: 0x01\r\n");
    }
};

TEST_F(Companion, ChecksEverySaveAndOnlyThen) {
    // Three of the waits change the file: a save the checker complains about, a removal, and a
    // good save. The waits between them change nothing and must add no check.
    const Played played = play({Wait{}, Wait{[] { write("bHover: E\r\n"); }}, Wait{}, Wait{[] { fs::remove(settingsFileName); }},
                                Wait{[] { write("bHover: 0x46\r\n"); }}, Wait{}, key(0x1B)});
    // The status follows the last check, not the worst one: the bare E was reported in between,
    // but the file ends as 0x46.
    EXPECT_EQ(played.status, 0);
    const std::string& shown = played.shown;
    EXPECT_NE(shown.find(companionFooter()), std::string::npos);
    // Each later search starts at the place the one before it found, so the order of the messages
    // is tested as well as their presence.
    const std::size_t saved = shown.find("Saved at 12:34:56:");
    ASSERT_NE(saved, std::string::npos) << shown;
    EXPECT_NE(shown.find("line 1: write bHover: 0x45 (E)", saved), std::string::npos) << shown;
    const std::size_t gone = shown.find("Gone at 12:34:56:", saved);
    ASSERT_NE(gone, std::string::npos) << shown;
    EXPECT_NE(shown.find("cannot be read: it is not there", gone), std::string::npos);
    EXPECT_NE(shown.find("Saved at 12:34:56:", gone), std::string::npos);
    // The first check, and one for each of the three changes.
    std::size_t checks = 0;
    for (std::size_t at = shown.find("Checking "); at != std::string::npos; at = shown.find("Checking ", at + 1)) ++checks;
    EXPECT_EQ(checks, 4u);
}

TEST_F(Companion, ASaveDuringACancelledChoiceIsCheckedNext) {
    // The save comes while H is still waiting for its key. The first Esc does not yet cancel,
    // since a second would choose Esc itself; F settles it as a cancel. The wait after that is the
    // poll that has to notice the save.
    const Played played = play({key('H'), Wait{[] { write("bHover: E\r\n"); }}, key(0x1B), key('F'), Wait{}, key(0x1B)});
    const std::size_t cancelled = played.shown.find("Cancelled: nothing was written.");
    ASSERT_NE(cancelled, std::string::npos) << played.shown;
    EXPECT_NE(played.shown.find("Saved at 12:34:56:", cancelled), std::string::npos) << played.shown;
    // The last check was of the bare E, so the run ends with 1.
    EXPECT_EQ(played.status, 1);
}

TEST_F(Companion, WaitsWithOneStampQueryAPoll) {
    const Played played = play({Wait{}, Wait{}, Wait{}, Wait{}, Wait{}, key(0x1B)});
    EXPECT_EQ(played.waits, 5);
    // One query for the first check and one for each of the five polls.
    EXPECT_EQ(played.stampQueries, 1 + 5);
    EXPECT_GE(played.shortestWait, companionPollMilliseconds);
}

// Plays whole dialogues: the setting's letter, the key or button to use, the answer, and a last
// Esc that closes the window. A modifier is taken when it is released alone, so Shift down and up
// gives 0x10, while Shift, G gives 0x47. The right Alt's 0xA5 is written as the general 0x12, and
// mouse bits are turned into key codes: bit 0x08 becomes 0x05.
TEST_F(Companion, SetsAKeyByPressingIt) {
    struct Case {
        const char* what;
        std::deque<Step> steps;
        std::string file;  // afterwards
        std::string shown;
    };
    const std::string original = "bHover: 0x45\r\nbThrow: 0x01\r\n";
    const Case cases[] = {
        {"H, F, Y", {key('H'), key('F'), key('Y'), key(0x1B)}, "bHover: 0x46\r\nbThrow: 0x01\r\n",
         "bHover: 0x46 (F). Write it? (Y/N)"},
        {"T, a right click, Y", {key('T'), mouse(0x02), mouse(0), key('Y'), key(0x1B)}, "bHover: 0x45\r\nbThrow: 0x02\r\n",
         "Set bThrow to 0x02 (Right mouse button) on line 2."},
        {"T, a side button", {key('T'), mouse(0x08), key('Y'), key(0x1B)}, "bHover: 0x45\r\nbThrow: 0x05\r\n",
         "0x05 (Mouse button 4)"},
        {"H, Shift alone", {key('H'), key(0x10), keyUp(0x10), key('Y'), key(0x1B)}, "bHover: 0x10\r\nbThrow: 0x01\r\n",
         "0x10 (Shift)"},
        {"H, right Alt alone", {key('H'), key(0xA5), keyUp(0xA5), key('Y'), key(0x1B)}, "bHover: 0x12\r\nbThrow: 0x01\r\n",
         "0x12 (Alt)"},
        {"H, Shift+G: G", {key('H'), key(0x10), key('G'), keyUp('G'), keyUp(0x10), key('Y'), key(0x1B)},
         "bHover: 0x47\r\nbThrow: 0x01\r\n", "0x47 (G)"},
        {"H, F, Esc at the question", {key('H'), key('F'), key(0x1B), key(0x1B)}, original, "Nothing was written."},
        {"H, then H itself", {key('H'), key('H'), key('Y'), key(0x1B)}, "bHover: 0x48\r\nbThrow: 0x01\r\n", "0x48 (H)"},
        {"H, Esc twice: Esc itself", {key('H'), key(0x1B), key(0x1B), key('Y'), key(0x1B)},
         "bHover: 0x1B\r\nbThrow: 0x01\r\n", "Esc again chooses Esc itself"},
        {"H, Esc, another key: cancelled", {key('H'), key(0x1B), key('F'), key(0x1B)}, original,
         "Cancelled: nothing was written."},
        {"H, F, N", {key('H'), key('F'), key('N'), key(0x1B)}, original, "Nothing was written."},
        {"a code no key sends", {key('H'), key(0xFF), key(0x1B)}, original, "is a code the plug-in cannot use"},
        {"the other setting's key", {key('T'), key('E'), key('Y'), key(0x1B)}, "bHover: 0x45\r\nbThrow: 0x45\r\n",
         "bHover is 0x45 (E) too: that works, but then the throw key also grabs."},
    };
    for (const Case& c : cases) {
        // Each case starts from the same two lines, whatever the case before it wrote.
        write(original);
        const Played played = play(c.steps);
        // The whole text is compared, so the line not chosen and the CRLF line ends must survive
        // the write too.
        EXPECT_EQ(fileText(settingsFileName), c.file) << c.what;
        EXPECT_NE(played.shown.find(c.shown), std::string::npos) << c.what << ": no \"" << c.shown << "\" in\n"
                                                                 << played.shown;
    }
}

// An answer to a key stays on the last screen until the file's bytes
// change: a change of its attributes alone is no save.
TEST_F(Companion, ARefusalStaysInViewUntilTheNextSave) {
    // Played between the question and its Y, so the file was writable when the key was chosen and
    // refuses only at the write. The two waits after Y are polls that could wrongly report the
    // changed attributes as a save.
    const auto readOnly = [] {
        fs::permissions(settingsFileName, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
    };
    const Played played = play({key('H'), key('F'), Wait{readOnly}, key('Y'), Wait{}, Wait{}, key(0x1B)});
    // Done before the assertions, because a failing ASSERT leaves the test at once and would skip
    // it.
    fs::permissions(settingsFileName, fs::perms::owner_write, fs::perm_options::add);
    const std::size_t refused = played.shown.find("is read-only");
    ASSERT_NE(refused, std::string::npos) << played.shown;
    EXPECT_EQ(played.shown.find("Saved at", refused), std::string::npos) << played.shown;
    EXPECT_EQ(fileText(settingsFileName), "bHover: 0x45\r\nbThrow: 0x01\r\n");
}

// A save made while the window still shows the report of its own write is
// the player's: checked at the next poll.
TEST_F(Companion, ASaveRightAfterItsOwnWriteIsChecked) {
    bool saved = false;
    const Played played = play({key('H'), key('F'), key('Y'), Wait{}, key(0x1B)}, [&](std::string_view text) {
        // The callback sees every text, so the flag limits it to one save, made at the first text
        // that reports the write.
        if (saved || text.find("Set bHover") == std::string_view::npos) return;
        saved = true;
        // This runs inside the companion's own show call. If it took the file's stamp only after
        // showing its report, that stamp would already belong to this save, and the next poll
        // would see no change.
        write("bHover: E\r\n");
    });
    const std::size_t set = played.shown.find("Set bHover to 0x46 (F)");
    ASSERT_NE(set, std::string::npos) << played.shown;
    EXPECT_NE(played.shown.find("Saved at 12:34:56:", set), std::string::npos) << played.shown;
    EXPECT_NE(played.shown.find("write bHover: 0x45 (E)", set), std::string::npos) << played.shown;
}

// What the window wrote itself is no save, though the file it wrote still
// warns on another line; and a file that stands is not read again.
TEST_F(Companion, ItsOwnWriteIsNoSaveAndAStandingFileIsNotReadAgain) {
    // The second line is wrong on purpose: the report after the window's own write must still name
    // it, although only bHover was set.
    write("bHover: 0x45\r\nbThrow: Right mouse button\r\n");
    Played played = play({key('H'), key('F'), key('Y'), Wait{}, Wait{}, Wait{}, key(0x1B)});
    const std::size_t set = played.shown.find("Set bHover to 0x46 (F)");
    ASSERT_NE(set, std::string::npos) << played.shown;
    EXPECT_NE(played.shown.find("write bThrow: 0x02 (Right mouse button)", set), std::string::npos) << played.shown;
    EXPECT_EQ(played.shown.find("Saved at", set), std::string::npos) << played.shown;

    // Clears the file counters, plays a run and returns its number of reads. The tests compare
    // runs with each other, so they do not depend on how many reads one check takes.
    const auto readsDuring = [](std::deque<Step> steps) {
        fakeHost().files = {};
        play(std::move(steps));
        return fakeHost().files.reads;
    };
    const int standing = readsDuring({Wait{}, Wait{}, Wait{}, key(0x1B)});
    EXPECT_EQ(standing, readsDuring({key(0x1B)})) << "a file that stands is read for the first check alone";
    const int saved = readsDuring({Wait{[] { write("bHover: 0x47\r\n"); }}, key(0x1B)});
    EXPECT_GT(saved, standing) << "a save is read";
    // Four more polls than in the run before, yet the same count: the new stamp is remembered once
    // the save has been checked.
    EXPECT_EQ(readsDuring({Wait{[] { write("bHover: 0x48\r\n"); }}, Wait{}, Wait{}, Wait{}, Wait{}, key(0x1B)}), saved)
        << "and not again while the file stands after it";
}

TEST_F(Companion, SetsNothingOutsideTheGameFolder) {
    fs::remove("ScriptHookV.dll");
    fs::remove("Kelvanspur.asi");
    // H is already refused, so F and Y arrive as ordinary keys and must neither choose nor confirm
    // anything.
    const Played played = play({key('H'), key('F'), key('Y'), key(0x1B)});
    EXPECT_NE(played.shown.find("Nothing was written: this is not the game folder"), std::string::npos) << played.shown;
    // Refused at H, before a key is asked for; and never offered.
    EXPECT_EQ(played.shown.find("Press the key"), std::string::npos) << played.shown;
    EXPECT_EQ(played.shown.find(companionFooter()), std::string::npos) << played.shown;
    EXPECT_NE(played.shown.find(companionFooterOutsideTheGameFolder), std::string::npos) << played.shown;
    EXPECT_EQ(fileText(settingsFileName), "bHover: 0x45\r\nbThrow: 0x01\r\n");
}

TEST_F(Companion, AsksForTheKeyInWords) {
    // Esc and X leave the choice without a write; the last Esc closes the window. The wording
    // differs by setting because the grab key is held, while the throw acts on release.
    EXPECT_NE(play({key('H'), key(0x1B), key('X'), key(0x1B)})
                  .shown.find("Press the key or mouse button to hold to grab (Esc: cancel)"),
              std::string::npos);
    EXPECT_NE(play({key('T'), key(0x1B), key('X'), key(0x1B)})
                  .shown.find("Press the key or mouse button to press and release to throw (Esc: cancel)"),
              std::string::npos);
}

}  // namespace
