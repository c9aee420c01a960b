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

Settings inForceOf(std::string_view bytes) {
    Settings settings = shippedSettings();
    readSettingsText(bytes, settings);
    return settings;
}

int refuse(std::ostream& out, const std::string& why) {
    out << "Nothing was written: " << why << ".\n";
    return 2;
}

std::error_code systemError(unsigned long code) { return {static_cast<int>(code), std::system_category()}; }

// Replacing can fail for a moment while another program (the plug-in, an
// editor) holds the file: a few tries over a second.
std::error_code tryForASecond(const std::function<std::error_code()>& step) {
    std::error_code error;
    for (int attempt = 0; attempt < 20; ++attempt) {
        if (!(error = step())) return error;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return error;
}

struct WritePaths {
    fs::path file, fresh, backup, backupSetAside;
    std::string shown;
};

// The file as read, and what it becomes.
struct Versions {
    bool created = false;  // there was no file: the sample is the version before
    std::string before, after;
    std::vector<SettingEdit> edits;
};

// Each value set in turn into `versions.after`; why not, or nothing.
std::optional<std::string> editedVersion(Versions& versions, const std::vector<SettingValue>& values,
                                         const SettingWriteSeams& seams) {
    // Every edit made in place in one copy, with room for the lines they
    // add: the file is held twice, the version read and the one to write.
    constexpr std::size_t roomForEdits = 64 * 1024;
    versions.after.clear();
    versions.after.reserve(versions.before.size() + roomForEdits);
    versions.after = versions.before;
    versions.edits.clear();
    for (const SettingValue& value : values) {
        std::string why;
        std::optional<SettingEdit> edit = seams.edit(versions.after, value, why);
        if (!edit) return why;
        applyEdit(versions.after, *edit);
        versions.edits.push_back(std::move(*edit));
    }
    return std::nullopt;
}

enum class Outcome { written, readAgain, refused };

// A replace can fail halfway, with the file already moved to the backup's
// name and nothing in its place (Windows: ERROR_UNABLE_TO_MOVE_REPLACEMENT_2):
// the version read goes back, unless another program made the file since.
void putBackAfterAHalfReplace(const WritePaths& paths, const Versions& versions) {
    std::error_code error;
    if (fs::exists(paths.file, error) || error) return;
    if (fileHolds(paths.backup, versions.before)) {
        (void)moveToNewName(paths.backup.c_str(), paths.file.c_str());
    }
}

// `replacement` takes the file's place, tried for a second, but only while
// the file is still the version written: once another program has saved
// over it, its save stands, nothing is replaced, and `theirs` says so.
std::error_code replaceOurVersion(const WritePaths& paths, const Versions& versions, const fs::path& replacement,
                                  bool& theirs) {
    theirs = false;
    return tryForASecond([&] {
        if (!fileHolds(paths.file, versions.after)) {
            theirs = true;
            return std::error_code();
        }
        return systemError(replaceFileWith(paths.file.c_str(), replacement.c_str()));
    });
}

// Another program saved between the last look and the replace, so the
// version replaced is its: it goes back over ours, unless it has saved
// again since: then that save stands, and nothing of ours is left.
int putTheirSaveBack(const WritePaths& paths, const Versions& versions, std::ostream& out) {
    bool savedAgain = false;
    const std::error_code putBack = replaceOurVersion(paths, versions, paths.backup, savedAgain);
    out << "Nothing was set: another program saved " << paths.shown << " while the value was being set";
    if (savedAgain) {
        out << ", and has changed it again since: what it saved last stands. Set the value again.\n";
    } else if (putBack) {
        out << ", and its version could not be put back: it is kept as " << utf8Of(paths.backup.filename())
            << ". Copy it over " << utf8Of(paths.file.filename()) << ", then set the value again.\n";
    } else {
        out << ". Its version is back in place: set the value again.\n";
    }
    return 2;
}

// Writes the new version beside the file and puts it in the file's place,
// unless the file changed since `stamp`, its stamp before the read. The
// version replaced must be the one read: otherwise another program saved
// in between, and its version goes back.
Outcome replaceWithEdited(const WritePaths& paths, const Versions& versions, const FileStamp& stamp,
                          const SettingWriteSeams& seams, std::ostream& out, int& status) {
    std::error_code error;
    if (!writeWhole(paths.fresh, versions.after)) {
        fs::remove(paths.fresh, error);
        status = refuse(out, "the folder of " + paths.shown + " cannot be written");
        return Outcome::refused;
    }
    // An editor that saves in place holds the file open for writing until it
    // is done: wait for it. A save since the read: read it again. Both
    // looked at last, right before the replace.
    if (!versions.created && openForWritingElsewhere(paths.file.c_str())) {
        fs::remove(paths.fresh, error);
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        return Outcome::readAgain;
    }
    if (currentStamp(paths.file) != stamp) {
        fs::remove(paths.fresh, error);
        return Outcome::readAgain;
    }
    const std::error_code replaced = tryForASecond([&] {
        if (versions.created) return systemError(moveToNewName(paths.fresh.c_str(), paths.file.c_str()));
        const std::error_code failed = seams.replace(paths.file, paths.fresh, paths.backup);
        if (failed) putBackAfterAHalfReplace(paths, versions);
        return failed;
    });
    if (replaced) {
        fs::remove(paths.fresh, error);
        // Another program saved, made or took the file meanwhile: its version is the one to set the value in.
        if (currentStamp(paths.file) != stamp) return Outcome::readAgain;
        status = refuse(out, paths.shown + " cannot be replaced (" + replaced.message() + "); it is as it was");
        return Outcome::refused;
    }
    if (versions.created || fileHolds(paths.backup, versions.before)) return Outcome::written;
    status = putTheirSaveBack(paths, versions, out);
    return Outcome::refused;
}

// The plug-in's own reader finds each value set and every other one as in
// the version before.
bool readsAsMeant(const Versions& versions, const std::vector<SettingValue>& values) {
    const Settings old = inForceOf(versions.before), now = inForceOf(versions.after);
    for (const SettingDescription& setting : settingsTable) {
        const auto value = std::find_if(values.begin(), values.end(),
                                        [&](const SettingValue& value) { return value.setting == &setting; });
        const bool asMeant = value == values.end() ? sameValue(now, old, setting)
                                                   : (setting.kind == SettingKind::keyCode
                                                          ? now.*setting.keyCode == value->keyCode
                                                          : now.*setting.speed == value->speed);
        if (!asMeant) return false;
    }
    return true;
}

// Puts the version before back, and says where things stand on disk.
int undo(const WritePaths& paths, const Versions& versions, std::ostream& out) {
    std::error_code error;
    out << "The file written did not read as meant";
    const auto theirSaveStands = [&] {
        out << ", and another program has saved " << paths.shown << " since: what it saved stands.\n";
        return 2;
    };
    if (versions.created) {
        if (!fileHolds(paths.file, versions.after)) return theirSaveStands();
        fs::remove(paths.file, error);
        out << (error ? ", and it could not be removed: delete " + paths.shown + ", then set the value again.\n"
                      : ", so it is removed again.\n");
        return 2;
    }
    bool savedSince = false;
    bool back = writeWhole(paths.fresh, versions.before) && !replaceOurVersion(paths, versions, paths.fresh, savedSince);
    fs::remove(paths.fresh, error);
    if (savedSince) return theirSaveStands();
    back = back && fileHolds(paths.file, versions.before);
    if (back) {
        out << ", so the previous version is back in its place.\n";
    } else {
        out << ", and the previous version could not be put back: it is kept as " << utf8Of(paths.backup.filename())
            << ". Copy it over " << utf8Of(paths.file.filename()) << ".\n";
    }
    return 2;
}

void reportSet(const WritePaths& paths, const Versions& versions, const std::vector<SettingValue>& values,
               std::ostream& out) {
    for (std::size_t i = 0; i < values.size(); ++i) {
        const SettingValue& value = values[i];
        const SettingEdit& edit = versions.edits[i];
        const std::string what = value.setting->kind == SettingKind::keyCode ? describeKeyCode(value.keyCode)
                                                                             : formatSpeed(value.speed);
        out << "Set " << value.setting->name << " to " << what;
        if (!edit.appended) {
            out << " on line " << edit.line << ".\n";
        } else if (edit.addedAfter == 0) {
            out << ", on a line added as line " << edit.line << ".\n";
        } else {
            out << " on line " << edit.line << ", a line added: " << edit.why << ".\n";
        }
    }
    if (versions.created) {
        out << "There was no " << settingsFileName << ": it was made from the sample that ships with the plug-in.\n";
    } else {
        out << "The previous version is kept as " << utf8Of(paths.backup.filename()) << ".\n";
    }
    out << "A running game picks the new values up at its next pass.\n\n";
}

WritePaths writePathsOf(const std::string& path) {
    WritePaths paths;
    paths.file = fs::path(fullPathOf(pathOfUtf8(path).c_str()));
    paths.fresh = beside(paths.file, ".new");
    paths.backup = beside(paths.file, ".bak");
    paths.backupSetAside = beside(paths.file, ".bak.old");
    paths.shown = utf8Of(paths.file);
    return paths;
}

// Why nothing may be written where the plug-in never reads the file; none in a game folder.
std::optional<std::string> outsideTheGameFolder(const WritePaths& paths, const SetOptions& options) {
    if (options.where != SetWhere::gameFolder || !isNoGameFolder(paths.file.parent_path())) return std::nullopt;
    return utf8Of(paths.file.parent_path()) +
           " has no ScriptHookV.dll and no Kelvanspur.asi, so the plug-in never reads a settings file here: " +
           notTheGameFolderFix + " (or, to write here all the same, add --force or name the file)";
}

// The file as it is now into `versions.before`, or why it must not be written.
std::optional<std::string> readVersionBefore(const WritePaths& paths, Versions& versions) {
    FileBytes read = readFileBytes(paths.file);
    versions.created = read.problem == FileProblem::missing;
    if (!read.ok() && !versions.created) return paths.shown + " cannot be read: " + whyUnreadable(read);
    std::error_code error;
    if (!versions.created &&
        (fs::status(paths.file, error).permissions() & fs::perms::owner_write) == fs::perms::none) {
        return paths.shown + " is read-only: clear Read-only in its Properties, then set the value again";
    }
    versions.before = versions.created ? sampleBytes() : std::move(read.bytes);
    return std::nullopt;
}

// The place of the previous version, cleared for the one about to be kept
// there: what is there now is set aside, to go back if nothing is written
// (settleBackup). Or why it cannot be, naming it, as nothing else tells.
std::optional<std::string> setBackupAside(const WritePaths& paths) {
    const std::string backup = utf8Of(paths.backup.filename());
    std::error_code error;
    const fs::file_status status = fs::symlink_status(paths.backup, error);
    if (!fs::exists(status)) return std::nullopt;
    if (fs::is_directory(status)) {
        return backup + ", where the previous version is kept, is a folder: take it away, then set the value again";
    }
    fs::rename(paths.backup, paths.backupSetAside, error);
    if (error) {
        return backup + ", where the previous version is kept, cannot be replaced (" + error.message() +
               "): close the program that holds it open, or delete it, then set the value again";
    }
    return std::nullopt;
}

// The backup is the version before the last write: where a run kept none
// (nothing written, or another program's save put back from it), the one
// set aside goes back.
void settleBackup(const WritePaths& paths) {
    std::error_code error;
    if (!fs::exists(paths.backupSetAside, error)) return;
    if (fs::exists(paths.backup, error)) {
        fs::remove(paths.backupSetAside, error);
    } else {
        fs::rename(paths.backupSetAside, paths.backup, error);
    }
}

// Whether the file stays missing for missingFilePause, looked at all along.
bool staysMissing(const WritePaths& paths, const SettingWriteSeams& seams) {
    for (auto waited = std::chrono::milliseconds(0); waited < missingFilePause; waited += missingFileLook) {
        seams.whileMissing();
        FileStamp stamp;
        if (stampOfFileOnDisk(paths.file.c_str(), stamp) != StampResult::missing) return false;
    }
    return true;
}

// Reads, edits and replaces until the version replaced is the one read:
// a save by another program meanwhile starts it over. The exit status when
// nothing was written.
std::optional<int> writeEdited(const WritePaths& paths, Versions& versions, const std::vector<SettingValue>& values,
                               const SettingWriteSeams& seams, std::ostream& out) {
    for (int attempt = 0; attempt < 6; ++attempt) {
        // The stamp before the read: a save during the read changes it.
        const FileStamp stamp = currentStamp(paths.file);
        if (const std::optional<std::string> why = readVersionBefore(paths, versions)) return refuse(out, *why);
        // Made at once, the file could take the name an editor is about to
        // save under: one that appears meanwhile is the one to set.
        if (versions.created && !staysMissing(paths, seams)) continue;
        if (!versions.created) {
            if (const std::optional<std::string> why = setBackupAside(paths)) return refuse(out, *why);
        }
        if (const std::optional<std::string> why = editedVersion(versions, values, seams)) return refuse(out, *why);
        seams.afterRead();
        if (currentStamp(paths.file) != stamp) continue;
        int status = 0;
        const Outcome outcome = replaceWithEdited(paths, versions, stamp, seams, out, status);
        if (outcome == Outcome::refused) return status;
        if (outcome == Outcome::written) return std::nullopt;
    }
    return refuse(out, paths.shown + " keeps changing: save it in your editor, then set the value again");
}

// The file on disk is the version written: checked from memory, with the
// version before let go, so that a large file is held once.
int checkWritten(const WritePaths& paths, Versions& versions, int width, const SetOptions& options, std::ostream& out) {
    std::string().swap(versions.before);
    FileBytes written;
    written.bytes = std::move(versions.after);
    const SettingsCheck check = checkSettingsBytes(paths.shown, written);
    out << describeText(check, width, options.reader);
    return check.exitStatus();
}

}  // namespace

int setSettingValues(const std::string& path, const std::vector<SettingValue>& values, std::ostream& out, int width,
                     const SetOptions& options, const SettingWriteSeams& seams) {
    const WritePaths paths = writePathsOf(path);
    if (const std::optional<std::string> why = outsideTheGameFolder(paths, options)) return refuse(out, *why);
    Versions versions;
    const std::optional<int> notWritten = writeEdited(paths, versions, values, seams, out);
    settleBackup(paths);
    if (notWritten) return *notWritten;
    seams.beforeReadBack();
    if (!fileHolds(paths.file, versions.after)) {
        // Another program saved, or took the file away, since: what it did stands.
        out << "Nothing was set: another program changed " << paths.shown
            << " right after the value was written, and what it saved stands. Set the value again.\n";
        return 2;
    }
    if (!readsAsMeant(versions, values)) return undo(paths, versions, out);
    reportSet(paths, versions, values, out);
    return checkWritten(paths, versions, width, options, out);
}
