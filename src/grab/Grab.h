#pragma once
// Grab and throw: which entity the player aims at, and how it is moved.

#include "../hook/Natives.h"
#include "../settings/Settings.h"

enum class HoldOutcome { Dropped, Thrown };

// Takes the entity under the player's aim into a hold or a carry. True when a
// held character or vehicle was thrown, so the caller may grab again at once.
bool selectTarget(Character grabCharacter, const Settings& settings, Entity& currentTarget);

HoldOutcome holdAndThrow(Entity held, Character grabCharacter, const Settings& settings);
void carryObject(Entity object, Character grabCharacter);
