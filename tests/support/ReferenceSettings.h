#pragma once
// A second, plainly written reading of the settings rules, kept apart from
// the plug-in's reader so that the two can be checked against each other:
// its own names and precedence, its own number rules. Only the record is
// shared, and the number of settings, so that it is told of one it does not
// know.

#include <string>

#include "settings/Settings.h"

void referenceRead(const std::string& text, Settings& settings);

// Reads a file's bytes with the plug-in's reader three ways (whole, with a
// report, and in chunks of `chunkSize` bytes of the text as read) and with
// the reference, all from the same record: what differs, or nothing.
std::string disagreementWithReference(const std::string& file, std::size_t chunkSize);
