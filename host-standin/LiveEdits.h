#pragma once
// An editor that keeps changing the settings file while the plug-in reads it
// every frame: by rename over it, as editors save, and by rewriting it in
// place, in two writes with the hover key last. Each version of the file is
// told apart by its hover key.

#include <atomic>
#include <string>

struct LiveEdits {
    static constexpr int versionCodes[2] = {0x41, 0x42};
    std::atomic<bool> stop{false};
    std::atomic<int> stableCode{0x41};  // the whole file's hover key; -1 while it changes
    std::atomic<unsigned> generation{0};  // counts every start and end of a change
    std::atomic<long> replaces{0}, failedReplaces{0}, refusedWhileHeld{0}, rewrites{0}, failedRewrites{0};
    std::atomic<long> controlReplaces{0}, failedControlReplaces{0};
    std::atomic<unsigned long> lastError{0};
    int fileCode = versionCodes[0];  // the version the file holds; the editor thread's own

    // The editor thread: edits until stop is set.
    void run();

private:
    void beginChange();
    void endChange(int code);
    void replaceWith(int version);
    void replaceControlFile();
    void rewriteInPlace(int version);
};
