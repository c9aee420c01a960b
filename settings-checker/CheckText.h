#pragma once
// Small text helpers the checker's rooms share.

#include <cstdint>
#include <string>
#include <string_view>

#include "settings/Settings.h"

std::string inQuotes(std::string_view text);
inline char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
std::string lowerAscii(std::string_view text);
// Without blanks and tabs at either end.
std::string trimmed(std::string_view text);
std::string formatSpeed(float value);
// "0x45 (E)", or "0x0B" for a code without a name.
std::string describeKeyCode(std::int32_t code);
std::string plural(long count, const char* word);
// The letters inserted, deleted, changed or swapped with a neighbour that
// make one text the other.
std::size_t editDistance(std::string_view a, std::string_view b);
const char* encodingName(TextEncoding encoding);
// Why a value does not read, as the end of "\"zz\" ...": for a key's
// `token`, what the plug-in stops at.
std::string failureReason(ValueFailure failure, bool keyCode, std::string_view token = {});

// Each line broken between words to fit a console of `width` columns
// (0: as it is), its continuation indented under its text.
std::string wrapped(std::string_view text, int width);

// Where a note a player writes after a value starts, at `from` or after:
// ";", "#", "//" or "("; the text's end if none.
std::size_t noteStart(std::string_view text, std::size_t from = 0);

// The length of the well-formed UTF-8 sequence at the start of `text`, or 0.
std::size_t utf8SequenceAt(std::string_view text);

// Text for a console: every control byte of the file's text, which could
// move the cursor or beep, and every byte that is not UTF-8, written as
// \xNN instead.
std::string printable(std::string_view text);
