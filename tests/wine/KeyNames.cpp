// The checker's key names against the virtual-key codes that Windows'
// own header gives them, under Wine: key-names. Every key the checker
// names has a row here, with the code taken from <windows.h>, so that no
// two names can be swapped (left and right Alt) or a code mistyped; and
// each VK_ constant, written as a player copies it, reads as its code.
// Exit status 0 when all hold, 1 otherwise.

#include <windows.h>

#include <cstdio>
#include <string>

#include "VirtualKeyNames.h"

namespace {

// Checks the key table in both directions. The rows are built at compile time from the header's
// own constants, and main first walks them, comparing the checker's name for each code and, where
// there is a constant, the code that its spelling reads as. That walk also marks which codes have
// a row, and a second walk over the codes 0 to 255 uses the marks to find names that no row
// covers. Mismatches go through one shared counter, which decides the exit status, so a single run
// reports them all.
struct Row {
    // Also the index into main's 256 marks, so it must stay within 0 to 255.
    int code;
    // Never null: main reads its first character to tell whether there is a spelling to look up.
    const char* constant;  // as <windows.h> spells it; empty for keys that have none
    // Compared exactly, so a difference in case or spacing counts as a mismatch.
    const char* name;      // as the checker names the key
};

// #code takes the argument as written, before the header's macro is expanded, while the plain code
// becomes the number: KEY(VK_LMENU, "Left Alt") gives {0xA4, "VK_LMENU", "Left Alt"}. Passing the
// constant through another macro first would turn the spelling into the number's text.
#define KEY(code, name) {code, #code, name}

// clang-format off
constexpr Row rows[] = {
    KEY(VK_LBUTTON, "Left mouse button"), KEY(VK_RBUTTON, "Right mouse button"), KEY(VK_CANCEL, "Ctrl+Break"),
    KEY(VK_MBUTTON, "Middle mouse button"), KEY(VK_XBUTTON1, "Mouse button 4"), KEY(VK_XBUTTON2, "Mouse button 5"),
    KEY(VK_BACK, "Backspace"), KEY(VK_TAB, "Tab"), KEY(VK_CLEAR, "Clear"), KEY(VK_RETURN, "Enter"),
    KEY(VK_SHIFT, "Shift"), KEY(VK_CONTROL, "Ctrl"), KEY(VK_MENU, "Alt"), KEY(VK_PAUSE, "Pause"),
    KEY(VK_CAPITAL, "Caps Lock"), KEY(VK_KANA, "IME Kana"), KEY(VK_JUNJA, "IME Junja"), KEY(VK_FINAL, "IME Final"),
    KEY(VK_KANJI, "IME Kanji"), KEY(VK_ESCAPE, "Esc"), KEY(VK_CONVERT, "IME Convert"),
    KEY(VK_NONCONVERT, "IME Nonconvert"), KEY(VK_ACCEPT, "IME Accept"), KEY(VK_MODECHANGE, "IME Mode Change"),
    KEY(VK_SPACE, "Space"), KEY(VK_PRIOR, "Page Up"), KEY(VK_NEXT, "Page Down"), KEY(VK_END, "End"),
    KEY(VK_HOME, "Home"), KEY(VK_LEFT, "Left arrow"), KEY(VK_UP, "Up arrow"), KEY(VK_RIGHT, "Right arrow"),
    KEY(VK_DOWN, "Down arrow"), KEY(VK_SELECT, "Select"), KEY(VK_PRINT, "Print"), KEY(VK_EXECUTE, "Execute"),
    KEY(VK_SNAPSHOT, "Print Screen"), KEY(VK_INSERT, "Insert"), KEY(VK_DELETE, "Delete"), KEY(VK_HELP, "Help"),
    KEY(VK_LWIN, "Left Windows"), KEY(VK_RWIN, "Right Windows"), KEY(VK_APPS, "Menu"), KEY(VK_SLEEP, "Sleep"),
    KEY(VK_NUMPAD0, "Numpad 0"), KEY(VK_NUMPAD1, "Numpad 1"), KEY(VK_NUMPAD2, "Numpad 2"),
    KEY(VK_NUMPAD3, "Numpad 3"), KEY(VK_NUMPAD4, "Numpad 4"), KEY(VK_NUMPAD5, "Numpad 5"),
    KEY(VK_NUMPAD6, "Numpad 6"), KEY(VK_NUMPAD7, "Numpad 7"), KEY(VK_NUMPAD8, "Numpad 8"),
    KEY(VK_NUMPAD9, "Numpad 9"), KEY(VK_MULTIPLY, "Numpad *"), KEY(VK_ADD, "Numpad +"),
    KEY(VK_SEPARATOR, "Numpad separator"), KEY(VK_SUBTRACT, "Numpad -"), KEY(VK_DECIMAL, "Numpad ."),
    KEY(VK_DIVIDE, "Numpad /"),
    KEY(VK_F1, "F1"), KEY(VK_F2, "F2"), KEY(VK_F3, "F3"), KEY(VK_F4, "F4"), KEY(VK_F5, "F5"), KEY(VK_F6, "F6"),
    KEY(VK_F7, "F7"), KEY(VK_F8, "F8"), KEY(VK_F9, "F9"), KEY(VK_F10, "F10"), KEY(VK_F11, "F11"),
    KEY(VK_F12, "F12"), KEY(VK_F13, "F13"), KEY(VK_F14, "F14"), KEY(VK_F15, "F15"), KEY(VK_F16, "F16"),
    KEY(VK_F17, "F17"), KEY(VK_F18, "F18"), KEY(VK_F19, "F19"), KEY(VK_F20, "F20"), KEY(VK_F21, "F21"),
    KEY(VK_F22, "F22"), KEY(VK_F23, "F23"), KEY(VK_F24, "F24"),
    KEY(VK_NUMLOCK, "Num Lock"), KEY(VK_SCROLL, "Scroll Lock"), KEY(VK_LSHIFT, "Left Shift"),
    KEY(VK_RSHIFT, "Right Shift"), KEY(VK_LCONTROL, "Left Ctrl"), KEY(VK_RCONTROL, "Right Ctrl"),
    KEY(VK_LMENU, "Left Alt"), KEY(VK_RMENU, "Right Alt"), KEY(VK_BROWSER_BACK, "Browser Back"),
    KEY(VK_BROWSER_FORWARD, "Browser Forward"), KEY(VK_BROWSER_REFRESH, "Browser Refresh"),
    KEY(VK_BROWSER_STOP, "Browser Stop"), KEY(VK_BROWSER_SEARCH, "Browser Search"),
    KEY(VK_BROWSER_FAVORITES, "Browser Favorites"), KEY(VK_BROWSER_HOME, "Browser Home"),
    KEY(VK_VOLUME_MUTE, "Volume Mute"), KEY(VK_VOLUME_DOWN, "Volume Down"), KEY(VK_VOLUME_UP, "Volume Up"),
    KEY(VK_MEDIA_NEXT_TRACK, "Next Track"), KEY(VK_MEDIA_PREV_TRACK, "Previous Track"),
    KEY(VK_MEDIA_STOP, "Stop Media"), KEY(VK_MEDIA_PLAY_PAUSE, "Play/Pause Media"),
    KEY(VK_LAUNCH_MAIL, "Start Mail"), KEY(VK_LAUNCH_MEDIA_SELECT, "Select Media"),
    KEY(VK_LAUNCH_APP1, "Start Application 1"), KEY(VK_LAUNCH_APP2, "Start Application 2"),
    KEY(VK_OEM_1, "; :"), KEY(VK_OEM_PLUS, "= +"), KEY(VK_OEM_COMMA, ", <"), KEY(VK_OEM_MINUS, "- _"),
    KEY(VK_OEM_PERIOD, ". >"), KEY(VK_OEM_2, "/ ?"), KEY(VK_OEM_3, "` ~"), KEY(VK_OEM_4, "[ {"),
    KEY(VK_OEM_5, "\\ |"), KEY(VK_OEM_6, "] }"), KEY(VK_OEM_7, "' \""), KEY(VK_OEM_8, "OEM 8"),
    KEY(VK_OEM_102, "< > (102nd key)"), KEY(VK_PROCESSKEY, "IME Process"), KEY(VK_PACKET, "Packet"),
    KEY(VK_ATTN, "Attn"), KEY(VK_CRSEL, "CrSel"), KEY(VK_EXSEL, "ExSel"), KEY(VK_EREOF, "Erase EOF"),
    KEY(VK_PLAY, "Play"), KEY(VK_ZOOM, "Zoom"), KEY(VK_PA1, "PA1"), KEY(VK_OEM_CLEAR, "OEM Clear"),
    // Windows names the digit and letter keys by their characters, with no constant.
    {'0', "", "0"}, {'1', "", "1"}, {'2', "", "2"}, {'3', "", "3"}, {'4', "", "4"}, {'5', "", "5"},
    {'6', "", "6"}, {'7', "", "7"}, {'8', "", "8"}, {'9', "", "9"},
    {'A', "", "A"}, {'B', "", "B"}, {'C', "", "C"}, {'D', "", "D"}, {'E', "", "E"}, {'F', "", "F"},
    {'G', "", "G"}, {'H', "", "H"}, {'I', "", "I"}, {'J', "", "J"}, {'K', "", "K"}, {'L', "", "L"},
    {'M', "", "M"}, {'N', "", "N"}, {'O', "", "O"}, {'P', "", "P"}, {'Q', "", "Q"}, {'R', "", "R"},
    {'S', "", "S"}, {'T', "", "T"}, {'U', "", "U"}, {'V', "", "V"}, {'W', "", "W"}, {'X', "", "X"},
    {'Y', "", "Y"}, {'Z', "", "Z"},
};
// clang-format on

int failures = 0;

// Reports and carries on, so one row can add two failures: one for its name and one for its
// constant.
void fail(const std::string& what) {
    std::printf("FAIL: %s\n", what.c_str());
    ++failures;
}

}  // namespace

