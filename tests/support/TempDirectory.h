#pragma once
// Runs a test inside a fresh working directory, where the plug-in looks for
// its settings file.

#include <filesystem>
#include <fstream>
#include <string_view>

#include "settings/Settings.h"

struct TempDirectory {
    std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::path path = makeDirectory();

    TempDirectory() { std::filesystem::current_path(path); }
    ~TempDirectory() {
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(path);
    }

    static std::filesystem::path makeDirectory() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kelvanspur-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::filesystem::filesystem_error(
            "mkdtemp", std::make_error_code(std::errc::io_error));
        return pattern;
    }
};

inline void writeSettingsFile(std::string_view content) {
    std::ofstream(settingsFileName, std::ios::binary | std::ios::trunc) << content;
}

inline void removeSettingsFile() { std::filesystem::remove(settingsFileName); }
