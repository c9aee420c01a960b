/*
 * Reads settings text in a plain, slow way, on whole strings and with regular expressions, to
 * check the plug-in's own reader. referenceRead decodes the file, splits it into lines and applies
 * them in order, so a later valid value replaces an earlier one. disagreementWithReference runs
 * the plug-in's reader in three ways from the same start and reports where each differs.
 * referencePass models a series of passes over a changing file, with ReferencePasses carrying the
 * state from one pass to the next.
 */
#include "ReferenceSettings.h"

#include <bit>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <regex>
#include <vector>

namespace {

// Only a line that ends in LF loses a CR, and just one: "a\r\nb\r" gives "a" and "b\r". Text that
// ends in LF adds no empty last line.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t position = 0;
    while (position < text.size()) {
        std::size_t end = text.find('\n', position);
        if (end == std::string::npos) {
            lines.push_back(text.substr(position));  // last line without LF, kept as it is
            break;
        }
        std::string line = text.substr(position, end - position);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        position = end + 1;
    }
    return lines;
}

bool contains(const std::string& line, const char* name) { return line.find(name) != std::string::npos; }

// The cast matters because isspace is undefined for a negative char, which bytes beyond ASCII can
// be.
bool blank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

std::string firstToken(const std::string& value) {
    std::size_t start = 0;
    while (start < value.size() && blank(value[start])) ++start;
    std::size_t end = start;
    while (end < value.size() && !blank(value[end])) ++end;
    return value.substr(start, end - start);
}

// Takes an optional sign, an optional 0x and the digits up to the first other character, so "1Fz"
// gives 31. Without a digit, or outside the signed 32-bit range, there is no value: "80000000" is
// refused, while "-80000000" is the lowest one accepted.
std::optional<std::int32_t> hexadecimal(const std::string& text) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    if (text.compare(i, 2, "0x") == 0 || text.compare(i, 2, "0X") == 0) i += 2;
    long long value = 0;
    bool anyDigit = false;
    for (; i < text.size() && std::isxdigit(static_cast<unsigned char>(text[i])); ++i) {
        anyDigit = true;
        int digit = std::isdigit(static_cast<unsigned char>(text[i])) ? text[i] - '0'
                                                                       : std::tolower(text[i]) - 'a' + 10;
        // Growth stops once the value reaches 2^40, so a long run of digits can't overflow; by
        // then it is out of range anyway.
        if (value < (1LL << 40)) value = value * 16 + digit;
    }
    if (!anyDigit) return std::nullopt;
    if (negative) value = -value;
    if (value < -2147483648LL || value > 2147483647LL) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

// Matches mantissa and exponent apart so that an unfinished exponent refuses the number: "1.5e"
// gives nothing, where strtof alone would give 1.5. Other trailing text is ignored, so "1.5x"
// gives 1.5.
std::optional<float> decimal(const std::string& text) {
    static const std::regex mantissa(R"(^[ \t\n\v\f\r]*([+-]?([0-9]+\.?[0-9]*|\.[0-9]+)))");
    static const std::regex exponent(R"(^[eE][+-]?[0-9]+)");
    std::smatch found;
    if (!std::regex_search(text, found, mantissa)) return std::nullopt;
    std::string number = found[1].str();
    // found[0] includes the leading white space that found[1] leaves out, so its length is the one
    // that leads to the exponent.
    const std::string rest = text.substr(static_cast<std::size_t>(found[0].length()));
    if (!rest.empty() && (rest[0] == 'e' || rest[0] == 'E')) {
        std::smatch exponentFound;
        if (!std::regex_search(rest, exponentFound, exponent)) return std::nullopt;
        number += exponentFound[0].str();
    }
    const float value = std::strtof(number.c_str(), nullptr);
    // strtof may give 0 for "1e-60" as well as for "0.0"; a nonzero digit in the mantissa marks
    // the first as underflow, which is refused like an overflow to infinity.
    const bool nonzeroDigit = found[2].str().find_first_of("123456789") != std::string::npos;
    if (std::isinf(value) || (value == 0 && nonzeroDigit)) return std::nullopt;
    return value;
}

}  // namespace

