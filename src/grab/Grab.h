#pragma once
// Grab and throw: which entity the player aims at, and how it is moved.

#include <bit>
#include <cstdint>

#include "../hook/Natives.h"
#include "../settings/Settings.h"

enum class HoldOutcome { Dropped, Thrown };

struct HoldOffsets {
    float x;
    float y;
    float z;
};

// The hold point hangs off this bone of the player character.
inline constexpr std::int32_t holdBone = 0x796E;
inline constexpr float steeringGain = 4.5f;
inline constexpr HoldOffsets usualHoldOffsets{3.1f, 7.0f, 2.9f};
// Camera view mode 4 holds the target further out and higher.
inline constexpr std::int32_t farHoldViewMode = 4;
inline constexpr HoldOffsets farHoldOffsets{2.5f, 10.0f, 4.82f};

static_assert(std::bit_cast<std::uint32_t>(usualHoldOffsets.x) == 0x40466666);
static_assert(std::bit_cast<std::uint32_t>(usualHoldOffsets.z) == 0x4039999A);
static_assert(std::bit_cast<std::uint32_t>(farHoldOffsets.z) == 0x409A3D71);
static_assert(std::bit_cast<std::uint32_t>(steeringGain) == 0x40900000);

// Takes the entity under the player's aim into a hold or a carry. True when a
// held character or vehicle was thrown, so the caller may grab again at once.
bool selectTarget(Character grabCharacter, const Settings& settings, Entity& currentTarget);
void showGrabNotice();

HoldOutcome holdAndThrow(Entity held, Character grabCharacter, const Settings& settings);
void carryObject(Entity object, Character grabCharacter);
void placeEntityAt(Entity entity, float x, float y, float z);