int main() {
    // Starts all false and must be filled by the whole first loop before the second one reads it.
    bool rowFor[256] = {};
    for (const Row& row : rows) {
        rowFor[row.code] = true;
        const std::string named(virtualKeyName(row.code));
        // Were the names of 164 and 165 swapped in the checker, both Alt rows would fail here,
        // each showing the name it got and the name expected.
        if (named != row.name) {
            // For a digit or letter the constant is empty, so the message starts with the code in
            // brackets, such as (65) for A.
            fail(std::string(row.constant) + " (" + std::to_string(row.code) + ") is named \"" + named + "\", not \"" +
                 row.name + "\"");
        }
        // Digits and letters are skipped, as they have no spelling to look up.
        if (*row.constant != '\0' && virtualKeyCodeNamed(row.constant) != row.code) {
            fail(std::string(row.constant) + " does not read as its code " + std::to_string(row.code));
        }
    }
    // The first loop sees only codes that have a row; this one catches a name added to the checker
    // without one.
    for (int code = 0; code < 256; ++code) {
        // An empty name means that the checker does not name the code, so codes without a name
        // need no row.
        if (!virtualKeyName(code).empty() && !rowFor[code]) {
            fail("the key named \"" + std::string(virtualKeyName(code)) + "\" (" + std::to_string(code) +
                 ") has no row here");
        }
    }
    // The first number counts rows and the second counts failed checks, so the second is not a
    // number of wrong keys.
    std::printf("key names: %zu keys against <windows.h>, %d wrong\n", sizeof rows / sizeof rows[0], failures);
    // The count is reduced to 0 or 1, so the status does not vary with the number of failures.
    return failures == 0 ? 0 : 1;
}
