// The cost of the plug-in's pass against a bare read of its settings file,
// under Wine, in microseconds.

#include <algorithm>
#include <cstdio>

#include "BareRead.h"
#include "Runner.h"

#include <psapi.h>

namespace {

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
            readFileBare(settingsFile);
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

}  // namespace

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
