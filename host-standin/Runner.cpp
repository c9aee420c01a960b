// The runner: loads the plug-in, plays a scenario frame by frame, prints what
// happened, checks the scenario's expectations and unloads the plug-in.

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <thread>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "Host.h"
#include "LiveEdits.h"

#include <psapi.h>

namespace {

constexpr double frameMs = 1000.0 / 60.0;
constexpr float frameSeconds = 1.0f / 60.0f;
constexpr float gravity = 9.81f;

struct Options {
    std::string plugin;
    std::string scenario;
    std::string workdir = "kelvanspur-run";
    std::string tracePath;
    std::string plotPath;
    bool quiet = false;
    int frames = -1;         // overrides the scenario's
    bool soak = false;       // keep no frame records; count the plug-in's heap
    double liveEditSeconds = 0;
    int measurePasses = 0;   // time closed-gate passes against a bare read of the file
};

int parseKey(const Scenario& scenario, const ScenarioStep& step, const std::string& text) {
    int code = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), code, 16);
    if (error != std::errc() || end != text.data() + text.size() || code < 1 || code > 254) {
        scenarioFail(scenario, step.line, "expected a virtual-key code in hexadecimal, got '" + text + "'");
    }
    return code;
}

void needArgs(const Scenario& scenario, const ScenarioStep& step, std::size_t count, const char* usage) {
    if (step.words.size() != count) scenarioFail(scenario, step.line, std::string("usage: ") + usage);
}

std::string settingsFileText(const std::string& barSeparatedLines) {
    std::string text;
    std::size_t start = 0;
    for (;;) {
        std::size_t bar = barSeparatedLines.find('|', start);
        std::string line = barSeparatedLines.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
        line.erase(0, line.find_first_not_of(' '));
        line.erase(line.find_last_not_of(' ') + 1);
        text += line + "\r\n";
        if (bar == std::string::npos) return text;
        start = bar + 1;
    }
}

void writeSettings(const std::string& barSeparatedLines, const char* name = settingsFile) {
    std::ofstream(name, std::ios::binary | std::ios::trunc) << settingsFileText(barSeparatedLines);
}

// Sets the settings file's last-write time, or with `all` every time it has.
void setSettingsFileTime(FILETIME time, bool all) {
    HANDLE file = CreateFileA(settingsFile, FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot open the settings file to set its times");
    SetFileTime(file, all ? &time : nullptr, all ? &time : nullptr, &time);
    CloseHandle(file);
}

FILETIME settingsFileLastWrite() {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(settingsFile, GetFileExInfoStandard, &data)) {
        throw std::runtime_error("the settings file has no times to keep");
    }
    return data.ftLastWriteTime;
}

// As a file unpacked or copied an hour ago: an edit now surely changes its
// last-write time, whose tick may be coarse.
void ageSettingsFile() {
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER time{{now.dwLowDateTime, now.dwHighDateTime}};
    time.QuadPart -= 3600ull * 10'000'000ull;
    setSettingsFileTime(FILETIME{time.LowPart, time.HighPart}, true);
}

// Where the run started; "workdir NAME" moves below it.
std::filesystem::path runFolder;

void sendKeyMessage(int code, bool wasDown, bool release) {
    if (host.handler != nullptr) host.handler(static_cast<DWORD>(code), 1, 0, 0, 0, wasDown, release);
}

