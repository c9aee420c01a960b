// Where the settings file is, and what its bytes are, before any line.

#include <algorithm>
#include <filesystem>

#include "CheckText.h"
#include "FileBytes.h"
#include "SettingsCheck.h"

namespace fs = std::filesystem;

namespace {

const std::string saveAsText = "open it in Notepad and save it as ANSI or UTF-8 (File, Save as, Encoding)";

// A name a slip away from the settings file's: its stem at the start (a
// copy's " (1)", an ending Windows hides), or two letters wrong, missing,
// extra or swapped ("Kelvanspur-by-MUSKATI.ini").
bool nearSettingsFileName(const std::string& name) {
    const std::string folded = lowerAscii(name);
    return folded.starts_with(lowerAscii(fs::path(settingsFileName).stem().string())) ||
           editDistance(folded, lowerAscii(settingsFileName)) <= 2;
}

std::string shownFolder(const fs::path& folder) {
    return utf8Of(folder) + static_cast<char>(fs::path::preferred_separator);
}

// What a file is by its first bytes.
BinaryKind binaryKindOfFile(const fs::path& path) {
    // Opened as the settings file is, so that a device (COM1, AUX) is never read.
    const FileOpening opening = openFileOnDisk(path.c_str());
    if (opening.handle == noFile) return BinaryKind::none;
    char start[8] = {};
    const long got = readFrom(opening.handle, start, sizeof start);
    closeFile(opening.handle);
    if (got != static_cast<long>(sizeof start)) return BinaryKind::none;
    return binaryKindOf(std::string_view(start, sizeof start));
}

// Windows hides the endings it knows, so Notepad's "Save" can leave a
// Kelvanspur_by_MUSKATI.ini.txt that looks right in Explorer; copies get
// " (1)" or " - Copy".
void noteNearNames(SettingsCheck& check, const fs::path& file, bool there) {
    const std::string name = utf8Of(file.filename());
    if (lowerAscii(name) != lowerAscii(settingsFileName)) {
        check.fileWarnings.push_back({.code = "otherFileName",
                                      .text = "the plug-in reads only a file named " + std::string(settingsFileName) +
                                              ", not " + name,
                                      .fix = "name the file " + std::string(settingsFileName)});
        return;
    }
    std::error_code error;
    const auto written = there ? fs::last_write_time(file, error) : fs::file_time_type{};
    std::vector<std::string> others;
    for (const fs::directory_entry& entry : fs::directory_iterator(file.parent_path(), error)) {
        const std::string other = utf8Of(entry.path().filename());
        if (other != name && nearSettingsFileName(other) && entry.is_regular_file(error)) others.push_back(other);
    }
    std::sort(others.begin(), others.end());
    const std::string hidden = " (Windows hides endings such as .txt: in Explorer, View, tick File name extensions)";
    for (const std::string& other : others) {
        const bool txt = lowerAscii(other).ends_with(".txt");
        // A program, an archive or a shortcut is no settings file that the
        // player edited or could rename: only a shortcut in the file's place is named.
        if (const BinaryKind kind = binaryKindOfFile(file.parent_path() / pathOfUtf8(other)); kind != BinaryKind::none) {
            if (!there && kind == BinaryKind::shortcut) {
                check.fileWarnings.push_back({.code = "nearFileName",
                                              .text = inQuotes(other) + " is here, a shortcut, which the plug-in does "
                                                                        "not follow",
                                              .fix = "put the settings file itself here, in place of " +
                                                     inQuotes(other)});
            }
            continue;
        }
        if (!there) {
            check.fileWarnings.push_back({.code = "nearFileName",
                                          .text = inQuotes(other) + " is here, but the plug-in reads only a file " +
                                                  "named exactly " + settingsFileName + (txt ? hidden : ""),
                                          .fix = "rename " + inQuotes(other) + " to " + settingsFileName});
        } else if (lowerAscii(other) != lowerAscii(std::string(settingsFileName) + ".bak") &&
                   fs::last_write_time(file.parent_path() / pathOfUtf8(other), error) > written) {
            // The previous version that --set keeps is newer than nothing the player edited.
            check.fileWarnings.push_back({.code = "newerNearFile",
                                          .text = inQuotes(other) + " beside it was saved later: if that is the file " +
                                                  "you edited, the plug-in does not see the edit, as it reads only " +
                                                  settingsFileName + (txt ? hidden : ""),
                                          .fix = "if you edited " + inQuotes(other) + ", save it as " +
                                                 settingsFileName + " instead"});
        }
    }
}

void noteFolder(SettingsCheck& check, const fs::path& file) {
    std::vector<std::string> missing;
    if (isGameFolder(file.parent_path(), missing)) return;
    const bool neither = missing.size() == 2;
    // The host marks the game folder: a folder with the plug-in and no host is
    // one the plug-in was copied into by mistake (scripts\), or the host is missing.
    std::string fix = notTheGameFolderFix;
    if (!neither && missing[0] == "Kelvanspur.asi") {
        fix = "copy Kelvanspur.asi from the release zip into this folder, beside ScriptHookV.dll";
    } else if (!neither) {
        fix = "put Kelvanspur.asi and " + std::string(settingsFileName) +
              " in the game folder, beside ScriptHookV.dll (install the script-hook host there first if it is "
              "missing)";
    }
    const Finding warning{
        .code = "notTheGameFolder",
        .text = "this folder has no " + (neither ? missing[0] + " and no " + missing[1] : missing[0]) +
                ", so it does not look like the game folder: the plug-in reads " + settingsFileName +
                " from the game folder, beside ScriptHookV.dll and Kelvanspur.asi, and a file anywhere else does "
                "nothing",
        .fix = fix};
    // Outside the game folder no other fix matters until this one is done.
    check.fileWarnings.insert(neither ? check.fileWarnings.begin() : check.fileWarnings.end(), warning);
}

// A file the player put one folder too deep (scripts\, mods\) or too high.
void noteFileElsewhere(SettingsCheck& check, const fs::path& file) {
    std::error_code error;
    const fs::path folder = file.parent_path();
    const std::string wanted = lowerAscii(settingsFileName);
    auto holdsIt = [&](const fs::path& other) {
        for (const fs::directory_entry& entry : fs::directory_iterator(other, error)) {
            if (lowerAscii(utf8Of(entry.path().filename())) == wanted && entry.is_regular_file(error)) return true;
        }
        return false;
    };
    std::vector<std::string> places;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        if (entry.is_directory(error) && holdsIt(entry.path())) places.push_back(shownFolder(entry.path().filename()));
    }
    std::sort(places.begin(), places.end());
    if (folder.has_parent_path() && folder.parent_path() != folder && holdsIt(folder.parent_path())) {
        places.push_back(".." + std::string(1, static_cast<char>(fs::path::preferred_separator)));
    }
    for (const std::string& place : places) {
        check.fileWarnings.push_back({.code = "foundElsewhere",
                                      .text = "found in " + place + ": the plug-in reads only the file in the game " +
                                              "folder, beside Kelvanspur.asi",
                                      .fix = "move " + place + settingsFileName + " here"});
    }
}

}  // namespace

