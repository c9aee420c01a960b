#pragma once
// The runner's rooms: its options (Options.cpp), the scenario's events
// (Events.cpp), the world's physics (Physics.cpp), the expectations
// (Expectations.cpp), the measurement (Measure.cpp) and what it prints
// (Report.cpp). Runner.cpp plays a run with them.

#include <cstddef>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "Host.h"

inline constexpr double frameMs = 1000.0 / 60.0;
// A live-edit run that has not made its rounds by then has hung.
inline constexpr double liveEditBoundSeconds = 900;

struct Options {
    std::string plugin;
    std::string scenario;
    std::string workdir = "kelvanspur-run";
    std::string tracePath;
    std::string plotPath;
    bool quiet = false;
    int frames = -1;         // overrides the scenario's
    bool soak = false;       // keep no frame records; count the plug-in's heap
    long liveEditRounds = 0;  // rounds of the live-edit run's editor
    int measurePasses = 0;   // time closed-gate passes against a bare read of the file
};

Options parseOptions(int argc, char** argv);

// A virtual-key code in hexadecimal, as scenarios write them.
int parseKey(const Scenario& scenario, const ScenarioStep& step, const std::string& text);
// Writes the settings file from lines separated by '|', with Windows line ends.
void writeSettings(const std::string& barSeparatedLines, const char* name = settingsFile);
// Gives the settings file the times of a file unpacked an hour ago.
void ageSettingsFile();
// Applies one "at N" event; with apply false it only checks it. "workdir"
// moves below `runFolder`.
void applyEvent(const Scenario& scenario, const ScenarioStep& step, World& world, bool apply,
                const std::filesystem::path& runFolder);

// One frame of physics: gravity, ground friction, and seated characters
// riding with their vehicle.
void integrate(World& world);
float distance(Vec3 a, Vec3 b);

struct RunResult {
    std::vector<FrameRecord> frames;
    std::map<std::int32_t, int> movedCount;
    std::map<std::int32_t, int> carriedCount;
};

// Checks one expectation; returns an empty string when it holds. Without a
// run it only checks how the expectation is written.
std::string checkExpectation(const Scenario& scenario, const ScenarioStep& step, const RunResult* run,
                             const World& world);

// Times closed-gate passes of the plug-in, each beside a bare read of its
// settings file, then passes right after an edit; prints the spreads.
void measure(int passes, const std::string& settingsLines);
std::size_t workingSetKiB();

std::string formatVec(Vec3 v);
std::string phaseOf(const ScriptActivity& activity, bool ran);
void printFrame(const World& world, const FrameRecord& record);
// What the plug-in did to the world, and which expectations held.
void printStory(const RunResult& run, const World& world, const std::vector<std::string>& met);
