// The runner's command line.

#include <filesystem>

#include "LiveEdits.h"
#include "Runner.h"

// Turns the arguments into Options, and throws ScenarioError for an unknown option, a missing
// value or anything but two positional arguments. Options may stand before, between or after the
// positional ones, and a repeated option keeps its last value. The plug-in, trace and plot paths
// are made absolute against the current directory, while the scenario and the workdir stay as
// typed.
Options parseOptions(int argc, char** argv) {
    Options options;
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Moves i past the value, so the loop does not take it for an argument of its own.
        // Whatever comes next is the value, even if it begins with two dashes.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) throw ScenarioError(arg + " needs a value");
            return argv[++i];
        };
        if (arg == "--workdir") {
            options.workdir = value();
        } else if (arg == "--trace") {
            options.tracePath = value();
        } else if (arg == "--plot") {
            options.plotPath = value();
        } else if (arg == "--quiet") {
            options.quiet = true;
        } else if (arg == "--frames") {
            options.frames = std::stoi(value());
        } else if (arg == "--soak") {
            options.soak = true;
            options.quiet = true;
        } else if (arg == "--measure") {
            options.measurePasses = std::stoi(value());
            options.quiet = true;
        } else if (arg == "--live-edits") {
            options.liveEditRounds = std::stol(value());
            // Each round uses up two version codes, so this limit keeps them within the range that
            // LiveEdits::isVersionCode accepts.
            if (options.liveEditRounds < 1 || options.liveEditRounds > LiveEdits::maxRounds) {
                throw ScenarioError("--live-edits takes 1 to " + std::to_string(LiveEdits::maxRounds) + " rounds");
            }
            options.quiet = true;
        } else if (arg.starts_with("--")) {
            throw ScenarioError("unknown option " + arg);
        } else {
            positional.push_back(arg);
        }
    }
    if (positional.size() != 2) {
        throw ScenarioError(
            "usage: kelvanspur-host PLUGIN.asi SCENARIO [--workdir DIR] [--trace FILE] [--plot FILE.svg] [--quiet]\n"
            "       [--frames N] [--soak] [--live-edits ROUNDS] [--measure PASSES]");
    }
    options.plugin = std::filesystem::absolute(positional[0]).string();
    options.scenario = positional[1];
    // An empty path stays empty instead of turning into a directory.
    if (!options.tracePath.empty()) options.tracePath = std::filesystem::absolute(options.tracePath).string();
    if (!options.plotPath.empty()) options.plotPath = std::filesystem::absolute(options.plotPath).string();
    return options;
}
