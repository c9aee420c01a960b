#include "CheckText.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <vector>

#include "VirtualKeyNames.h"

std::string inQuotes(std::string_view text) { return '"' + std::string(text) + '"'; }

std::string lowerAscii(std::string_view text) {
    std::string result(text);
    for (char& c : result) {
        c = lowerAscii(c);
    }
    return result;
}

std::string trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return "";
    return std::string(text.substr(first, text.find_last_not_of(" \t") + 1 - first));
}

std::string formatSpeed(float value) {
    char text[32];
    return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

std::string describeKeyCode(std::int32_t code) {
    const long long value = code;
    char digits[20];
    const char* end = std::to_chars(digits, digits + sizeof digits, value < 0 ? -value : value, 16).ptr;
    std::string text = value < 0 ? "-0x" : "0x";
    if (end - digits < 2) text += '0';
    for (const char* digit = digits; digit != end; ++digit) text += *digit >= 'a' ? *digit - 'a' + 'A' : *digit;
    const std::string_view name = virtualKeyName(code);
    if (name.empty()) return text;
    // A key named by the characters on it, "' \"", reads as "the ' \" key".
    const bool characters = std::none_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    });
    return text + " (" + (characters ? "the " + std::string(name) + " key" : std::string(name)) + ")";
}

std::string plural(long count, const char* word) {
    return std::to_string(count) + " " + word + (count == 1 ? "" : "s");
}

const char* encodingName(TextEncoding encoding) {
    switch (encoding) {
        case TextEncoding::bytes: return "bytes";
        case TextEncoding::utf16LittleEndian: return "UTF-16 little-endian";
        case TextEncoding::utf16BigEndian: return "UTF-16 big-endian";
    }
    return "";
}

std::string failureReason(ValueFailure failure, bool keyCode, std::string_view token) {
    switch (failure) {
        case ValueFailure::none: return "";
        case ValueFailure::noDigits: {
            if (!keyCode) return "does not start with a number";
            // What the plug-in stops at, past a sign and "0x" as it reads
            // them: "$51" starts with "$", "0xZZ" has "Z" after "0x".
            std::size_t at = !token.empty() && (token[0] == '+' || token[0] == '-') ? 1 : 0;
            if (at + 1 < token.size() && token[at] == '0' && (token[at + 1] == 'x' || token[at + 1] == 'X')) at += 2;
            const std::string_view prefix = token.substr(0, at), rest = token.substr(at);
            if (rest.empty()) {
                return prefix.empty() ? "has no hexadecimal digit" : "has no hexadecimal digit after " + inQuotes(prefix);
            }
            const std::string first(rest.substr(0, std::max<std::size_t>(1, utf8SequenceAt(rest))));
            const std::string where = prefix.empty() ? "starts with " + inQuotes(first)
                                                     : "has " + inQuotes(first) + " after " + inQuotes(prefix);
            return where + ", which is no hexadecimal digit";
        }
        case ValueFailure::outOfRange: return "is out of the 32-bit range (-80000000 to 7FFFFFFF)";
        case ValueFailure::exponentWithoutDigits: return "has an exponent without digits";
        case ValueFailure::tooLarge: return "is too large for a 32-bit float";
        case ValueFailure::underflow: return "is so small that it underflows to zero";
    }
    return "";
}

std::size_t noteStart(std::string_view text, std::size_t from) {
    const std::size_t mark = std::min(text.find_first_of(";#(", from), text.find("//", from));
    return mark == std::string_view::npos ? text.size() : mark;
}

std::size_t utf8SequenceAt(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned lead = byte(0);
    const std::size_t length = lead < 0x80                    ? 1
                               : lead >= 0xC2 && lead <= 0xDF ? 2
                               : lead >= 0xE0 && lead <= 0xEF ? 3
                               : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                              : 0;
    if (length == 0 || length > text.size()) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return 0;
    }
    // No overlong forms, no UTF-16 surrogates, nothing past U+10FFFF.
    if (lead == 0xE0 && byte(1) < 0xA0) return 0;
    if (lead == 0xED && byte(1) >= 0xA0) return 0;
    if (lead == 0xF0 && byte(1) < 0x90) return 0;
    if (lead == 0xF4 && byte(1) >= 0x90) return 0;
    return length;
}