// Applies one "at N" event; with apply false it only checks it.
void applyEvent(const Scenario& scenario, const ScenarioStep& step, World& world, bool apply) {
    const std::string& verb = step.words[0];
    if (verb == "press" || verb == "release") {
        needArgs(scenario, step, 2, "press|release KEY");
        const int code = parseKey(scenario, step, step.words[1]);
        if (!apply) return;
        const bool wasDown = world.keysDown[code];
        world.keysDown[code] = verb == "press";
        sendKeyMessage(code, wasDown, verb == "release");
    } else if (verb == "weapon") {
        needArgs(scenario, step, 2, "weapon NAME|none");
        if (apply) world.weapon = step.words[1] == "none" ? "" : step.words[1];
    } else if (verb == "aim") {
        needArgs(scenario, step, 2, "aim ENTITY|nothing|off");
        const std::string& what = step.words[1];
        std::int32_t target = what == "nothing" || what == "off" ? 0 : entityHandle(scenario, what, step.line);
        if (!apply) return;
        world.aiming = what != "off";
        world.freeAimTarget = target;
    } else if (verb == "lockon") {
        needArgs(scenario, step, 2, "lockon ENTITY|none");
        std::int32_t target = step.words[1] == "none" ? 0 : entityHandle(scenario, step.words[1], step.line);
        if (apply) world.lockOnTarget = target;
    } else if (verb == "camera") {
        needArgs(scenario, step, 2, "camera MODE");
        const int mode = scenarioInt(scenario, step.line, step.words[1]);
        if (apply) world.cameraViewMode = mode;
    } else if (verb == "turn") {
        needArgs(scenario, step, 2, "turn DEGREES");
        const float heading = scenarioFloat(scenario, step.line, step.words[1]);
        if (apply) world.playerHeading = heading;
    } else if (verb == "settings" || verb == "replace-settings" || verb == "keep-time-settings") {
        if (!apply) return;
        const std::string lines = step.text.substr(step.text.find(verb) + verb.size());
        if (verb == "settings") {
            writeSettings(lines);
        } else if (verb == "replace-settings") {
            // As editors save: a new file renamed over the old one.
            writeSettings(lines, "settings.new");
            if (!MoveFileExA("settings.new", settingsFile, MOVEFILE_REPLACE_EXISTING)) {
                throw std::runtime_error("cannot rename over the settings file (error " + std::to_string(GetLastError()) + ")");
            }
        } else {
            // As a copy that keeps the original's time.
            const FILETIME kept = settingsFileLastWrite();
            writeSettings(lines);
            setSettingsFileTime(kept, false);
        }
    } else if (verb == "delete-settings" || verb == "age-settings" || verb == "fail-read") {
        needArgs(scenario, step, 1, "delete-settings|age-settings|fail-read");
        if (!apply) return;
        if (verb == "delete-settings") std::filesystem::remove(settingsFile);
        if (verb == "age-settings") ageSettingsFile();
        if (verb == "fail-read") settingsFileWatch.failNextRead = true;
    } else if (verb == "workdir") {
        needArgs(scenario, step, 2, "workdir FOLDER|.");
        if (!apply) return;
        const std::filesystem::path folder = runFolder / step.words[1];
        std::filesystem::create_directories(folder);
        std::filesystem::current_path(folder);
    } else {
        scenarioFail(scenario, step.line, "unknown event '" + verb + "'");
    }
}

void integrate(World& world) {
    for (auto& [handle, entity] : world.entities) {
        if (entity.seatedIn != 0) continue;
        if (entity.placedThisFrame) {
            entity.velocity = {};
            entity.placedThisFrame = false;
            continue;
        }
        if (entity.position.z > 0 || entity.velocity.z > 0) entity.velocity.z -= gravity * frameSeconds;
        entity.position.x += entity.velocity.x * frameSeconds;
        entity.position.y += entity.velocity.y * frameSeconds;
        entity.position.z += entity.velocity.z * frameSeconds;
        if (entity.position.z <= 0) {
            entity.position.z = 0;
            if (entity.velocity.z < 0) entity.velocity.z = 0;
            entity.velocity.x *= 0.93f;  // ground friction
            entity.velocity.y *= 0.93f;
        }
    }
    for (auto& [handle, entity] : world.entities) {
        if (entity.seatedIn == 0) continue;
        const WorldEntity& vehicle = world.entities.at(entity.seatedIn);
        entity.position = vehicle.position;
        entity.velocity = vehicle.velocity;
    }
}

std::string phaseOf(const ScriptActivity& activity, bool ran) {
    if (!ran) return "pause";
    if (activity.threw) return "throw";
    if (activity.carried) return "carry";
    if (activity.steered) return activity.throwKeyDownAfterSteer ? "windup" : "hold";
    return "idle";
}

std::string formatVec(Vec3 v) {
    char text[96];
    std::snprintf(text, sizeof text, "%.2f %.2f %.2f", v.x, v.y, v.z);
    return text;
}

