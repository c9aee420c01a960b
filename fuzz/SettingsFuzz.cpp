// libFuzzer target: the settings reader must agree with the plain reference
// reading on every field, whichever way its input is cut into chunks.

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "settings/Settings.h"
#include "support/ReferenceSettings.h"

namespace {

bool same(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }

void expectAgreement(const char* path, const Settings& actual, const Settings& expected) {
    const bool agree = actual.hoverKeyText == expected.hoverKeyText && actual.throwKeyText == expected.throwKeyText &&
                       actual.hoverKey == expected.hoverKey && actual.throwKey == expected.throwKey &&
                       same(actual.speedX, expected.speedX) && same(actual.speedY, expected.speedY) &&
                       same(actual.speedZ, expected.speedZ);
    if (agree) return;
    std::fprintf(stderr,
                 "%s disagrees with the reference:\n"
                 "  reader:    hover %d \"%s\" throw %d \"%s\" speeds %.9g %.9g %.9g\n"
                 "  reference: hover %d \"%s\" throw %d \"%s\" speeds %.9g %.9g %.9g\n",
                 path, actual.hoverKey, actual.hoverKeyText.c_str(), actual.throwKey, actual.throwKeyText.c_str(),
                 actual.speedX, actual.speedY, actual.speedZ, expected.hoverKey, expected.hoverKeyText.c_str(),
                 expected.throwKey, expected.throwKeyText.c_str(), expected.speedX, expected.speedY, expected.speedZ);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const Settings start{"", "", -7, -8, 0.25f, 0.5f, 0.75f};
    Settings expected = start;
    referenceRead(text, expected);

    Settings whole = start;
    readSettingsText(text, whole);
    expectAgreement("the per-frame read", whole, expected);

    Settings reported = start;
    const SettingsLineReport ignore = [](std::string_view, const SettingsLineReading&) {};
    readSettingsText(text, reported, &ignore);
    expectAgreement("the reporting read", reported, expected);

    // Chunks of a size taken from the input itself, so a finding replays;
    // of the text as read, as the file reader feeds them.
    std::string asRead = text;
    if (const TextEncoding encoding = encodingOf(text); encoding != TextEncoding::bytes) {
        asRead.resize(narrowUtf16(std::string_view(text).substr(byteOrderMarkSize), encoding, asRead.data()));
    }
    const std::size_t chunk = size == 0 ? 1 : 1 + data[0] % 23;
    Settings chunked = start;
    std::string pending;
    for (std::size_t at = 0; at < asRead.size(); at += chunk) {
        feedSettingsText(std::string_view(asRead).substr(at, chunk), pending, chunked);
    }
    finishSettingsText(pending, chunked);
    expectAgreement("the chunked read", chunked, expected);
    return 0;
}
