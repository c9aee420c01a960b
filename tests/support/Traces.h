#pragma once
// Trace fragments that many frame-by-frame expectations share.

#include <string>
#include <vector>

using Trace = std::vector<std::string>;

inline Trace operator+(Trace head, const Trace& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

inline const Trace weaponQuery = {"playerCharacter()", "currentWeaponOf(100, &, 1)"};

// The gate with every test passing, for the shipped hover key E.
inline const Trace openGate = {"GetKeyState(69)", "hashOfName(\"WEAPON_RAILGUN\")", "playerIndex()",
                               "isPlayerAimingFreely(7)"};

inline const Trace targetQueries = {"playerIndex()", "lockOnTargetOf(7, &)", "playerIndex()",
                                    "freeAimTargetOf(7, &)"};

inline const Trace grabNotice = {"feedPrelude(1, 1)", "feedBeginText(\"STRING\")",
                                 "textAddString(\"MUSKATI\")", "feedPostTicker(1, 1)"};