namespace {

// A file that starts FF FE or FE FF: UTF-16, one byte a code unit, those
// beyond ASCII as '?'; an odd last byte is no code unit.
std::string asReadText(const std::string& file) {
    const bool little = file.rfind("\xFF\xFE", 0) == 0;
    if (!little && file.rfind("\xFE\xFF", 0) != 0) return file;
    std::string text;
    for (std::size_t at = 2; at + 1 < file.size(); at += 2) {
        const unsigned unit = little ? static_cast<unsigned char>(file[at]) | static_cast<unsigned char>(file[at + 1]) << 8
                                     : static_cast<unsigned char>(file[at]) << 8 | static_cast<unsigned char>(file[at + 1]);
        // A character stored as a surrogate pair is two units and becomes two question marks.
        text += unit < 0x80 ? static_cast<char>(unit) : '?';
    }
    return text;
}

}  // namespace

void referenceRead(const std::string& file, Settings& settings) {
    for (const std::string& line : splitLines(asReadText(file))) {
        const std::size_t colon = line.find(':');
        // The value starts after the first colon, or is the whole line when there is none. Names
        // are looked for in the whole line, so one after the colon counts too.
        const std::string value = colon == std::string::npos ? line : line.substr(colon + 1);

        // Of each kind, the first setting in the list that the line names is set.
        for (const ReferenceKeySetting& key : referenceKeySettings) {
            if (!contains(line, key.name)) continue;
            std::string& keyText = settings.*key.text;
            const std::string token = firstToken(value);
            // With an empty value the earlier text stays, and the code is read from that again. A
            // token that is not a valid number replaces the text but leaves the code alone.
            if (!token.empty()) keyText = token;
            if (auto code = hexadecimal(keyText)) settings.*key.code = *code;
            break;
        }
        for (const ReferenceSpeedSetting& speed : referenceSpeedSettings) {
            if (!contains(line, speed.name)) continue;
            if (auto number = decimal(value)) settings.*speed.value = *number;
            break;
        }
    }
}

namespace {

// Compares representations, so 0.0 and -0.0 differ and a NaN equals itself, unlike with ==.
bool sameBits(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }

std::string differences(const char* how, const Settings& actual, const Settings& expected) {
    const std::string apart = valuesApart(actual, expected, true);
    return apart.empty() ? "" : std::string(how) + " disagrees with the reference (reader, then reference):" + apart + "\n";
}

}  // namespace

std::string valuesApart(const Settings& actual, const Settings& expected, bool withTexts) {
    std::string apart;
    char text[160];
    for (const ReferenceKeySetting& key : referenceKeySettings) {
        if (actual.*key.code != expected.*key.code) {
            std::snprintf(text, sizeof text, " %s %d and %d", key.name, actual.*key.code, expected.*key.code);
            apart += text;
        }
        if (withTexts && actual.*key.text != expected.*key.text) {
            apart += std::string(" ") + key.name + " text \"" + actual.*key.text + "\" and \"" + expected.*key.text + "\"";
        }
    }
    for (const ReferenceSpeedSetting& speed : referenceSpeedSettings) {
        if (!sameBits(actual.*speed.value, expected.*speed.value)) {
            // Nine significant digits are enough to tell two different floats apart in the report.
            std::snprintf(text, sizeof text, " %s %.9g and %.9g", speed.name, actual.*speed.value, expected.*speed.value);
            apart += text;
        }
    }
    return apart;
}