void printFrame(const World& world, const FrameRecord& record) {
    std::printf("frame %4d  t=%6.3f  %-6s", record.frame, record.frame / 60.0, record.phase.c_str());
    for (const auto& [handle, entity] : world.entities) {
        std::printf("  %s%s (%s) v(%s)", handle == record.moved ? "*" : "", entity.name.c_str(),
                    formatVec(record.positions.at(handle)).c_str(),
                    formatVec(record.velocities.at(handle)).c_str());
    }
    for (const std::string& notice : record.notices) std::printf("  notice \"%s\"", notice.c_str());
    std::printf("\n");
}

float distance(Vec3 a, Vec3 b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

struct RunResult {
    std::vector<FrameRecord> frames;
    std::map<std::int32_t, int> movedCount;
    std::map<std::int32_t, int> carriedCount;
};

// Checks one expectation; returns an empty string when it holds.
std::string checkExpectation(const Scenario& scenario, const ScenarioStep& step, const RunResult* run,
                             const World& world) {
    const auto& w = step.words;
    auto entity = [&](std::size_t i) { return entityHandle(scenario, w.at(i), step.line); };
    auto number = [&](std::size_t i) { return scenarioFloat(scenario, step.line, w.at(i)); };
    auto whole = [&](std::size_t i) { return scenarioInt(scenario, step.line, w.at(i)); };
    auto arity = [&](std::size_t n, const char* usage) {
        if (w.size() != n) scenarioFail(scenario, step.line, std::string("usage: expect ") + usage);
    };
    auto frameAt = [&](int frame) -> const FrameRecord& {
        if (frame < 0 || frame >= static_cast<int>(run->frames.size())) {
            scenarioFail(scenario, step.line, "frame " + std::to_string(frame) + " is outside the scenario");
        }
        return run->frames[frame];
    };
    const std::string& check = w[0];
    if (check == "thrown") {
        if (w.size() != 2 && w.size() != 3) arity(0, "thrown ENTITY [TIMES]");
        const std::int32_t handle = entity(1);
        const int times = w.size() == 3 ? whole(2) : -1;
        if (!run) return "";
        int count = 0;
        for (const ThrowRecord& t : host.throws) count += t.entity == handle;
        if (times < 0 ? count == 0 : count != times) {
            return w[1] + " was thrown " + std::to_string(count) + " times";
        }
    } else if (check == "untouched" || check == "carried") {
        arity(2, "untouched|carried ENTITY");
        const std::int32_t handle = entity(1);
        if (!run) return "";
        const auto& counts = check == "untouched" ? run->movedCount : run->carriedCount;
        const int count = counts.count(handle) ? counts.at(handle) : 0;
        if (check == "untouched" && count != 0) return w[1] + " was moved in " + std::to_string(count) + " frames";
        if (check == "carried" && count == 0) return w[1] + " was never carried";
    } else if (check == "notices") {
        arity(2, "notices COUNT");
        const int count = whole(1);
        if (!run) return "";
        if (static_cast<int>(world.feed.size()) != count) {
            return "the feed holds " + std::to_string(world.feed.size()) + " notices";
        }
        for (const std::string& notice : world.feed) {
            if (notice != "MUSKATI") return "a notice reads \"" + notice + "\"";
        }
    } else if (check == "phase" || check == "phases") {
        const bool range = check == "phases";
        arity(range ? 4 : 3, range ? "phases FROM TO PHASE" : "phase FRAME PHASE");
        const int from = whole(1);
        const int to = range ? whole(2) : from;
        const std::string& phase = w.back();
        if (!run) return "";
        for (int frame = from; frame <= to; ++frame) {
            if (frameAt(frame).phase != phase) {
                return "frame " + std::to_string(frame) + " is " + frameAt(frame).phase + ", not " + phase;
            }
        }
    } else if (check == "hover-key" || check == "opens") {
        const bool key = check == "hover-key";
        arity(4, key ? "hover-key FROM TO CODE" : "opens FROM TO MOST");
        const int from = whole(1);
        const int to = whole(2);
        const int expected = key ? parseKey(scenario, step, w[3]) : whole(3);
        if (!run) return "";
        long opens = 0;
        for (int frame = from; frame <= to; ++frame) {
            const FrameRecord& record = frameAt(frame);
            opens += record.settingsOpens;
            if (key && record.hoverKeyPolled != expected) {
                char code[16];
                std::snprintf(code, sizeof code, "%X", record.hoverKeyPolled);
                return "frame " + std::to_string(frame) + " polled hover key " + code;
            }
        }
        if (!key && opens > expected) return "the settings file was opened " + std::to_string(opens) + " times";
    } else if (check == "last-call") {
        arity(3, "last-call FRAME NAME");
        const int frame = whole(1);
        if (!run) return "";
        const auto& calls = frameAt(frame).calls;
        std::string last;
        for (const std::string& call : calls) {
            if (!call.starts_with("scriptWait")) last = call;
        }
        if (!last.starts_with(w[2] + "(")) return "frame " + std::to_string(frame) + " ends with " + last;
    } else if (check == "throw-velocity") {
        arity(6, "throw-velocity NTH ENTITY X Y Z");
        const int nth = whole(1);
        const std::int32_t handle = entity(2);
        const Vec3 expected{number(3), number(4), number(5)};
        if (!run) return "";
        if (nth < 1 || nth > static_cast<int>(host.throws.size())) {
            return "there were only " + std::to_string(host.throws.size()) + " throws";
        }
        const ThrowRecord& t = host.throws[nth - 1];
        if (t.entity != handle || distance(t.velocity, expected) > 0.01f) {
            return "throw " + std::to_string(nth) + " gave entity " + std::to_string(t.entity) + " (" +
                   formatVec(t.velocity) + ")";
        }
    } else if (check == "near") {
        arity(7, "near FRAME ENTITY X Y Z TOLERANCE");
        const int frame = whole(1);
        const std::int32_t handle = entity(2);
        const Vec3 expected{number(3), number(4), number(5)};
        const float tolerance = number(6);
        if (!run) return "";
        const Vec3 actual = frameAt(frame).positions.at(handle);
        if (distance(actual, expected) > tolerance) {
            return w[2] + " is at (" + formatVec(actual) + ") in frame " + std::to_string(frame);
        }
    } else if (check == "travelled") {
        arity(3, "travelled ENTITY METRES");
        const std::int32_t handle = entity(1);
        const float metres = number(2);
        if (!run) return "";
        const float moved = distance(scenario.world.entities.at(handle).position,
                                     world.entities.at(handle).position);
        if (moved < metres) return w[1] + " travelled only " + std::to_string(moved) + " m";
    } else {
        scenarioFail(scenario, step.line, "unknown check '" + check + "'");
    }
    return "";
}

struct Spread {
    double low, median, high;  // quartiles, microseconds
};

Spread spreadOf(std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    const std::size_t n = samples.size();
    return {samples[n / 4], samples[n / 2], samples[3 * n / 4]};
}

struct Clock {
    LARGE_INTEGER frequency;
    Clock() { QueryPerformanceFrequency(&frequency); }
    LONGLONG now() const {
        LARGE_INTEGER time;
        QueryPerformanceCounter(&time);
        return time.QuadPart;
    }
    double microseconds(LONGLONG from, LONGLONG to) const { return (to - from) * 1e6 / frequency.QuadPart; }
};

// What a pass used to cost at the least: open, read to the first short read, close.
void readWholeSettingsFile() {
    static char buffer[64 * 1024];
    HANDLE file = CreateFileA(settingsFile, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    DWORD got = 0;
    while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got == sizeof buffer) {
    }
    CloseHandle(file);
}

// One pass of the plug-in's script and one bare read: their times in microseconds.
std::pair<double, double> timePassAndRead(const Clock& clock, bool passFirst) {
    host.nowMs += frameMs;
    double pass = 0, bare = 0;
    for (int turn = 0; turn < 2; ++turn) {
        const bool passTurn = (turn == 0) == passFirst;
        const LONGLONG start = clock.now();
        if (passTurn) {
            runScriptStep();
        } else {
            readWholeSettingsFile();
        }
        (passTurn ? pass : bare) = clock.microseconds(start, clock.now());
    }
    return {pass, bare};
}

void printSpread(const char* label, const std::vector<double>& samples) {
    const Spread spread = spreadOf(samples);
    double sum = 0;
    for (double sample : samples) sum += sample;
    std::printf("  %-34s median %8.2f us  (quartiles %.2f-%.2f, mean %.2f)\n", label, spread.median, spread.low,
                spread.high, sum / samples.size());
}

// Passes of the real plug-in with the gate closed, each beside the bare read
// of the same file, so that whatever else the machine does weighs on both
// alike; which of the two comes first alternates, so that neither always
// finds the caches warm. First with the file unchanged, then with an edit
// (not timed) before every pair.
void measure(int passes, const std::string& settingsLines) {
    const Clock clock;
    host.recordCalls = false;
    ageSettingsFile();
    std::vector<double> unchanged, afterEdit, floor, floorAtEdits, attributes;
    long opensBefore = 0, queriesBefore = 0;
    constexpr int warmUp = 100;
    for (int round = -warmUp; round < passes; ++round) {
        if (round == 0) {
            opensBefore = settingsFileWatch.opens;
            queriesBefore = settingsFileWatch.attributeQueries;
        }
        const auto [pass, bare] = timePassAndRead(clock, round % 2 == 0);
        if (round < 0) continue;
        unchanged.push_back(pass);
        floor.push_back(bare);
    }
    const long opens = settingsFileWatch.opens - opensBefore;
    const long queries = settingsFileWatch.attributeQueries - queriesBefore;
    for (int round = 0; round < passes / 10; ++round) {
        // Two sizes in turn: an edit in the same clock tick as the last one
        // would otherwise keep the stamp.
        writeSettings(settingsLines + (round % 2 ? " |" : ""));
        const auto [pass, bare] = timePassAndRead(clock, round % 2 == 0);
        const LONGLONG start = clock.now();
        WIN32_FILE_ATTRIBUTE_DATA data;
        GetFileAttributesExA(settingsFile, GetFileExInfoStandard, &data);
        afterEdit.push_back(pass);
        floorAtEdits.push_back(bare);
        attributes.push_back(clock.microseconds(start, clock.now()));
    }
    host.recordCalls = true;
    std::printf("%d passes with the gate closed and the settings file unchanged, each beside a bare open, read and "
                "close of the file:\n",
                passes);
    printSpread("closed-gate pass, file unchanged", unchanged);
    printSpread("open, read, close", floor);
    std::printf("  ratio of medians %.3fx; the plug-in opened the file %ld times and asked for its attributes %ld "
                "times\n",
                spreadOf(unchanged).median / spreadOf(floor).median, opens, queries);
    std::printf("%d passes right after an edit, each beside a bare read and an attribute query:\n", passes / 10);
    printSpread("pass after an edit", afterEdit);
    printSpread("open, read, close", floorAtEdits);
    printSpread("attribute query", attributes);
    std::printf("  ratio of medians %.3fx of the read and the query together\n",
                spreadOf(afterEdit).median / (spreadOf(floorAtEdits).median + spreadOf(attributes).median));
}

std::size_t workingSetKiB() {
    PROCESS_MEMORY_COUNTERS counters{};
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return counters.WorkingSetSize / 1024;
}

// What the plug-in did to the world, and which expectations held.
void printStory(const RunResult& run, const World& world, const std::vector<std::string>& met) {
    std::printf("what happened:\n");
    for (const ThrowRecord& t : host.throws) {
        std::printf("  frame %d: %s thrown, velocity (%s) m/s\n", t.frame, world.entities.at(t.entity).name.c_str(),
                    formatVec(t.velocity).c_str());
    }
    for (const auto& [handle, count] : run.carriedCount) {
        int first = -1, last = -1;
        for (const FrameRecord& frame : run.frames) {
            if (frame.moved != handle || frame.phase != "carry") continue;
            if (first < 0) first = frame.frame;
            last = frame.frame;
        }
        std::printf("  frames %d-%d: %s carried, then dropped\n", first, last, world.entities.at(handle).name.c_str());
    }
    for (const auto& [handle, entity] : world.entities) {
        if (!run.movedCount.count(handle)) std::printf("  %s: never moved by the plug-in\n", entity.name.c_str());
    }
    std::printf("  %zu \"MUSKATI\" notices in the feed\n", world.feed.size());
    std::printf("expectations met:\n");
    for (const std::string& text : met) std::printf("  %s\n", text.c_str());
}

Options parseOptions(int argc, char** argv) {
    Options options;
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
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
            options.liveEditSeconds = std::stod(value());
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
            "       [--frames N] [--soak] [--live-edits SECONDS] [--measure PASSES]");
    }
    options.plugin = std::filesystem::absolute(positional[0]).string();
    options.scenario = positional[1];
    if (!options.tracePath.empty()) options.tracePath = std::filesystem::absolute(options.tracePath).string();
    if (!options.plotPath.empty()) options.plotPath = std::filesystem::absolute(options.plotPath).string();
    return options;
}

