// The plug-in's and the checker's file functions, as built for Windows, on
// paths that are no file on disk, under Wine: open-devices. Run in a folder
// where null-device.ini is a link to a character device and fifo.ini a
// FIFO, which only the handle, once opened, tells from a file. A path that
// names a device is refused by the checker before it opens anything; every
// one of them, and the link and the FIFO, by the plug-in's open (no handle)
// and by the checker's open after its look ("device"). A file on a drive
// named as a device path, \\.\c:\..., is read by both.
// Exit status 0 when all hold, 1 otherwise.

#include <windows.h>

#include <cstdio>
#include <string>

#include "settings/FileSystem.h"

namespace {

int failures = 0;

void check(bool holds, const std::string& what) {
    if (holds) return;
    std::printf("FAIL: %s\n", what.c_str());
    ++failures;
}

std::wstring wide(const std::string& narrow) { return std::wstring(narrow.begin(), narrow.end()); }

// Both opens of `path`: whether the plug-in's gave a handle, and the
// problem of the checker's open after its look.
void open(const std::string& path, bool& pluginOpened, FileProblem& checkerProblem) {
    const FileHandle file = openForReading(path.c_str());
    pluginOpened = file != noFile;
    if (pluginOpened) closeFile(file);
    const FileOpening opening = openAfterTheLook(wide(path).c_str());
    checkerProblem = opening.problem;
    if (opening.handle != noFile) closeFile(opening.handle);
}

}  // namespace

int main() {
    char full[MAX_PATH];
    const DWORD length = GetFullPathNameA("plain.ini", MAX_PATH, full, nullptr);
    if (length == 0 || length >= MAX_PATH || full[1] != ':') {
        std::printf("cannot tell the full path of plain.ini\n");
        return 1;
    }
    CloseHandle(CreateFileA("plain.ini", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    // The drive letter in lower case, as a player may type it.
    std::string devicePathOfAFile = std::string("\\\\.\\") + full;
    devicePathOfAFile[4] = static_cast<char>(devicePathOfAFile[4] | 0x20);

    // A device named only once the path is made full, and a pipe.
    const char* devices[] = {"NUL", "nul.ini", "C:\\Game\\NUL.ini", "COM1", "com1.ini", "C:\\Game\\COM1.ini",
                             "LPT1", "\\\\.\\pipe\\kelvanspur-none"};
    for (const char* device : devices) {
        check(namesADevice(wide(device).c_str()), std::string(device) + " names no device");
    }
    for (const std::string& file : {std::string("plain.ini"), std::string(full), devicePathOfAFile}) {
        check(!namesADevice(wide(file).c_str()), file + " names a device");
    }
    // Twice, as the plug-in asks at every pass.
    for (int pass = 0; pass < 2; ++pass) {
        for (const char* device : devices) {
            const FileOpening opening = openFileOnDisk(wide(device).c_str());
            check(opening.handle == noFile && opening.problem == FileProblem::device,
                  std::string("the checker's open did not call ") + device + " a device");
            if (opening.handle != noFile) closeFile(opening.handle);
        }
        // Only the handle tells these, once opened.
        for (const char* other : {"NUL", "COM1", "null-device.ini", "fifo.ini"}) {
            bool pluginOpened = false;
            FileProblem problem = FileProblem::none;
            open(other, pluginOpened, problem);
            check(!pluginOpened, std::string("the plug-in's open gave a handle for ") + other);
            check(problem == FileProblem::device, std::string("the checker's open after its look did not call ") +
                                                      other + " a device (problem " +
                                                      std::to_string(static_cast<int>(problem)) + ")");
        }
        bool pluginOpened = false;
        FileProblem problem = FileProblem::device;
        open(devicePathOfAFile, pluginOpened, problem);
        check(pluginOpened, "the plug-in's open refused " + devicePathOfAFile);
        check(problem == FileProblem::none, "the checker's open refused " + devicePathOfAFile + " (problem " +
                                                std::to_string(static_cast<int>(problem)) + ")");
        const FileOpening opening = openFileOnDisk(wide(devicePathOfAFile).c_str());
        check(opening.problem == FileProblem::none, "the checker's look refused " + devicePathOfAFile);
        if (opening.handle != noFile) closeFile(opening.handle);
    }
    DeleteFileA("plain.ini");
    std::printf("devices: %s\n", failures == 0 ? "each refused, and a drive's file read" : "see above");
    return failures == 0 ? 0 : 1;
}
