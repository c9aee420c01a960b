#include <gtest/gtest.h>

#include <bit>
#include <random>

#include "settings/Settings.h"
#include "support/ReferenceSettings.h"

namespace {

// Files built from the pieces the rules care about, so that random
// combinations hit the interesting cases often.
std::string randomSettingsText(std::mt19937& random) {
    using namespace std::string_view_literals;
    static constexpr std::string_view pieces[] = {
        "bHover", "bThrow", "Speed_x", "Speed_y", "Speed_z", "Speed_", "bhover", "bH", "Throw", "d_",
        ":", ":", " ", "\t", "\n", "\r\n", "\r", "=", "0x", "0X", "-", "+", "45", "A0", "zz", "7FFFFFFF",
        "80000000", "1e3", "2e", "e+", "e-9", "1e39", "1e-50", "1e-40", ".", ".5", "5.", "1,5", "1234567",
        "12345678", "0.1", "3.4028235e38", "abc", "x", "#", "\v", "\f", "\0"sv,
    };
    std::string text;
    const int count = std::uniform_int_distribution<int>(0, 40)(random);
    for (int i = 0; i < count; ++i) text += pieces[random() % std::size(pieces)];
    if (random() % 8 == 0) text += std::string(1, '\0') + "bHover: 3";  // a NUL inside a line
    return text;
}

void expectSame(const Settings& actual, const Settings& expected, const std::string& text) {
    EXPECT_EQ(actual.hoverKeyText, expected.hoverKeyText) << testing::PrintToString(text);
    EXPECT_EQ(actual.throwKeyText, expected.throwKeyText) << testing::PrintToString(text);
    EXPECT_EQ(actual.hoverKey, expected.hoverKey) << testing::PrintToString(text);
    EXPECT_EQ(actual.throwKey, expected.throwKey) << testing::PrintToString(text);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(actual.speedX), std::bit_cast<std::uint32_t>(expected.speedX))
        << testing::PrintToString(text);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(actual.speedY), std::bit_cast<std::uint32_t>(expected.speedY))
        << testing::PrintToString(text);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(actual.speedZ), std::bit_cast<std::uint32_t>(expected.speedZ))
        << testing::PrintToString(text);
}

TEST(ReaderAgainstReference, AgreeOnRandomFilesWhateverTheChunks) {
    std::mt19937 random(20261222);
    const SettingsLineReport ignore = [](std::string_view, const SettingsLineReading&) {};
    for (int round = 0; round < 20000 && !HasFailure(); ++round) {
        const std::string text = randomSettingsText(random);
        Settings expected{"", "", -7, -8, 0.25f, 0.5f, 0.75f};
        referenceRead(text, expected);

        Settings whole{"", "", -7, -8, 0.25f, 0.5f, 0.75f};
        readSettingsText(text, whole);
        expectSame(whole, expected, text);

        Settings reported{"", "", -7, -8, 0.25f, 0.5f, 0.75f};
        readSettingsText(text, reported, &ignore);
        expectSame(reported, expected, text);

        Settings chunked{"", "", -7, -8, 0.25f, 0.5f, 0.75f};
        std::string pending;
        const std::size_t chunk = 1 + random() % 20;
        for (std::size_t at = 0; at < text.size(); at += chunk) {
            feedSettingsText(std::string_view(text).substr(at, chunk), pending, chunked);
        }
        finishSettingsText(pending, chunked);
        expectSame(chunked, expected, text);
    }
}

}  // namespace
