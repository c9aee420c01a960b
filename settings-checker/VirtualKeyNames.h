#pragma once

#include <cstdint>
#include <string_view>

#include <optional>

// The name of a standard Windows virtual-key code, or an empty view.
std::string_view virtualKeyName(std::int32_t code);
// The code of the key a player names: "E", "Enter", "F5", "Shift", "LButton",
// "PageUp"; the case and blanks do not matter. Digits name no key here, as
// "5" is also the code 0x05.
std::optional<std::int32_t> virtualKeyCodeNamed(std::string_view name);
// A code that no key of a keyboard or mouse sends.
bool isNoKey(std::int32_t code);
// The codes players ask for, one "0x45  E" line each, by group.
std::string keyCodeList();
