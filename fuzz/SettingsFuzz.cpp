// libFuzzer target: the settings reader must agree with the plain reference
// reading on every field, whichever way its input is cut into chunks.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "settings/Settings.h"
#include "support/ReferenceSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string file(reinterpret_cast<const char*>(data), size);
    // Chunks of a size taken from the input itself, so a finding replays.
    const std::string disagreement = disagreementWithReference(file, size == 0 ? 1 : 1 + data[0] % 23);
    if (disagreement.empty()) return 0;
    std::fputs(disagreement.c_str(), stderr);
    std::abort();
}
