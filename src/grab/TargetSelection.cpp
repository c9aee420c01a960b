#include "Grab.h"

namespace {

void showGrabNotice() {
    feedPrelude(true, true);
    feedBeginText("STRING");
    textAddString("MUSKATI");
    feedPostTicker(true, true);
}

bool thrown(HoldOutcome outcome) { return outcome == HoldOutcome::Thrown; }

// The character aimed at, or the vehicle it sits in; `grabCharacter` is the player who grabs.
bool grabAimedCharacter(Character grabCharacter, const Settings& settings, Entity target) {
    if (!isFreeAimingAtEntity(playerIndex(), target)) return false;
    if (!isCharacterInAnyVehicle(target, false)) {
        return thrown(holdAndThrow(target, grabCharacter, settings));
    }
    // A seated character stays put: its vehicle is taken instead.
    showGrabNotice();
    const Vehicle vehicle = vehicleCharacterIsUsing(target);
    return thrown(holdAndThrow(vehicle, grabCharacter, settings));
}

}  // namespace

bool selectTarget(Character grabCharacter, const Settings& settings, Entity& currentTarget) {
    // Both queries are always made into the same variable; the second one's store wins.
    const bool lockedOn = lockOnTargetOf(playerIndex(), &currentTarget);
    const bool freeAimed = freeAimTargetOf(playerIndex(), &currentTarget);

    // A lock-on target is treated as a character whatever it is.
    if (lockedOn) return grabAimedCharacter(grabCharacter, settings, currentTarget);
    if (!freeAimed) {
        currentTarget = 0;
        return false;
    }
    if (isEntityCharacter(currentTarget)) {
        return grabAimedCharacter(grabCharacter, settings, currentTarget);
    }
    if (isEntityVehicle(currentTarget)) {
        showGrabNotice();
        return thrown(holdAndThrow(currentTarget, grabCharacter, settings));
    }
    if (isEntityObject(currentTarget)) {
        showGrabNotice();
        carryObject(currentTarget, grabCharacter);
        return false;
    }
    currentTarget = 0;
    return false;
}
