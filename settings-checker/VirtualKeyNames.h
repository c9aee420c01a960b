#pragma once

#include <cstdint>
#include <string_view>

#include <optional>
#include <string>
#include <vector>

// The name of a standard Windows virtual-key code, or an empty view.
std::string_view virtualKeyName(std::int32_t code);
// The code of the key a player names: "E", "Enter", "F5", "Right mouse
// button", "RMB", "Mouse4", "Caps-Lock", "VK_LSHIFT", "KEY_E", "'E'"; case,
// blanks, and "-" or "_" inside a name do not matter. Plain digits name no
// key here, as "5" is also the code 0x05.
std::optional<std::int32_t> virtualKeyCodeNamed(std::string_view name);
// Every other name virtualKeyCodeNamed knows, besides virtualKeyName's:
// other programs' names and other languages' legends.
std::vector<std::string_view> virtualKeyAliases();
// A code that no key of a keyboard or mouse sends.
bool isNoKey(std::int32_t code);
// The codes players ask for, one "0x45  E" line each, by group.
std::string keyCodeList();