// Returns an empty string when all three reads agree with the reference. chunkSize must be above
// zero, or the feeding loop never advances.
std::string disagreementWithReference(const std::string& file, std::size_t chunkSize) {
    Settings start{};
    // Each field starts from a value of its own, codes from -7 down and speeds 0.25, 0.5 and so
    // on, so that a value left unset or put into the wrong field shows up.
    std::int32_t code = -7;
    for (const ReferenceKeySetting& key : referenceKeySettings) start.*key.code = code--;
    float speed = 0;
    for (const ReferenceSpeedSetting& setting : referenceSpeedSettings) start.*setting.value = speed += 0.25f;
    Settings expected = start;
    referenceRead(file, expected);

    Settings whole = start;
    readSettingsText(file, whole);

    Settings reported = start;
    const SettingsLineReport ignore = [](std::string_view, const SettingsLineReading&) {};
    readSettingsText(file, reported, &ignore);

    // As the file reader feeds its chunks: of the text after any decoding.
    std::string asRead = file;
    if (const TextEncoding encoding = encodingOf(file); encoding != TextEncoding::bytes) {
        // The narrowed text goes into asRead, which already has the file's length, while the
        // source is the separate string file; the resize then cuts off the rest.
        asRead.resize(narrowUtf16(std::string_view(file).substr(byteOrderMarkSize), encoding, asRead.data()));
    }
    Settings chunked = start;
    SettingsTextRead read;
    for (std::size_t at = 0; at < asRead.size(); at += chunkSize) {
        feedSettingsText(std::string_view(asRead).substr(at, chunkSize), read, chunked);
    }
    finishSettingsText(read, chunked);

    return differences("the per-frame read", whole, expected) + differences("the reporting read", reported, expected) +
           differences("the chunked read", chunked, expected);
}

namespace {

// Another value of every numeric field: a field that a read leaves the same
// from both starts is one that a line of the file set.
Settings otherValues(const Settings& settings) {
    Settings other = settings;
    for (const ReferenceKeySetting& key : referenceKeySettings) other.*key.code ^= 1;
    for (const ReferenceSpeedSetting& speed : referenceSpeedSettings) {
        // Flipping the lowest bit changes the representation of every float, whereas adding a
        // small amount could leave a large one as it was.
        other.*speed.value = std::bit_cast<float>(std::bit_cast<std::uint32_t>(other.*speed.value) ^ 1u);
    }
    return other;
}

}  // namespace

// Skips the read while a trusted stamp stays the same, and otherwise reads the whole file. When
// the new version begins with the last one read, it also undoes what the shorter versions had set
// and this one no longer does. For example, a speed line "1.5" that grows to "1.5e" is no longer a
// number, so the speed returns to its value from before the run.
void referencePass(ReferencePasses& passes, const FileAtPass& file, Settings& settings) {
    constexpr int readAtLeastEvery = 30;
    constexpr std::uint64_t largeFile = 1 << 20;
    // Cleared even in a pass that skips the read, so an empty key value can only fall back on a
    // text from the same read.
    for (const ReferenceKeySetting& key : referenceKeySettings) (settings.*key.text).clear();
    if (!file.exists) {
        // The next pass that finds the file must read it, whatever its stamp. lastVersion and
        // beforeRun stay, so a run of growing versions can continue across the gap.
        passes.trusted = false;
        return;
    }
    if (file.stampKnown && passes.trusted && file.stamp == passes.lastRead) {
        ++passes.passesSinceRead;
        // After a read, 29 passes with the same stamp return here and the 30th reads again. A file
        // above 1 MiB is not read again while its stamp holds.
        if (file.stamp.size > largeFile || passes.passesSinceRead < readAtLeastEvery) return;
    }
    passes.passesSinceRead = 0;
    passes.lastRead = file.stamp;
    // A read made without a known stamp can't vouch for the next pass, which therefore reads
    // again.
    passes.trusted = file.stampKnown;

    const Settings before = settings;
    const std::string version(file.bytes);
    referenceRead(version, settings);
    Settings fromOther = otherValues(before);
    referenceRead(version, fromOther);

    if (passes.versionRead && version.starts_with(passes.lastVersion)) {
        const Settings& run = passes.beforeRun;
        for (const ReferenceKeySetting& key : referenceKeySettings) {
            // Differing results from the two starts mean that no line set this field, so it takes
            // its value from before the run.
            if (settings.*key.code != fromOther.*key.code) settings.*key.code = run.*key.code;
        }
        for (const ReferenceSpeedSetting& speed : referenceSpeedSettings) {
            if (!sameBits(settings.*speed.value, fromOther.*speed.value)) settings.*speed.value = run.*speed.value;
        }
    } else {
        // A version that does not extend the last one starts a new run, and these are the values
        // to go back to during it.
        passes.beforeRun = before;
    }
    passes.versionRead = true;
    passes.lastVersion = version;
}
