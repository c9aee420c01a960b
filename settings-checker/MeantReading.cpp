// A value as a person reads it.

#include "MeantReading.h"

#include <algorithm>

#include "CheckText.h"
#include "VirtualKeyNames.h"

namespace {

// Characters that editors, web pages and word processors put where the
// plug-in reads only plain ASCII: what each is, and what it stands for.
struct Lookalike {
    std::string_view bytes;
    const char* what;
    std::string_view meant;
};
constexpr std::string_view noBreakSpace = "\xC2\xA0";
constexpr Lookalike lookalikes[] = {
    {noBreakSpace, "a no-break space (as pasted from a web page)", " "},
    {"\xE2\x80\x93", "an en dash, not a minus", "-"},
    {"\xE2\x80\x94", "an em dash, not a minus", "-"},
    {"\xE2\x88\x92", "a typographic minus, not the plain one", "-"},
    {"\xE2\x80\x9C", "a typographic quote", ""},
    {"\xE2\x80\x9D", "a typographic quote", ""},
    {"\xE2\x80\x98", "a typographic quote", ""},
    {"\xE2\x80\x99", "a typographic quote", ""},
    {"\xEF\xBD\x98", "a full-width x", "x"},
    // The same, saved as "ANSI" (Windows-1252): one byte each.
    {"\xA0", "a no-break space (as pasted from a web page)", " "},
    {"\x96", "an en dash, not a minus", "-"},
    {"\x97", "an em dash, not a minus", "-"},
    {"\x93", "a typographic quote", ""},
    {"\x94", "a typographic quote", ""},
    {"\x91", "a typographic quote", ""},
    {"\x92", "a typographic quote", ""},
    {"\"", "quotes, which are no part of a value", ""},
    {"'", "quotes, which are no part of a value", ""},
};

// The value with every lookalike as what it stands for; `first` tells the
// first one found, if any.
std::string withPlainCharacters(std::string_view value, const char*& first) {
    std::string plain;
    first = nullptr;
    for (std::size_t at = 0; at < value.size();) {
        // Full-width digits: U+FF10 to U+FF19.
        if (value.substr(at, 2) == "\xEF\xBC" && at + 2 < value.size() &&
            static_cast<unsigned char>(value[at + 2]) >= 0x90 && static_cast<unsigned char>(value[at + 2]) <= 0x99) {
            if (!first) first = "full-width digits";
            plain += static_cast<char>('0' + (static_cast<unsigned char>(value[at + 2]) - 0x90));
            at += 3;
            continue;
        }
        const auto found = std::find_if(std::begin(lookalikes), std::end(lookalikes),
                                        [&](const Lookalike& l) { return value.substr(at).starts_with(l.bytes); });
        // Another character of UTF-8 stays whole: "à" ends in the byte an
        // "ANSI" no-break space is.
        const std::size_t sequence = utf8SequenceAt(value.substr(at));
        if (found == std::end(lookalikes) || (sequence > 1 && found->bytes.size() < sequence)) {
            const std::size_t length = std::max<std::size_t>(sequence, 1);
            plain.append(value.substr(at, length));
            at += length;
            continue;
        }
        if (!first) first = found->what;
        plain += found->meant;
        at += found->bytes.size();
    }
    return plain;
}

// A key's name may be the whole value ("Right mouse button"), what comes
// before a note ("Left mouse button ; mine", "'< > (102nd key)' ; mine"),
// its first words ("right click throws") or the first token ("E;E key").
std::pair<std::string, std::optional<std::int32_t>> keyNamedIn(std::string_view value, std::string_view firstToken) {
    const std::string whole = trimmed(value);
    std::vector<std::string> candidates = {whole};
    for (std::size_t mark = whole.find_last_of(";#("); mark != std::string::npos && mark > 0;
         mark = whole.find_last_of(";#(", mark - 1)) {
        candidates.push_back(trimmed(whole.substr(0, mark)));
    }
    const std::string beforeNote = trimmed(whole.substr(0, whole.find_first_of(";#(")));
    for (std::size_t end = beforeNote.size(); end != std::string::npos && end > 0;
         end = beforeNote.find_last_of(" \t", end - 1)) {
        candidates.push_back(trimmed(beforeNote.substr(0, end)));
    }
    candidates.emplace_back(firstToken);
    for (const std::string& written : candidates) {
        if (const std::optional<std::int32_t> code = virtualKeyCodeNamed(written)) return {written, code};
    }
    return {whole, std::nullopt};
}

bool isPlainAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80 && c != '"' && c != '\''; });
}

bool isKey(const ValueReading<std::int32_t>& code) { return code.ok() && !isNoKey(code.value); }

bool isDigitCharacter(char c) { return c >= '0' && c <= '9'; }

