// The plug-in's and the checker's file functions, as built for Windows, on
// a name that is not there, under Wine: open-missing. In an empty folder of
// its own each must answer "no file", and none may leave a file behind.
// Exit status 0 when all hold, 1 otherwise.

#include <windows.h>

#include <cstdio>
#include <string>

#include "settings/FileSystem.h"
#include "settings/Settings.h"

namespace {

int failures = 0;

void check(bool holds, const char* what) {
    if (holds) return;
    std::printf("FAIL: %s\n", what);
    ++failures;
}

bool nameIsThere() { return GetFileAttributesA(settingsFileName) != INVALID_FILE_ATTRIBUTES; }

}  // namespace

int main() {
    const std::string folder = "open-missing-" + std::to_string(GetCurrentProcessId());
    if (!CreateDirectoryA(folder.c_str(), nullptr) || !SetCurrentDirectoryA(folder.c_str())) {
        std::printf("cannot make the folder %s\n", folder.c_str());
        return 1;
    }
    // Twice, as the plug-in asks at every pass.
    for (int pass = 0; pass < 2; ++pass) {
        check(!nameIsThere(), "the settings file is there before the first look");
        const FileHandle file = openForReading(settingsFileName);
        check(file == noFile, "openForReading of a missing name gave a handle");
        if (file != noFile) closeFile(file);
        FileStamp stamp;
        check(stampOf(settingsFileName, stamp) == StampResult::missing, "stampOf of a missing name is not 'missing'");
        const FileOpening opening = openFileOnDisk(L"Kelvanspur_by_MUSKATI.ini");
        check(opening.handle == noFile && opening.problem == FileProblem::missing,
              "openFileOnDisk of a missing name is not 'missing'");
        if (opening.handle != noFile) closeFile(opening.handle);
        Settings settings = shippedSettings();
        check(!readSettingsFile(settingsFileName, settings), "readSettingsFile of a missing name read something");
        check(!nameIsThere(), "a look at the missing settings file made it");
    }
    DeleteFileA(settingsFileName);
    SetCurrentDirectoryA("..");
    RemoveDirectoryA(folder.c_str());
    std::printf("a missing settings file: %s\n", failures == 0 ? "no file, and none made" : "see above");
    return failures == 0 ? 0 : 1;
}
