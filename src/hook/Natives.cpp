/*
 * Gives each native of the table a plain typed function, so callers never handle hashes or words.
 * A wrapper passes its parameters to invokeNative in push order and picks the decoder that suits
 * the row's result letter. The template checks only that an argument fits a word, not that it
 * matches the row's argument letters, so a changed signature must be compared with the table by
 * hand.
 */
#include "Natives.h"

// With no arguments nothing is pushed; the call follows straight after the hash.
Character playerCharacter() { return resultInt(invokeNative(Native::playerCharacter)); }
Player playerIndex() { return resultInt(invokeNative(Native::playerIndex)); }
bool currentWeaponOf(Character character, Hash* weaponHash, bool p2) {
    return resultBool(invokeNative(Native::currentWeaponOf, character, weaponHash, p2));
}
Hash hashOfName(const char* name) {
    // The cast restores the unsigned value: 0xFFFFFFFF comes through resultInt as -1 and leaves as
    // 0xFFFFFFFF.
    return static_cast<Hash>(resultInt(invokeNative(Native::hashOfName, name)));
}
bool isPlayerAimingFreely(Player player) {
    return resultBool(invokeNative(Native::isPlayerAimingFreely, player));
}
bool lockOnTargetOf(Player player, Entity* target) {
    // The variable's address travels as the word, so target must point to a live 32-bit variable
    // during the call.
    return resultBool(invokeNative(Native::lockOnTargetOf, player, target));
}
bool freeAimTargetOf(Player player, Entity* target) {
    return resultBool(invokeNative(Native::freeAimTargetOf, player, target));
}
bool isFreeAimingAtEntity(Player player, Entity entity) {
    return resultBool(invokeNative(Native::isFreeAimingAtEntity, player, entity));
}
bool isEntityCharacter(Entity entity) {
    return resultBool(invokeNative(Native::isEntityCharacter, entity));
}
bool isEntityVehicle(Entity entity) {
    return resultBool(invokeNative(Native::isEntityVehicle, entity));
}
bool isEntityObject(Entity entity) {
    return resultBool(invokeNative(Native::isEntityObject, entity));
}
bool isCharacterInAnyVehicle(Character character, bool atGetIn) {
    return resultBool(invokeNative(Native::isCharacterInAnyVehicle, character, atGetIn));
}
Vehicle vehicleCharacterIsUsing(Character character) {
    return resultInt(invokeNative(Native::vehicleCharacterIsUsing, character));
}
void suppressPlayerFiring(Player player, bool suppress) {
    // The row's result letter is "-", so the returned pointer is ignored.
    invokeNative(Native::suppressPlayerFiring, player, suppress);
}
NativeVector3 entityOffsetToWorld(Entity entity, float offsetX, float offsetY, float offsetZ) {
    return resultVector(
        invokeNative(Native::entityOffsetToWorld, entity, offsetX, offsetY, offsetZ));
}
std::int32_t cameraViewMode() { return resultInt(invokeNative(Native::cameraViewMode)); }
NativeVector3 boneWorldPosition(Character character, std::int32_t bone, float offsetX,
                                float offsetY, float offsetZ) {
    return resultVector(
        invokeNative(Native::boneWorldPosition, character, bone, offsetX, offsetY, offsetZ));
}
void applyEntityVelocity(Entity entity, float x, float y, float z) {
    // The holding code passes distance times gain here: 2 units off at a gain of 4.5 gives 9.
    invokeNative(Native::applyEntityVelocity, entity, x, y, z);
}
void setEntityPositionNoOffset(Entity entity, float x, float y, float z, bool xAxis, bool yAxis,
                               bool zAxis) {
    // Each bool becomes a word of 0 or 1, which fits the three closing "i" letters of the row.
    invokeNative(Native::setEntityPositionNoOffset, entity, x, y, z, xAxis, yAxis, zAxis);
}
void feedPrelude(bool p0, bool p1) { invokeNative(Native::feedPrelude, p0, p1); }
void feedBeginText(const char* label) { invokeNative(Native::feedBeginText, label); }
// Only the pointer is pushed, so the text must stay alive through the call.
void textAddString(const char* text) { invokeNative(Native::textAddString, text); }
void feedPostTicker(bool blink, bool p1) { invokeNative(Native::feedPostTicker, blink, p1); }
