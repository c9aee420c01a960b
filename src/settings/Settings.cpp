#include "Settings.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <utility>

// Setting names are found sixteen bytes at a time where the processor has
// SSE2, which every x86-64 one does; the scalar scan serves other native
// builds, and the test command builds it on purpose (KELVANSPUR_SCALAR_SCAN).
#if (defined(__SSE2__) || defined(_M_X64)) && !defined(KELVANSPUR_SCALAR_SCAN)
#define KELVANSPUR_SSE2_SCAN 1
#include <emmintrin.h>
#endif

namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

int hexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::size_t skipDigits(std::string_view text, std::size_t at) {
    while (at < text.size() && isDigit(text[at])) ++at;
    return at;
}

template <class T>
ValueReading<T> failed(ValueFailure failure, std::string_view read = {}) {
    return {T{}, failure, read};
}

// Decimal order of magnitude of an out-of-range number, enough to tell a
// number too large for a float from one too small: positive means large.
long long magnitudeOrder(std::string_view integerDigits, std::string_view fractionDigits,
                         std::string_view exponent) {
    long long order = 0;
    std::size_t lead = integerDigits.find_first_not_of('0');
    if (lead != std::string_view::npos) {
        order = static_cast<long long>(integerDigits.size() - lead);
    } else {
        order = -static_cast<long long>(fractionDigits.find_first_not_of('0'));
    }
    bool negativeExponent = !exponent.empty() && exponent[0] == '-';
    long long exponentValue = 0;
    for (char c : exponent) {
        if (isDigit(c) && exponentValue < 1'000'000) exponentValue = exponentValue * 10 + (c - '0');
    }
    return order + (negativeExponent ? -exponentValue : exponentValue);
}

// A setting name is found by a pair of bytes in it: the first place where a
// lower-case letter is followed by an upper-case one or '_', the break
// between the words of a name, which prose and numbers rarely have. The scan
// below looks for those pairs, then for the names around them.
constexpr bool isNamePair(char first, char second) {
    return first >= 'a' && first <= 'z' && ((second >= 'A' && second <= 'Z') || second == '_');
}

constexpr std::size_t scannedPairEnd(std::string_view name) {
    for (std::size_t at = 1; at < name.size(); ++at) {
        if (isNamePair(name[at - 1], name[at])) return at;
    }
    return std::string_view::npos;
}

// Where in each setting's name its pair ends, worked out once.
constexpr std::array<std::size_t, settingCount> pairEnds = [] {
    std::array<std::size_t, settingCount> ends{};
    for (std::size_t i = 0; i < settingCount; ++i) ends[i] = scannedPairEnd(settingsTable[i].name);
    return ends;
}();
static_assert(std::find(pairEnds.begin(), pairEnds.end(), std::string_view::npos) == pairEnds.end(),
              "every setting's name needs a lower-case letter followed by an upper-case one or '_'");

struct BytePair {
    char first = 0, second = 0;
    constexpr bool operator==(const BytePair&) const = default;
};

// The pairs the scan looks for, each once.
struct ScannedPairs {
    std::array<BytePair, settingCount> pairs{};
    std::size_t count = 0;
};
constexpr ScannedPairs scannedPairs = [] {
    ScannedPairs distinct;
    for (std::size_t i = 0; i < settingCount; ++i) {
        const std::string_view name = settingsTable[i].name;
        const BytePair pair{name[pairEnds[i] - 1], name[pairEnds[i]]};
        const auto end = distinct.pairs.begin() + static_cast<std::ptrdiff_t>(distinct.count);
        if (std::find(distinct.pairs.begin(), end, pair) == end) distinct.pairs[distinct.count++] = pair;
    }
    return distinct;
}();

// Whether setting I's name stands in `text` with its pair ending at `at`.
// Name and place are constants here, so the comparison compiles to a few
// instructions and most names are ruled out by their pair's second byte.
template <std::size_t I>
bool settingNameAt(std::string_view text, std::size_t at) {
    constexpr std::string_view name = settingsTable[I].name;
    constexpr std::size_t pairEnd = pairEnds[I];
    return text[at] == name[pairEnd] && at >= pairEnd && text.size() - (at - pairEnd) >= name.size() &&
           std::memcmp(text.data() + at - pairEnd, name.data(), name.size()) == 0;
}

template <std::size_t... I>
SettingNames settingNamesAt(std::string_view text, std::size_t at, std::index_sequence<I...>) {
    return ((settingNameAt<I>(text, at) ? settingBit(I) : 0u) | ...);
}

// The settings whose names the second byte of a pair, at `at`, belongs to.
SettingNames settingNamesAt(std::string_view text, std::size_t at) {
    return settingNamesAt(text, at, std::make_index_sequence<settingCount>());
}

