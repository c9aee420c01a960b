// The checker's answer as JSON, for tools: the same findings, each with a
// stable code to match on.

#include <nlohmann/json.hpp>

#include "CheckText.h"
#include "SettingsCheck.h"
#include "VirtualKeyNames.h"

namespace {

using nlohmann::json;

// The switch has no default, so a compiler that warns about unhandled enumerators can point at a
// ValueFailure added without a name. Tools match on these strings, so renaming one changes the
// report's interface.
const char* failureName(ValueFailure failure) {
    switch (failure) {
        case ValueFailure::none: return "none";
        case ValueFailure::noDigits: return "noDigits";
        case ValueFailure::outOfRange: return "outOfRange";
        case ValueFailure::exponentWithoutDigits: return "exponentWithoutDigits";
        case ValueFailure::tooLarge: return "tooLarge";
        case ValueFailure::underflow: return "underflow";
    }
    return "unknown";
}

// Why the file cannot be read, as a stable code.
const char* unreadableCode(const SettingsCheck& check) {
    // A failed read outranks whatever problem holds. The none case below gives the same code,
    // because describeJson calls this only for a file that is not readable, and with no problem
    // named the reading is what is left to blame.
    if (check.readFailed) return "readFailed";
    switch (check.problem) {
        case FileProblem::none: return "readFailed";
        case FileProblem::missing: return "notThere";
        case FileProblem::folder: return "folder";
        case FileProblem::device: return "device";
        case FileProblem::accessDenied: return "accessDenied";
        case FileProblem::inUse: return "inUse";
        case FileProblem::unreadable: return "unreadable";
    }
    return "unreadable";
}

// Starting from json::array() makes an empty vector come out as [], where a default json value
// would be null.
json findingsOf(const std::vector<Finding>& findings) {
    json list = json::array();
    for (const Finding& finding : findings) {
        list.push_back({{"code", finding.code}, {"text", finding.text}, {"fix", finding.fix}});
    }
    return list;
}

// Keeps the order of findingsOf, so entry i of "warnings" is the text of entry i of "findings".
json textsOf(const std::vector<Finding>& findings) {
    json list = json::array();
    for (const Finding& finding : findings) list.push_back(finding.text);
    return list;
}

json lineOf(const LineFinding& line) {
    json passedOver = json::array();
    for (const SettingDescription* skipped : line.passedOver) passedOver.push_back(skipped->name);
    json entry = {{"line", line.number}, {"text", line.text}, {"passedOver", passedOver},
                  {"warnings", textsOf(line.warnings)}, {"findings", findingsOf(line.warnings)}};
    // The key code and the speed are tested independently, since one line can set both: "Speed_x:
    // 20 bHover: 46" gives a keyCode of 32 (20 read as hexadecimal) and a speed of 20. A line that
    // names no setting of a kind has no such member at all.
    if (const auto& k = line.keyCode) {
        json keyCode = {{"key", k->setting->name}, {"token", k->token}, {"read", k->read}, {"ok", !k->failed()},
                        {"inForce", k->inForce}, {"keyName", virtualKeyName(k->inForce)}};
        // The empty token is tested first, so a missing value is reported as "noValue", a code
        // that failureName does not have.
        if (k->token.empty()) {
            keyCode["failure"] = "noValue";
            keyCode["reason"] = "no value after the colon";
        } else if (k->failure != ValueFailure::none) {
            keyCode["failure"] = failureName(k->failure);
            keyCode["reason"] = failureReason(k->failure, true, k->token);
        }
        entry["keyCode"] = keyCode;
    }
    if (const auto& s = line.speed) {
        json speed = {{"key", s->setting->name}, {"read", s->read}, {"ok", !s->failed()}, {"inForce", s->inForce}};
        // A speed carries no token, so its noValue flag plays the part of the empty token above.
        if (s->failed()) {
            speed["failure"] = s->noValue ? "noValue" : failureName(s->failure);
            speed["reason"] = s->noValue ? "no value after the colon" : failureReason(s->failure, false);
        }
        entry["speed"] = speed;
    }
    return entry;
}

}  // namespace

std::string describeJson(const SettingsCheck& check) {
    json lines = json::array();
    for (const LineFinding& line : check.lines) lines.push_back(lineOf(line));
    json inForce = json::object();
    for (std::size_t i = 0; i < settingCount; ++i) {
        const SettingDescription& described = settingsTable[i];
        const bool keyCode = described.kind == SettingKind::keyCode;
        // Each branch is wrapped in json to keep its own number type. Bare, the integer and the
        // float would meet as float, and key code 70 would print as 70.0.
        json setting = {{"value", keyCode ? json(check.inForce.*described.keyCode) : json(check.inForce.*described.speed)},
                        {"default", check.setOnLine[i] == 0}};
        setting["line"] = check.setOnLine[i] != 0 ? json(check.setOnLine[i]) : json(nullptr);
        if (keyCode) setting["keyName"] = virtualKeyName(check.inForce.*described.keyCode);
        // nlohmann::json sorts object members by key, so settings appear by name, not in the
        // table's order.
        inForce[std::string(described.name)] = setting;
    }
    json report = {{"file", check.path},
                   {"fullPath", check.fullPath},
                   {"readable", check.readable},
                   {"exitStatus", check.exitStatus()},
                   {"fileWarnings", textsOf(check.fileWarnings)},
                   {"fileFindings", findingsOf(check.fileWarnings)},
                   {"fileNotes", check.fileNotes},
                   {"warnings", check.warnings()}};
    // The members from here on depend on "readable", so a tool must look at that before it expects
    // "lines" or "reason".
    if (check.readable) {
        report["encoding"] = encodingName(check.encoding);
        report["lines"] = lines;
        report["linesNotShown"] = check.linesNotShown;
        report["inForce"] = inForce;
        report["failures"] = check.failures();
        report["defaults"] = check.defaults();
    } else {
        report["code"] = unreadableCode(check);
        report["reason"] = check.unreadableReason;
        report["fix"] = check.unreadableFix;
    }
    // The file's bytes need not be UTF-8: each byte that is not becomes U+FFFD.
    return report.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}
