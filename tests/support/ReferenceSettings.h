#pragma once
// A second, plainly written reading of the settings rules, kept apart from
// the plug-in's reader so that the two can be checked against each other.
// Only the record is shared.

#include <string>

#include "settings/Settings.h"

void referenceRead(const std::string& text, Settings& settings);