int run(const Options& options) {
    Scenario scenario = loadScenario(options.scenario);
    {
        World check = scenario.world;
        for (const ScenarioStep& step : scenario.events) applyEvent(scenario, step, check, false);
        for (const ScenarioStep& step : scenario.expectations) checkExpectation(scenario, step, nullptr, check);
    }
    World world = scenario.world;
    host.world = &world;

    std::filesystem::create_directories(options.workdir);
    std::filesystem::current_path(options.workdir);
    runFolder = std::filesystem::current_path();
    std::filesystem::remove(settingsFile);
    for (const ScenarioStep& step : scenario.events) {
        if (step.words[0] == "workdir") std::filesystem::remove(runFolder / step.words[1] / settingsFile);
    }
    if (scenario.settings) writeSettings(*scenario.settings);

    if (!options.quiet) std::printf("scenario: %s\n", scenario.title.c_str());
    host.mainFiber = ConvertThreadToFiber(nullptr);
    HMODULE plugin = LoadLibraryA(options.plugin.c_str());
    if (plugin == nullptr) {
        std::fprintf(stderr, "cannot load %s (error %lu)\n", options.plugin.c_str(), GetLastError());
        return 2;
    }
    const std::vector<std::string> onLoad = {"scriptRegister", "keyboardHandlerRegister"};
    std::vector<std::string> failures;
    if (host.registrations != onLoad || host.pluginModule != plugin || host.entry == nullptr ||
        host.handler == nullptr) {
        failures.push_back("on load the plug-in did not register its script and then its keyboard handler");
    } else if (!options.quiet) {
        std::printf("loaded: script registered, then keyboard handler registered\n");
    }
    if (!redirectImports(plugin)) failures.push_back("the plug-in does not import GetKeyState");

    std::ofstream trace;
    if (!options.tracePath.empty()) trace.open(options.tracePath);

    RunResult result;
    std::size_t nextEvent = 0;
    const int frames = options.measurePasses > 0 ? 0 : options.frames >= 0 ? options.frames : scenario.frames;
    const bool live = options.liveEditSeconds > 0;
    std::size_t workingSetWarm = 0;
    PluginHeap heapWarm;
    LiveEdits edits;
    std::thread editor;
    long livePasses = 0, stablePasses = 0, halfWrittenPasses = 0, liveViolations = 0;
    std::string firstViolation;
    const ULONGLONG liveEnd = GetTickCount64() + static_cast<ULONGLONG>(options.liveEditSeconds * 1000);
    if (live) editor = std::thread([&edits] { edits.run(); });

    if (options.measurePasses > 0) {
        for (const ScenarioStep& event : scenario.events) {
            if (event.frame == 0) applyEvent(scenario, event, world, true);
        }
        measure(options.measurePasses, scenario.settings.value_or("bHover: 0x41"));
    }
    int framesRun = 0;
    for (int frame = 0; live ? GetTickCount64() < liveEnd : frame < frames; ++frame) {
        if (host.entry == nullptr) break;
        framesRun = frame + 1;
        host.nowMs = frame * frameMs;
        const int timelineFrame = scenario.repeat > 0 ? frame % scenario.repeat : frame;
        if (timelineFrame == 0) nextEvent = 0;
        for (; nextEvent < scenario.events.size(); ++nextEvent) {
            const ScenarioStep& event = scenario.events[nextEvent];
            if (event.frame > timelineFrame) break;
            if (!options.quiet) std::printf("-- frame %d: %s\n", frame, event.text.c_str());
            applyEvent(scenario, event, world, true);
        }
        host.activity = {};
        host.lastKeyPolled = -1;
        host.firstKeyPolled = -1;
        const long opensBefore = settingsFileWatch.opens;
        const std::size_t throwsBefore = host.throws.size();
        const bool runs = !host.scriptEnded && host.wakeAtMs <= host.nowMs + 0.001;
        const unsigned generationBefore = edits.generation;
        const int stableBefore = edits.stableCode;
        if (live && edits.halfWritten == LiveEdits::HalfWritten::pauseAsked) {
            edits.halfWritten = LiveEdits::HalfWritten::paused;
            while (edits.halfWritten == LiveEdits::HalfWritten::paused) Sleep(0);
        }
        const bool readsHalfWritten = live && edits.halfWritten == LiveEdits::HalfWritten::waitingForAPass;
        if (runs) runScriptStep();
        if (readsHalfWritten && runs) {
            edits.halfWritten = LiveEdits::HalfWritten::read;
            while (edits.halfWritten != LiveEdits::HalfWritten::no) Sleep(0);
        }
        if (live && runs) {
            // Each pass uses the hover key of one whole version of the file, or
            // the half-written one while a save is under way; a pass that ran
            // while the file stood still uses that version's, or, when its
            // hover key fails, that of the last version that stood.
            ++livePasses;
            ++edits.passes;
            const int used = host.lastKeyPolled;
            const bool stable = stableBefore >= 0 && edits.generation == generationBefore;
            stablePasses += stable;
            halfWrittenPasses += used == LiveEdits::halfWrittenCode;
            const bool whole = used == 0x41 || used == 0x42;
            if ((!whole && (stable || used != LiveEdits::halfWrittenCode)) || (stable && used != stableBefore)) {
                if (liveViolations++ == 0) {
                    firstViolation = "a pass used hover key " + std::to_string(used) +
                                     (stable ? " while the file held " + std::to_string(stableBefore) : "");
                }
            }
        }
        if (options.soak && frame == 1000) {
            workingSetWarm = workingSetKiB();
            heapWarm = pluginHeap;
        }
        if (options.soak || live) {
            integrate(world);
            continue;
        }
        for (std::size_t i = throwsBefore; i < host.throws.size(); ++i) host.throws[i].frame = frame;
        integrate(world);

        FrameRecord record{.frame = frame,
                           .phase = phaseOf(host.activity, runs),
                           .moved = host.activity.moved,
                           .positions = {},
                           .velocities = {},
                           .notices = host.activity.notices,
                           .calls = host.activity.calls,
                           .hoverKeyPolled = host.firstKeyPolled,
                           .settingsOpens = settingsFileWatch.opens - opensBefore};
        for (const auto& [handle, entity] : world.entities) {
            record.positions[handle] = entity.position;
            record.velocities[handle] = entity.velocity;
        }
        if (host.activity.moved != 0) ++result.movedCount[host.activity.moved];
        if (host.activity.carried) ++result.carriedCount[host.activity.moved];
        if (trace.is_open()) {
            for (const std::string& call : record.calls) trace << frame << ' ' << call << '\n';
        }
        if (!options.quiet) printFrame(world, record);
        result.frames.push_back(std::move(record));
    }
    if (host.scriptEnded) failures.push_back("the plug-in's script returned");
    if (settingsFileWatch.opensWithoutFullSharing > 0) {
        failures.push_back("the plug-in opened its settings file without sharing read, write and delete");
    }
    if (settingsFileWatch.opensWithExtraReads > 0) {
        failures.push_back(std::to_string(settingsFileWatch.opensWithExtraReads) +
                           " times the plug-in read its settings file again after a short read");
    }
    if (live) {
        edits.stop = true;
        editor.join();
        // The editor has stopped: the file now stands, and what is in force is
        // its hover key, or that of the version before it when it fails.
        for (int frame = framesRun; frame < framesRun + 3 && !host.scriptEnded; ++frame) {
            host.nowMs = frame * frameMs;
            host.lastKeyPolled = -1;
            if (host.wakeAtMs <= host.nowMs + 0.001) runScriptStep();
        }
        if (host.lastKeyPolled != edits.stableCode) {
            failures.push_back("after the last save the plug-in used hover key " + std::to_string(host.lastKeyPolled) +
                               ", not " + std::to_string(edits.stableCode.load()));
        }
        std::printf("live edits: %ld passes (%ld while the file stood still), %ld misread; %ld renames over the file, "
                    "%ld refused while the plug-in held it open, %ld failed otherwise; %ld rewrites in place, %ld failed; "
                    "%ld opens by the plug-in (%.0f a second), %ld without sharing read, write and delete; %ld renames "
                    "over a file nobody opens, %ld failed; %ld saves in place whose hover key fails, %ld passes that "
                    "read one half-written\n",
                    livePasses, stablePasses, liveViolations, edits.replaces.load(), edits.refusedWhileHeld.load(),
                    edits.failedReplaces.load(), edits.rewrites.load(), edits.failedRewrites.load(),
                    settingsFileWatch.opens.load(), settingsFileWatch.opens.load() / options.liveEditSeconds,
                    settingsFileWatch.opensWithoutFullSharing.load(), edits.controlReplaces.load(),
                    edits.failedControlReplaces.load(), edits.failingSaves.load(), halfWrittenPasses);
        if (edits.failedControlReplaces > 0) failures.push_back("a rename over a file nobody opens failed");
        if (edits.failedReplaces > 0 || edits.failedRewrites > 0) {
            failures.push_back("an edit of the settings file failed while the plug-in read it (error " +
                               std::to_string(edits.lastError.load()) + ")");
        }
        if (liveViolations > 0) failures.push_back(std::to_string(liveViolations) + " passes misread the file: " + firstViolation);
        if (livePasses < 1000 || stablePasses < 100 || edits.replaces < 100 || edits.failingSaves < 10 ||
            halfWrittenPasses < 10) {
            failures.push_back("too few passes or edits to tell");
        }
    }
    if (options.soak) {
        // The working set is the whole process's, Wine's own caches included:
        // reported, not judged. The plug-in's heap is its own, and exact.
        const PluginHeap& warm = heapWarm;
        const PluginHeap& end = pluginHeap;
        const long long allocations = end.allocations - warm.allocations;
        std::printf("plug-in heap: %lld blocks, %lld bytes held after frame 1000; %lld blocks, %lld bytes after frame %d; "
                    "%lld allocations in between\n",
                    warm.blocks, warm.bytes, end.blocks, end.bytes, frames, allocations);
        std::printf("working set: %zu KiB after frame 1000, %zu KiB after frame %d\n", workingSetWarm, workingSetKiB(),
                    frames);
        if (end.blocks != warm.blocks || end.bytes != warm.bytes) {
            failures.push_back("the plug-in's heap changed between frame 1000 and the end");
        }
        // The scenario's long key token is allocated at every read: none seen, nothing was counted.
        if (allocations == 0) failures.push_back("no allocation by the plug-in was seen");
    }

    const std::size_t before = host.registrations.size();
    FreeLibrary(plugin);
    const std::vector<std::string> onUnload(host.registrations.begin() + static_cast<std::ptrdiff_t>(before),
                                            host.registrations.end());
    if (onUnload != std::vector<std::string>{"scriptUnregister", "keyboardHandlerUnregister"}) {
        failures.push_back("on unload the plug-in did not remove its script and then its keyboard handler");
    } else if (!options.quiet) {
        std::printf("unloaded: script removed, then keyboard handler removed\n");
    }
    if (host.scriptFiber != nullptr) DeleteFiber(host.scriptFiber);

    for (const std::string& error : host.errors) failures.push_back("host protocol: " + error);
    std::vector<std::string> met;
    for (const ScenarioStep& step : scenario.expectations) {
        std::string problem = checkExpectation(scenario, step, &result, world);
        if (problem.empty()) {
            met.push_back(step.text);
        } else {
            failures.push_back(scenario.path + ":" + std::to_string(step.line) + ": expect " + step.text + ": " + problem);
        }
    }
    if (!options.plotPath.empty()) writePlot(options.plotPath, scenario, result.frames);
    if (!options.quiet) printStory(result, world, met);
    for (const std::string& failure : failures) std::printf("FAIL %s\n", failure.c_str());
    std::printf("%s: %d frames, %zu throws, %zu notices; %zu expectations, %zu failures\n",
                scenario.title.empty() ? scenario.path.c_str() : scenario.title.c_str(), framesRun,
                host.throws.size(), world.feed.size(), scenario.expectations.size(), failures.size());
    return failures.empty() ? 0 : 1;
}

}  // namespace

extern "C" int runStandIn(int argc, char** argv) {
    try {
        return run(parseOptions(argc, argv));
    } catch (const ScenarioError& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 2;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "error: %s\n", error.what());
        return 2;
    }
}