bool isGameFolder(const fs::path& folder, std::vector<std::string>& missing) {
    std::error_code error;
    for (const char* neighbour : {"ScriptHookV.dll", "Kelvanspur.asi"}) {
        if (!fs::exists(folder / neighbour, error)) missing.push_back(neighbour);
    }
    return missing.empty();
}

bool isNoGameFolder(const fs::path& folder) {
    std::vector<std::string> missing;
    return !isGameFolder(folder, missing) && missing.size() == 2;
}

std::string settingsFileAt(std::string path) {
    // "C:\Game\" on the command line arrives as C:\Game": no file name holds a quote.
    if (path.size() > 1 && path.ends_with('"')) path.pop_back();
    std::error_code error;
    const fs::path given = pathOfUtf8(path);
    return fs::is_directory(given, error) ? utf8Of(given / settingsFileName) : path;
}

BinaryKind binaryKindOf(std::string_view start) {
    if (start.starts_with("MZ")) return BinaryKind::program;
    const bool archive = start.starts_with("PK\x03\x04") || start.starts_with("7z\xBC\xAF\x27\x1C") ||
                         start.starts_with("Rar!\x1A\x07");
    if (archive) {
        return BinaryKind::archive;
    }
    if (start.starts_with(std::string_view("L\0\0\0\x01\x14\x02\0", 8))) return BinaryKind::shortcut;
    return BinaryKind::none;
}

