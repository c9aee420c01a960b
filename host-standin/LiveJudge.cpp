#include "LiveJudge.h"

#include "settings/Settings.h"

// Each pass uses the hover key of one whole version of the file, never one
// older than a pass before it used nor newer than the editor has made, or
// the half-written one while a save is under way. A pass that ran while the
// file stood still uses that version's, or, when its hover key fails, that
// of the version before the save; or for the first passes a version of the
// same size, which within one tick of the file system's clock has the same
// stamp.
void judgeLivePass(LivePasses& live, const FileDuringPass& file, std::optional<int> polled) {
    ++live.passes;
    if (file.stable) {
        ++live.stable;
        live.passesSinceTheFileStood = file.generation == live.stableGeneration ? live.passesSinceTheFileStood + 1 : 1;
        live.stableGeneration = file.generation;
    }
    const auto misread = [&](const std::string& what) {
        if (live.misread++ > 0) return;
        live.firstMisread = "pass " + std::to_string(live.passes) + " " + what +
                            (file.stable ? " while the file held " + std::to_string(file.stableCode)
                                         : " while the file changed") +
                            (live.lastWholeCode < 0 ? ""
                                                    : ", after a pass had used " + std::to_string(live.lastWholeCode));
    };
    if (!polled) {
        misread("polled no key");
        return;
    }
    const int used = *polled;
    const bool halfWritten = used == LiveVersions::halfWrittenCode;
    live.halfWritten += halfWritten;
    const bool whole = LiveVersions::isVersionCode(used) && used <= file.newestCode && used >= live.lastWholeCode;
    const bool sameStamp =
        LiveVersions::sameSize(used, file.stableCode) && live.passesSinceTheFileStood <= settingsReadAtLeastEvery;
    // Until its first read of the file gets through, the plug-in has its built-in values.
    const bool builtIn = live.lastWholeCode < 0 && used == shippedSettings().hoverKey;
    const bool right =
        file.stable ? used == file.stableCode || (whole && sameStamp) : whole || halfWritten || builtIn;
    if (!right) misread("used hover key " + std::to_string(used));
    if (whole) live.lastWholeCode = used;
}

std::optional<std::string> lastSaveFailure(std::optional<int> polled, int inForce) {
    if (!polled) return "after the last save no pass polled the hover key";
    if (*polled == inForce) return std::nullopt;
    return "after the last save the plug-in used hover key " + std::to_string(*polled) + ", not " +
           std::to_string(inForce);
}
