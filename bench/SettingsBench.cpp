// What the per-frame settings check and read cost against merely reading the
// file, and what a pass with the gate closed allocates. It reports; it does
// not judge: one run on a busy machine proves nothing.

#include <benchmark/benchmark.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "BareRead.h"
#include "host/FrameLoop.h"
#include "support/CountingAllocator.h"
#include "support/TestFiles.h"
#include "settings/Settings.h"

namespace {

namespace fs = std::filesystem;

struct BenchFile {
    std::string label;
    fs::path path;
};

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

// What the check asks of the file system before it reads.
void attributeQuery(benchmark::State& state, std::string path) {
    for (auto _ : state) {
        struct stat status;
        if (::stat(path.c_str(), &status) != 0) std::abort();
        benchmark::DoNotOptimize(status.st_mtim);
    }
}

void countAllocations(benchmark::State& state, long long before) {
    state.counters["allocs/call"] = benchmark::Counter(static_cast<double>(allocationCount() - before),
                                                       benchmark::Counter::kAvgIterations);
}

void floorRead(benchmark::State& state, std::string path) {
    const long long before = allocationCount();
    for (auto _ : state) {
        if (!readFileBare(path.c_str())) std::abort();
    }
    countAllocations(state, before);
}

// As the per-frame read reads a file: hashing its bytes, to compare them
// with the version it read before.
void settingsRead(benchmark::State& state, std::string path) {
    Settings settings = shippedSettings();
    VersionReading version;
    const long long before = allocationCount();
    for (auto _ : state) {
        releaseSettingTexts(settings);
        readSettingsFile(path.c_str(), settings, nullptr, &version);
        version.previous = version.read;
        benchmark::DoNotOptimize(settings.hoverKey);
    }
    countAllocations(state, before);
}

void parseFromMemory(benchmark::State& state, std::string text) {
    Settings settings = shippedSettings();
    const long long before = allocationCount();
    for (auto _ : state) {
        releaseSettingTexts(settings);
        readSettingsText(text, settings);
        benchmark::DoNotOptimize(settings.hoverKey);
    }
    countAllocations(state, before);
}

// Every frame while nothing is held: the file unchanged, so mostly only its
// attributes are asked for, and one pass in 30 reads it.
void closedGatePass(benchmark::State& state) {
    FrameLoopState loop;
    const long long before = allocationCount();
    for (auto _ : state) runPass(loop);
    countAllocations(state, before);
}

// The pass that sees an edit: forgetting the last read's stamp is what a
// changed stamp does, without timing an edit of the file.
void passAfterEdit(benchmark::State& state) {
    FrameLoopState loop;
    const long long before = allocationCount();
    for (auto _ : state) {
        loop.settingsFileCheck = {};
        runPass(loop);
    }
    countAllocations(state, before);
}

// Keeps the median and spread of each benchmark's repetitions for the closing table.
class TableReporter : public benchmark::ConsoleReporter {
public:
    struct Figures {
        double median = 0, stddev = 0, allocations = 0;
    };
    std::map<std::string, Figures> figures;

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            Figures& entry = figures[run.run_name.function_name];
            if (run.aggregate_name == "median") {
                entry.median = run.GetAdjustedRealTime();
                const auto counter = run.counters.find("allocs/call");
                if (counter != run.counters.end()) entry.allocations = counter->second.value;
            } else if (run.aggregate_name == "stddev") {
                entry.stddev = run.GetAdjustedRealTime();
            }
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
        benchmark::RegisterBenchmark(("readSettingsFile/" + file.label).c_str(), settingsRead, file.path.string());
    }
    benchmark::RegisterBenchmark("attribute query/shipped file", attributeQuery, files[0].path.string());
    benchmark::RegisterBenchmark("parse from memory/shipped file", parseFromMemory, fileText(files[0].path));
    benchmark::RegisterBenchmark("closed-gate pass, file unchanged/shipped file", closedGatePass);
    benchmark::RegisterBenchmark("pass after an edit/shipped file", passAfterEdit);

    benchmark::Initialize(&argc, argv);
    TableReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    // Each case against what it would cost at the least: the bare read of
    // the same file, or for the pass after an edit that read plus the
    // attribute query it makes first.
    struct Row {
        std::string name;
        std::vector<std::string> floor;
    };
    const Row rows[] = {
        {"closed-gate pass, file unchanged/shipped file", {"floor/shipped file"}},
        {"pass after an edit/shipped file", {"floor/shipped file", "attribute query/shipped file"}},
        {"readSettingsFile/shipped file", {"floor/shipped file"}},
        {"readSettingsFile/100 lines", {"floor/100 lines"}},
        {"readSettingsFile/1 MiB", {"floor/1 MiB"}},
        {"parse from memory/shipped file", {"floor/shipped file"}},
    };
    std::printf("\n%-46s %16s %16s %8s %8s\n", "case (median of the repetitions)", "ns a call", "floor ns", "ratio",
                "allocs");
    for (const Row& row : rows) {
        if (!reporter.figures.count(row.name)) continue;
        const TableReporter::Figures& figures = reporter.figures[row.name];
        double floorTime = 0;
        for (const std::string& part : row.floor) floorTime += reporter.figures[part].median;
        char time[32];
        std::snprintf(time, sizeof time, "%.0f +- %.0f", figures.median, figures.stddev);
        std::printf("%-46s %16s %16.0f %7.3fx %8.2f\n", row.name.c_str(), time, floorTime,
                    floorTime > 0 ? figures.median / floorTime : 0.0, figures.allocations);
    }
    fs::current_path(fs::temp_directory_path());
    fs::remove_all(directory);
    benchmark::Shutdown();
    return 0;
}
