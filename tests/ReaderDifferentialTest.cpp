#include <gtest/gtest.h>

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

TEST(ReaderAgainstReference, AgreeOnRandomFilesWhateverTheChunks) {
    std::mt19937 random(20261222);
    for (int round = 0; round < 20000 && !HasFailure(); ++round) {
        const std::string text = randomSettingsText(random);
        EXPECT_EQ(disagreementWithReference(text, 1 + random() % 20), "") << testing::PrintToString(text);
    }
}

}  // namespace
