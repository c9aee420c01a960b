// --set called again and again in one folder, on files as players have
// them: after each call the plug-in's own reader finds every value set so
// far and every other one as the file first had it, nothing but the one
// line changed or added differs, and the backup is the version before.

#include <gtest/gtest.h>
#include <rapidcheck.h>
#include <rapidcheck/gtest.h>

#include <sstream>

#include "SettingEdit.h"
#include "SettingWrite.h"
#include "support/TempDirectory.h"
#include "support/TestFiles.h"

namespace {

namespace fs = std::filesystem;

// Lines of the kinds players write: comments, names in comments, lines
// without a colon, values that fail, two settings on a line.
const std::vector<std::string> pieces = {
    "bHover: 45", "bHover: 0x46 ; E key", "# bHover: 47", "# old: bHover: 0x47", "bHover = E", "bHover - E",
    "bHover Speed_y: 30", "bThrow: Space", "bThrow: Right mouse button", "bThrow:0x01", "bHover bThrow: 2D",
    "Speed_x: 1,5", "Speed_x: 2e", "Speed_x: 10", "Speed_y: 10 (fast)", "Speed_z 5", "Speed_z: -1",
    "xx Speed_x yy: 4", "bThrowbHover: 3", "My keys", "", "   ", "; a comment", "Speed_y: 1e39", "bHover: zz",
};

struct SettingsFile {
    std::vector<std::string> lines;
    bool crlf = true, lastLineEnded = true;
    int encoding = 0;  // ANSI, UTF-8 with a byte-order mark, UTF-16 LE, UTF-16 BE

    std::string text() const {
        std::string text;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            text += lines[i];
            if (i + 1 < lines.size() || lastLineEnded) text += crlf ? "\r\n" : "\n";
        }
        return text;
    }
    std::string bytes() const {
        switch (encoding) {
            case 1: return "\xEF\xBB\xBF" + text();
            case 2: return utf16(text(), true);
            case 3: return utf16(text(), false);
            default: return text();
        }
    }
};

struct Request {
    std::size_t setting = 0;
    std::int32_t keyCode = 0;
    float speed = 0;
};

// For RapidCheck's account of a failing sequence.
void showValue(const SettingsFile& file, std::ostream& out) {
    out << "encoding " << file.encoding << ": " << testing::PrintToString(file.text());
}
void showValue(const Request& request, std::ostream& out) {
    const SettingValue value{.setting = &settingsTable[request.setting % settingCount],
                             .keyCode = request.keyCode, .speed = request.speed};
    out << value.setting->name << "=" << valueText(value);
}

SettingValue valueOf(const Request& request) {
    const SettingDescription& setting = settingsTable[request.setting % settingCount];
    return {.setting = &setting, .keyCode = request.keyCode, .speed = request.speed};
}

// What the plug-in reads, and the text as it reads it: one byte a code unit.
std::string asRead(const std::string& bytes) {
    const TextEncoding encoding = encodingOf(bytes);
    if (encoding == TextEncoding::bytes) return bytes;
    std::string narrow(bytes.size() / 2, '\0');
    narrow.resize(narrowUtf16(std::string_view(bytes).substr(byteOrderMarkSize), encoding, narrow.data()));
    return narrow;
}

Settings readingOf(const std::string& bytes) {
    Settings settings = shippedSettings();
    readSettingsText(bytes, settings);
    return settings;
}

bool sameValue(const Settings& a, const Settings& b, const SettingDescription& setting) {
    return setting.kind == SettingKind::keyCode ? a.*setting.keyCode == b.*setting.keyCode
                                                : a.*setting.speed == b.*setting.speed;
}

