// The scenario's events: keys, the player's aim and weapon, and edits of the
// settings file as editors and players make them.

#include <charconv>
#include <filesystem>
#include <fstream>

#include "Runner.h"

namespace {

// Carries out one scenario step, or only checks how it is written when apply is false, so a
// misspelt step can be caught without touching anything. applyEvent offers the step to
// playerEvent, then to settingsFileEvent, and keeps workdir for itself; a helper returns false
// just for a verb that is not its own. Player events change the World and may call the plug-in's
// keyboard handler, while file events change the settings file on disk. Word counts include the
// verb itself, and later code indexes the words freely, so the count must be checked first and
// scenarioFail must not return.
void needArgs(const Scenario& scenario, const ScenarioStep& step, std::size_t count, const char* usage) {
    if (step.words.size() != count) scenarioFail(scenario, step.line, std::string("usage: ") + usage);
}

// Cuts the text at each bar, trims spaces and ends every piece with CR LF: " A = 1 | B = 2"
// becomes "A = 1\r\nB = 2\r\n". Empty text still gives one empty line, so the result is never
// shorter than two characters.
std::string settingsFileText(const std::string& barSeparatedLines) {
    std::string text;
    std::size_t start = 0;
    for (;;) {
        std::size_t bar = barSeparatedLines.find('|', start);
        std::string line = barSeparatedLines.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
        // For a piece of spaces alone this erases everything; the next line then finds npos, which
        // plus 1 wraps to 0, and erasing from 0 is valid on an empty string.
        line.erase(0, line.find_first_not_of(' '));
        line.erase(line.find_last_not_of(' ') + 1);
        text += line + "\r\n";
        // Tested after the piece is added, so the text behind the last bar gets its line too, and
        // a trailing bar adds an empty one.
        if (bar == std::string::npos) return text;
        start = bar + 1;
    }
}

// Sets the settings file's last-write time, or with `all` every time it has.
void setSettingsFileTime(FILETIME time, bool all) {
    // Asks for the right to write attributes alone and shares everything, so another open handle
    // that shares likewise does not block it. OPEN_EXISTING makes a missing file an error instead
    // of creating it.
    HANDLE file = CreateFileA(settingsFile, FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot open the settings file to set its times");
    // The order is creation, last access, last write; a null pointer leaves that time as it is.
    SetFileTime(file, all ? &time : nullptr, all ? &time : nullptr, &time);
    CloseHandle(file);
}

// Throws when the file is missing, so keep-time-settings needs a settings file to be there
// already.
FILETIME settingsFileLastWrite() {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(settingsFile, GetFileExInfoStandard, &data)) {
        throw std::runtime_error("the settings file has no times to keep");
    }
    return data.ftLastWriteTime;
}

// Sends one message with a repeat count of 1. Once the handler is unregistered the message is
// dropped, though the caller has already changed keysDown.
void sendKeyMessage(int code, bool wasDown, bool release) {
    if (host.handler != nullptr) host.handler(static_cast<DWORD>(code), 1, 0, 0, 0, wasDown, release);
}

bool playerEvent(const Scenario& scenario, const ScenarioStep& step, World& world, bool apply) {
    const std::string& verb = step.words[0];
    if (verb == "press" || verb == "release") {
        needArgs(scenario, step, 2, "press|release KEY");
        const int code = parseKey(scenario, step, step.words[1]);
        if (!apply) return true;
        // Read before the key's state is overwritten: a second press without a release between
        // reports wasDown as true, as a held key repeating does.
        const bool wasDown = world.keysDown[code];
        world.keysDown[code] = verb == "press";
        sendKeyMessage(code, wasDown, verb == "release");
    } else if (verb == "weapon") {
        needArgs(scenario, step, 2, "weapon NAME|none");
        if (apply) world.weapon = step.words[1] == "none" ? "" : step.words[1];
    } else if (verb == "aim") {
        needArgs(scenario, step, 2, "aim ENTITY|nothing|off");
        const std::string& what = step.words[1];
        // Looked up before apply is tested, so the checking pass covers the name too. "nothing"
        // and "off" both give 0, but only "off" also ends the aiming.
        std::int32_t target = what == "nothing" || what == "off" ? 0 : entityHandle(scenario, what, step.line);
        if (!apply) return true;
        world.aiming = what != "off";
        world.freeAimTarget = target;
    } else if (verb == "lockon") {
        needArgs(scenario, step, 2, "lockon ENTITY|none");
        std::int32_t target = step.words[1] == "none" ? 0 : entityHandle(scenario, step.words[1], step.line);
        if (apply) world.lockOnTarget = target;
    } else if (verb == "camera") {
        needArgs(scenario, step, 2, "camera MODE");
        const int mode = scenarioInt(scenario, step.line, step.words[1]);
        if (apply) world.cameraViewMode = mode;
    } else if (verb == "turn") {
        needArgs(scenario, step, 2, "turn DEGREES");
        const float heading = scenarioFloat(scenario, step.line, step.words[1]);
        if (apply) world.playerHeading = heading;
    } else {
        return false;
    }
    return true;
}

// The last branch takes any verb not named above it, so the caller must pass just the four verbs
// that settingsFileEvent lets through.
void writeSettingsAs(const std::string& verb, const std::string& lines) {
    if (verb == "settings") {
        writeSettings(lines);
    } else if (verb == "half-written-settings") {
        // A save in place read part-way: the file so far, its last line not yet ended.
        std::string text = settingsFileText(lines);
        // Drops the final CR LF: "A = 1" leaves 5 bytes on disk instead of 7.
        text.resize(text.size() - 2);
        std::ofstream(settingsFile, std::ios::binary | std::ios::trunc) << text;
    } else if (verb == "replace-settings") {
        // As editors save: a new file renamed over the old one.
        writeSettings(lines, "settings.new");
        if (!MoveFileExA("settings.new", settingsFile, MOVEFILE_REPLACE_EXISTING)) {
            throw std::runtime_error("cannot rename over the settings file (error " + std::to_string(GetLastError()) + ")");
        }
    } else {
        // As a copy that keeps the original's time.
        const FILETIME kept = settingsFileLastWrite();
        writeSettings(lines);
        // The time was read before the write, which would have replaced it; only the last-write
        // time is put back.
        setSettingsFileTime(kept, false);
    }
}

bool settingsFileEvent(const Scenario& scenario, const ScenarioStep& step, bool apply) {
    const std::string& verb = step.words[0];
    if (verb == "settings" || verb == "half-written-settings" || verb == "replace-settings" ||
        verb == "keep-time-settings") {
        // Takes the raw text behind the verb, not the split words, so spacing inside a line
        // survives; settingsFileText trims the space that follows the verb.
        if (apply) writeSettingsAs(verb, step.text.substr(step.text.find(verb) + verb.size()));
    } else if (verb == "delete-settings" || verb == "age-settings" || verb == "fail-read") {
        needArgs(scenario, step, 1, "delete-settings|age-settings|fail-read");
        if (!apply) return true;
        // Removing a file that is not there is no error here.
        if (verb == "delete-settings") std::filesystem::remove(settingsFile);
        if (verb == "age-settings") ageSettingsFile();
        if (verb == "fail-read") settingsFileWatch.failNextRead = true;
    } else {
        return false;
    }
    return true;
}

}  // namespace

