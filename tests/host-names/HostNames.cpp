// Refers to each of the host's eight functions, so that the object compiled
// for the Microsoft ABI names each import as the host's own compiler
// decorates it.
#include "hook/ScriptHook.h"

extern void* const hostFunctions[];
void* const hostFunctions[] = {
    reinterpret_cast<void*>(&scriptRegister),    reinterpret_cast<void*>(&scriptUnregister),
    reinterpret_cast<void*>(&keyboardHandlerRegister), reinterpret_cast<void*>(&keyboardHandlerUnregister),
    reinterpret_cast<void*>(&scriptWait),        reinterpret_cast<void*>(&nativeInit),
    reinterpret_cast<void*>(&nativePush64),      reinterpret_cast<void*>(&nativeCall),
};
