#include <algorithm>
#include <ctime>
#include <sstream>

#include "Companion.h"
#include "ConsoleWindow.h"
#include "FileBytes.h"
#include "SettingsCheck.h"

#ifdef _WIN32
#include "WindowsHeaders.h"
#endif

namespace {

// The folder of the checker's own program file; empty if it cannot be told.
std::filesystem::path checkerFolder() {
#ifdef _WIN32
    std::wstring name(32768, L'\0');
    const DWORD size = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
    // Zero means failure, and a full buffer means the path was cut short, so neither gives a
    // usable folder.
    if (size == 0 || size == name.size()) return {};
    name.resize(size);
    return std::filesystem::path(name).parent_path();
#else
    std::error_code error;
    // On failure read_symlink returns an empty path, whose parent is empty too.
    return std::filesystem::read_symlink("/proc/self/exe", error).parent_path();
#endif
}

std::string timeNow() {
    const std::time_t now = std::time(nullptr);
    char text[16];
    std::strftime(text, sizeof text, "%H:%M:%S", std::localtime(&now));
    return text;
}

// The checker could not finish: its last line, on standard error, says why.
constexpr int checkerStopped = 70;

int stopped(const std::string& why) {
    (void)writeText(StandardStream::error, "kelvanspur-settings-check stopped: " + why +
                                               ". Run it again to see what the settings file holds now.\n");
    return checkerStopped;
}

int run(std::vector<std::string> arguments) {
    // Asked for, or double-clicked: the window stays as a companion.
    const auto watchAt = std::find(arguments.begin(), arguments.end(), "--watch");
    const bool watchAsked = watchAt != arguments.end();
    if (watchAsked) arguments.erase(watchAt);
    const ConsoleState console = currentConsole();
    const bool ownWindow = waitsBeforeClosing(console);
    const int columns = outputColumns();
    std::ostringstream out, err;
    std::string checked;
    const int status = runSettingsCheck(arguments, out, err, columns, &checked, checkerFolder());
    const bool companion = (watchAsked || ownWindow) && console.outputIsConsole && !checked.empty();
    if (!companion) {
        if (!writeText(StandardStream::output, out.str())) {
            return stopped("its report could not be written to standard output");
        }
        // Nowhere is left to say that this failed but the status.
        if (!writeText(StandardStream::error, err.str())) return checkerStopped;
        if (ownWindow) waitForAKey();
        return status;
    }
    if (!writeText(StandardStream::error, err.str())) return checkerStopped;
    const std::filesystem::path file = pathOfUtf8(checked);
    const CompanionSeams seams{
        .nextEvent = nextConsoleEvent,
        .stamp = [&](FileStamp& stamp) { return stampOfFileOnDisk(file.c_str(), stamp); },
        .timeNow = timeNow,
        // The window shows the next check at the next save, whatever became of this one.
        .show = [](std::string_view text) { (void)writeText(StandardStream::output, text); },
    };
    const int last = runCompanion(checked, columns, seams);
    restoreConsoleInput();
    return last;
}

// Every way a run ends says what happened, an exception's too.
template <typename Body>
int saying(const Body& body) {
    try {
        return body();
    } catch (const std::exception& error) {
        return stopped(error.what());
    } catch (...) {
        return stopped("an unexpected error");
    }
}

}  // namespace

#ifdef _WIN32
// The wide command line: a path in any script arrives whole, where the
// narrow one would turn what the code page lacks into "?".
int wmain(int argc, wchar_t** argv) {
    return saying([&] {
        std::vector<std::string> arguments;
        for (int i = 1; i < argc; ++i) arguments.push_back(utf8Of(std::filesystem::path(argv[i])));
        return run(arguments);
    });
}
#else
int main(int argc, char** argv) {
    return saying([&] { return run(std::vector<std::string>(argv + 1, argv + argc)); });
}
#endif
