#pragma once

#include "../hook/Natives.h"
#include "../settings/Settings.h"

// Everything the script keeps from one pass to the next.
struct FrameLoopState {
    Settings settings = shippedSettings();
    SettingsFileCheck settingsFileCheck;
    Hash weaponHash = 0;
    Entity currentTarget = 0;
};

inline constexpr char railgunName[] = "WEAPON_RAILGUN";

// One pass: read the settings, test the gate, grab while it stays open after
// throws, and end with the pass's one 0 ms wait.
void runPass(FrameLoopState& state);

[[noreturn]] void frameLoop();
void scriptEntry();
