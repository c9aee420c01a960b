/*
 * Calls the typed wrappers around the game's natives and checks what reaches a fake host. A
 * wrapper call leaves a readable trace line and a raw record, made of the native's hash and its
 * argument words, and the tests compare both with values written out here. For results the flow is
 * reversed: a test plants the answer words first, calls the wrapper, then checks what it made of
 * them. The host is shared between tests, so the fixture resets it before each one.
 */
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
    // The hashes as the game knows its natives, written here rather than
    // read from the plug-in's own table, so that a typo there shows.
    struct Case {
        std::function<void()> call;
        // The call as the host's trace prints it: a pointer as &, a bool as 1 or 0, and an integer
        // in decimal, so the bone 0x796E shows as 31086.
        const char* trace;
        std::uint64_t hash;
    };
    const Case cases[] = {
        {[] { playerCharacter(); }, "playerCharacter()", 0xD80958FC74E988A6u},
        {[] { playerIndex(); }, "playerIndex()", 0x4F8644AF03D0E0D6u},
        {[&] { currentWeaponOf(12, &weaponHash, true); }, "currentWeaponOf(12, &, 1)", 0x3A87E44BB9A01D54u},
        {[] { hashOfName("WEAPON_RAILGUN"); }, "hashOfName(\"WEAPON_RAILGUN\")", 0xD24D37CC275948CCu},
        {[] { isPlayerAimingFreely(3); }, "isPlayerAimingFreely(3)", 0x2E397FD2ECD37C87u},
        {[&] { lockOnTargetOf(3, &target); }, "lockOnTargetOf(3, &)", 0x13EDE1A5DBF797C9u},
        {[&] { freeAimTargetOf(3, &target); }, "freeAimTargetOf(3, &)", 0x2975C866E6713290u},
        {[] { isFreeAimingAtEntity(3, 44); }, "isFreeAimingAtEntity(3, 44)", 0x3C06B5C839B38F7Bu},
        {[] { isEntityCharacter(44); }, "isEntityCharacter(44)", 0x524AC5ECEA15343Eu},
        {[] { isEntityVehicle(44); }, "isEntityVehicle(44)", 0x6AC7003FA6E5575Eu},
        {[] { isEntityObject(44); }, "isEntityObject(44)", 0x8D68C8FD0FACA94Eu},
        {[] { isCharacterInAnyVehicle(44, false); }, "isCharacterInAnyVehicle(44, 0)", 0x997ABD671D25CA0Bu},
        {[] { vehicleCharacterIsUsing(44); }, "vehicleCharacterIsUsing(44)", 0x6094AD011A2EA87Du},
        {[] { suppressPlayerFiring(3, true); }, "suppressPlayerFiring(3, 1)", 0x5E6CC07646BBEAB8u},
        {[] { entityOffsetToWorld(44, 0, 0, 0); }, "entityOffsetToWorld(44, 0, 0, 0)", 0x1899F328B0E12848u},
        {[] { cameraViewMode(); }, "cameraViewMode()", 0xA4FF579AC0E3AAAEu},
        {[] { boneWorldPosition(44, 0x796E, 3.1f, 7, 2.9f); },
         "boneWorldPosition(44, 31086, 3.1, 7, 2.9)", 0x17C07FC640E86B4Eu},
        {[] { applyEntityVelocity(44, 9, -4.5f, 0.25f); }, "applyEntityVelocity(44, 9, -4.5, 0.25)", 0x1C99BB7B6E96D16Fu},
        {[] { setEntityPositionNoOffset(44, 1, 2, 3, false, false, true); },
         "setEntityPositionNoOffset(44, 1, 2, 3, 0, 0, 1)", 0x239A3351AC1DA385u},
        {[] { feedPrelude(true, true); }, "feedPrelude(1, 1)", 0x44FA03975424A0EEu},
        {[] { feedBeginText("STRING"); }, "feedBeginText(\"STRING\")", 0x202709F4C58A0424u},
        {[] { textAddString("MUSKATI"); }, "textAddString(\"MUSKATI\")", 0x6C188BE134E074AAu},
        {[] { feedPostTicker(true, true); }, "feedPostTicker(1, 1)", 0x2ED7843F8F801023u},
    };
    // Ties the cases to the plug-in's table by number, so a native added there without a case here
    // fails before a wrapper is called.
    ASSERT_EQ(std::size(cases), nativeTable.size());
    for (const Case& c : cases) {
        // Drops what the previous case recorded, since exactly one trace line and one raw call are
        // demanded below.
        fakeHost().clearTrace();
        c.call();
        EXPECT_EQ(fakeHost().trace, std::vector<std::string>{c.trace});
        // Stops the test here, because rawCalls[0] would read past the end of an empty list.
        ASSERT_EQ(fakeHost().rawCalls.size(), 1u) << c.trace;
        EXPECT_EQ(fakeHost().rawCalls[0].hash, c.hash) << c.trace;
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
    // As 32-bit patterns -1 is 0xFFFFFFFF and -5 is 0xFFFFFFFB. Sign extension would fill the
    // upper halves with ones and fail here.
    EXPECT_EQ(calls[0].words, (std::vector<std::uint64_t>{0xFFFFFFFFu, 0xFFFFFFFBu}));
    // Floats travel as their bits, not as converted numbers: -2.0f is 0xC0000000, and -0.0f keeps
    // its sign as 0x80000000, which a conversion to an integer would lose.
    EXPECT_EQ(calls[1].words,
              (std::vector<std::uint64_t>{0xFFFFFFFBu, 0x40466666u, 0xC0000000u, 0x80000000u}));
    EXPECT_EQ(calls[2].words[1], reinterpret_cast<std::uintptr_t>(&target));
    EXPECT_EQ(calls[3].words[0], reinterpret_cast<std::uintptr_t>(name));
}

TEST_F(Natives, ResultsAreReadFromLowHalvesOnly) {
    fakeHost().nextAnswer = {0xFFFFFFFF00000000u};
    EXPECT_FALSE(isEntityVehicle(1));  // a set high half is not "true"
    // The low half 0xFFFFFFFE, read as a signed 32-bit number, is -2.
    fakeHost().nextAnswer = {0x12345678FFFFFFFEu};
    EXPECT_EQ(vehicleCharacterIsUsing(1), -2);
    fakeHost().nextAnswer = {0x1111111100000004u};
    EXPECT_EQ(cameraViewMode(), 4);
    // A vector comes back as three words with one float in each low half: 0x3FC00000 is 1.5 and
    // 0xC0900000 is -4.5. The high halves hold junk that must not show.
    fakeHost().nextAnswer = {0xDEADBEEF3FC00000u, 0xDEADBEEFC0900000u, 0xDEADBEEF00000000u};
    NativeVector3 v = entityOffsetToWorld(1, 0, 0, 0);
    EXPECT_EQ(v.x, 1.5f);
    EXPECT_EQ(v.y, -4.5f);
    EXPECT_EQ(v.z, 0.0f);
}

TEST_F(Natives, OutParametersAreReadAfterTheCall) {
    fakeHost().world.selectedWeapon = 0xB2A5B1B8;
    // Starts at 0, so the hash expected below can only have come through the pointer.
    Hash weaponHash = 0;
    EXPECT_TRUE(currentWeaponOf(100, &weaponHash, true));
    EXPECT_EQ(weaponHash, 0xB2A5B1B8u);
}

}  // namespace
