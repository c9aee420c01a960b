#include <sstream>

#include "ConsoleWindow.h"
#include "FileBytes.h"
#include "SettingsCheck.h"

namespace {

int run(const std::vector<std::string>& arguments) {
    std::ostringstream out, err;
    const int status = runSettingsCheck(arguments, out, err, outputColumns());
    writeText(StandardStream::output, out.str());
    writeText(StandardStream::error, err.str());
    if (waitsBeforeClosing(currentConsole())) waitForAKey();
    return status;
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