namespace {

bool continuesUtf8(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

std::size_t columnsOf(std::string_view text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) { return !continuesUtf8(c); }));
}

// Where a line too long for `fits` columns breaks: at its last blank after
// the indent that fits, which the next line drops; or, for a word longer
// than the line, after a path separator in what fits, or where it stops fitting.
struct LineBreak {
    std::size_t at;
    bool atBlank;
};

LineBreak breakOf(std::string_view line, std::size_t fits) {
    std::size_t blank = 0, columns = 0;
    for (std::size_t i = 0; i < line.size() && columns <= fits; ++i) {
        if (continuesUtf8(line[i])) continue;
        if (line[i] == ' ' && i > 0 && line.find_first_not_of(' ') < i) blank = i;
        ++columns;
    }
    if (blank != 0) return {blank, true};
    std::size_t bytes = 0;
    for (columns = 0; bytes < line.size() && columns < fits; ++columns) {
        do ++bytes;
        while (bytes < line.size() && continuesUtf8(line[bytes]));
    }
    const std::size_t separator = line.substr(0, bytes).find_last_of("\\/");
    return {separator != std::string_view::npos && separator > 0 ? separator + 1 : bytes, false};
}

}  // namespace

// Each line broken between words to fit `width` columns, its continuation
// indented under its text. A word longer than the line is broken after a
// path separator where it has one.
std::string wrapped(std::string_view text, int width) {
    if (width <= 0) return std::string(text);
    // A line that fills the last column makes a console start a new line of its own.
    const std::size_t room = static_cast<std::size_t>(width > 20 ? width - 1 : 19);
    std::string out;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        const std::size_t indent = std::min(line.find_first_not_of(' '), line.size()) + 2;
        std::string prefix;
        while (columnsOf(prefix) + columnsOf(line) > room) {
            const LineBreak cut = breakOf(line, room - columnsOf(prefix));
            out += prefix + std::string(line.substr(0, cut.at)) + "\n";
            line.remove_prefix(cut.at + (cut.atBlank ? 1 : 0));
            prefix.assign(indent, ' ');
        }
        out += prefix + std::string(line) + "\n";
    }
    return out;
}

std::string printable(std::string_view text) {
    std::string shown;
    shown.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const auto byte = static_cast<unsigned char>(text[at]);
        const std::size_t length = utf8SequenceAt(text.substr(at));
        // C1 controls, U+0080 to U+009F, move a terminal's cursor too.
        const bool c1 = length == 2 && byte == 0xC2 && static_cast<unsigned char>(text[at + 1]) < 0xA0;
        // A TAB too: the console would show it as blanks that look like spaces.
        if (length == 0 || c1 || (byte < 0x20 && byte != '\n') || byte == 0x7F) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02X", byte);
            shown += escape;
            ++at;
        } else {
            shown.append(text, at, length);
            at += length;
        }
    }
    return shown;
}

std::size_t editDistance(std::string_view a, std::string_view b) {
    // Three rows of the table at a time: the one before the last is what a swap needs.
    const std::size_t width = b.size() + 1;
    std::vector<std::size_t> rows(3 * width);
    const auto row = [&](std::size_t i) { return rows.begin() + static_cast<std::ptrdiff_t>(i % 3 * width); };
    for (std::size_t j = 0; j <= b.size(); ++j) row(0)[static_cast<std::ptrdiff_t>(j)] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        const auto d = row(i), up = row(i - 1), twoUp = row(i + 1);  // (i + 1) % 3 is (i - 2) % 3
        d[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const auto at = static_cast<std::ptrdiff_t>(j);
            d[at] = std::min({up[at] + 1, d[at - 1] + 1, up[at - 1] + (a[i - 1] != b[j - 1])});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) d[at] = std::min(d[at], twoUp[at - 2] + 1);
        }
    }
    return row(a.size())[static_cast<std::ptrdiff_t>(b.size())];
}
