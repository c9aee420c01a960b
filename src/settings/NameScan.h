#pragma once
// Finding setting names in text, the reader's hot loop: sixteen bytes at a
// time where the processor has SSE2.

#include <cstddef>
#include <string_view>

#include "Settings.h"

// The position, from `from` on, of the next byte that ends a setting name's
// pair and belongs to a setting name; npos if there is none.
std::size_t nextSettingName(std::string_view text, std::size_t from);
// The settings whose names the byte at `at`, found so, belongs to.
SettingNames settingNamesAt(std::string_view text, std::size_t at);
