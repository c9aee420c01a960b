#include "Companion.h"

#include <filesystem>
#include <sstream>

#include "CheckText.h"
#include "FileBytes.h"
#include "SettingWrite.h"
#include "SettingEdit.h"
#include "SettingsCheck.h"
#include "VirtualKeyNames.h"

namespace {

constexpr std::uint16_t escape = 0x1B;

struct Watched {
    StampResult found = StampResult::missing;
    FileStamp stamp;
    friend bool operator==(const Watched&, const Watched&) = default;
};

Watched watch(const CompanionSeams& seams) {
    Watched now;
    now.found = seams.stamp(now.stamp);
    return now;
}

// The bytes of the file as last checked: a change of its stamp that leaves
// them as they were (its attributes, a save of the same text) is no save.
struct Checked {
    bool readable = false;
    std::string bytes;
    friend bool operator==(const Checked&, const Checked&) = default;
};

// Keys are set only where the plug-in reads the file, as with --set.
bool inTheGameFolder(const std::string& path) {
    return !isNoGameFolder(std::filesystem::path(fullPathOf(pathOfUtf8(path).c_str())).parent_path());
}

std::string footerFor(const std::string& path) {
    return inTheGameFolder(path) ? companionFooter() : companionFooterOutsideTheGameFolder;
}

const SettingDescription* settingPressedWith(std::int32_t virtualKey) {
    for (const SettingDescription& setting : settingsTable) {
        if (setting.pressedWith != 0 && setting.pressedWith == virtualKey) return &setting;
    }
    return nullptr;
}

Checked checkedNow(const std::string& path) {
    FileBytes file = readFileBytes(pathOfUtf8(path));
    return {.readable = file.ok(), .bytes = file.ok() ? std::move(file.bytes) : std::string()};
}

int showCheck(const std::string& path, int width, const CompanionSeams& seams, const std::string& heading,
              Checked& shown) {
    shown = checkedNow(path);
    const SettingsCheck check = checkSettingsFile(path);
    seams.show(heading + describeText(check, width, ReportFor::window) + "\n" + footerFor(path) + "\n");
    return check.exitStatus();
}

// Shift, Ctrl and Alt, either side's, as the code that works with both.
std::int32_t modifierOf(std::int32_t code) {
    switch (code) {
        case 0x10: case 0xA0: case 0xA1: return 0x10;
        case 0x11: case 0xA2: case 0xA3: return 0x11;
        case 0x12: case 0xA4: case 0xA5: return 0x12;
        default: return 0;
    }
}

// The next key pressed or mouse button clicked, as a virtual-key code; 0
// when Esc cancels. Esc twice chooses Esc itself. A key pressed with Shift,
// Ctrl or Alt held is the key; the modifier alone counts once it is let go
// with no other key pressed.
std::int32_t capturedKey(const CompanionSeams& seams, const std::string& purpose) {
    seams.show("\nPress the key or mouse button " + purpose + " (Esc: cancel)\n");
    std::uint32_t buttons = 0;
    bool escapeOnce = false;
    std::int32_t modifierHeld = 0;
    for (;;) {
        const std::optional<ConsoleEvent> event = seams.nextEvent(-1);
        if (!event) continue;
        std::int32_t code = 0;
        if (event->kind == ConsoleEvent::Kind::mouse) {
            code = mouseButtonCode(buttons, event->buttons);
            buttons = event->buttons;
        } else if (const std::int32_t modifier = modifierOf(event->virtualKey)) {
            const bool down = event->kind == ConsoleEvent::Kind::keyDown;
            if (down) modifierHeld = modifier;
            if (down || modifier != modifierHeld) continue;
            code = modifier;
        } else if (event->kind == ConsoleEvent::Kind::keyDown) {
            code = event->virtualKey;
        }
        if (code == 0) continue;
        if (code == escape && !escapeOnce) {
            seams.show("Esc again chooses Esc itself; any other key cancels.\n");
            escapeOnce = true;
            continue;
        }
        if (escapeOnce && code != escape) return 0;
        return code;
    }
}

bool confirmed(const CompanionSeams& seams) {
    for (;;) {
        const std::optional<ConsoleEvent> event = seams.nextEvent(-1);
        if (!event || event->kind != ConsoleEvent::Kind::keyDown) continue;
        if (event->virtualKey == 'Y') return true;
        if (event->virtualKey == 'N' || event->virtualKey == escape) return false;
    }
}

// The exit status of the check of the file written; none when nothing was.
// A write is no save of the player's: `seen` and `shown` become what the
// window last saw of the file, taken around the write itself, so that a
// save made while its report is still being shown is checked at the next
// poll.
std::optional<int> setByPressing(const std::string& path, int width, const CompanionSeams& seams,
                                 const SettingDescription& setting, Watched& seen, Checked& shown) {
    if (!inTheGameFolder(path)) {
        seams.show("\nNothing was written: " + std::string(notTheGameFolderFix) + ".\n" + footerFor(path) + "\n");
        return std::nullopt;
    }
    const std::int32_t code = capturedKey(seams, "to " + std::string(setting.pressedTo));
    if (code == 0) {
        seams.show("Cancelled: nothing was written.\n" + footerFor(path) + "\n");
        return std::nullopt;
    }
    if (isNoKey(code)) {
        seams.show(describeKeyCode(code) + " is a code the plug-in cannot use: nothing was written.\n" +
                   footerFor(path) + "\n");
        return std::nullopt;
    }
    std::string question = std::string(setting.name) + ": " + describeKeyCode(code) + ".";
    const SettingsCheck check = checkSettingsFile(path);
    for (const SettingDescription& other : settingsTable) {
        if (&other == &setting || other.kind != SettingKind::keyCode) continue;
        if (!check.readable || check.inForce.*other.keyCode != code) continue;
        // Piece by piece: GCC 12 warns of an overlap, wrongly, in one long sum of strings.
        question += ' ';
        question += other.name;
        question += " is " + describeKeyCode(code) + " too: that works, but then the ";
        question += setting.keyName;
        question += " also ";
        question += other.does;
        question += '.';
    }
    seams.show(question + " Write it? (Y/N)\n");
    if (!confirmed(seams)) {
        seams.show("Nothing was written.\n" + footerFor(path) + "\n");
        return std::nullopt;
    }
    std::ostringstream report;
    const Watched beforeTheWrite = watch(seams);
    const int written =
        setSettingValues(path, {SettingValue{.setting = &setting, .keyCode = code, .speed = 0}}, report, width,
                         {.where = SetWhere::gameFolder, .reader = ReportFor::window});
    if (written != 2) {
        seen = beforeTheWrite;
        shown = checkedNow(path);
    }
    report << '\n' << footerFor(path) << '\n';
    seams.show('\n' + report.str());
    // Nothing written (2) leaves the file, and its answer, as they were.
    return written == 2 ? std::nullopt : std::optional<int>(written);
}

}  // namespace

