#include <iostream>

#include "ConsoleWindow.h"
#include "SettingsCheck.h"

int main(int argc, char** argv) {
    const int status = runSettingsCheck(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
    std::cout.flush();
    if (waitsBeforeClosing(currentConsole())) waitForAKey();
    return status;
}
