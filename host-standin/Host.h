#pragma once
// The stand-in host's own state, shared by its exported functions and the runner.

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "StandIn.h"

using ScriptEntryFunction = void (*)();
using KeyboardHandlerFunction = void (*)(DWORD, WORD, BYTE, BOOL, BOOL, BOOL, BOOL);

// What the plug-in did during one step of its script.
struct ScriptActivity {
    std::vector<std::string> calls;
    bool steered = false;          // firing suppressed with 1
    bool throwKeyDownAfterSteer = false;
    bool threw = false;            // firing released with 0
    bool carried = false;
    std::int32_t moved = 0;
    std::vector<std::string> notices;
};

struct HostState {
    HINSTANCE pluginModule = nullptr;
    ScriptEntryFunction entry = nullptr;
    KeyboardHandlerFunction handler = nullptr;
    std::vector<std::string> registrations;

    void* mainFiber = nullptr;
    void* scriptFiber = nullptr;
    bool inScript = false;
    bool scriptEnded = false;
    double nowMs = 0;
    double wakeAtMs = 0;

    bool callOpen = false;
    std::uint64_t callHash = 0;
    std::vector<std::uint64_t> callWords;

    World* world = nullptr;
    ScriptActivity activity;
    int lastKeyPolled = -1;
    std::vector<ThrowRecord> throws;
    std::string pendingNotice;
    std::vector<std::string> errors;  // protocol faults: each fails the run
};

extern HostState host;

// When the plug-in holds its settings file open, and how it opened it.
struct SettingsFileWatch {
    std::atomic<int> holding{0};
    std::atomic<long> opens{0};
    std::atomic<long> opensWithoutFullSharing{0};
    std::atomic<HANDLE> handle{INVALID_HANDLE_VALUE};
};
extern SettingsFileWatch settingsFileWatch;

// Runs the script until its next scriptWait.
void runScriptStep();
// Points the plug-in's imports of GetKeyState at the stand-in's world, and
// of CreateFileA and CloseHandle at the settings-file watch.
bool redirectImports(HMODULE plugin);
