/*
 * Keeps the latest message for each virtual key, a new one overwriting the key's entry.
 */
#include "KeyMessages.h"

std::array<KeyMessageRecord, 255> keyMessageTable{};

void recordKeyMessage(DWORD virtualKey, WORD, BYTE, BOOL, BOOL altFlag, BOOL previousDownFlag,
                      BOOL releaseFlag) {
    // Codes from 255 up have no entry and are dropped.
    if (virtualKey >= keyMessageTable.size()) return;
    keyMessageTable[virtualKey] = {static_cast<std::uint32_t>(GetTickCount()), altFlag,
                                   previousDownFlag, releaseFlag};
}
