#include <iostream>

#include "SettingsCheck.h"

int main(int argc, char** argv) {
    return runSettingsCheck(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
