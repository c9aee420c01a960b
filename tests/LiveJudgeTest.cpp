// The live-edit run's judge: a pass counts as using a key only when it
// polled one, while the editor saves and after it has stopped.

#include <gtest/gtest.h>

#include "LiveJudge.h"

namespace {

// Six above the base leaves room below and above: the cases use codes from version - 3, which is
// base + 3, up to version + 2, which is base + 8.
constexpr int version = LiveVersions::versionBase + 6;

// A file that one version held all through the pass, so its stable and newest codes are the same.
FileDuringPass standing(int code, unsigned generation = 2) {
    return {.stable = true, .stableCode = code, .generation = generation, .newestCode = code};
}

// A file written during the pass: no single code stood, hence -1, and only the newest code is
// known.
FileDuringPass changing(int newest) {
    return {.stable = false, .stableCode = -1, .generation = 3, .newestCode = newest};
}

TEST(LiveJudge, APassThatPolledNoKeyIsAMisreadWhateverTheFileDid) {
    const struct {
        const char* what;
        FileDuringPass file;
        std::optional<int> polled;
        bool misread;
    } cases[] = {
        {"the standing version", standing(version), version, false},
        {"nothing, while the file stood", standing(version), std::nullopt, true},
        {"nothing, while it changed", changing(version + 1), std::nullopt, true},
        {"the newest version, while it changed", changing(version + 1), version + 1, false},
        {"the half-written version, while it changed", changing(version + 1), LiveVersions::halfWrittenCode, false},
        {"a version not made yet", changing(version + 1), version + 2, true},
        {"a version older than the pass before used", standing(version + 1), version - 3, true},
    };
    for (const auto& c : cases) {
        // A new tally for each case, so that a misread can only come from the one pass the case
        // adds.
        LivePasses live;
        // A pass before used the version before, while the file stood.
        judgeLivePass(live, standing(version - 1, 1), version - 1);
        // Stops here if the setup pass was itself judged a misread, since the count below would
        // then prove nothing about the case.
        ASSERT_EQ(live.misread, 0) << c.what;
        judgeLivePass(live, c.file, c.polled);
        EXPECT_EQ(live.misread, c.misread ? 1 : 0) << c.what << ": " << live.firstMisread;
        EXPECT_EQ(live.passes, 2) << c.what;
    }
}

// The arguments are the key last polled, if one was, and the key in force; no value returned means
// no failure.
TEST(LiveJudge, AfterTheEditorStopsAPassMustHavePolledTheKeyInForce) {
    EXPECT_EQ(lastSaveFailure(version, version), std::nullopt);
    EXPECT_EQ(lastSaveFailure(std::nullopt, version), "after the last save no pass polled the hover key");
    EXPECT_EQ(lastSaveFailure(version - 1, version),
              "after the last save the plug-in used hover key " + std::to_string(version - 1) + ", not " +
                  std::to_string(version));
}

}  // namespace
