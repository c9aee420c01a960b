#include <gtest/gtest.h>

#include <functional>

#include "hook/Natives.h"
#include "support/FakeHost.h"

namespace {

class Natives : public testing::Test {
protected:
    void SetUp() override { resetFakeHost(); }
};

TEST_F(Natives, EveryWrapperCallsItsNativeWithItsArgumentsInOrder) {
    Hash weaponHash = 0;
    Entity target = 0;
    struct Case {
        std::function<void()> call;
        const char* trace;
    };
    const Case cases[] = {
        {[] { playerCharacter(); }, "playerCharacter()"},
        {[] { playerIndex(); }, "playerIndex()"},
        {[&] { currentWeaponOf(12, &weaponHash, true); }, "currentWeaponOf(12, &, 1)"},
        {[] { hashOfName("WEAPON_RAILGUN"); }, "hashOfName(\"WEAPON_RAILGUN\")"},
        {[] { isPlayerAimingFreely(3); }, "isPlayerAimingFreely(3)"},
        {[&] { lockOnTargetOf(3, &target); }, "lockOnTargetOf(3, &)"},
        {[&] { freeAimTargetOf(3, &target); }, "freeAimTargetOf(3, &)"},
        {[] { isFreeAimingAtEntity(3, 44); }, "isFreeAimingAtEntity(3, 44)"},
        {[] { isEntityCharacter(44); }, "isEntityCharacter(44)"},
        {[] { isEntityVehicle(44); }, "isEntityVehicle(44)"},
        {[] { isEntityObject(44); }, "isEntityObject(44)"},
        {[] { isCharacterInAnyVehicle(44, false); }, "isCharacterInAnyVehicle(44, 0)"},
        {[] { vehicleCharacterIsUsing(44); }, "vehicleCharacterIsUsing(44)"},
        {[] { suppressPlayerFiring(3, true); }, "suppressPlayerFiring(3, 1)"},
        {[] { entityOffsetToWorld(44, 0, 0, 0); }, "entityOffsetToWorld(44, 0, 0, 0)"},
        {[] { cameraViewMode(); }, "cameraViewMode()"},
        {[] { boneWorldPosition(44, 0x796E, 3.1f, 7, 2.9f); },
         "boneWorldPosition(44, 31086, 3.1, 7, 2.9)"},
        {[] { applyEntityVelocity(44, 9, -4.5f, 0.25f); }, "applyEntityVelocity(44, 9, -4.5, 0.25)"},
        {[] { setEntityPositionNoOffset(44, 1, 2, 3, false, false, true); },
         "setEntityPositionNoOffset(44, 1, 2, 3, 0, 0, 1)"},
        {[] { feedPrelude(true, true); }, "feedPrelude(1, 1)"},
        {[] { feedBeginText("STRING"); }, "feedBeginText(\"STRING\")"},
        {[] { textAddString("MUSKATI"); }, "textAddString(\"MUSKATI\")"},
        {[] { feedPostTicker(true, true); }, "feedPostTicker(1, 1)"},
    };
    ASSERT_EQ(std::size(cases), nativeTable.size());
    for (const Case& c : cases) {
        fakeHost().clearTrace();
        c.call();
        EXPECT_EQ(fakeHost().trace, std::vector<std::string>{c.trace});
    }
}

TEST_F(Natives, ArgumentWordsAreZeroExtendedBitPatternsAndAddresses) {
    Entity target = 0;
    const char* name = "WEAPON_RAILGUN";
    isFreeAimingAtEntity(-1, -5);
    applyEntityVelocity(-5, 3.1f, -2.0f, -0.0f);
    lockOnTargetOf(0, &target);
    hashOfName(name);

    const auto& calls = fakeHost().rawCalls;
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].hash, 0x3C06B5C839B38F7Bu);
    EXPECT_EQ(calls[0].words, (std::vector<std::uint64_t>{0xFFFFFFFFu, 0xFFFFFFFBu}));
    EXPECT_EQ(calls[1].words,
              (std::vector<std::uint64_t>{0xFFFFFFFBu, 0x40466666u, 0xC0000000u, 0x80000000u}));
    EXPECT_EQ(calls[2].words[1], reinterpret_cast<std::uintptr_t>(&target));
    EXPECT_EQ(calls[3].words[0], reinterpret_cast<std::uintptr_t>(name));
}

TEST_F(Natives, ResultsAreReadFromLowHalvesOnly) {
    fakeHost().nextAnswer = {0xFFFFFFFF00000000u};
    EXPECT_FALSE(isEntityVehicle(1));  // a set high half is not "true"
    fakeHost().nextAnswer = {0x12345678FFFFFFFEu};
    EXPECT_EQ(vehicleCharacterIsUsing(1), -2);
    fakeHost().nextAnswer = {0x1111111100000004u};
    EXPECT_EQ(cameraViewMode(), 4);
    fakeHost().nextAnswer = {0xDEADBEEF3FC00000u, 0xDEADBEEFC0900000u, 0xDEADBEEF00000000u};
    NativeVector3 v = entityOffsetToWorld(1, 0, 0, 0);
    EXPECT_EQ(v.x, 1.5f);
    EXPECT_EQ(v.y, -4.5f);
    EXPECT_EQ(v.z, 0.0f);
}

TEST_F(Natives, OutParametersAreReadAfterTheCall) {
    fakeHost().world.selectedWeapon = 0xB2A5B1B8;
    Hash weaponHash = 0;
    EXPECT_TRUE(currentWeaponOf(100, &weaponHash, true));
    EXPECT_EQ(weaponHash, 0xB2A5B1B8u);
}

}  // namespace
