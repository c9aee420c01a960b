#pragma once

#include <cstdint>
#include <string_view>

// The name of a standard Windows virtual-key code, or an empty view.
std::string_view virtualKeyName(std::int32_t code);
