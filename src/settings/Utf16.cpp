// UTF-16 as Notepad saves "Unicode": told by its byte-order mark, and read
// as one byte a code unit.

#include "Settings.h"

TextEncoding encodingOf(std::string_view fileStart) {
    if (fileStart.starts_with("\xFF\xFE")) return TextEncoding::utf16LittleEndian;
    if (fileStart.starts_with("\xFE\xFF")) return TextEncoding::utf16BigEndian;
    return TextEncoding::bytes;
}

std::size_t narrowUtf16(std::string_view units, TextEncoding encoding, char* out) {
    const bool little = encoding == TextEncoding::utf16LittleEndian;
    const std::size_t count = units.size() / 2;
    for (std::size_t i = 0; i < count; ++i) {
        const auto low = static_cast<unsigned char>(units[2 * i + (little ? 0 : 1)]);
        const auto high = static_cast<unsigned char>(units[2 * i + (little ? 1 : 0)]);
        out[i] = high == 0 && low < 0x80 ? static_cast<char>(low) : notAscii;
    }
    return count;
}
