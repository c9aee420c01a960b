/*
 * Runs passes without end over a single FrameLoopState, so the settings, weapon hash and target
 * carry over from one to the next. A pass rereads the settings, queries the weapon, and selects
 * targets for as long as the gate stays open.
 */
#include "FrameLoop.h"

#include "../grab/Grab.h"

namespace {

bool gateOpen(bool weaponKnown, const FrameLoopState& state) {
    // weaponKnown comes first so that a hash left from an earlier pass cannot open the gate after
    // a failed query.
    return weaponKnown && keyIsDown(state.settings.hoverKey) &&
           hashOfName(railgunName) == state.weaponHash && isPlayerAimingFreely(playerIndex());
}

bool queryWeapon(FrameLoopState& state) {
    return currentWeaponOf(playerCharacter(), &state.weaponHash, true);
}

}  // namespace

void runPass(FrameLoopState& state) {
    Settings& settings = state.settings;
    readSettings(settings, state.settingsFileCheck);

    bool weaponKnown = queryWeapon(state);
    // After a throw the gate is tested again at once, with the same settings.
    while (gateOpen(weaponKnown, state)) {
        const Character grabCharacter = playerCharacter();
        if (!selectTarget(grabCharacter, settings, state.currentTarget)) break;
        // The loop condition reads this fresh answer, so a weapon changed meanwhile closes the
        // gate.
        weaponKnown = queryWeapon(state);
    }

    scriptWait(0);
    releaseSettingTexts(settings);
}

void frameLoop() {
    FrameLoopState state;
    for (;;) runPass(state);
}

void scriptEntry() { frameLoop(); }
