#pragma once
// What a person reads of a character beyond ASCII in a setting's name (a
// plain letter, digit or "_" it looks like, or nothing, where it shows as
// nothing) and in a value. Unicode's own facts, from ICU by
// tools/make-unicode-tables.

#include <cstdint>
#include <span>
#include <string_view>

struct PlainCharacter {
    std::uint32_t code;
    char plain;  // 0: it shows as nothing (a default-ignorable character)
};

// None where the character is no plain one's look-alike and shows.
const PlainCharacter* plainCharacterOf(std::uint32_t code);
// The whole table, in the order of the code points.
std::span<const PlainCharacter> plainCharacters();

// In a value: a digit of any script as the plain digit of its value, any
// space as a blank, any dash or the minus sign as a minus, any quotation
// mark as '"', a full-width or mathematical letter as the plain one; none
// for any other character.
const PlainCharacter* plainInAValue(std::uint32_t code);
// The same of the UTF-8 character `text` starts with, and its length in
// bytes; none where it is plain ASCII or no such character.
const PlainCharacter* plainInAValueAt(std::string_view text, std::size_t& length);
std::span<const PlainCharacter> plainCharactersInAValue();
// The character a byte of Windows-1252 ("ANSI") stands for; 0 for none.
std::uint32_t codePointOfWindows1252(unsigned char byte);
// Whether `text` starts with a digit of any script, the plain ones too.
bool startsWithADigit(std::string_view text);

// The code point of a well-formed UTF-8 sequence (utf8SequenceAt).
std::uint32_t codePointOf(std::string_view sequence);
