/*
 * Declares the DLL entry point, whose signature is fixed by the Windows loader.
 */
#pragma once

#include "../hook/ScriptHook.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID reserved);