// A value the plug-in does not read as written, read with plain
// characters for the ones pasted in. A key in quotes ("'1'") is a key's
// name, not a pasted character, unless a no-break space stands before it.
std::optional<MeantValue> withoutLookalikes(const SettingDescription& setting, std::string_view valueText) {
    const char* pasted = nullptr;
    const std::string plain = withPlainCharacters(valueText, pasted);
    if (!pasted) return std::nullopt;
    if (setting.kind == SettingKind::keyCode) {
        std::string blanks;
        for (std::size_t at = 0; at < valueText.size();) {
            const bool noBreak = valueText.substr(at).starts_with(noBreakSpace);
            blanks += noBreak ? ' ' : valueText[at];
            at += noBreak ? noBreakSpace.size() : 1;
        }
        if (const auto [written, named] = keyNamedIn(blanks, firstToken(trimmed(blanks))); named) {
            if (blanks == valueText) return std::nullopt;
            return MeantValue{.notation = ValueNotation::keyName, .keyCode = *named, .written = written, .pasted = pasted};
        }
        const ValueReading<std::int32_t> code = readKeyCode(firstToken(plain));
        if (!isKey(code)) return std::nullopt;
        return MeantValue{.notation = ValueNotation::lookalike, .keyCode = code.value, .written = plain, .pasted = pasted};
    }
    const ValueReading<float> speed = readSpeed(plain);
    if (!speed.ok()) return std::nullopt;
    return MeantValue{
        .notation = ValueNotation::lookalike, .number = std::string(speed.read), .written = plain, .pasted = pasted};
}

std::optional<MeantValue> meantKey(const SettingDescription& setting, std::string_view valueText) {
    const std::string_view token = firstToken(valueText);
    const ValueReading<std::int32_t> read = token.empty() ? ValueReading<std::int32_t>{} : readKeyCode(token);
    const bool failed = token.empty() || !read.ok();
    if (!isKey(read) && !isPlainAscii(valueText)) {
        if (std::optional<MeantValue> plain = withoutLookalikes(setting, valueText)) return plain;
    }
    if (const std::size_t prefix = otherHexPrefixLength(token); prefix != 0 && failed) {
        const ValueReading<std::int32_t> code = readKeyCode(token.substr(prefix));
        if (isKey(code) && code.read.size() + prefix == token.size()) {
            return MeantValue{.notation = ValueNotation::otherHexPrefix, .keyCode = code.value, .written = std::string(token)};
        }
    }
    if (const auto [written, named] = keyNamedIn(valueText, token); named && (failed || *named != read.value)) {
        return MeantValue{.notation = ValueNotation::keyName, .keyCode = *named, .written = written};
    }
    if (failed) return std::nullopt;
    if (isNoKey(read.value)) {
        // Digits are read as hexadecimal: only where that is no key is a decimal reading meant.
        const std::string digits(read.read);
        if (digits.size() < 2 || digits.size() > 3 || digits.find_first_not_of("0123456789") != std::string::npos ||
            isNoKey(std::stoi(digits))) {
            return std::nullopt;
        }
        return MeantValue{.notation = ValueNotation::decimalCode, .keyCode = std::stoi(digits), .written = digits};
    }
    return MeantValue{.keyCode = read.value, .written = std::string(read.read)};
}

// A speed the plug-in cuts short where the player went on writing the
// number: after a comma ("1,5"), or after a blank ("1 000").
std::optional<MeantValue> meantSpeed(const SettingDescription& setting, std::string_view valueText) {
    const ValueReading<float> speed = readSpeed(valueText);
    if (!speed.ok()) return isPlainAscii(valueText) ? std::nullopt : withoutLookalikes(setting, valueText);
    const std::string read(speed.read);
    const std::size_t end = static_cast<std::size_t>(speed.read.data() + speed.read.size() - valueText.data());
    const std::string_view after = valueText.substr(end);
    if (after.size() >= 2 && after[0] == ',' && isDigitCharacter(after[1])) {
        const std::string fraction(after.substr(1, after.find_first_not_of("0123456789", 1) - 1));
        // After a point or an exponent the comma can be no decimal point: what is read stands.
        const bool decimal = read.find_first_of(".eE") == std::string::npos;
        return MeantValue{.notation = ValueNotation::commaDecimal,
                          .number = decimal ? read + "." + fraction : read,
                          .written = read + "," + fraction};
    }
    const std::size_t digits = after.find_first_not_of(" \t");
    if (digits == std::string_view::npos || digits == 0 || !isDigitCharacter(after[digits])) {
        return MeantValue{.number = read, .written = read};
    }
    std::size_t digitsEnd = digits;
    while (digitsEnd < after.size() && (isDigitCharacter(after[digitsEnd]) || after[digitsEnd] == '.')) ++digitsEnd;
    const std::string written = read + std::string(after.substr(0, digitsEnd));
    std::string joined;
    for (const char c : written) {
        if (c != ' ' && c != '\t') joined += c;
    }
    return MeantValue{.notation = ValueNotation::blankInNumber, .number = joined, .written = written};
}

}  // namespace

std::size_t otherHexPrefixLength(std::string_view token) {
    if (token.starts_with('$') || token.starts_with('#')) return 1;
    return token.starts_with("&H") || token.starts_with("&h") ? 2 : 0;
}

std::optional<MeantValue> meantValue(const SettingDescription& setting, std::string_view valueText) {
    return setting.kind == SettingKind::keyCode ? meantKey(setting, valueText) : meantSpeed(setting, valueText);
}
