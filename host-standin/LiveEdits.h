#pragma once
// An editor that keeps changing the settings file while the plug-in reads it
// every frame: by rename over it, as editors save, and by rewriting it in
// place, in two writes with the hover key last. Each version of the file is
// told apart by its hover key. Now and then an in-place save ends with a
// hover key out of range, which fails: its first part, read half-written by
// one to five passes, holds a key that does read, which must not stay.

#include "WindowsHeaders.h"

#include <atomic>
#include <string>

struct LiveEdits {
    static constexpr int versionCodes[2] = {0x41, 0x42};
    // "bHover: 0x8000004", the first part of the failing "bHover: 0x80000041".
    static constexpr int halfWrittenCode = 0x8000004;
    std::atomic<bool> stop{false};
    std::atomic<int> stableCode{0x41};  // the whole file's hover key; -1 while it changes
    std::atomic<unsigned> generation{0};  // counts every start and end of a change
    // How long a refused rename is tried again before the round counts as failed.
    static constexpr ULONGLONG replaceRetryMs = 5000;
    std::atomic<long> replaces{0}, failedReplaces{0}, refusals{0}, rewrites{0}, failedRewrites{0};
    std::atomic<long> controlReplaces{0}, failedControlReplaces{0};
    std::atomic<long> failingSaves{0};
    std::atomic<long> passes{0};  // the runner counts the plug-in's passes
    // The runner pauses while the first part of a save is written, runs
    // halfWrittenPassesLeft passes over it, and waits for the rest.
    enum class HalfWritten { no, pauseAsked, paused, waitingForAPass, read };
    std::atomic<HalfWritten> halfWritten{HalfWritten::no};
    std::atomic<int> halfWrittenPassesLeft{0};
    std::atomic<unsigned long> lastError{0};
    int fileCode = versionCodes[0];  // the version the file holds; the editor thread's own

    // The editor thread: edits until stop is set.
    void run();

private:
    void beginChange();
    void endChange(int code);
    void replaceWith(int version);
    void replaceControlFile();
    HANDLE beginSaveInPlace();
    void rewriteInPlace(int version);
    void saveFailingValueInParts(int passes);
    void waitForPasses(int count);
};
