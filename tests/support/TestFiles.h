#pragma once
// Files as the tests write and read them: whole, byte for byte.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

inline std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void writeFile(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Text as Notepad saves "Unicode": UTF-16, little- or big-endian, with a
// byte-order mark unless told otherwise.
inline std::string utf16(std::u16string_view text, bool little, bool mark = true) {
    std::string bytes;
    const std::u16string units = (mark ? u"\uFEFF" : u"") + std::u16string(text);
    for (const char16_t unit : units) {
        const char low = static_cast<char>(unit & 0xFF), high = static_cast<char>(unit >> 8);
        bytes += little ? std::string{low, high} : std::string{high, low};
    }
    return bytes;
}

inline std::string utf16(std::string_view ascii, bool little, bool mark = true) {
    return utf16(std::u16string(ascii.begin(), ascii.end()), little, mark);
}
