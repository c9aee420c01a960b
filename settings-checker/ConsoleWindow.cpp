#include "ConsoleWindow.h"

#include <cstdio>
#include <string>
#include <string_view>

#ifdef _WIN32
#include "WindowsHeaders.h"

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

namespace {

DWORD inputModeBefore = 0;
bool inputModeChanged = false;

}  // namespace

std::optional<ConsoleEvent> nextConsoleEvent(int milliseconds) {
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    if (!inputModeChanged && GetConsoleMode(input, &inputModeBefore)) {
        // Clicks come as mouse events only with quick edit off.
        SetConsoleMode(input, ENABLE_MOUSE_INPUT | ENABLE_EXTENDED_FLAGS);
        inputModeChanged = true;
    }
    // Moves of the mouse and other records are passed over until the time is up,
    // so that no answer comes sooner than asked unless it is a key or a click.
    const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(milliseconds < 0 ? 0 : milliseconds);
    for (;;) {
        const ULONGLONG now = GetTickCount64();
        if (milliseconds >= 0 && now >= deadline) return std::nullopt;
        const DWORD wait = milliseconds < 0 ? INFINITE : static_cast<DWORD>(deadline - now);
        if (WaitForSingleObject(input, wait) != WAIT_OBJECT_0) return std::nullopt;
        INPUT_RECORD record;
        DWORD read = 0;
        if (!ReadConsoleInputW(input, &record, 1, &read) || read == 0) return std::nullopt;
        if (record.EventType == KEY_EVENT) {
            return ConsoleEvent{.kind = record.Event.KeyEvent.bKeyDown ? ConsoleEvent::Kind::keyDown
                                                                       : ConsoleEvent::Kind::keyUp,
                                .virtualKey = record.Event.KeyEvent.wVirtualKeyCode,
                                .buttons = 0};
        }
        // A click, not a move or a turn of the wheel, whose state holds the wheel's turn.
        const DWORD notClicks = MOUSE_MOVED | MOUSE_WHEELED | MOUSE_HWHEELED;
        if (record.EventType == MOUSE_EVENT && (record.Event.MouseEvent.dwEventFlags & notClicks) == 0) {
            return ConsoleEvent{.kind = ConsoleEvent::Kind::mouse, .virtualKey = 0,
                                .buttons = record.Event.MouseEvent.dwButtonState & 0x1F};
        }
    }
}

void restoreConsoleInput() {
    if (inputModeChanged) SetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), inputModeBefore);
}

int outputColumns() {
    CONSOLE_SCREEN_BUFFER_INFO screen;
    if (!GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), &screen)) return 0;
    return screen.dwSize.X;
}

namespace {

// A pipe or a console may take part of the text at a time.
template <typename Char, typename Write>
bool writeWhole(std::basic_string_view<Char> text, const Write& write) {
    while (!text.empty()) {
        DWORD written = 0;
        if (!write(text.data(), static_cast<DWORD>(text.size()), &written) || written == 0) return false;
        text.remove_prefix(written);
    }
    return true;
}

}  // namespace

bool writeText(StandardStream stream, std::string_view utf8) {
    if (utf8.empty()) return true;
    std::fflush(stream == StandardStream::output ? stdout : stderr);
    const HANDLE handle = GetStdHandle(stream == StandardStream::output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
    DWORD mode = 0;
    if (!GetConsoleMode(handle, &mode)) {
        return writeWhole(utf8, [&](const char* text, DWORD size, DWORD* written) {
            return WriteFile(handle, text, size, written, nullptr);
        });
    }
    const int size = static_cast<int>(utf8.size());
    std::wstring wide(static_cast<std::size_t>(MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0)), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), static_cast<int>(wide.size()));
    return writeWhole(std::wstring_view(wide), [&](const wchar_t* text, DWORD size, DWORD* written) {
        return WriteConsoleW(handle, text, size, written, nullptr);
    });
}
#else
// No window of its own closes under a native build.
ConsoleState currentConsole() { return {}; }
void waitForAKey() {}
int outputColumns() { return 0; }
std::optional<ConsoleEvent> nextConsoleEvent(int) { return std::nullopt; }
void restoreConsoleInput() {}

bool writeText(StandardStream stream, std::string_view utf8) {
    std::FILE* file = stream == StandardStream::output ? stdout : stderr;
    const bool written = std::fwrite(utf8.data(), 1, utf8.size(), file) == utf8.size();
    return std::fflush(file) == 0 && written;
}
#endif