#ifdef KELVANSPUR_SSE2_SCAN
template <std::size_t... P>
unsigned pairMask(__m128i first, __m128i second, std::index_sequence<P...>) {
    __m128i hits = _mm_setzero_si128();
    ((hits = _mm_or_si128(hits, _mm_and_si128(_mm_cmpeq_epi8(first, _mm_set1_epi8(scannedPairs.pairs[P].first)),
                                              _mm_cmpeq_epi8(second, _mm_set1_epi8(scannedPairs.pairs[P].second))))),
     ...);
    return static_cast<unsigned>(_mm_movemask_epi8(hits));
}

// Bit i set where bytes i and i + 1 of `pairs` (17 bytes) form a setting name's pair.
unsigned pairMask(const char* pairs) {
    const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pairs));
    const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pairs + 1));
    return pairMask(first, second, std::make_index_sequence<scannedPairs.count>());
}
#else
bool isScannedPair(char first, char second) {
    for (std::size_t p = 0; p < scannedPairs.count; ++p) {
        if (scannedPairs.pairs[p].first == first && scannedPairs.pairs[p].second == second) return true;
    }
    return false;
}
#endif

// The position, from `from` on, of the next byte that ends a setting name's pair
// and belongs to a setting name. Sixteen pairs at a time where the processor
// allows, so that lines without a setting name cost little more than their copy.
std::size_t nextSettingName(std::string_view text, std::size_t from) {
    std::size_t at = from > 0 ? from : 1;  // the second byte of a pair
#ifdef KELVANSPUR_SSE2_SCAN
    auto firstSettingName = [&](unsigned mask) -> std::size_t {
        for (; mask != 0; mask &= mask - 1) {
            const std::size_t candidate = at + static_cast<std::size_t>(std::countr_zero(mask));
            if (settingNamesAt(text, candidate) != 0) return candidate;
        }
        return std::string_view::npos;
    };
    for (; at + 16 <= text.size(); at += 16) {
        if (const std::size_t found = firstSettingName(pairMask(text.data() + at - 1)); found != std::string_view::npos) {
            return found;
        }
    }
    if (at < text.size()) {
        // The last few pairs, from a zero-padded copy.
        char tail[17] = {};
        std::memcpy(tail, text.data() + at - 1, text.size() - at + 1);
        return firstSettingName(pairMask(tail) & ((1u << (text.size() - at)) - 1));
    }
    return std::string_view::npos;
#else
    for (; at < text.size(); ++at) {
        if (isScannedPair(text[at - 1], text[at]) && settingNamesAt(text, at) != 0) return at;
    }
    return std::string_view::npos;
#endif
}

}  // namespace

Settings shippedSettings() {
    // Hold E with the railgun while aiming; fire (left mouse button) throws,
    // which is free to use because firing is suppressed during a hold.
    return Settings{.hoverKeyText = "", .throwKeyText = "", .hoverKey = 0x45, .throwKey = 0x01,
                    .speedX = 10.0f, .speedY = 10.0f, .speedZ = 5.0f};
}

ValueReading<std::int32_t> readKeyCode(std::string_view text) {
    std::size_t at = 0;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
    if (at + 1 < text.size() && text[at] == '0' && (text[at + 1] == 'x' || text[at + 1] == 'X')) {
        at += 2;
    }
    constexpr std::uint64_t limit = 0x80000000u;  // magnitude of the most negative code
    std::uint64_t magnitude = 0;
    std::size_t digits = 0;
    for (; at < text.size() && hexDigitValue(text[at]) >= 0; ++at, ++digits) {
        if (magnitude <= limit) magnitude = magnitude * 16 + hexDigitValue(text[at]);
    }
    if (digits == 0) return failed<std::int32_t>(ValueFailure::noDigits);
    const std::string_view read = text.substr(0, at);
    if (magnitude > (negative ? limit : limit - 1)) {
        return failed<std::int32_t>(ValueFailure::outOfRange, read);
    }
    auto value = static_cast<std::int64_t>(magnitude);
    return {static_cast<std::int32_t>(negative ? -value : value), ValueFailure::none, read};
}