// The text differs from the one before in one line at most, or by one line put in.
bool oneLineChangedOrAdded(const std::string& before, const std::string& after) {
    std::size_t prefix = 0;
    while (prefix < before.size() && prefix < after.size() && before[prefix] == after[prefix]) ++prefix;
    std::size_t suffix = 0;
    while (suffix < before.size() - prefix && suffix < after.size() - prefix &&
           before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix]) {
        ++suffix;
    }
    const std::string removed = before.substr(prefix, before.size() - prefix - suffix);
    const std::string added = after.substr(prefix, after.size() - prefix - suffix);
    const auto lineEnds = [](const std::string& text) { return std::count(text.begin(), text.end(), '\n'); };
    // A line added after a last line that had no line end brings that line's end too.
    const bool endedTheLastLine = !before.empty() && !before.ends_with('\n') && prefix + suffix >= before.size();
    const long mostLineEnds = removed.empty() ? (endedTheLastLine ? 2 : 1) : 0;
    return lineEnds(removed) == 0 && lineEnds(added) <= mostLineEnds;
}

}  // namespace

namespace rc {

template <>
struct Arbitrary<SettingsFile> {
    static Gen<SettingsFile> arbitrary() {
        return gen::build<SettingsFile>(
            gen::set(&SettingsFile::lines, gen::container<std::vector<std::string>>(gen::elementOf(pieces))),
            gen::set(&SettingsFile::crlf), gen::set(&SettingsFile::lastLineEnded),
            gen::set(&SettingsFile::encoding, gen::inRange(0, 4)));
    }
};

template <>
struct Arbitrary<Request> {
    static Gen<Request> arbitrary() {
        return gen::build<Request>(
            gen::set(&Request::setting, gen::inRange<std::size_t>(0, settingCount)),
            gen::set(&Request::keyCode, gen::elementOf(std::vector<std::int32_t>{0x01, 0x02, 0x05, 0x10, 0x20, 0x35,
                                                                                 0x41, 0x46, 0x5A, 0x70, 0xA0})),
            gen::set(&Request::speed, gen::elementOf(std::vector<float>{2.5f, 3, -1, 0, 100, 0.25f, 7.5f})));
    }
};

}  // namespace rc

RC_GTEST_PROP(SettingSequence, EveryCallSetsItsValueAndChangesNothingElse,
              (const SettingsFile& file, const std::vector<Request>& requests)) {
    RC_PRE(requests.size() >= 1 && requests.size() <= 20);
    TempDirectory directory;
    writeFile("ScriptHookV.dll", "");
    writeFile("Kelvanspur.asi", "");
    const std::string first = file.bytes();
    writeFile(settingsFileName, first);
    const Settings original = readingOf(first);
    std::vector<SettingValue> setSoFar;
    std::string previous = first;
    for (const Request& request : requests) {
        const SettingValue value = valueOf(request);
        std::ostringstream out;
        const int status = setSettingValues(settingsFileName, {value}, out, 0);
        RC_ASSERT(status != 2);
        const std::string now = fileText(settingsFileName);
        RC_ASSERT(fileText(std::string(settingsFileName) + ".bak") == previous);
        RC_ASSERT(oneLineChangedOrAdded(asRead(previous), asRead(now)));
        // The encoding's mark stays.
        const std::size_t mark = file.encoding == 1 ? 3 : file.encoding > 1 ? 2 : 0;
        RC_ASSERT(now.substr(0, mark) == first.substr(0, mark));
        std::erase_if(setSoFar, [&](const SettingValue& set) { return set.setting == value.setting; });
        setSoFar.push_back(value);
        const Settings reading = readingOf(now);
        for (const SettingDescription& setting : settingsTable) {
            const auto set = std::find_if(setSoFar.begin(), setSoFar.end(),
                                          [&](const SettingValue& v) { return v.setting == &setting; });
            if (set == setSoFar.end()) {
                RC_ASSERT(sameValue(reading, original, setting));
            } else {
                const bool asSet = setting.kind == SettingKind::keyCode ? reading.*setting.keyCode == set->keyCode
                                                                        : reading.*setting.speed == set->speed;
                RC_ASSERT(asSet);
            }
        }
        previous = now;
    }
}
