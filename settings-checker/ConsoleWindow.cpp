#include "ConsoleWindow.h"

#include <cstdio>

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <conio.h>
#endif

bool waitsBeforeClosing(const ConsoleState& console) {
    // A command prompt, a script or a parent program shares the console.
    return console.processesOnConsole == 1 && console.outputIsConsole;
}

#ifdef _WIN32
ConsoleState currentConsole() {
    DWORD processes[2];
    DWORD mode = 0;
    return {static_cast<unsigned>(GetConsoleProcessList(processes, 2)),
            GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0};
}

void waitForAKey() {
    std::fputs("\nPress any key to close this window.\n", stdout);
    std::fflush(stdout);
    _getch();
}
#else
// No window of its own closes under a native build.
ConsoleState currentConsole() { return {}; }
void waitForAKey() {}
#endif
