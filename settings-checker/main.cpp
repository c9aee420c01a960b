/*
 * Runs the settings check once, holding its output in memory until it is known how the program was
 * started. Then it either writes the text and returns the check's status, or goes on as a
 * companion that watches the checked file. The companion reaches the console, the clock and the
 * file's stamp through the functions in the seams. Both entry points only turn their arguments
 * into strings for run.
 */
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

int run(std::vector<std::string> arguments) {
    // Asked for, or double-clicked: the window stays as a companion.
    const auto watchAt = std::find(arguments.begin(), arguments.end(), "--watch");
    const bool watchAsked = watchAt != arguments.end();
    // The erase invalidates watchAt, so the answer was stored first. Only the first --watch is
    // removed.
    if (watchAsked) arguments.erase(watchAt);
    const ConsoleState console = currentConsole();
    const bool ownWindow = waitsBeforeClosing(console);
    const int columns = outputColumns();
    std::ostringstream out, err;
    std::string checked;
    const int status = runSettingsCheck(arguments, out, err, columns, &checked, checkerFolder());
    // An empty checked path leaves nothing to watch, and redirected output rules the companion out
    // even with --watch.
    const bool companion = (watchAsked || ownWindow) && console.outputIsConsole && !checked.empty();
    if (!companion) {
        writeText(StandardStream::output, out.str());
        writeText(StandardStream::error, err.str());
        if (ownWindow) waitForAKey();
        return status;
    }
    writeText(StandardStream::error, err.str());
    const std::filesystem::path file = pathOfUtf8(checked);
    // The stamp function holds file by reference, so file must outlive runCompanion.
    const CompanionSeams seams{
        .nextEvent = nextConsoleEvent,
        .stamp = [&](FileStamp& stamp) { return stampOfFileOnDisk(file.c_str(), stamp); },
        .timeNow = timeNow,
        .show = [](std::string_view text) { writeText(StandardStream::output, text); },
    };
    const int last = runCompanion(checked, columns, seams);
    restoreConsoleInput();
    return last;
}

}  // namespace

#ifdef _WIN32
// The wide command line: a path in any script arrives whole, where the
// narrow one would turn what the code page lacks into "?".
int wmain(int argc, wchar_t** argv) {
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) arguments.push_back(utf8Of(std::filesystem::path(argv[i])));
    return run(arguments);
}
#else
int main(int argc, char** argv) { return run(std::vector<std::string>(argv + 1, argv + argc)); }
#endif
