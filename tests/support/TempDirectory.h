#pragma once
// Runs a test inside a fresh working directory, where the plug-in looks for
// its settings file.

#include <chrono>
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

// Each write gets a last-write time of its own, a second after the one
// before: where the file system's clock is coarse, two quick writes of the
// same size would otherwise leave the same stamp, and the plug-in would see
// the second only at its read once in 30 passes.
inline void writeSettingsFile(std::string_view content) {
    static auto written = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24);
    std::ofstream(settingsFileName, std::ios::binary | std::ios::trunc) << content;
    written += std::chrono::seconds(1);
    std::filesystem::last_write_time(settingsFileName, written);
}

inline void removeSettingsFile() { std::filesystem::remove(settingsFileName); }
