#include "SettingWrite.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <ostream>
#include <thread>

#include "CheckText.h"
#include "FileBytes.h"
#include "SampleSettings.h"
#include "SettingsCheck.h"

namespace fs = std::filesystem;

namespace {

// The file's stamp as the plug-in sees a change; an empty one for a file that is not there.
FileStamp currentStamp(const fs::path& file) {
    FileStamp stamp;
    return stampOfFileOnDisk(file.c_str(), stamp) == StampResult::stamped ? stamp : FileStamp{};
}

fs::path beside(const fs::path& file, const char* ending) {
    fs::path other = file;
    other += ending;
    return other;
}

bool writeWhole(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    return !out.fail();
}

// The sample that ships with the plug-in, with Windows line ends as in the release.
std::string sampleBytes() {
    std::string bytes;
    for (const char c : std::string_view(sampleSettingsText)) bytes += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return bytes;
}

bool sameValue(const Settings& a, const Settings& b, const SettingDescription& setting) {
    return setting.kind == SettingKind::keyCode ? a.*setting.keyCode == b.*setting.keyCode
                                                : a.*setting.speed == b.*setting.speed;
}

Settings inForceOf(const std::string& bytes) {
    Settings settings = shippedSettings();
    readSettingsText(bytes, settings);
    return settings;
}

int refuse(std::ostream& out, const std::string& why) {
    out << "Nothing was written: " << why << ".\n";
    return 2;
}

// Replacing can fail for a moment while another program (the plug-in, an
// editor) holds the file: a few tries over a second.
std::error_code replaceFile(const fs::path& from, const fs::path& to, const SettingWriteSeams& seams) {
    std::error_code error;
    for (int attempt = 0; attempt < 20; ++attempt) {
        if (!(error = seams.replace(from, to))) return error;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return error;
}

}  // namespace

int setSettingValues(const std::string& path, const std::vector<SettingValue>& values, std::ostream& out, int width,
                     const SettingWriteSeams& seams) {
    const fs::path file = fs::path(fullPathOf(pathOfUtf8(path).c_str()));
    const std::string shown = utf8Of(file);
    std::string before, after;
    std::vector<SettingEdit> edits;
    bool created = false;
    // A save between the read and the replace is read again, and the values set anew.
    for (int attempt = 0;; ++attempt) {
        const FileBytes read = readFileBytes(file);
        created = read.problem == FileProblem::missing;
        if (!read.ok() && !created) return refuse(out, shown + " cannot be read: " + whyUnreadable(read));
        std::error_code error;
        if (!created && (fs::status(file, error).permissions() & fs::perms::owner_write) == fs::perms::none) {
            return refuse(out, shown + " is read-only: clear Read-only in its Properties, then set the value again");
        }
        const FileStamp readStamp = currentStamp(file);
        before = created ? sampleBytes() : read.bytes;
        after = before;
        edits.clear();
        for (const SettingValue& value : values) {
            std::string why;
            const std::optional<SettingEdit> edit = withSettingValue(after, value, why);
            if (!edit) return refuse(out, why);
            after = edit->bytes;
            edits.push_back(*edit);
        }
        seams.afterRead();
        if (created || currentStamp(file) == readStamp) break;
        if (attempt == 2) return refuse(out, shown + " keeps changing: save it in your editor, then set the value again");
    }

    const fs::path fresh = beside(file, ".new"), backup = beside(file, ".bak");
    std::error_code error;
    if (!created) fs::copy_file(file, backup, fs::copy_options::overwrite_existing, error);
    if (error) return refuse(out, "the previous version cannot be kept as " + utf8Of(backup.filename()));
    if (!writeWhole(fresh, after)) {
        fs::remove(fresh, error);
        return refuse(out, "the folder of " + shown + " cannot be written");
    }
    if (const std::error_code replaced = replaceFile(fresh, file, seams)) {
        fs::remove(fresh, error);
        return refuse(out, shown + " cannot be replaced (" + replaced.message() + "); it is as it was");
    }

    // What is now on disk is what was written, and the plug-in's own reader
    // finds each value set and every other one as before.
    const FileBytes written = readFileBytes(file);
    const Settings old = inForceOf(before), now = inForceOf(written.bytes);
    bool asMeant = written.ok() && written.bytes == after;
    for (const SettingDescription& setting : settingsTable) {
        const bool set = std::any_of(values.begin(), values.end(),
                                     [&](const SettingValue& value) { return value.setting == &setting; });
        asMeant = asMeant && (set || sameValue(now, old, setting));
    }
    for (const SettingValue& value : values) {
        asMeant = asMeant && (value.setting->kind == SettingKind::keyCode ? now.*value.setting->keyCode == value.keyCode
                                                                          : now.*value.setting->speed == value.speed);
    }
    if (!asMeant) {
        if (created) {
            fs::remove(file, error);
        } else {
            fs::copy_file(backup, file, fs::copy_options::overwrite_existing, error);
        }
        out << "The file written did not read as meant, so the previous version is back in its place.\n";
        return 2;
    }

    for (std::size_t i = 0; i < values.size(); ++i) {
        const SettingValue& value = values[i];
        const std::string what = value.setting->kind == SettingKind::keyCode ? describeKeyCode(value.keyCode)
                                                                             : formatSpeed(value.speed);
        out << "Set " << value.setting->name << " to " << what << (edits[i].appended ? ", on a line added as line "
                                                                                      : " on line ")
            << edits[i].line << ".\n";
    }
    if (created) {
        out << "There was no " << settingsFileName << ": it was made from the sample that ships with the plug-in.\n";
    } else {
        out << "The previous version is kept as " << utf8Of(backup.filename()) << ".\n";
    }
    out << "A running game picks the new values up at its next pass.\n\n";
    const SettingsCheck check = checkSettingsBytes(shown, written);
    out << describeText(check, width);
    return check.exitStatus();
}
