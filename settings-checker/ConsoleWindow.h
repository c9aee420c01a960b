#pragma once
// Started from Explorer, the checker gets a console window of its own, which
// Windows closes the moment the checker ends: then, and only then, it waits
// for a key so that its findings can be read.

struct ConsoleState {
    unsigned processesOnConsole = 0;  // the checker's own console counts it; 0: no console
    bool outputIsConsole = false;     // not redirected to a file or a pipe
};

// The console the checker runs in now.
ConsoleState currentConsole();
// Alone on its console and writing to it: the window is the checker's own.
bool waitsBeforeClosing(const ConsoleState& console);
// Says so, and waits for a key.
void waitForAKey();
// The columns of the console the output goes to, to wrap at; 0 when it goes
// to a file or a pipe, which nothing wraps.
int outputColumns();

#include <optional>
#include <string_view>

#include "Companion.h"

enum class StandardStream { output, error };
// UTF-8 text: to a console as its characters, whatever the console's code
// page; to a file or a pipe as the bytes it is. False when not all of it
// could be written.
[[nodiscard]] bool writeText(StandardStream stream, std::string_view utf8);

// The console's next key press or mouse event within `milliseconds` (-1:
// no limit); mouse events are switched on at the first call.
std::optional<ConsoleEvent> nextConsoleEvent(int milliseconds);
// The console's input as it was before the first call.
void restoreConsoleInput();
