// The library's entry point: the host loads the plug-in and this registers
// the script and the keyboard handler with it. Nothing is exported.

#include "Entry.h"

#include "FrameLoop.h"
#include "KeyMessages.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID) {
    constexpr DWORD processDetach = 0;
    constexpr DWORD processAttach = 1;
    if (reason == processAttach) {
        scriptRegister(module, scriptEntry);
        keyboardHandlerRegister(recordKeyMessage);
    } else if (reason == processDetach) {
        scriptUnregister(scriptEntry);
        keyboardHandlerUnregister(recordKeyMessage);
    }
    return 1;
}
