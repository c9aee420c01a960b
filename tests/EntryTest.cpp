/*
 * Calls the plug-in's DllMain and its keyboard callback directly and checks what they leave in the
 * fake host and in the global key table. DllMain is judged by the registrations it makes for each
 * reason code, the callback by the entry it fills and by whether it asked for the time. Both
 * stores outlive a test, so the fixture clears them first.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "host/Entry.h"
#include "host/KeyMessages.h"
#include "support/FakeHost.h"

namespace {

class Entry : public testing::Test {
protected:
    void SetUp() override {
        resetFakeHost();
        keyMessageTable = {};
    }
};

TEST_F(Entry, DllMainRegistersOnAttachAndRemovesInTheSameOrderOnDetach) {
    struct Case {
        DWORD reason;
        std::vector<std::string> calls;
    };
    // Only 1 (attach) and 0 (detach) may touch the host. Thread reasons 2 and 3, and the undefined
    // 7, must do nothing yet still return 1.
    const Case cases[] = {
        {1, {"scriptRegister", "keyboardHandlerRegister"}},
        {0, {"scriptUnregister", "keyboardHandlerUnregister"}},
        {2, {}},
        {3, {}},
        {7, {}},
    };
    for (const Case& c : cases) {
        fakeHost().registrations.clear();
        EXPECT_EQ(DllMain(nullptr, c.reason, nullptr), 1) << "reason " << c.reason;
        EXPECT_EQ(fakeHost().registrations, c.calls) << "reason " << c.reason;
    }
    EXPECT_TRUE(fakeHost().trace.empty());  // attach runs no native and no wait
}

TEST_F(Entry, KeyMessagesFillTheTableUpToCode254) {
    fakeHost().world.tickCount = 1000;
    // The last three arguments land in altFlag, previousDownFlag and releaseFlag, in that order;
    // 1, 0, 1 would expose a swap of neighbours.
    recordKeyMessage(254, 1, 0x1E, 0, 1, 0, 1);
    EXPECT_EQ(keyMessageTable[254].tickCount, 1000u);
    EXPECT_EQ(keyMessageTable[254].altFlag, 1);
    EXPECT_EQ(keyMessageTable[254].previousDownFlag, 0);
    EXPECT_EQ(keyMessageTable[254].releaseFlag, 1);

    const auto before = keyMessageTable;
    const int queries = fakeHost().tickCountQueries;
    // Every flag is set, so a stray write into the table would change its bytes.
    recordKeyMessage(255, 1, 0, 1, 1, 1, 1);
    recordKeyMessage(0xFFFFFFFF, 1, 0, 1, 1, 1, 1);
    EXPECT_EQ(std::memcmp(&before, &keyMessageTable, sizeof before), 0);
    // A write one past the table would land outside it, unseen: but it would
    // have asked for the time first.
    EXPECT_EQ(fakeHost().tickCountQueries, queries);
}

TEST_F(Entry, ASecondMessageForAKeyReplacesTheFirst) {
    fakeHost().world.tickCount = 10;
    recordKeyMessage(0x45, 1, 0x12, 0, 0, 0, 0);
    fakeHost().world.tickCount = 25;
    recordKeyMessage(0x45, 3, 0x12, 1, 1, 1, 1);
    EXPECT_EQ(keyMessageTable[0x45].tickCount, 25u);
    EXPECT_EQ(keyMessageTable[0x45].altFlag, 1);
    EXPECT_EQ(keyMessageTable[0x45].previousDownFlag, 1);
    EXPECT_EQ(keyMessageTable[0x45].releaseFlag, 1);
    // The neighbouring code stays untouched.
    EXPECT_EQ(keyMessageTable[0x46].tickCount, 0u);
}

}  // namespace
