#pragma once
// An editor that keeps changing the settings file while the plug-in reads it
// every frame: by rename over it, as editors save, and by rewriting it in
// place, in two writes with the hover key last, and now and then by a rename
// of a file whose hover key fails. Every version of the file
// has a hover key of its own, each higher than the one before, so a pass
// that uses an earlier version shows. Every eighth round an in-place save
// ends with a hover key out of range, which fails: its first part, read
// half-written by one to five passes, holds a key that does read, which must
// not stay.

#include "WindowsHeaders.h"

#include "LiveJudge.h"

#include <atomic>
#include <string>

struct LiveEdits : LiveVersions {
    explicit LiveEdits(long rounds) : rounds(rounds) {}
    const long rounds;
    std::atomic<bool> stop{false};      // the runner gives up
    std::atomic<bool> finished{false};  // every round made
    std::atomic<long> roundsMade{0};
    std::atomic<int> stableCode{firstCode};  // the whole file's hover key; -1 while it changes
    std::atomic<int> newestCode{firstCode};  // the highest hover key any version has had so far
    std::atomic<unsigned> generation{0};     // counts every start and end of a change
    // How often a refused rename is tried again before the round counts as failed.
    static constexpr long replaceAttempts = 2000;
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
    int fileCode = firstCode;  // the version the file holds; the editor thread's own
    long versionsMade = 0;     // the editor thread's own

    // The editor thread: edits for `rounds` rounds, or until stop is set.
    void run();

private:
    int nextCode();
    void beginChange();
    void endChange(int code);
    bool renameOver(const std::string& text);
    void replaceWith(int code);
    void replaceWithFailingValue();
    void replaceControlFile();
    HANDLE beginSaveInPlace();
    void rewriteInPlace(int code);
    void saveFailingValueInParts(int passes);
    void waitForTheVersionToBeRead();
};
