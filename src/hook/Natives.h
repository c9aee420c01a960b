#pragma once
// One wrapper per game native; arguments in the order the native takes them.
// An argument named by its place (p0, p1, p2) is one whose effect in the game
// is not known; the plug-in passes it the value a working call passes.

#include <cstdint>

#include "NativeInvoker.h"

using Entity = std::int32_t;
using Character = Entity;
using Vehicle = Entity;
using Player = std::int32_t;
using Hash = std::uint32_t;

Character playerCharacter();
Player playerIndex();
bool currentWeaponOf(Character character, Hash* weaponHash, bool p2);
Hash hashOfName(const char* name);
bool isPlayerAimingFreely(Player player);
bool lockOnTargetOf(Player player, Entity* target);
bool freeAimTargetOf(Player player, Entity* target);
bool isFreeAimingAtEntity(Player player, Entity entity);
bool isEntityCharacter(Entity entity);
bool isEntityVehicle(Entity entity);
bool isEntityObject(Entity entity);
bool isCharacterInAnyVehicle(Character character, bool atGetIn);
Vehicle vehicleCharacterIsUsing(Character character);
void suppressPlayerFiring(Player player, bool suppress);
NativeVector3 entityOffsetToWorld(Entity entity, float offsetX, float offsetY, float offsetZ);
std::int32_t cameraViewMode();
NativeVector3 boneWorldPosition(Character character, std::int32_t bone, float offsetX,
                                float offsetY, float offsetZ);
void applyEntityVelocity(Entity entity, float x, float y, float z);
void setEntityPositionNoOffset(Entity entity, float x, float y, float z, bool xAxis, bool yAxis,
                               bool zAxis);
void feedPrelude(bool p0, bool p1);
void feedBeginText(const char* label);
void textAddString(const char* text);
void feedPostTicker(bool blink, bool p1);