std::string companionFooter() {
    std::string footer = "Save the file and it is checked again.";
    bool first = true;
    for (const SettingDescription& setting : settingsTable) {
        if (setting.pressedWith == 0) continue;
        footer += first ? " " : ", ";
        footer += setting.pressedWith;
        footer += first ? ": set the " : ": the ";
        footer += setting.keyName;
        if (first) footer += " by pressing it";
        first = false;
    }
    return footer + ", Esc: close.";
}

std::int32_t mouseButtonCode(std::uint32_t before, std::uint32_t now) {
    const std::uint32_t pressed = now & ~before;
    constexpr std::pair<std::uint32_t, std::int32_t> buttons[] = {
        {0x01, 0x01}, {0x02, 0x02}, {0x04, 0x04}, {0x08, 0x05}, {0x10, 0x06}};
    for (const auto& [bit, code] : buttons) {
        if (pressed & bit) return code;
    }
    return 0;
}

int runCompanion(const std::string& path, int width, const CompanionSeams& console) {
    // Everything shown fits the window's width, broken between words.
    CompanionSeams seams = console;
    seams.show = [&](std::string_view text) { console.show(wrapped(text, width)); };
    Checked shown;
    int status = showCheck(path, width, seams, "", shown);
    Watched seen = watch(seams);
    for (;;) {
        const std::optional<ConsoleEvent> event = seams.nextEvent(companionPollMilliseconds);
        if (event && event->kind == ConsoleEvent::Kind::keyDown) {
            if (event->virtualKey == escape) return status;
            if (const SettingDescription* setting = settingPressedWith(event->virtualKey)) {
                // Without a write, a save made meanwhile is still to be checked at the next poll.
                if (const std::optional<int> written = setByPressing(path, width, seams, *setting, seen, shown)) {
                    status = *written;
                }
            }
            continue;
        }
        const Watched now = watch(seams);
        if (now == seen) continue;
        seen = now;
        // What is on the screen, an answer to a key among it, stays until the bytes change.
        if (checkedNow(path) == shown) continue;
        const std::string what = now.found == StampResult::missing ? "Gone at " : "Saved at ";
        status = showCheck(path, width, seams, "\n" + what + seams.timeNow() + ":\n\n", shown);
    }
}
