#pragma once
// The checker's window as a companion while the player edits: each save is
// checked again, and a key is set by pressing it.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "settings/FileSystem.h"

// One event of the console's input: a key going down or up, or the mouse
// buttons held after a mouse event (bits as the console gives them: 0x01
// left, 0x02 right, 0x04 middle, 0x08 and 0x10 the side buttons).
struct ConsoleEvent {
    enum class Kind { keyDown, keyUp, mouse } kind = Kind::keyDown;
    std::uint16_t virtualKey = 0;
    std::uint32_t buttons = 0;
};

// What the companion sees of the world, so that a test can play it.
struct CompanionSeams {
    // The next event within `milliseconds`, or none.
    std::function<std::optional<ConsoleEvent>(int milliseconds)> nextEvent;
    // The settings file's stamp, as the plug-in sees a change; missing when it is not there.
    std::function<StampResult(FileStamp&)> stamp;
    std::function<std::string()> timeNow;  // "14:03:12"
    std::function<void(std::string_view)> show;
};

inline constexpr int companionPollMilliseconds = 250;
// "Save the file and it is checked again. H: set the hover key by pressing
// it, T: the throw key, Esc: close.", a letter for each key code of the table.
std::string companionFooter();
// Outside the game folder nothing is set: the plug-in would never read it.
inline constexpr char companionFooterOutsideTheGameFolder[] =
    "Save the file and it is checked again. Esc: close. Keys are set by pressing them only in the game folder.";

// Until Esc: shows the check of `path`, and again at each save. Returns the
// exit status of the last check.
int runCompanion(const std::string& path, int width, const CompanionSeams& seams);

// The virtual-key code of a mouse button newly held, or 0.
std::int32_t mouseButtonCode(std::uint32_t before, std::uint32_t now);
