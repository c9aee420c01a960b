#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "SettingsCheck.h"
#include "support/TempDirectory.h"

namespace {

std::string fixture(const std::string& name) { return std::string(CHECKER_FIXTURES) + "/" + name; }

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct CheckRun {
    int status;
    std::string out;
    std::string err;
};

CheckRun check(std::vector<std::string> arguments) {
    std::ostringstream out, err;
    const int status = runSettingsCheck(arguments, out, err);
    return {status, out.str(), err.str()};
}

// The expected output names the fixture by a placeholder, so it reads the same wherever the tree is.
std::string withoutFixturePath(std::string text) {
    for (std::size_t at; (at = text.find(CHECKER_FIXTURES)) != std::string::npos;) {
        text.replace(at, std::string(CHECKER_FIXTURES).size(), "FIXTURES");
    }
    return text;
}

TEST(SettingsChecker, ExplainsEveryKindOfLine) {
    const CheckRun run = check({fixture("every-kind.ini")});
    EXPECT_EQ(withoutFixturePath(run.out), fileText(fixture("every-kind.txt")));
    EXPECT_EQ(run.status, 1);
}

TEST(SettingsChecker, JsonCarriesTheSameFindings) {
    const CheckRun run = check({"--json", fixture("every-kind.ini")});
    EXPECT_EQ(withoutFixturePath(run.out), fileText(fixture("every-kind.json")));
    EXPECT_EQ(run.status, 1);
}

TEST(SettingsChecker, ExitStatusTellsCompleteFailedAndUnreadable) {
    TempDirectory directory;
    struct Case {
        const char* content;  // nullptr: no file at all
        int status;
    };
    const Case cases[] = {
        {"bHover: 0x45\nbThrow: 0x01\nSpeed_x: 10\nSpeed_y: 10\nSpeed_z: 5\n", 0},
        {"bHover: 0x45\nbThrow: 0x01\nSpeed_x: 10\nSpeed_y: 10\n", 1},                 // Speed_z defaults
        {"bHover: 0x45\nbThrow: 0x01\nSpeed_x: 10\nSpeed_y: 10\nSpeed_z: 5\nbHover: zz\n", 1},
        {"bHover: 0x45\nbThrow: 0x01\nSpeed_x: 10\nSpeed_y: 10\nSpeed_z: 5\nbHover:\n", 1},
        {nullptr, 2},
    };
    for (const Case& c : cases) {
        removeSettingsFile();
        if (c.content != nullptr) writeSettingsFile(c.content);
        const CheckRun run = check({});
        EXPECT_EQ(run.status, c.status) << (c.content ? c.content : "no file");
    }
    EXPECT_EQ(check({}).err, "Kelvanspur_by_MUSKATI.ini: cannot be read\n");
}

TEST(SettingsChecker, ShippedSampleIsCompleteAndDrawsNoWarning) {
    const SettingsCheck result = checkSettingsFile(SAMPLE_SETTINGS_FILE);
    EXPECT_EQ(result.exitStatus(), 0);
    for (const LineFinding& line : result.lines) EXPECT_TRUE(line.warnings.empty()) << line.text;
}

}  // namespace
