#include "LiveEdits.h"

#include <cstdio>

#include "Host.h"

namespace {


// The versions differ in size, and so do their halves: a change always
// changes the file's stamp, which a save of the same size within one tick
// of the file system's clock would not.
std::string speedLines(int version) {
    const char* speed = version == 0 ? "1" : "2.5";
    return std::string("Speed_x: ") + speed + "\r\nSpeed_y: " + speed + "\r\nSpeed_z: " + speed + "\r\n";
}

std::string hoverLine(int version) {
    char line[32];
    std::snprintf(line, sizeof line, "bHover: 0x%X\r\n", LiveEdits::versionCodes[version]);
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

void LiveEdits::beginChange() {
    stableCode = -1;
    ++generation;
}

void LiveEdits::endChange(int code) {
    stableCode = code;
    ++generation;
}

void LiveEdits::replaceWith(int version) {
    if (!writeNewFile("settings.new", speedLines(version) + hoverLine(version))) return;
    beginChange();
    // Wine, like Windows without POSIX rename semantics, will not replace a
    // file that any handle holds open, whatever its sharing, and the plug-in
    // holds it for each read. A refused save is tried again, as a player
    // saves again; a round whose rename is still refused after a while, or
    // refused for another reason, has failed.
    const ULONGLONG giveUpAt = GetTickCount64() + replaceRetryMs;
    while (!stop) {
        if (MoveFileExA("settings.new", settingsFile, MOVEFILE_REPLACE_EXISTING)) {
            ++replaces;
            fileCode = versionCodes[version];
            break;
        }
        const DWORD error = GetLastError();
        if (error != ERROR_ACCESS_DENIED || GetTickCount64() > giveUpAt) {
            ++failedReplaces;
            lastError = error;
            break;
        }
        ++refusals;
        Sleep(1);
    }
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

void LiveEdits::rewriteInPlace(int version) {
    HANDLE file = beginSaveInPlace();
    if (file == INVALID_HANDLE_VALUE) return;
    const bool written = writeAll(file, speedLines(version)) && writeAll(file, hoverLine(version));
    CloseHandle(file);
    ++rewrites;
    fileCode = versionCodes[version];
    endChange(written ? fileCode : -1);
}

void LiveEdits::waitForPasses(int count) {
    const long until = passes + count;
    while (!stop && passes < until) Sleep(0);
}

// The pass under way may have read the file before the change, the next
// reads it, and the ones after find it unchanged. The first part of the
// save is then read by `passes` passes, however many an editor's pause
// between its writes lasts.
void LiveEdits::saveFailingValueInParts(int passes) {
    waitForPasses(3);
    if (stop) return;
    halfWritten = HalfWritten::pauseAsked;
    while (!stop && halfWritten != HalfWritten::paused) Sleep(0);
    HANDLE file = beginSaveInPlace();
    if (file == INVALID_HANDLE_VALUE) {
        halfWritten = HalfWritten::no;
        return;
    }
    bool written = writeAll(file, speedLines(0) + "bHover: 0x8000004");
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
    for (int round = 0; !stop; ++round) {
        replaceWith(round % 2);
        rewriteInPlace((round + 1) % 2);
        if (round % 8 == 7) saveFailingValueInParts(1 + round / 8 % 5);
        replaceControlFile();
    }
}
