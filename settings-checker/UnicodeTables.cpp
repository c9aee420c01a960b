/*
 * Finds the plain counterpart of a character by binary search in one of two tables, one for names
 * and one for values, both filled from the same include under different macros. Text goes through
 * utf8SequenceAt for its length and codePointOf for its code point before the search.
 */
#include "UnicodeTables.h"

#include <algorithm>
#include <iterator>

#include "CheckText.h"

namespace {

constexpr PlainCharacter table[] = {
#include "UnicodeTables.inc"
};
#define KELVANSPUR_VALUE_CHARACTERS
constexpr PlainCharacter valueTable[] = {
#include "UnicodeTables.inc"
};
#undef KELVANSPUR_VALUE_CHARACTERS
#define KELVANSPUR_WINDOWS_1252
constexpr std::uint32_t windows1252[] = {
#include "UnicodeTables.inc"
};
static_assert(std::size(windows1252) == 0x80);

const PlainCharacter* found(std::span<const PlainCharacter> in, std::uint32_t code) {
    // Needs the table in rising order of code; an entry out of order could be missed without any
    // error.
    const auto at = std::lower_bound(in.begin(), in.end(), code,
                                     [](const PlainCharacter& c, std::uint32_t wanted) { return c.code < wanted; });
    return at != in.end() && at->code == code ? &*at : nullptr;
}

}  // namespace

std::span<const PlainCharacter> plainCharacters() { return table; }

const PlainCharacter* plainCharacterOf(std::uint32_t code) { return found(table, code); }

const PlainCharacter* plainInAValue(std::uint32_t code) { return found(valueTable, code); }

const PlainCharacter* plainInAValueAt(std::string_view text, std::size_t& length) {
    // A length of 0 or 1 ends the search here, before codePointOf, whose default case reads four
    // bytes.
    length = text.empty() ? 0 : utf8SequenceAt(text);
    return length > 1 ? plainInAValue(codePointOf(text.substr(0, length))) : nullptr;
}

std::span<const PlainCharacter> plainCharactersInAValue() { return valueTable; }

// Byte 0x80 is entry 0 and 0xFF entry 0x7F, hence the size asserted above.
std::uint32_t codePointOfWindows1252(unsigned char byte) { return byte < 0x80 ? byte : windows1252[byte - 0x80]; }

bool startsWithADigit(std::string_view text) {
    std::size_t length = 0;
    const PlainCharacter* pasted = plainInAValueAt(text, length);
    const char c = pasted ? pasted->plain : text.empty() ? 0 : text[0];
    return c >= '0' && c <= '9';
}

std::uint32_t codePointOf(std::string_view sequence) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(sequence[i])); };
    switch (sequence.size()) {
        case 1: return byte(0);
        // The bytes C3 A9 give 3 << 6 | 0x29, which is 0xE9.
        case 2: return (byte(0) & 0x1F) << 6 | (byte(1) & 0x3F);
        case 3: return (byte(0) & 0x0F) << 12 | (byte(1) & 0x3F) << 6 | (byte(2) & 0x3F);
        default: return (byte(0) & 0x07) << 18 | (byte(1) & 0x3F) << 12 | (byte(2) & 0x3F) << 6 | (byte(3) & 0x3F);
    }
}
