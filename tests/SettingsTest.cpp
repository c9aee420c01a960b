#include <gtest/gtest.h>

#include <bit>
#include <fstream>
#include <vector>
#include <optional>
#include <sstream>
#include <string>

#include "settings/Settings.h"
#include "support/TempDirectory.h"
#include "support/TestFiles.h"

namespace {

// A record whose every field is distinguishable from what any row sets:
// key codes -1, -2, ..., speeds 0.25, 0.5, ... in the table's order.
Settings before() {
    Settings settings{};
    std::int32_t keyCode = 0;
    float speed = 0;
    for (const SettingDescription& setting : settingsTable) {
        if (setting.kind == SettingKind::keyCode) {
            settings.*setting.keyCode = --keyCode;
        } else {
            settings.*setting.speed = speed += 0.25f;
        }
    }
    return settings;
}

// Every field, through the table; speeds as bit patterns, so that -0 and 0
// or a last-bit rounding difference show.
void expectSameSettings(const Settings& actual, const Settings& expected, const std::string& context) {
    for (const SettingDescription& setting : settingsTable) {
        if (setting.kind == SettingKind::keyCode) {
            EXPECT_EQ(actual.*setting.text, expected.*setting.text) << setting.name << ": " << context;
            EXPECT_EQ(actual.*setting.keyCode, expected.*setting.keyCode) << setting.name << ": " << context;
        } else {
            EXPECT_EQ(std::bit_cast<std::uint32_t>(actual.*setting.speed),
                      std::bit_cast<std::uint32_t>(expected.*setting.speed))
                << setting.name << " is " << actual.*setting.speed << ", not " << expected.*setting.speed << ": "
                << context;
        }
    }
}

struct LineCase {
    const char* line;
    std::optional<std::string> hoverKeyText;
    std::optional<std::int32_t> hoverKey;
    std::optional<std::string> throwKeyText;
    std::optional<std::int32_t> throwKey;
    std::optional<float> speedX;
    std::optional<float> speedY;
    std::optional<float> speedZ;
};

void PrintTo(const LineCase& row, std::ostream* out) { *out << '"' << row.line << '"'; }

class SettingsLine : public testing::TestWithParam<LineCase> {};

TEST_P(SettingsLine, ChangesExactlyTheFieldsItNames) {
    const LineCase& row = GetParam();
    Settings expected = before();
    if (row.hoverKeyText) expected.hoverKeyText = *row.hoverKeyText;
    if (row.hoverKey) expected.hoverKey = *row.hoverKey;
    if (row.throwKeyText) expected.throwKeyText = *row.throwKeyText;
    if (row.throwKey) expected.throwKey = *row.throwKey;
    if (row.speedX) expected.speedX = *row.speedX;
    if (row.speedY) expected.speedY = *row.speedY;
    if (row.speedZ) expected.speedZ = *row.speedZ;

    Settings settings = before();
    readSettingsText(row.line, settings);
    expectSameSettings(settings, expected, row.line);
}

// Each row of the settings table, on a line of its own: the line sets that
// setting's fields and no other, whatever the row's place in the table.
TEST(SettingsTable, EachSettingIsSetByItsNameAndSetsOnlyItself) {
    for (const SettingDescription& setting : settingsTable) {
        const bool keyCode = setting.kind == SettingKind::keyCode;
        ASSERT_EQ(setting.text != nullptr, keyCode) << setting.name;
        ASSERT_EQ(setting.keyCode != nullptr, keyCode) << setting.name;
        ASSERT_EQ(setting.speed != nullptr, !keyCode) << setting.name;

        for (const SettingDescription& other : settingsTable) {
            if (&other == &setting || other.kind != setting.kind) continue;
            EXPECT_NE(other.name, setting.name);
            EXPECT_FALSE(keyCode ? other.keyCode == setting.keyCode || other.text == setting.text
                                 : other.speed == setting.speed)
                << setting.name << " and " << other.name << " set the same field";
        }

        const std::string line = std::string(setting.name) + ": 7";
        Settings expected = before();
        if (keyCode) {
            expected.*setting.text = "7";
            expected.*setting.keyCode = 7;
        } else {
            expected.*setting.speed = 7.0f;
        }
        Settings settings = before();
        readSettingsText(line + "\n", settings);
        expectSameSettings(settings, expected, line);
    }
}

// What a player reads about the settings: the shipped sample sets each one
// to its built-in value, and the README's table lists each.
TEST(SettingsTable, TheSampleAndTheReadmeHaveEverySetting) {
    const std::string sample = fileText(SAMPLE_SETTINGS_FILE);
    Settings fromSample = before();
    readSettingsText(sample, fromSample);
    Settings builtIn = shippedSettings();
    // The sample's key texts are what the reading left; the values are what must match.
    for (const SettingDescription& setting : settingsTable) {
        if (setting.kind == SettingKind::keyCode) builtIn.*setting.text = fromSample.*setting.text;
    }
    expectSameSettings(fromSample, builtIn, "the shipped sample against the built-in values");

    const std::string readme = fileText(README_FILE);
    for (const SettingDescription& setting : settingsTable) {
        EXPECT_NE(readme.find("| `" + std::string(setting.name) + "` |"), std::string::npos)
            << "the README's table of settings has no row for " << setting.name;
    }
}

constexpr auto none = std::nullopt;

INSTANTIATE_TEST_SUITE_P(Lines, SettingsLine, testing::Values(
    //        line                    hoverText  hover  throwText throw  x      y      z
    LineCase{"bHover: 45",             "45",      69},
    LineCase{"bHover: 0x45",           "0x45",    69},
    LineCase{"bHover: 0X45",           "0X45",    69},
    LineCase{"bHover: 69",             "69",      105},
    LineCase{"bHover:2D",              "2D",      45},
    LineCase{"xx bHover yy : 2D zz",   "2D",      45},
    LineCase{"bHover=45",              "bHover=45", 11},
    LineCase{"bHover: 12xyz",          "12xyz",   18},
    LineCase{"bHover: 1e3",            "1e3",     483},
    LineCase{"bHover: 0",              "0",       0},
    LineCase{"bHover: 0x",             "0x",      none},
    LineCase{"bHover: zz",             "zz",      none},
    LineCase{"bHover:",                none,      none},
    LineCase{"bHover: \t  ",           none,      none},
    LineCase{"bHover: 7FFFFFFF",       "7FFFFFFF", 2147483647},
    LineCase{"bHover: 80000000",       "80000000", none},
    LineCase{"bHover: -80000000",      "-80000000", -2147483647 - 1},
    LineCase{"bHover: -0x80000001",    "-0x80000001", none},
    LineCase{"bHover: +1F",            "+1F",     31},
    LineCase{"bHover: 000000000000045", "000000000000045", 69},
    LineCase{"bhover: 45"},
    // The scan for names looks at their first two bytes; the rest must match too.
    LineCase{"bHOVER: 2D"},
    LineCase{"bTHROW: 2D"},
    LineCase{"SPEED_x: 2"},
    LineCase{"Speed_X: 2"},
    // More hexadecimal digits than a 64-bit number holds still fail as out of range.
    LineCase{"bHover: 10000000000000045", "10000000000000045", none},
    LineCase{"bHover: 1000000000000000000000045", "1000000000000000000000045", none},
    LineCase{"bHover bThrow: 45",      "45",      69},
    LineCase{"bThrow: A0",             none,      none,  "A0",     160},
    LineCase{"a:bThrow: 2",            none,      none,  "bThrow:", 11},
    LineCase{"Speed_x: 1.5",           none, none, none, none, 1.5f},
    LineCase{"Speed_y:2",              none, none, none, none, none,  2.0f},
    LineCase{"Speed_z: 1e3",           none, none, none, none, none,  none,  1000.0f},
    LineCase{"Speed_x: .5",            none, none, none, none, 0.5f},
    LineCase{"Speed_x: 5.",            none, none, none, none, 5.0f},
    LineCase{"Speed_x: +2.5E-1",       none, none, none, none, 0.25f},
    LineCase{"Speed_x: -0.5abc",       none, none, none, none, -0.5f},
    LineCase{"Speed_x: -0",            none, none, none, none, -0.0f},
    LineCase{"Speed_x: 0e-99999",      none, none, none, none, 0.0f},
    LineCase{"Speed_x: 1,5",           none, none, none, none, 1.0f},
    LineCase{"Speed_x: 0x10",          none, none, none, none, 0.0f},
    LineCase{"Speed_x: 0.1",           none, none, none, none, 0.1f},
    LineCase{"Speed_x: 3.4028235e38",  none, none, none, none, 3.4028235e38f},
    LineCase{"Speed_x: 1e-40",         none, none, none, none, 1e-40f},
    LineCase{"Speed_x: 2e"},
    LineCase{"Speed_x: 2e+"},
    LineCase{"Speed_x: 1e39"},
    LineCase{"Speed_x: 1e-50"},
    LineCase{"Speed_x: 1e99999999999999999999"},
    LineCase{"Speed_x: abc"},
    LineCase{"Speed_x: ."},
    LineCase{"Speed_x: inf"},
    LineCase{"Speed_x: nan"},
    LineCase{"Speed_x:"},
    LineCase{"Speed_x Speed_y: 3",     none, none, none, none, 3.0f},
    LineCase{"Speed_z Speed_y: 3",     none, none, none, none, none,  3.0f},
    LineCase{"bHover Speed_y: 30",     "30",      48,    none,     none, none, 30.0f},
    LineCase{"bThrow Speed_z: 1A",     none,      none,  "1A",     26,   none, none, 1.0f},
    LineCase{"Speed_x 2"},
    // A name that no setting can have: it has no lower-case letter before an upper-case one or "_".
    LineCase{"SPEED_W: 2"},
    LineCase{"Speed_: 2"}
));

TEST(SettingsText, LaterLinesOverwriteAndFailedLinesKeep) {
    struct Case {
        const char* text;
        std::int32_t hoverKey;
        const char* hoverKeyText;
    };
    const Case cases[] = {
        {"bHover: 45\nbHover: 46\n", 70, "46"},
        {"bHover: 45\nbHover: zz\n", 69, "zz"},
        {"bHover: 45\nbHover:\n", 69, "45"},
        {"bHover: 45\r\nbHover: 46\r\n", 70, "46"},
        {"bHover: 45\r\nbHover: 46", 70, "46"},
        {"bHover: 4A", 74, "4A"},
        {"", -1, ""},
        {"\n\n  \n", -1, ""},
    };
    for (const Case& c : cases) {
        Settings settings = before();
        readSettingsText(c.text, settings);
        EXPECT_EQ(settings.hoverKey, c.hoverKey) << c.text;
        EXPECT_EQ(settings.hoverKeyText, c.hoverKeyText) << c.text;
    }
}

TEST(SettingsText, CrLfFileReadsLikeLfFile) {
    const std::string lf = "bHover: 2D\nbThrow: 1A\nSpeed_x: 1.5\nSpeed_y: -3\nSpeed_z: 1e-3\n";
    std::string crlf;
    for (char c : lf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    Settings fromLf = before();
    Settings fromCrLf = before();
    readSettingsText(lf, fromLf);
    readSettingsText(crlf, fromCrLf);
    EXPECT_EQ(fromCrLf.hoverKeyText, "2D");
    EXPECT_EQ(fromCrLf.throwKeyText, "1A");
    EXPECT_EQ(fromCrLf.hoverKey, fromLf.hoverKey);
    EXPECT_EQ(fromCrLf.throwKey, fromLf.throwKey);
    EXPECT_EQ(fromCrLf.speedX, fromLf.speedX);
    EXPECT_EQ(fromCrLf.speedY, fromLf.speedY);
    EXPECT_EQ(fromCrLf.speedZ, fromLf.speedZ);
}

TEST(SettingsText, LinesSplitAcrossChunksReadAsWhole) {
    const std::string text = "junk\nxx bHover: 2D\r\nSpeed_y: 12.5\nbThrow: A0";
    for (std::size_t split = 0; split <= text.size(); ++split) {
        Settings settings = before();
        SettingsTextRead read;
        feedSettingsText(std::string_view(text).substr(0, split), read, settings);
        feedSettingsText(std::string_view(text).substr(split), read, settings);
        finishSettingsText(read, settings);
        EXPECT_EQ(settings.hoverKey, 45) << "split at " << split;
        EXPECT_EQ(settings.hoverKeyText, "2D") << "split at " << split;
        EXPECT_EQ(settings.speedY, 12.5f) << "split at " << split;
        EXPECT_EQ(settings.throwKey, 160) << "split at " << split;
    }
}

TEST(ReadSettings, ReadsTheFileInTheWorkingDirectory) {
    TempDirectory directory;
    Settings settings = before();
    EXPECT_FALSE(readSettingsFile(settingsFileName, settings));  // no file yet: nothing changes
    EXPECT_EQ(settings.hoverKey, -1);
    EXPECT_EQ(settings.speedX, 0.25f);

    writeSettingsFile("bHover: 2D\r\nbThrow: 1A\r\nSpeed_x: 3\r\nSpeed_z: -1.5");
    EXPECT_TRUE(readSettingsFile(settingsFileName, settings));
    EXPECT_EQ(settings.hoverKey, 45);
    EXPECT_EQ(settings.throwKey, 26);
    EXPECT_EQ(settings.speedX, 3.0f);
    EXPECT_EQ(settings.speedY, 0.5f);
    EXPECT_EQ(settings.speedZ, -1.5f);
}

// As Notepad saves "Unicode": UTF-16, with the byte-order mark unless told not to.

TEST(SettingsText, UnicodeFilesWithAByteOrderMarkReadAsTheirText) {
    const std::u16string text = u"Réglages \U0001F600\r\nbHover: 2D\r\nbThrow: 1A é\r\nSpeed_y: 2.5\r\n";
    struct Case {
        const char* file;
        std::string bytes;
        std::int32_t hoverKey;
        float speedY;
    };
    const Case cases[] = {
        {"UTF-16 little-endian", utf16(text, true), 0x2D, 2.5f},
        {"UTF-16 big-endian", utf16(text, false), 0x2D, 2.5f},
        // Without the mark it is bytes, and no key name is spelled out in them.
        {"UTF-16 without a byte-order mark", utf16(text, true, false), -1, 0.5f},
        {"FF FE after the start", "x" + utf16(text, true), -1, 0.5f},
        // What follows a Unicode character is read on: it became one byte.
        {"a character beyond ASCII before the value", utf16(u"bHover:\u00E9 2D", true), -1, 0.5f},
        {"an odd byte at the end", utf16(u"bHover: 2D\n", true) + "\x41", 0x2D, 0.5f},
        // Half a code unit is no character: not a "D" after the "2".
        {"an odd byte right after the value", utf16(u"bHover: 2", true) + "D", 0x02, 0.5f},
    };
    for (const Case& c : cases) {
        Settings settings = before();
        readSettingsText(c.bytes, settings);
        EXPECT_EQ(settings.hoverKey, c.hoverKey) << c.file;
        EXPECT_EQ(settings.speedY, c.speedY) << c.file;
    }
    Settings settings = before();
    readSettingsText(utf16(text, true), settings);
    EXPECT_EQ(settings.throwKeyText, "1A");
}

TEST(SettingsText, AByteOrderMarkIsNoTextAndUnitsBeyondAsciiAreQuestionMarks) {
    // The first line as the reader reports it: the mark is not part of it.
    std::vector<std::string> lines;
    const SettingsLineReport report = [&](std::string_view line, const SettingsLineReading&) {
        lines.emplace_back(line);
    };
    Settings settings = before();
    readSettingsText(utf16(u"bHover: 2D\r\n", false), settings, &report);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "bHover: 2D");
    // 0x80 and up become '?', never the low byte passed through as it is.
    const std::string units = utf16(u"\u0080\u00FF\u0100A", true, false);
    std::string narrow(units.size() / 2, '\0');
    narrow.resize(narrowUtf16(units, TextEncoding::utf16LittleEndian, narrow.data()));
    EXPECT_EQ(narrow, "???A");
}

// The plug-in reads the file, the checker its bytes: the two must agree, a
// byte-order mark no part of line 1 on either. Without a colon the value
// is read from the line's start, "b" of bHover: 0x0B where the mark is not
// taken for text.
TEST(ReadSettings, TheFileReadsAsItsBytesDo) {
    TempDirectory directory;
    struct Case {
        const char* file;
        std::string bytes;
        std::int32_t hoverKey;
    };
    const Case cases[] = {
        {"UTF-16 little-endian, no colon", utf16(u"bHover 46\r\n", true), 0x0B},
        {"UTF-16 big-endian, no colon", utf16(u"bHover 46\r\n", false), 0x0B},
        {"UTF-16 little-endian", utf16(u"bHover: 2D\r\nbThrow: 1A\r\nSpeed_y: 2.5", true), 0x2D},
        {"UTF-16 with an odd last byte", utf16(u"bHover: 2D\n", true) + "\x41", 0x2D},
        {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF" "bHover: 2D\r\n", 0x2D},
        {"UTF-16 without a byte-order mark", utf16(u"bHover: 2D\r\n", true, false), -1},
    };
    for (const Case& c : cases) {
        writeSettingsFile(c.bytes);
        Settings fromFile = before(), fromText = before();
        EXPECT_TRUE(readSettingsFile(settingsFileName, fromFile)) << c.file;
        readSettingsText(c.bytes, fromText);
        EXPECT_EQ(fromFile.hoverKey, c.hoverKey) << c.file;
        expectSameSettings(fromFile, fromText, c.file);
    }
}

TEST(ReadSettings, AUnicodeFileLargerThanOneReadIsReadWhole) {
    TempDirectory directory;
    // 40,000 code units: 80,000 bytes, so the key line crosses the first 64 KiB read.
    std::u16string text(32'760, u'x');
    text += u"\r\nbHover: 2D\r\n" + std::u16string(7'000, u'\u00E9') + u"\nbThrow: 1A";
    writeSettingsFile(utf16(text, true));
    Settings settings = before();
    EXPECT_TRUE(readSettingsFile(settingsFileName, settings));
    EXPECT_EQ(settings.hoverKeyText, "2D");
    EXPECT_EQ(settings.throwKey, 0x1A);
}

TEST(ReadSettings, LongLinesAcrossTheReadBufferAreWhole) {
    TempDirectory directory;
    // Key lines on both sides of, and straddling, each 64 KiB read.
    std::string text(65530, 'x');
    text += "\nbHover: 2D\r\n";  // CR LF pair across the first boundary
    text += std::string(200000, 'y') + " bThrow: 1A " + std::string(100000, 'z') + "\n";
    text += "Speed_x: 7";
    writeSettingsFile(text);
    Settings settings = before();
    EXPECT_TRUE(readSettingsFile(settingsFileName, settings));
    EXPECT_EQ(settings.hoverKey, 45);
    EXPECT_EQ(settings.hoverKeyText, "2D");
    EXPECT_EQ(settings.throwKey, 26);
    EXPECT_EQ(settings.speedX, 7.0f);
}

TEST(ReadSettings, UnreadableFileChangesNothing) {
    TempDirectory directory;
    std::filesystem::create_directory(settingsFileName);
    Settings settings = before();
    EXPECT_FALSE(readSettingsFile(settingsFileName, settings));  // a folder opens, but reading it fails
    expectSameSettings(settings, before(), "a folder where the file should be");
}

}  // namespace
