#pragma once
// A second, plainly written reading of the settings rules, kept apart from
// the plug-in's reader so that the two can be checked against each other:
// its own names and precedence, its own number rules. Only the record is
// shared, and the number of settings, so that it is told of one it does not
// know.

#include <string>
#include <string_view>

#include "settings/Settings.h"

// The reference's own list of the settings, written apart from the
// plug-in's table: key codes, then speeds, each in its order of
// precedence. Everything here that goes over every setting walks it, so a
// setting the list lacks is one the plug-in has and the reference never
// compares: the count says so at compile time.
struct ReferenceKeySetting {
    const char* name;
    std::string Settings::*text;
    std::int32_t Settings::*code;
};
struct ReferenceSpeedSetting {
    const char* name;
    float Settings::*value;
};
inline constexpr ReferenceKeySetting referenceKeySettings[] = {
    {"bHover", &Settings::hoverKeyText, &Settings::hoverKey},
    {"bThrow", &Settings::throwKeyText, &Settings::throwKey},
};
inline constexpr ReferenceSpeedSetting referenceSpeedSettings[] = {
    {"Speed_x", &Settings::speedX},
    {"Speed_y", &Settings::speedY},
    {"Speed_z", &Settings::speedZ},
};
static_assert(std::size(referenceKeySettings) + std::size(referenceSpeedSettings) == settingCount,
              "the plug-in has a setting the reference does not know: add it to the reference's list");

void referenceRead(const std::string& text, Settings& settings);

// Where two records differ, field by field of the reference's list ("bHover
// 5 and 6"); empty when they agree in every number. Key texts are compared
// only when `withTexts`.
std::string valuesApart(const Settings& actual, const Settings& expected, bool withTexts);

// Reads a file's bytes with the plug-in's reader three ways (whole, with a
// report, and in chunks of `chunkSize` bytes of the text as read) and with
// the reference, all from the same record: what differs, or nothing.
std::string disagreementWithReference(const std::string& file, std::size_t chunkSize);

// The file as one pass finds it.
struct FileAtPass {
    bool exists = false;
    std::string_view bytes;
    FileStamp stamp;  // of these bytes, its size included
    bool stampKnown = true;
};

// What the reference keeps from pass to pass: the change check's last read,
// and the versions read, whole.
struct ReferencePasses {
    bool trusted = false;
    FileStamp lastRead;
    int passesSinceRead = 0;
    bool versionRead = false;
    std::string lastVersion;
    Settings beforeRun{};
};

// One pass of the per-frame read, by the rules as a player is told them:
// the file is read when its stamp changed, or at least once in 30 passes
// up to 1 MiB; a missing file, or one that can't be read, changes nothing;
// a version read is taken as half-written when the next version read
// begins with all of its bytes, and past a run of such versions, a setting
// that the version read now does not set takes its value from before the
// run's first version was read.
void referencePass(ReferencePasses& passes, const FileAtPass& file, Settings& settings);
