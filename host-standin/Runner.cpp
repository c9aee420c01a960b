// The runner: loads the plug-in, plays a scenario frame by frame in one of
// its modes, checks the scenario's expectations and unloads the plug-in.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "LiveEdits.h"
#include "settings/Settings.h"
#include "Runner.h"

namespace {

// What every mode of a run shares.
struct Run {
    const Options& options;
    Scenario scenario;
    World world;
    std::filesystem::path runFolder;  // where the run started; "workdir NAME" moves below it
    std::vector<std::string> failures;
    std::size_t nextEvent = 0;
    int framesRun = 0;
};

// Every event and expectation once without the plug-in, so that a mistake
// in the scenario stops the run before it starts.
void checkScenario(const Scenario& scenario) {
    World check = scenario.world;
    for (const ScenarioStep& step : scenario.events) applyEvent(scenario, step, check, false, {});
    for (const ScenarioStep& step : scenario.expectations) checkExpectation(scenario, step, nullptr, check);
}

// The working folder, with no settings file but the scenario's own.
void prepareFolder(Run& run) {
    std::filesystem::create_directories(run.options.workdir);
    std::filesystem::current_path(run.options.workdir);
    run.runFolder = std::filesystem::current_path();
    std::filesystem::remove(settingsFile);
    for (const ScenarioStep& step : run.scenario.events) {
        if (step.words[0] == "workdir") std::filesystem::remove(run.runFolder / step.words[1] / settingsFile);
    }
    if (run.scenario.settings) writeSettings(*run.scenario.settings);
}

// Loads the plug-in as the host does; null when it cannot be loaded.
HMODULE loadPlugin(Run& run) {
    host.mainFiber = ConvertThreadToFiber(nullptr);
    HMODULE plugin = LoadLibraryA(run.options.plugin.c_str());
    if (plugin == nullptr) {
        std::fprintf(stderr, "cannot load %s (error %lu)\n", run.options.plugin.c_str(), GetLastError());
        return nullptr;
    }
    const std::vector<std::string> onLoad = {"scriptRegister", "keyboardHandlerRegister"};
    if (host.registrations != onLoad || host.pluginModule != plugin || host.entry == nullptr ||
        host.handler == nullptr) {
        run.failures.push_back("on load the plug-in did not register its script and then its keyboard handler");
    } else if (!run.options.quiet) {
        std::printf("loaded: script registered, then keyboard handler registered\n");
    }
    if (!redirectImports(plugin)) run.failures.push_back("the plug-in does not import GetKeyState");
    return plugin;
}

void unloadPlugin(Run& run, HMODULE plugin) {
    const std::size_t before = host.registrations.size();
    FreeLibrary(plugin);
    const std::vector<std::string> onUnload(host.registrations.begin() + static_cast<std::ptrdiff_t>(before),
                                            host.registrations.end());
    if (onUnload != std::vector<std::string>{"scriptUnregister", "keyboardHandlerUnregister"}) {
        run.failures.push_back("on unload the plug-in did not remove its script and then its keyboard handler");
    } else if (!run.options.quiet) {
        std::printf("unloaded: script removed, then keyboard handler removed\n");
    }
    if (host.scriptFiber != nullptr) DeleteFiber(host.scriptFiber);
}

// The events due in this frame of the scenario's timeline.
void playEvents(Run& run, int frame) {
    const int timelineFrame = run.scenario.repeat > 0 ? frame % run.scenario.repeat : frame;
    if (timelineFrame == 0) run.nextEvent = 0;
    for (; run.nextEvent < run.scenario.events.size(); ++run.nextEvent) {
        const ScenarioStep& event = run.scenario.events[run.nextEvent];
        if (event.frame > timelineFrame) break;
        if (!run.options.quiet) std::printf("-- frame %d: %s\n", frame, event.text.c_str());
        applyEvent(run.scenario, event, run.world, true, run.runFolder);
    }
}

// One frame of the game, the step every mode shares: the frame's events,
// then the plug-in's step if its script is awake, between what the mode
// does just before and just after it, then the world's physics. Whether the
// step ran.
bool playFrame(Run& run, int frame, const std::function<void()>& beforeStep = {},
               const std::function<void(bool ran)>& afterStep = {}) {
    run.framesRun = frame + 1;
    host.nowMs = frame * frameMs;
    playEvents(run, frame);
    // A frame whose script sleeps polls no key.
    host.activity = {};
    host.lastKeyPolled = -1;
    host.firstKeyPolled = -1;
    const bool awake = !host.scriptEnded && host.wakeAtMs <= host.nowMs + 0.001;
    if (beforeStep) beforeStep();
    if (awake) runScriptStep();
    if (afterStep) afterStep(awake);
    integrate(run.world);
    return awake;
}

int framesToPlay(const Run& run) {
    return run.options.frames >= 0 ? run.options.frames : run.scenario.frames;
}

// The scenario as written: every frame recorded, printed and traced.
RunResult playScenario(Run& run) {
    std::ofstream trace;
    if (!run.options.tracePath.empty()) trace.open(run.options.tracePath);
    RunResult result;
    for (int frame = 0; frame < framesToPlay(run) && host.entry != nullptr; ++frame) {
        const long opensBefore = settingsFileWatch.opens;
        const std::size_t throwsBefore = host.throws.size();
        const bool ran = playFrame(run, frame);
        for (std::size_t i = throwsBefore; i < host.throws.size(); ++i) host.throws[i].frame = frame;

        FrameRecord record{.frame = frame,
                           .phase = phaseOf(host.activity, ran),
                           .moved = host.activity.moved,
                           .positions = {},
                           .velocities = {},
                           .notices = host.activity.notices,
                           .calls = host.activity.calls,
                           .firstKeyPolled = host.firstKeyPolled,
                           .settingsOpens = settingsFileWatch.opens - opensBefore};
        for (const auto& [handle, entity] : run.world.entities) {
            record.positions[handle] = entity.position;
            record.velocities[handle] = entity.velocity;
        }
        if (host.activity.moved != 0) ++result.movedCount[host.activity.moved];
        if (host.activity.carried) ++result.carriedCount[host.activity.moved];
        if (trace.is_open()) {
            for (const std::string& call : record.calls) trace << frame << ' ' << call << '\n';
        }
        if (!run.options.quiet) printFrame(run.world, record);
        result.frames.push_back(std::move(record));
    }
    return result;
}

// Many frames with no records kept: the plug-in's heap after frame 1000
// and at the end must be the same.
void soak(Run& run) {
    const int frames = framesToPlay(run);
    std::size_t workingSetWarm = 0;
    PluginHeap warm;
    for (int frame = 0; frame < frames && host.entry != nullptr; ++frame) {
        playFrame(run, frame);
        if (frame == 1000) {
            workingSetWarm = workingSetKiB();
            warm = pluginHeap;
        }
    }
    // The working set is the whole process's, Wine's own caches included:
    // reported, not judged. The plug-in's heap is its own, and exact.
    const PluginHeap& end = pluginHeap;
    const long long allocations = end.allocations - warm.allocations;
    std::printf("plug-in heap: %lld blocks, %lld bytes held after frame 1000; %lld blocks, %lld bytes after frame %d; "
                "%lld allocations in between\n",
                warm.blocks, warm.bytes, end.blocks, end.bytes, frames, allocations);
    std::printf("working set: %zu KiB after frame 1000, %zu KiB after frame %d\n", workingSetWarm, workingSetKiB(),
                frames);
    if (end.blocks != warm.blocks || end.bytes != warm.bytes) {
        run.failures.push_back("the plug-in's heap changed between frame 1000 and the end");
    }
    // The scenario's long key token is allocated at every read: none seen, nothing was counted.
    if (allocations == 0) run.failures.push_back("no allocation by the plug-in was seen");
}

// The editor has stopped: the file now stands, and what is in force is its
// hover key, or that of the version before it when it fails.
void checkLastSaveStands(Run& run, const LiveEdits& edits) {
    std::optional<int> polled;
    for (int frame = run.framesRun; frame < run.framesRun + 3 && !host.scriptEnded; ++frame) {
        host.nowMs = frame * frameMs;
        if (host.wakeAtMs > host.nowMs + 0.001) continue;
        runScriptStep();
        if (host.lastKeyPolled >= 0) polled = host.lastKeyPolled;
    }
    if (const auto failure = lastSaveFailure(polled, edits.stableCode)) run.failures.push_back(*failure);
}

void reportLiveEdits(Run& run, const LiveEdits& edits, const LivePasses& live, double seconds) {
    std::printf("live edits: %ld of %ld rounds in %.1f s; %ld passes (%ld while the file stood still), %ld misread; "
                "%ld renames over the file, %ld refusals tried again, %ld failed; %ld rewrites in place, %ld failed; "
                "%ld opens by the plug-in, %ld without sharing read, write and delete; %ld renames "
                "over a file nobody opens, %ld failed; %ld saves in place whose hover key fails, %ld passes that "
                "used one half-written\n",
                edits.roundsMade.load(), edits.rounds, seconds, live.passes, live.stable, live.misread,
                edits.replaces.load(), edits.refusals.load(), edits.failedReplaces.load(), edits.rewrites.load(),
                edits.failedRewrites.load(), settingsFileWatch.opens.load(),
                settingsFileWatch.opensWithoutFullSharing.load(), edits.controlReplaces.load(),
                edits.failedControlReplaces.load(), edits.failingSaves.load(), live.halfWritten);
    if (edits.failedControlReplaces > 0) run.failures.push_back("a rename over a file nobody opens failed");
    if (edits.failedReplaces > 0 || edits.failedRewrites > 0) {
        run.failures.push_back("an edit of the settings file failed while the plug-in read it (error " +
                               std::to_string(edits.lastError.load()) + "; a refused rename is tried " +
                               std::to_string(LiveEdits::replaceAttempts) + " times)");
    }
    if (live.misread > 0) {
        run.failures.push_back(std::to_string(live.misread) + " passes misread the file: " + live.firstMisread);
    }
    if (!edits.finished) {
        run.failures.push_back("the editor made only " + std::to_string(edits.roundsMade.load()) + " of " +
                               std::to_string(edits.rounds) + " rounds in " +
                               std::to_string(static_cast<long>(liveEditBoundSeconds)) + " s");
    }
    // Every eighth round is a failing save, read half-written by one to five passes.
    if (edits.failingSaves < edits.rounds / 8 || live.halfWritten < edits.rounds / 8) {
        run.failures.push_back("too few failing saves or half-written reads to tell");
    }
}

// Frames while an editor thread saves the settings file for as many rounds
// as asked; an editor's save in place is read half-written by as many
// passes as it asks, which the two hooks around the step arrange. The run
// is judged by what happened, however long it takes, up to a bound that
// only a hang reaches.
void liveEditRun(Run& run) {
    constexpr long passesWhileTheEditorLags = 500;
    LiveEdits edits(run.options.liveEditRounds);
    std::thread editor([&edits] { edits.run(); });
    LivePasses live;
    unsigned generationBefore = 0;
    int stableBefore = 0;
    bool readsHalfWritten = false;
    unsigned lastGeneration = 0;
    long passesWithoutChange = 0;
    const auto beforeStep = [&] {
        generationBefore = edits.generation;
        stableBefore = edits.stableCode;
        if (edits.halfWritten == LiveEdits::HalfWritten::pauseAsked) {
            edits.halfWritten = LiveEdits::HalfWritten::paused;
            while (edits.halfWritten == LiveEdits::HalfWritten::paused) Sleep(0);
        }
        readsHalfWritten = edits.halfWritten == LiveEdits::HalfWritten::waitingForAPass;
    };
    const auto afterStep = [&](bool ran) {
        if (!ran) return;
        if (readsHalfWritten && --edits.halfWrittenPassesLeft == 0) {
            edits.halfWritten = LiveEdits::HalfWritten::read;
            while (edits.halfWritten != LiveEdits::HalfWritten::no) Sleep(0);
        }
        ++edits.passes;
        judgeLivePass(live,
                      {.stable = stableBefore >= 0 && edits.generation == generationBefore,
                       .stableCode = stableBefore,
                       .generation = generationBefore,
                       .newestCode = edits.newestCode},
                      host.lastKeyPolled >= 0 ? std::optional<int>(host.lastKeyPolled) : std::nullopt);
        // The editor's thread gets the processor whenever it lags far behind,
        // however busy the machine is.
        if (edits.generation != lastGeneration) {
            lastGeneration = edits.generation;
            passesWithoutChange = 0;
        } else if (++passesWithoutChange > passesWhileTheEditorLags) {
            Sleep(1);
        }
    };
    const ULONGLONG start = GetTickCount64();
    const ULONGLONG bound = start + static_cast<ULONGLONG>(liveEditBoundSeconds * 1000);
    for (int frame = 0; !edits.finished && GetTickCount64() < bound && host.entry != nullptr; ++frame) {
        playFrame(run, frame, beforeStep, afterStep);
    }
    edits.stop = true;
    editor.join();
    checkLastSaveStands(run, edits);
    reportLiveEdits(run, edits, live, static_cast<double>(GetTickCount64() - start) / 1000);
}

// What the plug-in must never do, whatever the mode.
void checkFileUse(Run& run) {
    if (host.scriptEnded) run.failures.push_back("the plug-in's script returned");
    if (settingsFileWatch.opensWithoutFullSharing > 0) {
        run.failures.push_back("the plug-in opened its settings file without sharing read, write and delete");
    }
    if (settingsFileWatch.opensWithExtraReads > 0) {
        run.failures.push_back(std::to_string(settingsFileWatch.opensWithExtraReads) +
                               " times the plug-in read its settings file again after a short read");
    }
}

RunResult playMode(Run& run) {
    if (run.options.measurePasses > 0) {
        for (const ScenarioStep& event : run.scenario.events) {
            if (event.frame == 0) applyEvent(run.scenario, event, run.world, true, run.runFolder);
        }
        measure(run.options.measurePasses, run.scenario.settings.value_or("bHover: 0x41"));
        return {};
    }
    if (run.options.liveEditRounds > 0) {
        liveEditRun(run);
        return {};
    }
    if (run.options.soak) {
        soak(run);
        return {};
    }
    return playScenario(run);
}

int finish(Run& run, const RunResult& result) {
    for (const std::string& error : host.errors) run.failures.push_back("host protocol: " + error);
    std::vector<std::string> met;
    for (const ScenarioStep& step : run.scenario.expectations) {
        const std::string problem = checkExpectation(run.scenario, step, &result, run.world);
        if (problem.empty()) {
            met.push_back(step.text);
        } else {
            run.failures.push_back(run.scenario.path + ":" + std::to_string(step.line) + ": expect " + step.text +
                                   ": " + problem);
        }
    }
    if (!run.options.plotPath.empty()) writePlot(run.options.plotPath, run.scenario, result.frames);
    if (!run.options.quiet) printStory(result, run.world, met);
    for (const std::string& failure : run.failures) std::printf("FAIL %s\n", failure.c_str());
    const Scenario& scenario = run.scenario;
    // A measurement plays no frames and checks no expectation: its figures are the answer.
    if (run.options.measurePasses > 0) {
        std::printf("measured %d closed-gate passes; %zu failures\n", run.options.measurePasses, run.failures.size());
        return run.failures.empty() ? 0 : 1;
    }
    std::printf("%s: %d frames, %zu throws, %zu notices; %zu expectations, %zu failures\n",
                scenario.title.empty() ? scenario.path.c_str() : scenario.title.c_str(), run.framesRun,
                host.throws.size(), run.world.feed.size(), scenario.expectations.size(), run.failures.size());
    return run.failures.empty() ? 0 : 1;
}

int runScenario(const Options& options) {
    Run run{.options = options, .scenario = loadScenario(options.scenario), .world = {}, .runFolder = {},
            .failures = {}, .nextEvent = 0, .framesRun = 0};
    checkScenario(run.scenario);
    run.world = run.scenario.world;
    host.world = &run.world;
    prepareFolder(run);
    if (!options.quiet) std::printf("scenario: %s\n", run.scenario.title.c_str());
    HMODULE plugin = loadPlugin(run);
    if (plugin == nullptr) return 2;
    const RunResult result = playMode(run);
    checkFileUse(run);
    unloadPlugin(run, plugin);
    return finish(run, result);
}

}  // namespace

extern "C" int runStandIn(int argc, char** argv) {
    try {
        return runScenario(parseOptions(argc, argv));
    } catch (const ScenarioError& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 2;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "error: %s\n", error.what());
        return 2;
    }
}
