// Heap use of the frame loop, counted by replacing the global allocator of
// this test program.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>

#include "host/FrameLoop.h"
#include "support/TempDirectory.h"

namespace {
std::atomic<long long> allocations{0};
std::atomic<long long> releases{0};
}  // namespace

void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
    throw std::bad_alloc();
}
void operator delete(void* block) noexcept {
    if (block != nullptr) releases.fetch_add(1, std::memory_order_relaxed);
    std::free(block);
}
void operator delete(void* block, std::size_t) noexcept { operator delete(block); }

namespace {

long long liveBlocks() { return allocations.load() - releases.load(); }

void useSampleSettings() { std::filesystem::copy_file(SAMPLE_SETTINGS_FILE, settingsFileName); }

TEST(Heap, ClosedGatePassWithTheShippedFileAllocatesNothing) {
    TempDirectory directory;
    useSampleSettings();
    FrameLoopState state;
    runPass(state);
    const long long before = allocations.load();
    for (int pass = 0; pass < 1000; ++pass) runPass(state);
    EXPECT_EQ(allocations.load() - before, 0);
}

TEST(Heap, AMillionPassesLeaveTheHeapFlat) {
    TempDirectory directory;
    // A token too long to live inside the string itself: every pass
    // allocates for it, and must release it again.
    writeSettingsFile("bHover: 0x000000000000000000000000045\nbThrow: 0x01\nSpeed_x: 2.5\n");
    FrameLoopState state;
    for (int pass = 0; pass < 1000; ++pass) runPass(state);
    const long long settled = liveBlocks();
    const long long allocatedBefore = allocations.load();
    for (int pass = 0; pass < 1'000'000; ++pass) runPass(state);
    // The long token, once a read; the file is read at least every so many passes.
    EXPECT_GE(allocations.load() - allocatedBefore, 1'000'000 / settingsReadAtLeastEvery);
    EXPECT_EQ(liveBlocks(), settled);
    EXPECT_EQ(state.settings.hoverKey, 0x45);
}

}  // namespace
