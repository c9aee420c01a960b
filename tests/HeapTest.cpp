// Heap use of the frame loop, counted by the global allocator of this test
// program.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "host/FrameLoop.h"
#include "support/CountingAllocator.h"
#include "support/TempDirectory.h"

namespace {

void useSampleSettings() { std::filesystem::copy_file(SAMPLE_SETTINGS_FILE, settingsFileName); }

TEST(Heap, ClosedGatePassWithTheShippedFileAllocatesNothing) {
    TempDirectory directory;
    useSampleSettings();
    FrameLoopState state;
    runPass(state);
    const long long before = allocationCount();
    for (int pass = 0; pass < 1000; ++pass) runPass(state);
    EXPECT_EQ(allocationCount() - before, 0);
}

TEST(Heap, AMillionPassesLeaveTheHeapFlat) {
    TempDirectory directory;
    // A token too long to live inside the string itself: every read of the
    // file allocates for it, and must release it again.
    writeSettingsFile("bHover: 0x000000000000000000000000045\nbThrow: 0x01\nSpeed_x: 2.5\n");
    FrameLoopState state;
    for (int pass = 0; pass < 1000; ++pass) runPass(state);
    const long long settled = liveBlocks();
    const long long allocatedBefore = allocationCount();
    for (int pass = 0; pass < 1'000'000; ++pass) runPass(state);
    // The long token, once a read; the file is read at least every so many passes.
    EXPECT_GE(allocationCount() - allocatedBefore, 1'000'000 / settingsReadAtLeastEvery);
    EXPECT_EQ(liveBlocks(), settled);
    EXPECT_EQ(state.settings.hoverKey, 0x45);
}

}  // namespace
