#pragma once
// --set: writes values into the settings file as an editor would save it,
// with the previous version kept beside it, and checks the result with the
// plug-in's own reader.

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string>
#include <system_error>
#include <vector>

#include "SettingEdit.h"

// Where a test steps in: after the file is read, and the step that puts the
// new version in the old one's place.
struct SettingWriteSeams {
    std::function<void()> afterRead = [] {};
    std::function<std::error_code(const std::filesystem::path& from, const std::filesystem::path& to)> replace =
        [](const std::filesystem::path& from, const std::filesystem::path& to) {
            std::error_code error;
            std::filesystem::rename(from, to, error);
            return error;
        };
};

// Sets each value in turn; returns the exit status: that of the check of
// the result, or 2 when nothing was written.
int setSettingValues(const std::string& path, const std::vector<SettingValue>& values, std::ostream& out, int width,
                     const SettingWriteSeams& seams = {});
