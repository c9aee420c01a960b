/*
 * Runs the plug-in's reader over a settings file's bytes and gathers what the lines do into one
 * SettingsCheck. checkSettingsFile reads the file and hands the bytes to checkSettingsBytes, whose
 * callback judges each line the reader reports against the values in force at that point. Findings
 * that depend on later lines are added only once the reader is through the whole file. A file that
 * could not be read gets a problem, a reason and a fix instead.
 */
#include "SettingsCheck.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <unordered_map>
#include <unordered_set>

#include "FileBytes.h"
#include "MeantReading.h"

namespace fs = std::filesystem;

namespace {

std::string fixFor(FileProblem problem) {
    switch (problem) {
        case FileProblem::none: return "";
        case FileProblem::missing:
            return "put " + std::string(settingsFileName) + " here (the release zip has one), or leave the plug-in "
                                                            "to its built-in settings";
        case FileProblem::folder:
            return "take the folder named " + std::string(settingsFileName) + " away and put the settings file there";
        case FileProblem::device: return "give the path of the settings file, or run the checker in the game folder";
        case FileProblem::accessDenied:
            return "let your Windows user read the file (Properties, Security), or copy it anew from the release zip";
        case FileProblem::inUse: return "close the program that holds the file open, then run the checker again";
        case FileProblem::unreadable: return "copy the file anew from the release zip";
    }
    return "";
}

}  // namespace

// Line numbers start at 1, so 0 is free to mean that no line set the setting. A setting whose only
// lines failed counts here too.
long SettingsCheck::defaults() const { return static_cast<long>(std::count(setOnLine.begin(), setOnLine.end(), 0)); }

int SettingsCheck::exitStatus() const {
    // Tested first, so that warnings about an unreadable file's name or folder do not turn 2 into
    // 1.
    if (!readable) return 2;
    return failures() > 0 || warnings() > 0 ? 1 : 0;
}

namespace {

std::string fullPathText(const std::string& given) { return utf8Of(fs::path(fullPathOf(pathOfUtf8(given).c_str()))); }

// What a line says depends on its text and on the values in force after it
// alone, so a file pasted twice, or a line copied down a thousand times, is
// judged once for each text. A line's findings are kept once its text has
// come twice, for the last lines seen.
struct JudgedLines {
    static constexpr std::size_t kept = 256;
    std::unordered_map<std::string, LineFinding> findings;
    std::unordered_set<std::size_t> seen;  // the hashes of the texts seen once
};

// The line's text, then four raw bytes for each setting. That tail has a fixed length, so two keys
// are equal only when both text and values are. Raw bits also keep apart speeds that would print
// alike.
std::string judgedKey(std::string_view line, const Settings& inForce) {
    std::string key(line);
    for (const SettingDescription& setting : settingsTable) {
        char value[4];
        if (setting.kind == SettingKind::keyCode) {
            std::memcpy(value, &(inForce.*setting.keyCode), sizeof value);
        } else {
            std::memcpy(value, &(inForce.*setting.speed), sizeof value);
        }
        key.append(value, sizeof value);
    }
    return key;
}

// The first line is never kept: a byte-order mark before it is not shown.
LineFinding judgedLine(JudgedLines& judged, long number, std::string_view line, const SettingsLineReading& reading,
                       const Settings& inForce) {
    if (number == 1) return findLine(number, line, reading, inForce);
    std::string key = judgedKey(line, inForce);
    if (const auto found = judged.findings.find(key); found != judged.findings.end()) {
        LineFinding finding = found->second;
        // The kept copy carries the number of the line it was judged on.
        finding.number = number;
        return finding;
    }
    LineFinding finding = findLine(number, line, reading, inForce);
    if (judged.seen.size() >= JudgedLines::kept) judged.seen.clear();
    if (judged.seen.insert(std::hash<std::string>{}(key)).second) return finding;
    if (judged.findings.size() >= JudgedLines::kept) judged.findings.clear();
    judged.findings.emplace(std::move(key), finding);
    return finding;
}

}  // namespace

SettingsCheck checkSettingsFile(const std::string& given) {
    return checkSettingsBytes(given, readFileBytes(pathOfUtf8(fullPathText(given))));
}

SettingsCheck checkSettingsBytes(const std::string& given, const FileBytes& file) {
    SettingsCheck check;
    check.path = given;
    check.fullPath = fullPathText(given);
    check.inForce = shippedSettings();
    long number = 0;
    JudgedLines judged;
    const SettingsLineReport report = [&](std::string_view line, const SettingsLineReading& reading) {
        // Counts the calls, so the numbers hold only while the reader reports every line, in
        // order.
        ++number;
        LineFinding finding = judgedLine(judged, number, line, reading, check.inForce);
        if (finding.keyCode && !finding.keyCode->failed()) check.setOnLine[settingIndex(*finding.keyCode->setting)] = number;
        if (finding.speed && !finding.speed->failed()) check.setOnLine[settingIndex(*finding.speed->setting)] = number;
        keepSettingLines(check, finding);
        if (!finding.keyCode && !finding.speed && finding.warnings.empty()) return;
        check.failedLines += finding.failed();
        // A commented-looking line's warnings are written once the line in force is known.
        const long commented = looksCommentedOut(finding.text) ? (finding.keyCode ? 1 : 0) + (finding.speed ? 1 : 0) : 0;
        check.lineWarnings += static_cast<long>(finding.warnings.size()) + commented;
        // Comes last, as the finding is moved away here. Of 250 such lines, 200 are kept and 50
        // only counted.
        if (check.lines.size() < shownLineLimit) {
            check.lines.push_back(std::move(finding));
        } else {
            ++check.linesNotShown;
        }
    };
    check.readable = file.ok();
    if (check.readable) {
        readSettingsText(file.bytes, check.inForce, &report);
        noteBytes(check, file.bytes);
        for (LineFinding& line : check.lines) {
            noteOverriddenLine(line, check);
            noteCommentedLine(line, check);
        }
        noteSetAgain(check);
        noteSameKey(check);
    } else {
        // A file that opened but broke off while being read counts as unreadable, whatever
        // file.problem says.
        check.problem = file.readFailed ? FileProblem::unreadable : file.problem;
        check.readFailed = file.readFailed;
        check.unreadableReason = whyUnreadable(file);
        check.unreadableFix = fixFor(check.problem);
        // Where the plug-in never looks, a file put there would do nothing either.
        if (check.problem == FileProblem::missing && isNoGameFolder(pathOfUtf8(check.fullPath).parent_path())) {
            check.unreadableFix = notTheGameFolderFix;
        }
    }
    noteWhereTheFileIs(check);
    return check;
}
