// The number rules: a key code in hexadecimal, a speed in decimal.

#include <charconv>
#include <cmath>
#include <cstdint>

#include "Characters.h"
#include "Settings.h"

using settingsText::isDigit;
using settingsText::isSpace;

namespace {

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

namespace {

// Where the parts of a decimal number are, as written at the start of a
// value: [+-]digits[.digits][e[+-]digits], after blanks.
struct DecimalParts {
    bool negative = false;
    std::size_t signStart = 0, numberStart = 0, end = 0;
    std::string_view integerDigits, fractionDigits, exponent;
    ValueFailure failure = ValueFailure::none;
};

DecimalParts decimalPartsOf(std::string_view text) {
    DecimalParts parts;
    std::size_t at = 0;
    while (at < text.size() && isSpace(text[at])) ++at;
    parts.signStart = at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) parts.negative = text[at++] == '-';
    parts.numberStart = at;
    at = skipDigits(text, at);
    parts.integerDigits = text.substr(parts.numberStart, at - parts.numberStart);
    if (at < text.size() && text[at] == '.') {
        const std::size_t fractionStart = ++at;
        at = skipDigits(text, at);
        parts.fractionDigits = text.substr(fractionStart, at - fractionStart);
    }
    parts.end = at;
    if (parts.integerDigits.empty() && parts.fractionDigits.empty()) {
        parts.failure = ValueFailure::noDigits;
        return parts;
    }
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        const std::size_t exponentStart = at + 1;
        std::size_t digitsStart = exponentStart;
        if (digitsStart < text.size() && (text[digitsStart] == '+' || text[digitsStart] == '-')) ++digitsStart;
        parts.end = skipDigits(text, digitsStart);
        // "2e" fails the whole number, not just the exponent.
        if (parts.end == digitsStart) parts.failure = ValueFailure::exponentWithoutDigits;
        parts.exponent = text.substr(exponentStart, parts.end - exponentStart);
    }
    return parts;
}

// Up to seven digits and no exponent: the digits and the power of ten are
// exact floats, so one division rounds exactly as a full conversion would.
bool isShortDecimal(const DecimalParts& parts) {
    return parts.exponent.empty() && parts.integerDigits.size() + parts.fractionDigits.size() <= 7;
}

float shortDecimalValue(const DecimalParts& parts) {
    constexpr float powersOfTen[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f};
    std::uint32_t digits = 0;
    for (char c : parts.integerDigits) digits = digits * 10 + static_cast<std::uint32_t>(c - '0');
    for (char c : parts.fractionDigits) digits = digits * 10 + static_cast<std::uint32_t>(c - '0');
    return static_cast<float>(digits) / powersOfTen[parts.fractionDigits.size()];
}

// Any other number, by the standard conversion; one a float cannot hold
// fails, as too large or as too near zero.
ValueReading<float> convertedDecimal(std::string_view text, const DecimalParts& parts, std::string_view read) {
    const bool allZero = parts.integerDigits.find_first_not_of('0') == std::string_view::npos &&
                         parts.fractionDigits.find_first_not_of('0') == std::string_view::npos;
    if (allZero) return {parts.negative ? -0.0f : 0.0f, ValueFailure::none, read};
    float value = 0;
    auto [end, error] =
        std::from_chars(text.data() + parts.numberStart, text.data() + parts.end, value, std::chars_format::general);
    if (error == std::errc::result_out_of_range || std::isinf(value) || value == 0.0f) {
        const bool large = magnitudeOrder(parts.integerDigits, parts.fractionDigits, parts.exponent) > 0;
        return failed<float>(large ? ValueFailure::tooLarge : ValueFailure::underflow, read);
    }
    return {parts.negative ? -value : value, ValueFailure::none, read};
}

}  // namespace

ValueReading<float> readSpeed(std::string_view text) {
    const DecimalParts parts = decimalPartsOf(text);
    const std::string_view read = text.substr(parts.signStart, parts.end - parts.signStart);
    if (parts.failure == ValueFailure::noDigits) return failed<float>(parts.failure);
    if (parts.failure != ValueFailure::none) return failed<float>(parts.failure, read);
    if (isShortDecimal(parts)) {
        const float value = shortDecimalValue(parts);
        return {parts.negative ? -value : value, ValueFailure::none, read};
    }
    return convertedDecimal(text, parts, read);
}
