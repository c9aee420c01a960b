// libFuzzer target: the settings checker's whole run, text and JSON, over
// any file. It must never throw or crash, and its JSON must always parse.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "CheckText.h"
#include "SettingsCheck.h"

namespace {

// A folder of this run's own, removed when the run ends: two runs at once
// never write into each other's file.
struct RunFolder {
    std::filesystem::path path;
    RunFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kelvanspur-check-fuzz-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            std::perror("mkdtemp");
            std::abort();
        }
        path = pattern;
    }
    ~RunFolder() {
        std::error_code error;
        std::filesystem::remove_all(path, error);
    }
};

const std::string& filePath() {
    static const RunFolder folder;
    static const std::string path = (folder.path / settingsFileName).string();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::ofstream(filePath(), std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                         static_cast<std::streamsize>(size));
    std::ostringstream out, err;
    runSettingsCheck({filePath()}, out, err);
    for (const char c : out.str()) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && c != '\n' && c != '\t') || byte == 0x7F) {
            std::fprintf(stderr, "the text output holds the control byte 0x%02X\n", byte);
            std::abort();
        }
    }
    std::ostringstream json;
    runSettingsCheck({"--json", filePath()}, json, err);
    if (!nlohmann::json::accept(json.str())) {
        std::fprintf(stderr, "the JSON output does not parse:\n%s\n", json.str().c_str());
        std::abort();
    }
    return 0;
}
