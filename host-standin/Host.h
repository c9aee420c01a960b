#pragma once
// The stand-in host's own state, shared by its exported functions and the runner.

#include "WindowsHeaders.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "StandIn.h"
#include "NativeCallText.h"

using ScriptEntryFunction = void (*)();
using KeyboardHandlerFunction = void (*)(DWORD, WORD, BYTE, BOOL, BOOL, BOOL, BOOL);

// What the plug-in did during one step of its script.
struct ScriptActivity {
    std::vector<std::string> calls;
    bool steered = false;          // firing suppressed with 1
    bool windingUp = false;        // a key polled down after steering: the throw key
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

    NativeCallUnderWay call;

    World* world = nullptr;
    ScriptActivity activity;
    int firstKeyPolled = -1;  // in this step: the hover key, while the gate is closed
    int lastKeyPolled = -1;
    std::vector<ThrowRecord> throws;
    std::string pendingNotice;
    std::vector<std::string> errors;  // protocol faults: each fails the run
    bool recordCalls = true;  // off while measuring, so that a native costs what a real host's does
};

extern HostState host;

// How the plug-in opened its settings file, how often it asked for the
// file's attributes and read it, and a read of it to fail.
struct SettingsFileWatch {
    std::atomic<long> opens{0};
    std::atomic<long> opensWithoutFullSharing{0};
    std::atomic<long> attributeQueries{0};
    // A read shorter than asked is the end of the file as the plug-in read
    // it, however the file changes meanwhile: a read after it is one too many.
    bool shortReadThisOpen = false;
    bool extraReadThisOpen = false;
    std::atomic<long> opensWithExtraReads{0};
    std::atomic<bool> failNextRead{false};
    std::atomic<HANDLE> handle{INVALID_HANDLE_VALUE};
};
extern SettingsFileWatch settingsFileWatch;

// The blocks and bytes the plug-in holds from the C runtime's heap, counted
// from the moment its imports were redirected.
struct PluginHeap {
    long long blocks = 0;       // held now
    long long bytes = 0;        // held now
    long long allocations = 0;  // every block handed out
};
extern PluginHeap pluginHeap;

// Runs the script until its next scriptWait.
void runScriptStep();
// Points the plug-in's imports of GetKeyState at the stand-in's world; of
// CreateFileA, ReadFile, CloseHandle and GetFileAttributesExA at the
// settings-file watch; and of the C runtime's allocation functions at the
// heap count.
bool redirectImports(HMODULE plugin);
