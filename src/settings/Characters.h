#pragma once
// The characters the settings rules tell apart, as the plug-in's reader
// and its number rules both need them.

namespace settingsText {

inline bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

inline bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace settingsText
