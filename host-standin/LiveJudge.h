#pragma once
// The judge of the live-edit run: what each pass of the plug-in used while
// an editor changed the settings file, and what it used once the editor had
// stopped. Plain C++, so that the native tests hold its rules.

#include <optional>
#include <string>

// The hover keys of the editor's versions of the file.
struct LiveVersions {
    // The scenario's own file, before the editor's first save.
    static constexpr int firstCode = 0x41;
    // The editor's versions: 0x1000, 0x1001, ... (four digits each, so that
    // no version is as long as the half-written part below).
    static constexpr int versionBase = 0x1000;
    static constexpr long maxRounds = 30000;
    // "bHover: 0x8000004", the first part of the failing "bHover: 0x80000041".
    static constexpr int halfWrittenCode = 0x8000004;

    static bool isVersionCode(int code) {
        return code == firstCode || (code >= versionBase && code < versionBase + 2 * maxRounds);
    }
    // Versions of the same size: the speed lines go by the hover key's parity.
    static bool sameSize(int code, int other) {
        return code >= versionBase && other >= versionBase && code % 2 == other % 2;
    }
};

struct LivePasses {
    long passes = 0, stable = 0, halfWritten = 0, misread = 0;
    int lastWholeCode = -1;  // none yet
    unsigned stableGeneration = 0;
    long passesSinceTheFileStood = 0;
    std::string firstMisread;
};

// The file around one pass.
struct FileDuringPass {
    bool stable;  // no change began or ended during the pass
    int stableCode;
    unsigned generation;
    int newestCode;
};

// One pass, with the hover key it polled; none if it polled no key, which
// is a misread, as every pass with the gate closed tests the hover key.
void judgeLivePass(LivePasses& live, const FileDuringPass& file, std::optional<int> polled);

// Once the editor has stopped, the file stands: the passes since must use
// its hover key (`inForce`, that of the version before when its own
// fails). `polled` is the key the last of them that polled any polled;
// none if none did. The failure, or nothing.
std::optional<std::string> lastSaveFailure(std::optional<int> polled, int inForce);
