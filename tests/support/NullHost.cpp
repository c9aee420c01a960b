// A host that answers every native with zero and never waits: the cost of
// a pass is then the plug-in's own.
#include "hook/ScriptHook.h"

namespace {
UINT64 zeroWords[3];
}

void scriptRegister(HINSTANCE, ScriptEntry) {}
void scriptUnregister(ScriptEntry) {}
void keyboardHandlerRegister(KeyboardHandler) {}
void keyboardHandlerUnregister(KeyboardHandler) {}
void scriptWait(DWORD) {}
void nativeInit(UINT64) {}
void nativePush64(UINT64) {}
UINT64* nativeCall() { return zeroWords; }
SHORT GetKeyState(int) { return 0; }
DWORD GetTickCount() { return 0; }
