#include "Settings.h"

#include <charconv>
#include <cmath>
#include <cstring>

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

}  // namespace

Settings shippedSettings() {
    // Hold E with the railgun while aiming; fire (left mouse button) throws,
    // which is free to use because firing is suppressed during a hold.
    return Settings{"", "", 0x45, 0x01, 10.0f, 10.0f, 5.0f};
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

unsigned keyNamesIn(std::string_view line) {
    unsigned found = 0;
    for (std::size_t at = line.find('b'); at != std::string_view::npos; at = line.find('b', at + 1)) {
        std::string_view rest = line.substr(at);
        if (rest.starts_with("bHover")) found |= hoverKeyName;
        if (rest.starts_with("bThrow")) found |= throwKeyName;
    }
    for (std::size_t at = line.find('S'); at != std::string_view::npos; at = line.find('S', at + 1)) {
        std::string_view rest = line.substr(at);
        if (rest.size() < 7 || !rest.starts_with("Speed_")) continue;
        switch (rest[6]) {
            case 'x': found |= speedXName; break;
            case 'y': found |= speedYName; break;
            case 'z': found |= speedZName; break;
            default: break;
        }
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

SettingsLineReading applySettingsLine(std::string_view line, Settings& settings) {
    SettingsLineReading reading;
    reading.keyNames = keyNamesIn(line);
    if (reading.keyNames == 0) return reading;
    reading.valueText = valueTextOf(line);

    if (reading.keyNames & (hoverKeyName | throwKeyName)) {
        const bool hover = reading.keyNames & hoverKeyName;
        reading.keyCodeKey = hover ? hoverKeyName : throwKeyName;
        std::string& keyText = hover ? settings.hoverKeyText : settings.throwKeyText;
        std::int32_t& keyCode = hover ? settings.hoverKey : settings.throwKey;
        reading.token = firstToken(reading.valueText);
        if (!reading.token.empty()) keyText.assign(reading.token);
        reading.keyCode = readKeyCode(keyText);
        if (reading.keyCode.ok()) keyCode = reading.keyCode.value;
    }

    for (auto [name, field] : {std::pair{speedXName, &settings.speedX},
                               std::pair{speedYName, &settings.speedY},
                               std::pair{speedZName, &settings.speedZ}}) {
        if (!(reading.keyNames & name)) continue;
        reading.speedKey = name;
        reading.speed = readSpeed(reading.valueText);
        if (reading.speed.ok()) *field = reading.speed.value;
        break;
    }
    return reading;
}

namespace {

void applyLine(std::string_view line, Settings& settings, const SettingsLineReport* report) {
    const SettingsLineReading reading = applySettingsLine(line, settings);
    if (report != nullptr) (*report)(line, reading);
}

// CR LF counts as a single LF, as the platform's text mode reads it.
void applyCompleteLine(std::string_view line, Settings& settings, const SettingsLineReport* report) {
    if (line.ends_with('\r')) line.remove_suffix(1);
    applyLine(line, settings, report);
}

}  // namespace

void feedSettingsText(std::string_view chunk, std::string& pendingLine, Settings& settings,
                      const SettingsLineReport* report) {
    while (!chunk.empty()) {
        const void* found = std::memchr(chunk.data(), '\n', chunk.size());
        if (found == nullptr) {
            pendingLine.append(chunk);
            return;
        }
        std::size_t length = static_cast<const char*>(found) - chunk.data();
        if (pendingLine.empty()) {
            applyCompleteLine(chunk.substr(0, length), settings, report);
        } else {
            pendingLine.append(chunk.substr(0, length));
            applyCompleteLine(pendingLine, settings, report);
            pendingLine.clear();
        }
        chunk.remove_prefix(length + 1);
    }
}

void finishSettingsText(std::string& pendingLine, Settings& settings,
                        const SettingsLineReport* report) {
    // A last line without LF is still a line (its CR belongs to no CR LF
    // pair); nothing after a final LF is not.
    if (pendingLine.empty()) return;
    applyLine(pendingLine, settings, report);
    pendingLine.clear();
}

void readSettingsText(std::string_view text, Settings& settings, const SettingsLineReport* report) {
    std::string pendingLine;
    feedSettingsText(text, pendingLine, settings, report);
    finishSettingsText(pendingLine, settings, report);
}
