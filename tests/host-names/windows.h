#pragma once
// The few Windows types the host's declarations use, as the Windows headers
// define them for 64-bit code, so that the declarations can be compiled for
// the Microsoft ABI without a Windows SDK. Their decorations depend on these
// exact types: DWORD is an unsigned long there, not an unsigned int.

struct HINSTANCE__ {
    int unused;
};
typedef HINSTANCE__* HINSTANCE;
typedef unsigned long DWORD;
typedef unsigned short WORD;
typedef unsigned char BYTE;
typedef int BOOL;
typedef short SHORT;
typedef unsigned long long UINT64;
typedef void* LPVOID;
#define WINAPI

extern "C" __declspec(dllimport) SHORT GetKeyState(int virtualKey);
extern "C" __declspec(dllimport) DWORD GetTickCount();
