#pragma once
// --set: writes values into the settings file as an editor would save it,
// with the previous version kept beside it, and checks the result with the
// plug-in's own reader.

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <iosfwd>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "SettingEdit.h"
#include "SettingsCheck.h"

// An editor that saves by deleting the file and making it anew leaves no
// file for a moment: a file found missing is looked for again and again
// for this long, a look each missingFileLook, and made from the sample
// only when it stayed missing all along.
inline constexpr std::chrono::milliseconds missingFilePause{500};
inline constexpr std::chrono::milliseconds missingFileLook{10};

// Where a test steps in: the wait before each look again at a missing
// file, after the file is read, the step that puts the new version in the
// old one's place and keeps the old one as the backup, and the read-back
// afterwards.
struct SettingWriteSeams {
    std::function<void()> whileMissing = [] { std::this_thread::sleep_for(missingFileLook); };
    std::function<void()> afterRead = [] {};
    std::function<std::error_code(const std::filesystem::path& file, const std::filesystem::path& replacement,
                                  const std::filesystem::path& backup)>
        replace = [](const std::filesystem::path& file, const std::filesystem::path& replacement,
                     const std::filesystem::path& backup) {
            const unsigned long error = replaceKeepingBackup(file.c_str(), replacement.c_str(), backup.c_str());
            return std::error_code(static_cast<int>(error), std::system_category());
        };
    std::function<void()> beforeReadBack = [] {};
    std::function<std::optional<SettingEdit>(std::string_view, const SettingValue&, std::string&)> edit =
        withSettingValue;
};

// Where a file may be made or changed: only beside ScriptHookV.dll or
// Kelvanspur.asi, unless the player named the file or asked with --force.
enum class SetWhere { gameFolder, anywhere };

struct SetOptions {
    SetWhere where = SetWhere::gameFolder;
    ReportFor reader = ReportFor::singleRun;  // who reads the check of the result
};

// Sets each value in turn; returns the exit status: that of the check of
// the result, or 2 when nothing was written.
int setSettingValues(const std::string& path, const std::vector<SettingValue>& values, std::ostream& out, int width,
                     const SetOptions& options = {}, const SettingWriteSeams& seams = {});