ValueReading<float> readSpeed(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size() && isSpace(text[at])) ++at;
    const std::size_t signStart = at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';

    const std::size_t numberStart = at;
    at = skipDigits(text, at);
    std::string_view integerDigits = text.substr(numberStart, at - numberStart);
    std::string_view fractionDigits;
    if (at < text.size() && text[at] == '.') {
        std::size_t fractionStart = ++at;
        at = skipDigits(text, at);
        fractionDigits = text.substr(fractionStart, at - fractionStart);
    }
    if (integerDigits.empty() && fractionDigits.empty()) {
        return failed<float>(ValueFailure::noDigits);
    }
    std::string_view exponent;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        std::size_t exponentStart = at + 1;
        std::size_t digitsStart = exponentStart;
        if (digitsStart < text.size() && (text[digitsStart] == '+' || text[digitsStart] == '-')) {
            ++digitsStart;
        }
        at = skipDigits(text, digitsStart);
        if (at == digitsStart) {
            return failed<float>(ValueFailure::exponentWithoutDigits,
                                 text.substr(signStart, at - signStart));
        }
        exponent = text.substr(exponentStart, at - exponentStart);
    }
    const std::string_view read = text.substr(signStart, at - signStart);

    // Up to seven digits and no exponent: the digits and the power of ten are
    // exact floats, so one division rounds exactly as a full conversion would.
    if (exponent.empty() && integerDigits.size() + fractionDigits.size() <= 7) {
        constexpr float powersOfTen[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f};
        std::uint32_t digits = 0;
        for (char c : integerDigits) digits = digits * 10 + static_cast<std::uint32_t>(c - '0');
        for (char c : fractionDigits) digits = digits * 10 + static_cast<std::uint32_t>(c - '0');
        const float value = static_cast<float>(digits) / powersOfTen[fractionDigits.size()];
        return {negative ? -value : value, ValueFailure::none, read};
    }

    bool allZero = integerDigits.find_first_not_of('0') == std::string_view::npos &&
                   fractionDigits.find_first_not_of('0') == std::string_view::npos;
    if (allZero) return {negative ? -0.0f : 0.0f, ValueFailure::none, read};

    float value = 0;
    auto [end, error] = std::from_chars(text.data() + numberStart, text.data() + at, value,
                                        std::chars_format::general);
    if (error == std::errc::result_out_of_range || std::isinf(value) || value == 0.0f) {
        bool large = magnitudeOrder(integerDigits, fractionDigits, exponent) > 0;
        return failed<float>(large ? ValueFailure::tooLarge : ValueFailure::underflow, read);
    }
    return {negative ? -value : value, ValueFailure::none, read};
}

SettingNames settingNamesIn(std::string_view line) {
    SettingNames found = 0;
    for (std::size_t at = nextSettingName(line, 0); at != std::string_view::npos; at = nextSettingName(line, at + 1)) {
        found |= settingNamesAt(line, at);
    }
    return found;
}

std::string_view valueTextOf(std::string_view line) {
    std::size_t colon = line.find(':');
    return colon == std::string_view::npos ? line : line.substr(colon + 1);
}

std::string_view firstToken(std::string_view valueText) {
    std::size_t start = 0;
    while (start < valueText.size() && isSpace(valueText[start])) ++start;
    std::size_t end = start;
    while (end < valueText.size() && !isSpace(valueText[end])) ++end;
    return valueText.substr(start, end - start);
}

namespace {

// The settings of each kind, as bits.
constexpr SettingNames settingsOfKind(SettingKind kind) {
    SettingNames settings = 0;
    for (std::size_t i = 0; i < settingCount; ++i) {
        if (settingsTable[i].kind == kind) settings |= settingBit(i);
    }
    return settings;
}
constexpr SettingNames keyCodeSettings = settingsOfKind(SettingKind::keyCode);
constexpr SettingNames speedSettings = settingsOfKind(SettingKind::speed);

// The first setting among `names`, in the table's order; nullptr for none.
const SettingDescription* firstOf(SettingNames names) {
    return names == 0 ? nullptr : &settingsTable[std::countr_zero(names)];
}

// The rules of one line, given the settings it names.
SettingsLineReading applyNamedLine(std::string_view line, SettingNames names, Settings& settings) {
    SettingsLineReading reading;
    reading.names = names;
    if (names == 0) return reading;
    reading.valueText = valueTextOf(line);

    if (const SettingDescription* setting = firstOf(names & keyCodeSettings)) {
        reading.keyCodeSetting = setting;
        std::string& keyText = settings.*setting->text;
        reading.token = firstToken(reading.valueText);
        if (!reading.token.empty()) keyText.assign(reading.token);
        reading.keyCode = readKeyCode(keyText);
        if (reading.keyCode.ok()) settings.*setting->keyCode = reading.keyCode.value;
    }
    if (const SettingDescription* setting = firstOf(names & speedSettings)) {
        reading.speedSetting = setting;
        reading.speed = readSpeed(reading.valueText);
        if (reading.speed.ok()) settings.*setting->speed = reading.speed.value;
    }
    return reading;
}

}  // namespace

