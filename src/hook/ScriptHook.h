#pragma once
// The operating-system layer: the host library's eight functions and the two
// Windows calls the plug-in polls. Everything above this header builds both
// into the DLL and, against a fake host, into the native test build.

#include <cstdint>

#ifdef _WIN32
#include "../WindowsHeaders.h"
#define KELVANSPUR_HOST_IMPORT __declspec(dllimport)
#else
struct HINSTANCE__;
using HINSTANCE = HINSTANCE__*;
using DWORD = std::uint32_t;
using WORD = std::uint16_t;
using BYTE = std::uint8_t;
using BOOL = std::int32_t;
using SHORT = std::int16_t;
using UINT64 = std::uint64_t;
using LPVOID = void*;
#define WINAPI
#define KELVANSPUR_HOST_IMPORT
// Supplied by the fake host in the native build.
SHORT GetKeyState(int virtualKey);
DWORD GetTickCount();
#endif

using ScriptEntry = void (*)();
using KeyboardHandler = void (*)(DWORD virtualKey, WORD repeatCount, BYTE hardwareScanCode,
                                 BOOL extendedFlag, BOOL altFlag, BOOL previousDownFlag,
                                 BOOL releaseFlag);

// C++ linkage on purpose: MSVC decorates these declarations to exactly the
// names the host exports; for mingw, ScriptHookV.def maps the GNU names onto
// those decorated names in the import library.
KELVANSPUR_HOST_IMPORT void scriptRegister(HINSTANCE module, ScriptEntry entry);
KELVANSPUR_HOST_IMPORT void scriptUnregister(ScriptEntry entry);
KELVANSPUR_HOST_IMPORT void keyboardHandlerRegister(KeyboardHandler handler);
KELVANSPUR_HOST_IMPORT void keyboardHandlerUnregister(KeyboardHandler handler);
KELVANSPUR_HOST_IMPORT void scriptWait(DWORD milliseconds);
KELVANSPUR_HOST_IMPORT void nativeInit(UINT64 hash);
KELVANSPUR_HOST_IMPORT void nativePush64(UINT64 word);
KELVANSPUR_HOST_IMPORT UINT64* nativeCall();

// A key counts as down when bit 0x80, the top bit of GetKeyState's low
// byte, is set. GetKeyState widens the key's state byte, whose down bit is
// 0x80, so a key held down has 0x80 and 0x8000 alike; testing 0x80 keeps to
// the byte itself. A value with 0x8000 alone does not count.
inline bool keyIsDown(std::int32_t virtualKey) {
    return (static_cast<std::uint16_t>(GetKeyState(virtualKey)) & 0x80u) != 0;
}
