#pragma once
// The game natives the plug-in calls, one named row each. The argument letters
// (push order) describe each word for whoever must decode a call: i 32-bit
// integer or handle, f 32-bit float, o address of a 32-bit out-variable,
// s address of a NUL-terminated string. Result letters: i integer, b boolean,
// v three-float vector, - unused.

#include <array>
#include <cstdint>
#include <string_view>

#define KELVANSPUR_NATIVES(X)                                        \
    X(playerCharacter, 0xD80958FC74E988A6, "", 'i')                  \
    X(playerIndex, 0x4F8644AF03D0E0D6, "", 'i')                      \
    X(currentWeaponOf, 0x3A87E44BB9A01D54, "ioi", 'b')               \
    X(hashOfName, 0xD24D37CC275948CC, "s", 'i')                      \
    X(isPlayerAimingFreely, 0x2E397FD2ECD37C87, "i", 'b')            \
    X(lockOnTargetOf, 0x13EDE1A5DBF797C9, "io", 'b')                 \
    X(freeAimTargetOf, 0x2975C866E6713290, "io", 'b')                \
    X(isFreeAimingAtEntity, 0x3C06B5C839B38F7B, "ii", 'b')           \
    X(isEntityCharacter, 0x524AC5ECEA15343E, "i", 'b')               \
    X(isEntityVehicle, 0x6AC7003FA6E5575E, "i", 'b')                 \
    X(isEntityObject, 0x8D68C8FD0FACA94E, "i", 'b')                  \
    X(isCharacterInAnyVehicle, 0x997ABD671D25CA0B, "ii", 'b')        \
    X(vehicleCharacterIsUsing, 0x6094AD011A2EA87D, "i", 'i')         \
    X(suppressPlayerFiring, 0x5E6CC07646BBEAB8, "ii", '-')           \
    X(entityOffsetToWorld, 0x1899F328B0E12848, "ifff", 'v')          \
    X(cameraViewMode, 0xA4FF579AC0E3AAAE, "", 'i')                   \
    X(boneWorldPosition, 0x17C07FC640E86B4E, "iifff", 'v')           \
    X(applyEntityVelocity, 0x1C99BB7B6E96D16F, "ifff", '-')          \
    X(setEntityPositionNoOffset, 0x239A3351AC1DA385, "ifffiii", '-') \
    X(feedPrelude, 0x44FA03975424A0EE, "ii", '-')                    \
    X(feedBeginText, 0x202709F4C58A0424, "s", '-')                   \
    X(textAddString, 0x6C188BE134E074AA, "s", '-')                   \
    X(feedPostTicker, 0x2ED7843F8F801023, "ii", '-')

enum class Native : std::uint64_t {
#define KELVANSPUR_NATIVE_ENUM(name, hash, arguments, result) name = hash,
    KELVANSPUR_NATIVES(KELVANSPUR_NATIVE_ENUM)
#undef KELVANSPUR_NATIVE_ENUM
};

struct NativeDescription {
    std::string_view name;
    Native hash;
    std::string_view arguments;
    char result;
};

inline constexpr std::array nativeTable = {
#define KELVANSPUR_NATIVE_ROW(name, hash, arguments, result) \
    NativeDescription{#name, Native::name, arguments, result},
    KELVANSPUR_NATIVES(KELVANSPUR_NATIVE_ROW)
#undef KELVANSPUR_NATIVE_ROW
};

constexpr const NativeDescription* describeNative(std::uint64_t hash) {
    for (const NativeDescription& row : nativeTable) {
        if (static_cast<std::uint64_t>(row.hash) == hash) return &row;
    }
    return nullptr;
}
