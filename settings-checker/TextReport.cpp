// The checker's answer as text: the findings line by line, what is in
// force, and at the end, where a console window shows it, what to do.

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "CheckText.h"
#include "FileBytes.h"
#include "SettingsCheck.h"

namespace {

// The kind decides which of the table's two member pointers applies, so it has to be tested before
// either is used.
std::string settingValue(const Settings& settings, const SettingDescription& setting) {
    return setting.kind == SettingKind::keyCode ? describeKeyCode(settings.*setting.keyCode)
                                                : formatSpeed(settings.*setting.speed);
}

std::string builtInValues() {
    const Settings builtIn = shippedSettings();
    std::string values;
    for (const SettingDescription& setting : settingsTable) {
        if (!values.empty()) values += ", ";
        values.append(setting.name).append(" ").append(settingValue(builtIn, setting));
    }
    return values;
}

// A failed line sets nothing: what a game started now has, and that a
// running one keeps its own (the note under the table says which).
std::string setsNothing(const std::string& key, const std::string& value) {
    // Begins with a comma because it continues the caller's sentence about the failure. The value
    // passed in must be the one in force after the failed line, which is the one from before it,
    // as the line changed nothing.
    return ", so the line sets nothing: in a game started now " + key + " stays " + value +
           "; a running game keeps the value it has";
}

std::string describeKeyLine(const KeyCodeFinding& k) {
    const std::string key(k.setting->name);
    // The empty token comes first: it counts as failed even when failure is none, and would
    // otherwise be reported below as a value that was read.
    if (k.token.empty()) return "  " + key + ": no value after the colon" + setsNothing(key, describeKeyCode(k.inForce));
    if (k.failure != ValueFailure::none) {
        return "  " + key + ": " + inQuotes(k.token) + " " + failureReason(k.failure, true, k.token) +
               setsNothing(key, describeKeyCode(k.inForce));
    }
    // The number may be only the front part of what was written. With a token of 69x of which 69
    // was read, the report shows both, so that the player sees what was left out; when they are
    // equal, one is enough.
    const std::string source =
        k.read == k.token ? "read from " + inQuotes(k.token) : "read " + inQuotes(k.read) + " of " + inQuotes(k.token);
    return "  " + key + " = " + describeKeyCode(k.inForce) + ", " + source;
}

std::string describeSpeedLine(const SpeedFinding& s) {
    const std::string key(s.setting->name);
    // Unlike a key code's, a speed's failed() looks at failure alone, so a missing value has its
    // own flag and is tested before it.
    if (s.noValue) return "  " + key + ": no value after the colon" + setsNothing(key, formatSpeed(s.inForce));
    if (s.failed()) {
        // Without any characters that made a number there is nothing to quote, and the sentence
        // speaks of the value instead of showing empty quotes.
        const std::string what = s.read.empty() ? "the value" : inQuotes(s.read);
        return "  " + key + ": " + what + " " + failureReason(s.failure, false) + setsNothing(key, formatSpeed(s.inForce));
    }
    return "  " + key + " = " + formatSpeed(s.inForce) + ", read from " + inQuotes(s.read);
}

// The fix for a failed line that no warning explains.
std::string fixOfFailedLine(const LineFinding& line) {
    // Call this only for a line that failed: if the key code is absent or did not fail, line.speed
    // is used below without a test. When both failed, only the key code's fix is given.
    if (line.keyCode && line.keyCode->failed()) {
        return "write a key code, such as " + std::string(line.keyCode->setting->name) +
               ": 0x45 for E (kelvanspur-settings-check --keys lists them)";
    }
    const std::string name(line.speed->setting->name);
    switch (line.speed->failure) {
        // Both are numbers written well enough but outside a float's range, such as 1e39 or 1e-60,
        // so the advice is about size and not about spelling.
        case ValueFailure::tooLarge:
        case ValueFailure::underflow:
            return "write a number that a 32-bit float holds (up to about 3.4e38, and not so near zero), such as " +
                   name + ": 10";
        case ValueFailure::exponentWithoutDigits:
            return "write the exponent's digits after the e (1e2), or no e, such as " + name + ": 2.5";
        default: return "write a number with a point as decimal separator, such as " + name + ": 2.5";
    }
}

void describeLine(const LineFinding& line, std::string& out) {
    out += "\nline " + std::to_string(line.number) + ": " + line.text + "\n";
    if (line.keyCode) out += describeKeyLine(*line.keyCode) + "\n";
    if (line.speed) out += describeSpeedLine(*line.speed) + "\n";
    for (const SettingDescription* skipped : line.passedOver) {
        // Relies on a setting being passed over only for another of its own kind: the finding of
        // that kind must then be on the line, and is used without a test.
        const auto& winner = skipped->kind == SettingKind::keyCode ? line.keyCode->setting : line.speed->setting;
        out += "  " + std::string(skipped->name) + " on this line is passed over: " + std::string(winner->name) +
               " comes first\n";
    }
    for (const Finding& warning : line.warnings) out += "  warning: " + warning.text + "\n";
}

constexpr std::size_t whatToDoLimit = 20;

// Each warning and each failed line once, with its fix: the last screen of
// a console window holds them, the findings above are for who scrolls.
std::string whatToDo(const SettingsCheck& check) {
    std::vector<std::string> steps;
    // A rename or a move that the file warnings name is the fix for a file that is not there.
    for (const Finding& warning : check.fileWarnings) steps.push_back(warning.fix);
    // A fix that a file warning already gave is not listed twice. Whole strings are compared, so
    // this works only while both places use the very same words.
    if (!check.readable && std::find(steps.begin(), steps.end(), check.unreadableFix) == steps.end()) {
        steps.push_back(check.unreadableFix);
    }
    long more = check.linesNotShown;
    for (const LineFinding& line : check.lines) {
        const std::string where = "line " + std::to_string(line.number) + ": ";
        // The general fix stands in only where no warning has a more exact one. A line that
        // neither failed nor drew a warning adds no step.
        if (line.warnings.empty() && line.failed()) steps.push_back(where + fixOfFailedLine(line));
        for (const Finding& warning : line.warnings) steps.push_back(where + warning.fix);
    }
    if (steps.empty()) return "";
    std::string out = "\nWhat to do:\n";
    for (std::size_t i = 0; i < steps.size(); ++i) {
        // With 25 steps and no line left out of the report, 20 are written and the last line says
        // 5 more. Exactly 20 steps never get here, as the loop ends first.
        if (i == whatToDoLimit) {
            more += static_cast<long>(steps.size() - i);
            break;
        }
        out += "  " + steps[i] + "\n";
    }
    if (more > 0) out += "  and " + std::to_string(more) + " more, above\n";
    return out;
}

// The file name alone is enough here, as describeText has already written the full path above it.
std::string unreadableReport(const SettingsCheck& check) {
    // A device is named as written: COM1, or \\.\pipe\name.
    const std::string name =
        check.problem == FileProblem::device ? check.path : utf8Of(pathOfUtf8(check.path).filename());
    std::string out = name + " cannot be read: " + check.unreadableReason + ".\n" +
                      "While it cannot be read, the plug-in keeps the settings it last read from it, or, from the "
                      "start of the game, its built-in ones: " + builtInValues() + ".\n";
    for (const Finding& warning : check.fileWarnings) out += "warning: " + warning.text + "\n";
    return out + whatToDo(check);
}

}  // namespace

