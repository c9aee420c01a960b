/*
 * Drives the grab code against a fake host that records each call as text, then compares that
 * trace, or counts of calls in it, with what is expected. The fixture lays out a world with fixed
 * positions, and the helpers spell the expected calls from the same numbers, so the two must
 * change together. Input changes over time through a callback run at each wait. Some tests run the
 * whole frame loop, which an exception stops after a set number of waits; others call one step of
 * a grab directly and check its result.
 */
#include <gtest/gtest.h>

#include <cstring>

#include <algorithm>
#include <set>

#include "grab/Grab.h"
#include "host/FrameLoop.h"
#include "support/FakeHost.h"
#include "support/TempDirectory.h"
#include "support/Traces.h"

namespace {

// Handles in the fake world. The literal 100 in the calls below is the character who grabs and 7
// is the player index, so no handle here may be 100.
constexpr Entity car = 200;
constexpr Character pedestrian = 300;
constexpr Vehicle pedestriansCar = 301;
constexpr Entity crate = 400;
constexpr Entity lamp = 500;  // none of the three kinds
// The cast gives -128: the high bit, which GetKeyState sets while a key is held, makes the value
// negative, and the low toggle bit stays clear.
constexpr std::int16_t keyDown = static_cast<std::int16_t>(0xFF80);  // as GetKeyState reports
constexpr int throwKey = 0x01;

const Trace aimTest = {"playerIndex()", "isPlayerAimingFreely(7)"};
const Trace pollThrowKey = {"GetKeyState(1)"};

// One steering step in call order. The camera view mode comes before the hold point because it
// decides the offsets passed to boneWorldPosition. The velocity is compared as text, so it must be
// spelled as the fake prints it.
Trace steer(Entity held, const char* velocity, bool far = false) {
    return {"playerIndex()", "suppressPlayerFiring(7, 1)",
            "entityOffsetToWorld(" + std::to_string(held) + ", 0, 0, 0)", "cameraViewMode()",
            far ? "boneWorldPosition(100, 31086, 2.5, 10, 4.82)"
                : "boneWorldPosition(100, 31086, 3.1, 7, 2.9)",
            "applyEntityVelocity(" + std::to_string(held) + ", " + velocity + ")"};
}

// Unlike steering, a throw releases firing with 0, measures from the thrower (100) instead of the
// held entity, and asks for no camera mode, so `far` must match the steering step just before it.
// It ends in a wait of 100, not 0.
Trace throwAt(Entity held, const char* velocity, bool far = false) {
    return {"playerIndex()", "suppressPlayerFiring(7, 0)",
            far ? "boneWorldPosition(100, 31086, 2.5, 10, 4.82)"
                : "boneWorldPosition(100, 31086, 3.1, 7, 2.9)",
            "entityOffsetToWorld(100, 0, 0, 0)",
            "applyEntityVelocity(" + std::to_string(held) + ", " + velocity + ")",
            "scriptWait(100)"};
}

class Grab : public testing::Test {
protected:
    TempDirectory directory;
    // Used by the tests that call selectTarget or holdAndThrow directly. frameLoop() takes no
    // argument, so those runs get other settings through the settings file.
    FrameLoopState state;

    // Two tests call this again for each table row, so it must set up the whole fake world anew.
    // It leaves `state` alone: changed settings last until the test ends.
    void SetUp() override {
        resetFakeHost();
        FakeWorld& w = world();
        w.keyStates[0x45] = keyDown;
        w.aimingFreely = true;
        w.kinds = {{car, EntityKind::vehicle},
                   {pedestrian, EntityKind::character},
                   {pedestriansCar, EntityKind::vehicle},
                   {crate, EntityKind::object},
                   {lamp, EntityKind::other}};
        // Entity at (10, 20, 30), hold point at (12, 19, 31): steering (9, -4.5, 4.5).
        w.positions = {{car, {10, 20, 30}}, {pedestrian, {10, 20, 30}},
                       {pedestriansCar, {10, 20, 30}}, {100, {10, 17, 30.5f}}};
        // Each start point gives its own vector, so a trace tells steering from throwing: from the
        // entity it is (2, -1, 1), times 4.5 for steering; from the thrower it is (2, 2, 0.5),
        // times the speed of each axis.
        w.usualHoldPoint = {12, 19, 31};
        w.farHoldPoint = {14, 24, 34};
    }
    FakeWorld& world() { return fakeHost().world; }
    const Trace& trace() { return fakeHost().trace; }