SettingsLineReading applySettingsLine(std::string_view line, Settings& settings) {
    return applyNamedLine(line, settingNamesIn(line), settings);
}

namespace {

SettingNames settingsSetBy(const SettingsLineReading& reading) {
    SettingNames set = 0;
    if (reading.keyCodeSetting != nullptr && reading.keyCode.ok()) set |= settingBit(settingIndex(*reading.keyCodeSetting));
    if (reading.speedSetting != nullptr && reading.speed.ok()) set |= settingBit(settingIndex(*reading.speedSetting));
    return set;
}

void applyLine(std::string_view line, SettingsTextRead& read, Settings& settings, const SettingsLineReport* report) {
    const SettingsLineReading reading = applySettingsLine(line, settings);
    read.set |= settingsSetBy(reading);
    if (report != nullptr) (*report)(line, reading);
}

// A line that ended in LF, without the CR of a CR LF pair: the platform's
// text mode reads CR LF as a single LF.
std::string_view withoutLineEnd(std::string_view line) {
    if (line.ends_with('\r')) line.remove_suffix(1);
    return line;
}

void applyCompleteLine(std::string_view line, SettingsTextRead& read, Settings& settings,
                       const SettingsLineReport* report) {
    applyLine(withoutLineEnd(line), read, settings, report);
}

// Applies only the lines that name a setting: a line that names none
// changes nothing. One scan over `lines`, which ends with an LF, finds every
// setting name.
void applySettingLines(std::string_view lines, SettingsTextRead& read, Settings& settings) {
    std::size_t at = nextSettingName(lines, 0);
    while (at != std::string_view::npos) {
        const std::size_t previousEnd = lines.rfind('\n', at);
        const std::size_t start = previousEnd == std::string_view::npos ? 0 : previousEnd + 1;
        const std::size_t end = lines.find('\n', at);
        SettingNames names = 0;
        for (; at < end; at = nextSettingName(lines, at + 1)) names |= settingNamesAt(lines, at);
        read.set |= settingsSetBy(applyNamedLine(withoutLineEnd(lines.substr(start, end - start)), names, settings));
    }
}

// `lines` ends with an LF.
void applyEveryLine(std::string_view lines, SettingsTextRead& read, Settings& settings,
                    const SettingsLineReport* report) {
    while (!lines.empty()) {
        const std::size_t end = lines.find('\n');
        applyCompleteLine(lines.substr(0, end), read, settings, report);
        lines.remove_prefix(end + 1);
    }
}

}  // namespace

void feedSettingsText(std::string_view chunk, SettingsTextRead& read, Settings& settings,
                      const SettingsLineReport* report) {
    std::string& pendingLine = read.pendingLine;
    if (!pendingLine.empty()) {
        const std::size_t end = chunk.find('\n');
        if (end == std::string_view::npos) {
            pendingLine.append(chunk);
            return;
        }
        pendingLine.append(chunk.substr(0, end));
        applyCompleteLine(pendingLine, read, settings, report);
        pendingLine.clear();
        chunk.remove_prefix(end + 1);
    }
    // Whole lines up to the chunk's last LF; the rest waits for the next chunk.
    const std::size_t lastEnd = chunk.rfind('\n');
    if (lastEnd == std::string_view::npos) {
        pendingLine.append(chunk);
        return;
    }
    const std::string_view lines = chunk.substr(0, lastEnd + 1);
    pendingLine.append(chunk.substr(lastEnd + 1));
    // A report wants every line, numbered; the frame loop only the ones that can change something.
    if (report != nullptr) {
        applyEveryLine(lines, read, settings, report);
    } else {
        applySettingLines(lines, read, settings);
    }
}

void finishSettingsText(SettingsTextRead& read, Settings& settings, const SettingsLineReport* report) {
    // A last line without LF is still a line (its CR belongs to no CR LF
    // pair); nothing after a final LF is not.
    if (read.pendingLine.empty()) return;
    applyLine(read.pendingLine, read, settings, report);
    read.pendingLine.clear();
}

void readSettingsText(std::string_view text, Settings& settings, const SettingsLineReport* report) {
    SettingsTextRead read;
    const TextEncoding encoding = encodingOf(text);
    if (encoding == TextEncoding::bytes) {
        feedSettingsText(text, read, settings, report);
    } else {
        text.remove_prefix(byteOrderMarkSize);
        std::string narrow(text.size() / 2, '\0');
        feedSettingsText(std::string_view(narrow.data(), narrowUtf16(text, encoding, narrow.data())), read, settings,
                         report);
    }
    finishSettingsText(read, settings, report);
}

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