// Takes the whole word as bare hexadecimal: "45" gives 69, while "0x45" stops at the x and is
// refused. The range 1 to 254 also keeps out 0 and negative numbers.
int parseKey(const Scenario& scenario, const ScenarioStep& step, const std::string& text) {
    int code = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), code, 16);
    if (error != std::errc() || end != text.data() + text.size() || code < 1 || code > 254) {
        scenarioFail(scenario, step.line, "expected a virtual-key code in hexadecimal, got '" + text + "'");
    }
    return code;
}

// Binary mode keeps each CR LF as written; text mode on Windows would turn it into CR CR LF.
void writeSettings(const std::string& barSeparatedLines, const char* name) {
    std::ofstream(name, std::ios::binary | std::ios::trunc) << settingsFileText(barSeparatedLines);
}

// As a file unpacked or copied an hour ago: an edit now surely changes its
// last-write time, whose tick may be coarse.
void ageSettingsFile() {
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER time{{now.dwLowDateTime, now.dwHighDateTime}};
    // File times count 100 ns ticks, so an hour is 36,000,000,000 of them. The 64-bit union
    // carries the borrow between the two halves.
    time.QuadPart -= 3600ull * 10'000'000ull;
    setSettingsFileTime(FILETIME{time.LowPart, time.HighPart}, true);
}

void applyEvent(const Scenario& scenario, const ScenarioStep& step, World& world, bool apply,
                const std::filesystem::path& runFolder) {
    if (playerEvent(scenario, step, world, apply) || settingsFileEvent(scenario, step, apply)) return;
    if (step.words[0] != "workdir") scenarioFail(scenario, step.line, "unknown event '" + step.words[0] + "'");
    needArgs(scenario, step, 2, "workdir FOLDER|.");
    if (!apply) return;
    // "." leads back to the run's folder, since the path is built from runFolder and not from the
    // current directory.
    const std::filesystem::path folder = runFolder / step.words[1];
    std::filesystem::create_directories(folder);
    // Relative names, such as settings.new, resolve in this folder from here on.
    std::filesystem::current_path(folder);
}
