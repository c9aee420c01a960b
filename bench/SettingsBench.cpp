// How much the per-frame settings read costs over merely reading the file,
// and what a pass with the gate closed allocates.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <new>
#include <sstream>
#include <string>

#include "host/FrameLoop.h"
#include "settings/Settings.h"

// Every heap allocation of the process, so a benchmark can report its own per call.
namespace {
std::atomic<long long> allocations{0};
}

void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
    throw std::bad_alloc();
}
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }

namespace {

namespace fs = std::filesystem;

struct BenchFile {
    std::string label;
    fs::path path;
};

std::string fileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Prose of the kind players leave in the file, naming no key.
std::string proseLine(unsigned& seed) {
    static const char* const words[] = {"The", "hover", "key", "is", "held", "while", "aiming", "Throw",
                                        "with", "fire", "Hold", "E", "and", "the", "car", "flies",
                                        "towards", "you", "release", "to", "fling", "it", "far", "away",
                                        "speeds", "are", "factors", "per", "axis", "x", "y", "z"};
    std::string line;
    const int count = 6 + static_cast<int>(seed % 9);
    for (int i = 0; i < count; ++i) {
        seed = seed * 1103515245u + 12345u;
        if (i > 0) line += ' ';
        line += words[(seed >> 16) % std::size(words)];
    }
    return line + ".\r\n";
}

std::string withProse(const std::string& keys, std::size_t lines, std::size_t bytes) {
    unsigned seed = 42;
    std::string text = keys;
    for (std::size_t n = 0; n < lines || text.size() < bytes; ++n) text += proseLine(seed);
    return text;
}

std::vector<BenchFile> makeFiles(const fs::path& directory) {
    const std::string shipped = fileText(SAMPLE_SETTINGS_FILE);
    const std::vector<std::pair<std::string, std::string>> contents = {
        {"shipped file", shipped},
        {"100 lines", withProse(shipped, 100 - 14, 0)},
        {"1 MiB", withProse(shipped, 0, 1 << 20)},
    };
    std::vector<BenchFile> files;
    for (std::size_t i = 0; i < contents.size(); ++i) {
        // Opened by a name in the working directory, as the plug-in opens its file.
        fs::path path = "settings-" + std::to_string(i) + ".ini";
        std::ofstream(directory / path, std::ios::binary) << contents[i].second;
        files.push_back({contents[i].first, path});
    }
    return files;
}

// The floor: open, read everything (up to the first short read), close; as
// the reader does, minus parsing.
alignas(4096) char floorBuffer[64 * 1024];

void readWholeFile(const char* path) {
    const int descriptor = ::open(path, O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) std::abort();
    while (::read(descriptor, floorBuffer, sizeof floorBuffer) == static_cast<ssize_t>(sizeof floorBuffer)) {
    }
    ::close(descriptor);
    benchmark::DoNotOptimize(floorBuffer[0]);
}

void countAllocations(benchmark::State& state, long long before) {
    state.counters["allocs/call"] = benchmark::Counter(static_cast<double>(allocations.load() - before),
                                                       benchmark::Counter::kAvgIterations);
}

void floorRead(benchmark::State& state, std::string path) {
    const long long before = allocations.load();
    for (auto _ : state) readWholeFile(path.c_str());
    countAllocations(state, before);
}

void settingsRead(benchmark::State& state, std::string path) {
    Settings settings = shippedSettings();
    const long long before = allocations.load();
    for (auto _ : state) {
        settings.hoverKeyText.clear();
        settings.throwKeyText.clear();
        readSettingsFile(path.c_str(), settings);
        benchmark::DoNotOptimize(settings.hoverKey);
    }
    countAllocations(state, before);
}

void closedGatePass(benchmark::State& state) {
    FrameLoopState loop;
    const long long before = allocations.load();
    for (auto _ : state) runPass(loop);
    countAllocations(state, before);
}

// Keeps the median of each benchmark's repetitions for the closing table.
class TableReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, std::pair<double, double>> medians;  // name: ns per call, allocations

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.aggregate_name != "median") continue;
            const auto counter = run.counters.find("allocs/call");
            medians[run.run_name.function_name] = {run.GetAdjustedRealTime(),
                                                   counter == run.counters.end() ? 0.0 : counter->second.value};
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    const fs::path directory = fs::temp_directory_path() / ("kelvanspur-bench-" + std::to_string(::getpid()));
    fs::create_directories(directory);
    const std::vector<BenchFile> files = makeFiles(directory);
    fs::copy_file(directory / files[0].path, directory / settingsFileName);
    fs::current_path(directory);

    for (const BenchFile& file : files) {
        benchmark::RegisterBenchmark(("floor/" + file.label).c_str(), floorRead, file.path.string());
        benchmark::RegisterBenchmark(("readSettings/" + file.label).c_str(), settingsRead, file.path.string());
    }
    benchmark::RegisterBenchmark("closed-gate pass/shipped file", closedGatePass);

    benchmark::Initialize(&argc, argv);
    TableReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    struct Row {
        std::string name, floor;
        double maxRatio, maxAbove;  // 0: no target
        bool zeroAllocations;
    };
    const Row rows[] = {
        {"readSettings/shipped file", "floor/shipped file", 1.10, 500, true},
        {"readSettings/100 lines", "floor/100 lines", 1.25, 0, false},
        {"readSettings/1 MiB", "floor/1 MiB", 3.0, 0, false},
        {"closed-gate pass/shipped file", "floor/shipped file", 0, 0, true},
    };
    std::printf("\n%-30s %12s %12s %8s %10s %8s  %s\n", "case", "ns/call", "floor ns", "ratio", "above ns",
                "allocs", "target");
    bool allMet = true;
    for (const Row& row : rows) {
        if (!reporter.medians.count(row.name) || !reporter.medians.count(row.floor)) continue;
        const auto [time, allocs] = reporter.medians[row.name];
        const double floorTime = reporter.medians[row.floor].first;
        const double ratio = time / floorTime;
        std::string target;
        bool met = true;
        if (row.maxRatio > 0) {
            target += "<= " + std::to_string(row.maxRatio).substr(0, 4) + "x";
            met = met && ratio <= row.maxRatio;
        }
        if (row.maxAbove > 0) {
            target += ", <= " + std::to_string(static_cast<int>(row.maxAbove)) + " ns above";
            met = met && time - floorTime <= row.maxAbove;
        }
        if (row.zeroAllocations) {
            target += target.empty() ? "no allocation" : ", no allocation";
            met = met && allocs == 0;
        }
        allMet = allMet && met;
        std::printf("%-30s %12.0f %12.0f %7.2fx %10.0f %8.2f  %s %s\n", row.name.c_str(), time, floorTime, ratio,
                    time - floorTime, allocs, target.c_str(), met ? "met" : "MISSED");
    }
    std::printf("\n%s\n", allMet ? "every target met" : "a target was missed");
    fs::current_path(fs::temp_directory_path());
    fs::remove_all(directory);
    benchmark::Shutdown();
    return 0;
}