    // Runs the frame loop until its `waits`-th wait.
    void runFrames(int waits, std::function<void(int, FakeWorld&)> onWait) {
        // The frame loop has no end of its own, so the limit makes the fake throw EndOfFrames. The
        // last wait is still recorded, which is why expected traces end in a scriptWait.
        fakeHost().waitLimit = waits;
        fakeHost().onWait = std::move(onWait);
        EXPECT_THROW(frameLoop(), EndOfFrames);
    }

    std::size_t count(const std::string& call) { return std::count(trace().begin(), trace().end(), call); }
};

// The shipped speeds (10, 10, 5) on (12, 19, 31) - (10, 17, 30.5).
const char* const throwVelocity = "20, 20, 2.5";
const char* const steeringVelocity = "9, -4.5, 4.5";

// The throw key goes down in wait 1 and up in wait 2. Wait 3 is the throw's own 100, and wait 4
// ends the first hold frame of the second grab. Comparing the whole trace also rules out extra
// calls.
TEST_F(Grab, FullVehicleGrabHoldsWindsUpThrowsAndGrabsAgain) {
    world().freeAimTarget = car;
    runFrames(4, [](int waits, FakeWorld& w) {
        if (waits == 1) w.keyStates[throwKey] = keyDown;
        if (waits == 2) w.keyStates.erase(throwKey);
    });
    const Trace gateAndCar = weaponQuery + openGate + Trace{"playerCharacter()"} + targetQueries +
                             Trace{"isEntityCharacter(200)", "isEntityVehicle(200)"} + grabNotice;
    const Trace expected =
        gateAndCar +
        aimTest + steer(car, steeringVelocity) + pollThrowKey + Trace{"scriptWait(0)"} +
        // the key is down: the first wind-up frame follows at once
        aimTest + steer(car, steeringVelocity) + pollThrowKey +
        steer(car, steeringVelocity) + pollThrowKey + Trace{"scriptWait(0)"} +
        // released: the throw follows at once, with no camera query of its own
        steer(car, steeringVelocity) + pollThrowKey + throwAt(car, throwVelocity) +
        // the gate is still open: the same car again, after a fresh weapon query
        gateAndCar + aimTest + steer(car, steeringVelocity) + pollThrowKey +
        Trace{"scriptWait(0)"};
    EXPECT_EQ(trace(), expected);
}

// Calls selectTarget once per row and checks four effects: the notice, the handles moved, the
// stored target and the result. The stored target and the moved handle can differ: for a seated
// character 300 is stored while the vehicle 301 moves.
TEST_F(Grab, OutcomesOfTargetSelection) {
    struct Case {
        const char* situation;
        std::function<void(FakeWorld&)> arrange;
        bool notice;
        std::set<std::string> moved;  // handles given a velocity or a position
        Entity targetAfter;
        // True in the rows that end in a throw. The crate is moved as well, but a carry gives
        // false.
        bool result;
    };
    // The returned lambda runs only later, from the table, so it must capture the arguments by
    // copy.
    auto onFoot = [](Entity lockOn, Entity freeAim, std::set<Entity> aimedAt) {
        return [=](FakeWorld& w) {
            w.lockOnTarget = lockOn;
            w.freeAimTarget = freeAim;
            w.freeAimedAt = aimedAt;
        };
    };
    auto seated = [](Entity lockOn, Entity freeAim) {
        return [=](FakeWorld& w) {
            w.lockOnTarget = lockOn;
            w.freeAimTarget = freeAim;
            w.freeAimedAt = {pedestrian};
            w.seatedIn[pedestrian] = pedestriansCar;
        };
    };
    const Case cases[] = {
        {"lock-on, aimed at, on foot", onFoot(pedestrian, 0, {pedestrian}), false, {"300"}, pedestrian, true},
        {"lock-on, aimed at, seated", seated(pedestrian, 0), true, {"301"}, pedestrian, true},
        {"lock-on, not aimed at", onFoot(pedestrian, 0, {}), false, {}, pedestrian, false},
        {"lock-on on a vehicle takes the character branch", onFoot(car, 0, {car}), false, {"200"}, car, true},
        {"lock-on, then free-aim stores last", onFoot(pedestrian, car, {car}), false, {"200"}, car, true},
        {"no target at all", onFoot(0, 0, {}), false, {}, 0, false},
        {"free-aim at a character on foot", onFoot(0, pedestrian, {pedestrian}), false, {"300"}, pedestrian, true},
        {"free-aim at a seated character", seated(0, pedestrian), true, {"301"}, pedestrian, true},
        {"free-aim at a character, not aimed at", onFoot(0, pedestrian, {}), false, {}, pedestrian, false},
        {"free-aim at a vehicle", onFoot(0, car, {}), true, {"200"}, car, true},
        {"free-aim at an object", onFoot(0, crate, {}), true, {"400"}, crate, false},
        {"free-aim at something else", onFoot(0, lamp, {}), false, {}, 0, false},
    };
    for (const Case& c : cases) {
        // Without a fresh fake, calls traced for earlier rows would be counted again. It has to
        // come before arrange, whose targets it would otherwise wipe.
        SetUp();
        world().keyStates[throwKey] = keyDown;  // a hold throws at once on the first release
        c.arrange(world());
        fakeHost().onWait = [](int waits, FakeWorld& w) {
            if (waits == 1) {
                w.keyStates.erase(throwKey);
                w.aimingFreely = false;  // ends a carry
            }
        };
        // No entity has this handle, so the rows that expect 0 show that selectTarget itself
        // stored it.
        Entity currentTarget = 999;
        const bool result = selectTarget(100, state.settings, currentTarget);

        std::set<std::string> moved;
        for (const std::string& call : trace()) {
            for (const char* mover : {"applyEntityVelocity(", "setEntityPositionNoOffset("}) {
                if (call.starts_with(mover)) {
                    // Cuts out the handle between the bracket and the first comma: in
                    // "applyEntityVelocity(200, 9, ..." the prefix is 20 characters and the comma
                    // is at 23, which leaves "200". The set folds the many frames of one hold into
                    // one entry.
                    moved.insert(call.substr(std::strlen(mover), call.find(',') - std::strlen(mover)));
                }
            }
        }
        EXPECT_EQ(count("feedPostTicker(1, 1)"), c.notice ? 1u : 0u) << c.situation;
        EXPECT_EQ(moved, c.moved) << c.situation;
        EXPECT_EQ(currentTarget, c.targetAfter) << c.situation;
        EXPECT_EQ(result, c.result) << c.situation;
    }
}

// One wait is enough, as the order in question lies before the first frame ends. The steering step
// is on the vehicle, 301, although the target is 300.
TEST_F(Grab, NoticeForASeatedCharacterComesBeforeItsVehicleIsLookedUp) {
    world().freeAimTarget = pedestrian;
    world().freeAimedAt = {pedestrian};
    world().seatedIn[pedestrian] = pedestriansCar;
    fakeHost().waitLimit = 1;
    Entity currentTarget = 0;
    EXPECT_THROW(selectTarget(100, state.settings, currentTarget), EndOfFrames);
    EXPECT_EQ(trace(), (targetQueries +
                           Trace{"isEntityCharacter(300)", "playerIndex()",
                                 "isFreeAimingAtEntity(7, 300)", "isCharacterInAnyVehicle(300, 0)"} +
                           grabNotice + Trace{"vehicleCharacterIsUsing(300)"} + aimTest +
                           steer(pedestriansCar, steeringVelocity) + pollThrowKey +
                           Trace{"scriptWait(0)"}));
}

// The hold frame that finds the key down runs into the first wind-up frame without a wait. So
// three steering steps appear with a single wait of 0 among them, and the third, which sees the
// release, leads to the throw.
TEST_F(Grab, ThrowKeyAlreadyDownGoesStraightIntoTheWindUp) {
    world().keyStates[throwKey] = keyDown;
    fakeHost().onWait = [](int waits, FakeWorld& w) {
        if (waits == 1) w.keyStates.erase(throwKey);
    };
    EXPECT_EQ(holdAndThrow(car, 100, state.settings), HoldOutcome::Thrown);
    EXPECT_EQ(trace(), (aimTest + steer(car, steeringVelocity) + pollThrowKey +
                           steer(car, steeringVelocity) + pollThrowKey + Trace{"scriptWait(0)"} +
                           steer(car, steeringVelocity) + pollThrowKey +
                           throwAt(car, throwVelocity)));
}

// Only the hold loop tests the aim; once the wind-up has begun, nothing but the key's release ends
// it. The key is seen down in the second hold frame, the aim goes in wait 2, and two more wind-up
// frames follow before the release in wait 4.
TEST_F(Grab, LosingTheAimDuringTheWindUpStillThrows) {
    fakeHost().onWait = [](int waits, FakeWorld& w) {
        if (waits == 1) w.keyStates[throwKey] = keyDown;
        if (waits == 2) w.aimingFreely = false;
        if (waits == 4) w.keyStates.erase(throwKey);
    };
    EXPECT_EQ(holdAndThrow(car, 100, state.settings), HoldOutcome::Thrown);
    EXPECT_EQ(count("isPlayerAimingFreely(7)"), 2u);  // the two hold frames only
    // two hold frames, then four wind-up frames: the last two without aim
    EXPECT_EQ(count("applyEntityVelocity(200, 9, -4.5, 4.5)"), 6u);
    EXPECT_EQ(trace().back(), "scriptWait(100)");
}

// The mode is read again in each steering step: 4 gives the far offsets, and the single frame with
// 1 shows the wind-up switching back. Wait 4 restores 4 together with the release, so the last
// step before the throw is a far one, and the throw uses its offsets.
TEST_F(Grab, CameraViewModeChoosesTheOffsetsAndTheThrowKeepsTheLastOnes) {
    fakeHost().onWait = [](int waits, FakeWorld& w) {
        if (waits == 1) w.cameraViewMode = 4;
        if (waits == 2) w.keyStates[throwKey] = keyDown;
        if (waits == 3) {
            w.cameraViewMode = 1;
        }
        if (waits == 4) {
            w.cameraViewMode = 4;
            w.keyStates.erase(throwKey);
        }
    };
    EXPECT_EQ(holdAndThrow(car, 100, state.settings), HoldOutcome::Thrown);
    // Far hold point (14, 24, 34) from (10, 20, 30), and from the thrower at (10, 17, 30.5).
    const char* farSteering = "18, 18, 18";
    const Trace wait = {"scriptWait(0)"};
    // From the thrower the far point is (4, 7, 3.5) away; times the speeds 10, 10 and 5 that is
    // (40, 70, 17.5).
    EXPECT_EQ(trace(), aimTest + steer(car, steeringVelocity) + pollThrowKey + wait +
                           aimTest + steer(car, farSteering, true) + pollThrowKey + wait +
                           aimTest + steer(car, farSteering, true) + pollThrowKey +
                           steer(car, farSteering, true) + pollThrowKey + wait +
                           steer(car, steeringVelocity) + pollThrowKey + wait +
                           steer(car, farSteering, true) + pollThrowKey +
                           throwAt(car, "40, 70, 17.5", true));
}

// Each axis is multiplied by its own speed, with zero and negative speeds kept as they are: (2, 2,
// 0.5) by (0, -1, 2.5) gives (0, -2, 1.25).
TEST_F(Grab, ThrowVelocityFollowsEachAxisSpeed) {
    struct Case {
        float speedX, speedY, speedZ;
        const char* velocity;
    };
    const Case cases[] = {
        {1, 1, 1, "2, 2, 0.5"},  // the vector from the thrower to the hold point
        {0, -1, 2.5f, "0, -2, 1.25"},
    };
    for (const Case& c : cases) {
        SetUp();
        world().keyStates[throwKey] = keyDown;
        fakeHost().onWait = [](int, FakeWorld& w) { w.keyStates.erase(throwKey); };
        state.settings.speedX = c.speedX;
        state.settings.speedY = c.speedY;
        state.settings.speedZ = c.speedZ;
        holdAndThrow(car, 100, state.settings);
        // The last call is the throw's wait, so the velocity is the one before it.
        EXPECT_EQ(trace()[trace().size() - 2], "applyEntityVelocity(200, " + std::string(c.velocity) + ")");
    }
}

// Losing the aim during the hold ends it without a throw, and so without the call that releases
// firing. The file sets another throw key to show that the hold polls the configured one.
TEST_F(Grab, DropEndsThePassWithoutReleasingFire) {
    world().freeAimTarget = car;
    writeSettingsFile("bThrow: 02\n");
    runFrames(3, [](int waits, FakeWorld& w) {
        if (waits == 1) w.aimingFreely = false;
    });
    EXPECT_EQ(count("suppressPlayerFiring(7, 0)"), 0u);
    EXPECT_EQ(count("applyEntityVelocity(200, 9, -4.5, 4.5)"), 1u);
    // hold frame, the dropping frame's aim test, the pass's own wait, then a closed gate
    const Trace afterDrop = Trace{"scriptWait(0)"} + aimTest + Trace{"scriptWait(0)"} + weaponQuery +
                            openGate + Trace{"scriptWait(0)"};
    // A shorter trace would put the start iterator below before the beginning, so the test must
    // stop here.
    ASSERT_GE(trace().size(), afterDrop.size());
    EXPECT_EQ(Trace(trace().end() - static_cast<std::ptrdiff_t>(afterDrop.size()), trace().end()),
              afterDrop);
    EXPECT_EQ(count("GetKeyState(2)"), 1u);  // the hold polled the key from the file
}

// The throw key is pressed and released during the carry to show that it has no effect: no
// GetKeyState call appears in the trace. The fourth wait is the pass's own, after the aim test
// that ended the carry.
TEST_F(Grab, ObjectIsCarriedUntilTheAimIsLostAndNeverThrown) {
    world().freeAimTarget = crate;
    runFrames(4, [](int waits, FakeWorld& w) {
        if (waits == 1) {
            w.keyStates[throwKey] = keyDown;
            w.cameraViewMode = 4;
        }
        if (waits == 2) w.keyStates.erase(throwKey);
        if (waits == 3) w.aimingFreely = false;
    });
    // An object is placed on the hold point itself instead of being steered towards it by a
    // velocity.
    const Trace carryFrame = aimTest + Trace{"cameraViewMode()", "boneWorldPosition(100, 31086, 3.1, 7, 2.9)",
                                             "setEntityPositionNoOffset(400, 12, 19, 31, 0, 0, 1)",
                                             "scriptWait(0)"};
    const Trace farCarryFrame =
        aimTest + Trace{"cameraViewMode()", "boneWorldPosition(100, 31086, 2.5, 10, 4.82)",
                        "setEntityPositionNoOffset(400, 14, 24, 34, 0, 0, 1)", "scriptWait(0)"};
    EXPECT_EQ(trace(), (weaponQuery + openGate + Trace{"playerCharacter()"} + targetQueries +
                           Trace{"isEntityCharacter(400)", "isEntityVehicle(400)",
                                 "isEntityObject(400)"} +
                           grabNotice + carryFrame + farCarryFrame + farCarryFrame + aimTest +
                           Trace{"scriptWait(0)"}));
}

// The aim is tested before anything else in a carry frame, so there is neither a placement nor a
// wait.
TEST_F(Grab, CarryPlacesNothingWhenTheAimIsAlreadyLost) {
    world().aimingFreely = false;
    carryObject(crate, 100);
    EXPECT_EQ(trace(), aimTest);
}

// Both throws of the first pass must use the speeds it began with, although the file changes in
// its first wait. The file is read again for the next pass, whose throw uses 1 on each axis.
TEST_F(Grab, SettingsEditedDuringAHoldApplyOnlyAfterThePassEnds) {
    world().freeAimTarget = car;
    runFrames(8, [](int waits, FakeWorld& w) {
        switch (waits) {
            case 1:  // holding: the player edits the speeds and presses throw
                writeSettingsFile("Speed_x: 1\nSpeed_y: 1\nSpeed_z: 1\n");
                w.keyStates[throwKey] = keyDown;
                break;
            case 2: w.keyStates.erase(throwKey); break;           // first throw
            case 3: w.keyStates[throwKey] = keyDown; break;       // grabbed again at once
            case 4: w.keyStates.erase(throwKey); break;           // second throw
            case 5: w.aimingFreely = false; break;                // gate closes: pass ends
            case 6:                                               // next pass
                w.aimingFreely = true;
                w.keyStates[throwKey] = keyDown;
                break;
            case 7: w.keyStates.erase(throwKey); break;           // third throw
        }
    });
    const Trace& calls = trace();
    // The waits of 0 are numbers 1, 2, 4, 6 and 7; 3, 5 and 8 are the throws' waits of 100. The
    // first find gives wait 1 and three more lead to wait 6, the end of the first pass.
    auto passEnd = std::find(calls.begin(), calls.end(), "scriptWait(0)");
    for (int i = 0; i < 3; ++i) passEnd = std::find(passEnd + 1, calls.end(), "scriptWait(0)");
    ASSERT_NE(passEnd, calls.end());
    EXPECT_EQ(std::count(calls.begin(), passEnd, "applyEntityVelocity(200, 20, 20, 2.5)"), 2);
    EXPECT_EQ(std::count(passEnd, calls.end(), "applyEntityVelocity(200, 2, 2, 0.5)"), 1);
    EXPECT_EQ(calls.back(), "scriptWait(100)");
}

}  // namespace
