#pragma once

#include <array>
#include <cstdint>

#include "../hook/ScriptHook.h"

struct KeyMessageRecord {
    std::uint32_t tickCount;
    std::int32_t altFlag;
    std::int32_t previousDownFlag;
    std::int32_t releaseFlag;
};

// The last keyboard message per virtual-key code 0 to 254. Nothing in the
// plug-in reads it: it is kept because registering a keyboard handler that
// records each message is part of the plug-in's contract with the host.
extern std::array<KeyMessageRecord, 255> keyMessageTable;

void recordKeyMessage(DWORD virtualKey, WORD repeatCount, BYTE hardwareScanCode,
                      BOOL extendedFlag, BOOL altFlag, BOOL previousDownFlag, BOOL releaseFlag);
