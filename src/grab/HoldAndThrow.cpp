#include "Grab.h"

#include <bit>

namespace {

struct HoldOffsets {
    float x;
    float y;
    float z;
};

// The hold point hangs off this bone of the player character.
constexpr std::int32_t holdBone = 0x796E;
constexpr float steeringGain = 4.5f;
constexpr HoldOffsets usualHoldOffsets{3.1f, 7.0f, 2.9f};
// Camera view mode 4 holds the target further out and higher.
constexpr std::int32_t farHoldViewMode = 4;
constexpr HoldOffsets farHoldOffsets{2.5f, 10.0f, 4.82f};

static_assert(std::bit_cast<std::uint32_t>(usualHoldOffsets.x) == 0x40466666);
static_assert(std::bit_cast<std::uint32_t>(usualHoldOffsets.z) == 0x4039999A);
static_assert(std::bit_cast<std::uint32_t>(farHoldOffsets.z) == 0x409A3D71);
static_assert(std::bit_cast<std::uint32_t>(steeringGain) == 0x40900000);

HoldOffsets chooseHoldOffsets() {
    return cameraViewMode() == farHoldViewMode ? farHoldOffsets : usualHoldOffsets;
}

NativeVector3 holdPoint(Character grabCharacter, HoldOffsets offsets) {
    return boneWorldPosition(grabCharacter, holdBone, offsets.x, offsets.y, offsets.z);
}

void placeEntityAt(Entity entity, float x, float y, float z) {
    setEntityPositionNoOffset(entity, x, y, z, false, false, true);
}

NativeVector3 worldPosition(Entity entity) { return entityOffsetToWorld(entity, 0, 0, 0); }

bool aimingFreely() { return isPlayerAimingFreely(playerIndex()); }

// Pulls the entity towards the hold point for one frame; returns the offsets
// used, which a throw straight after this step reuses.
HoldOffsets steer(Entity held, Character grabCharacter) {
    suppressPlayerFiring(playerIndex(), true);
    const NativeVector3 entity = worldPosition(held);
    const HoldOffsets offsets = chooseHoldOffsets();
    const NativeVector3 hold = holdPoint(grabCharacter, offsets);
    applyEntityVelocity(held, (hold.x - entity.x) * steeringGain,
                        (hold.y - entity.y) * steeringGain, (hold.z - entity.z) * steeringGain);
    return offsets;
}

}  // namespace

HoldOutcome holdAndThrow(Entity held, Character grabCharacter, const Settings& settings) {
    for (;;) {
        if (!aimingFreely()) return HoldOutcome::Dropped;
        steer(held, grabCharacter);
        if (keyIsDown(settings.throwKey)) break;
        scriptWait(0);
    }

    // Wind-up: the key is down. No aim test; the throw comes with the release.
    HoldOffsets offsets;
    for (;;) {
        offsets = steer(held, grabCharacter);
        if (!keyIsDown(settings.throwKey)) break;
        scriptWait(0);
    }

    suppressPlayerFiring(playerIndex(), false);
    const NativeVector3 hold = holdPoint(grabCharacter, offsets);
    const NativeVector3 thrower = worldPosition(grabCharacter);
    applyEntityVelocity(held, (hold.x - thrower.x) * settings.speedX,
                        (hold.y - thrower.y) * settings.speedY,
                        (hold.z - thrower.z) * settings.speedZ);
    scriptWait(100);
    return HoldOutcome::Thrown;
}

void carryObject(Entity object, Character grabCharacter) {
    while (aimingFreely()) {
        const NativeVector3 hold = holdPoint(grabCharacter, chooseHoldOffsets());
        placeEntityAt(object, hold.x, hold.y, hold.z);
        scriptWait(0);
    }
}
