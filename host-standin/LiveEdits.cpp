#include "LiveEdits.h"

#include <cstdio>

#include "Host.h"
#include "settings/Settings.h"

namespace {


// One version and the next differ in size, and so do their halves: a
// change always changes the file's stamp, which a save of the same size
// within one tick of the file system's clock would not.
std::string speedLines(int code) {
    const char* speed = code % 2 == 0 ? "1" : "2.5";
    return std::string("Speed_x: ") + speed + "\r\nSpeed_y: " + speed + "\r\nSpeed_z: " + speed + "\r\n";
}

std::string hoverLine(int code) {
    char line[32];
    std::snprintf(line, sizeof line, "bHover: 0x%X\r\n", static_cast<unsigned>(code));
    return line;
}

bool writeAll(HANDLE file, const std::string& text) {
    DWORD written = 0;
    return WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) && written == text.size();
}

bool writeNewFile(const char* name, const std::string& text) {
    HANDLE file = CreateFileA(name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    const bool written = writeAll(file, text);
    CloseHandle(file);
    return written;
}

}  // namespace

int LiveEdits::nextCode() {
    const int code = versionBase + static_cast<int>(versionsMade++);
    newestCode = code;
    return code;
}

void LiveEdits::beginChange() {
    stableCode = -1;
    ++generation;
}

void LiveEdits::endChange(int code) {
    stableCode = code;
    ++generation;
}

// Wine, like Windows without POSIX rename semantics, will not replace a
// file that any handle holds open, whatever its sharing, and the plug-in
// holds it for each read. A refused save is tried again, as a player saves
// again; a rename still refused after thousands of tries, a millisecond
// apart, while the plug-in closes the file at the end of every read, or
// refused for another reason, has failed.
bool LiveEdits::renameOver(const std::string& text) {
    if (!writeNewFile("settings.new", text)) return false;
    beginChange();
    bool renamed = false;
    for (long attempt = 1; !stop; ++attempt) {
        if (MoveFileExA("settings.new", settingsFile, MOVEFILE_REPLACE_EXISTING)) {
            ++replaces;
            renamed = true;
            break;
        }
        const DWORD error = GetLastError();
        if (error != ERROR_ACCESS_DENIED || attempt == replaceAttempts) {
            ++failedReplaces;
            lastError = error;
            break;
        }
        ++refusals;
        Sleep(1);
    }
    return renamed;
}

void LiveEdits::replaceWith(int code) {
    if (renameOver(speedLines(code) + hoverLine(code))) fileCode = code;
    endChange(fileCode);
}

// A new file whose hover key fails and that does not begin with the file
// it replaces, though it is longer: the hover key in force stays.
void LiveEdits::replaceWithFailingValue() {
    waitForTheVersionToBeRead();
    if (stop) return;
    renameOver(speedLines(1) + "bHover: 0x80000041\r\n");
    endChange(fileCode);
}

// The same rename over a file that nobody opens: it must never fail.
void LiveEdits::replaceControlFile() {
    if (!writeNewFile("control.new", speedLines(0))) return;
    if (MoveFileExA("control.new", "control.ini", MOVEFILE_REPLACE_EXISTING)) {
        ++controlReplaces;
    } else {
        ++failedControlReplaces;
    }
}

// The start of a save in place: the file truncated, as Notepad saves.
HANDLE LiveEdits::beginSaveInPlace() {
    beginChange();
    const HANDLE file = CreateFileA(settingsFile, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        ++failedRewrites;
        lastError = GetLastError();
        endChange(fileCode);
    }
    return file;
}

void LiveEdits::rewriteInPlace(int code) {
    HANDLE file = beginSaveInPlace();
    if (file == INVALID_HANDLE_VALUE) return;
    const bool written = writeAll(file, speedLines(code)) && writeAll(file, hoverLine(code));
    CloseHandle(file);
    ++rewrites;
    fileCode = code;
    endChange(written ? fileCode : -1);
}

// A failing save leaves in force what the plug-in read last, which is the
// file's version only once the plug-in has read it: at the first pass that
// finds a new stamp, or within settingsReadAtLeastEvery passes when the
// version has the stamp of the one the plug-in read before.
void LiveEdits::waitForTheVersionToBeRead() {
    const long until = passes + settingsReadAtLeastEvery + 2;
    while (!stop && passes < until) Sleep(0);
}

// The first part of the save is read by `passes` passes, however many an
// editor's pause between its writes lasts.
void LiveEdits::saveFailingValueInParts(int passes) {
    waitForTheVersionToBeRead();
    if (stop) return;
    halfWritten = HalfWritten::pauseAsked;
    while (!stop && halfWritten != HalfWritten::paused) Sleep(0);
    HANDLE file = beginSaveInPlace();
    if (file == INVALID_HANDLE_VALUE) {
        halfWritten = HalfWritten::no;
        return;
    }
    bool written = writeAll(file, speedLines(fileCode + 1) + "bHover: 0x8000004");
    halfWrittenPassesLeft = passes;
    halfWritten = HalfWritten::waitingForAPass;
    while (!stop && halfWritten != HalfWritten::read) Sleep(0);
    written = written && writeAll(file, "1\r\n");
    CloseHandle(file);
    ++failingSaves;
    // The finished file's hover key fails: the one from before the save stays.
    endChange(written ? fileCode : -1);
    halfWritten = HalfWritten::no;
}

void LiveEdits::run() {
    for (long round = 0; round < rounds && !stop; ++round) {
        replaceWith(nextCode());
        rewriteInPlace(nextCode());
        if (round % 8 == 3) replaceWithFailingValue();
        if (round % 8 == 7) saveFailingValueInParts(static_cast<int>(1 + round / 8 % 5));
        replaceControlFile();
        ++roundsMade;
    }
    finished = true;
}