std::string describeText(const SettingsCheck& check, int width, ReportFor reader) {
    std::string out = "Checking " + check.fullPath + "\n";
    // Leaves before the table and the counts: inForce then holds nothing but the built-in values,
    // which unreadableReport names itself.
    if (!check.readable) return wrapped(printable(out + unreadableReport(check)), width);
    for (const std::string& note : check.fileNotes) out += note + "\n";
    if (check.encoding != TextEncoding::bytes) {
        out += "Read as " + std::string(encodingName(check.encoding)) +
               " text, as Notepad saves \"Unicode\"; the plug-in reads it so too, each character beyond ASCII as "
               "\"?\".\n";
    }
    for (const Finding& warning : check.fileWarnings) out += "warning: " + warning.text + "\n";
    for (const LineFinding& line : check.lines) describeLine(line, out);
    if (check.linesNotShown > 0) {
        out += "\n... and " + std::to_string(check.linesNotShown) + " more lines that set a setting or draw a " +
               "warning, not shown: the counts below are of the whole file\n";
    }
    out += "\nIn force after the whole file:\n";
    for (std::size_t i = 0; i < settingCount; ++i) {
        char row[160];
        // The temporary strings behind the c_str() calls, those inside the conditional too, live
        // until the whole call ends; moving one into a pointer of its own beforehand would leave
        // it dangling. The widths only pad, so a longer value pushes the last column right, and
        // snprintf cuts a row off at 159 characters.
        std::snprintf(row, sizeof row, "  %-8s %-26s %s\n", std::string(settingsTable[i].name).c_str(),
                      settingValue(check.inForce, settingsTable[i]).c_str(),
                      check.setOnLine[i] != 0 ? ("line " + std::to_string(check.setOnLine[i])).c_str()
                                              : "built-in default: no line sets it");
        out += row;
    }
    if (check.defaults() > 0 || check.failures() > 0) {
        out += "These are the values of a game started now. Where no line sets a setting or its line fails, a "
               "running game keeps instead the value it last read, which the checker cannot know.\n";
    }
    out += whatToDo(check);
    // Appended piece by piece: GCC 12 warns of an overlap, wrongly, in one long sum of strings.
    out += '\n';
    out += plural(check.failures(), "line");
    out += " failed, ";
    out += plural(check.warnings(), "warning");
    out += ", ";
    out += plural(check.defaults(), "setting");
    out += " from the built-in defaults\n";
    const char* again = reader == ReportFor::window ? "then save the file: it is checked again.\n"
                                                    : "then run the checker again.\n";
    // The status is 0 or 1 here, as an unreadable file has returned above. Settings left at their
    // defaults do not count against the file: one that sets only some of them, without a failure
    // or a warning, still ends with all well.
    out += check.exitStatus() == 0 ? std::string("All well: the plug-in uses the settings shown above.\n")
                                   : std::string("Not all well: do what is listed under \"What to do\", ") + again;
    return wrapped(printable(out), width);
}