std::optional<std::string> whatIsNoSettingsFile(const std::string& path) {
    const std::string name = utf8Of(pathOfUtf8(path).filename()), folded = lowerAscii(name);
    // The settings file itself, whatever it holds, is checked as such.
    if (folded == lowerAscii(settingsFileName)) return std::nullopt;
    const std::string quoted = inQuotes(name);
    switch (binaryKindOfFile(pathOfUtf8(path))) {
        case BinaryKind::none: return std::nullopt;
        case BinaryKind::program:
            if (folded == "kelvanspur.asi") return quoted + " is the plug-in itself, not its settings file";
            if (folded == "scripthookv.dll") {
                return quoted + " is the script-hook host, not the plug-in's settings file";
            }
            if (folded.starts_with("kelvanspur-settings-check")) {
                return quoted + " is the checker itself, not the settings file";
            }
            return quoted + " is " + (folded.ends_with(".exe") ? "a program" : "a library") + ", not the settings file";
        case BinaryKind::archive:
            return quoted + " is an archive, not the settings file: unpack " + settingsFileName + " from it";
        case BinaryKind::shortcut:
            return quoted + " is a shortcut, which the plug-in does not follow: put the settings file itself here";
    }
    return std::nullopt;
}

void noteWhereTheFileIs(SettingsCheck& check) {
    if (check.problem == FileProblem::device) return;
    const fs::path file = pathOfUtf8(check.fullPath);
    noteNearNames(check, file, check.readable);
    noteFolder(check, file);
    // "Move it here" only where here is the game folder: beside the host.
    std::error_code error;
    if (check.problem == FileProblem::missing && fs::exists(file.parent_path() / "ScriptHookV.dll", error)) {
        noteFileElsewhere(check, file);
    }
}

// What the plug-in finds in the file's bytes before any line: UTF-16 that
// it cannot read without a byte-order mark, no text at all, lines it
// cannot tell apart; and a size far beyond any settings file.
void noteBytes(SettingsCheck& check, std::string_view bytes) {
    if (bytes.size() > largeSettingsFile) {
        check.fileNotes.push_back("The file is unusually large (" + std::to_string(bytes.size()) +
                                  " bytes; the shipped one has a few hundred): the plug-in reads a file over " +
                                  std::to_string(largeSettingsFile >> 20) +
                                  " MiB again only when its size or times change, not every " +
                                  std::to_string(settingsReadAtLeastEvery) + " passes as it does others.");
    }
    check.encoding = encodingOf(bytes);
    if (check.encoding != TextEncoding::bytes) return;
    // No text at all: saving it as text would not help, the file itself is wrong.
    if (const BinaryKind kind = binaryKindOf(bytes); kind != BinaryKind::none) {
        const char* what = kind == BinaryKind::program   ? "a program or a library"
                           : kind == BinaryKind::archive ? "an archive"
                                                         : "a shortcut, which the plug-in does not follow";
        check.fileWarnings.push_back({.code = "notText",
                                      .text = "the file is " + std::string(what) +
                                              ", not text: the plug-in reads no setting from it",
                                      .fix = "put the settings file from the release zip in its place"});
        return;
    }
    std::size_t nulAtEven = 0, nulAtOdd = 0, crs = 0, lfs = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\0') ++(i % 2 == 0 ? nulAtEven : nulAtOdd);
        crs += bytes[i] == '\r';
        lfs += bytes[i] == '\n';
    }
    if (crs > 1 && lfs == 0) {
        check.fileWarnings.push_back(
            {.code = "carriageReturnLineEnds",
             .text = "the lines end with CR alone (as old Mac editors save), so the plug-in sees the whole file as "
                     "one line: only its first setting counts",
             .fix = "save the file with Windows (CR LF) line ends, as a new file in Notepad has"});
    }
    const std::size_t nuls = nulAtEven + nulAtOdd;
    if (nuls == 0) return;
    // In UTF-16, every ASCII character has a NUL beside it, always on the same side.
    if (nuls * 4 >= bytes.size() && std::max(nulAtEven, nulAtOdd) * 10 >= nuls * 9) {
        check.fileWarnings.push_back({.code = "utf16WithoutByteOrderMark",
                                      .text = "the file looks like UTF-16 without a byte-order mark, which the plug-in "
                                              "cannot read: no key name in it is spelled out byte for byte",
                                      .fix = saveAsText});
    } else {
        check.fileWarnings.push_back({.code = "nulBytes",
                                      .text = "the file holds NUL bytes, so it is not text the plug-in can read as meant",
                                      .fix = saveAsText});
    }
}
