#pragma once
// The settings file: lines that name a setting anywhere in them, with the
// value after the line's first colon. Pure text rules here; readSettingsFile
// and readSettings add the file, through FileSystem.h. Nothing in this room
// knows of the host or the game.

#include <cstdint>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>

#include "FileSystem.h"

struct Settings {
    std::string hoverKeyText;
    std::string throwKeyText;
    std::int32_t hoverKey;
    std::int32_t throwKey;
    float speedX;
    float speedY;
    float speedZ;
};

inline constexpr char settingsFileName[] = "Kelvanspur_by_MUSKATI.ini";

// The values of the sample settings file that ships with the plug-in, in force
// until the file supplies a key, so the plug-in works with no file at all.
Settings shippedSettings();

enum class ValueFailure : std::uint8_t {
    none,
    noDigits,
    outOfRange,             // key code outside the 32-bit signed range
    exponentWithoutDigits,  // "2e": fails the whole number, not just the exponent
    tooLarge,               // beyond the largest 32-bit float
    underflow,              // not zero, yet rounds to zero as a 32-bit float
};

template <class T>
struct ValueReading {
    T value{};
    ValueFailure failure = ValueFailure::none;
    std::string_view read;  // the characters that made the number
    bool ok() const { return failure == ValueFailure::none; }
};

// Hexadecimal key code: [+-][0x]digits, reading stops at the first non-digit.
ValueReading<std::int32_t> readKeyCode(std::string_view text);
// Decimal speed at the start of a value text, after leading whitespace.
ValueReading<float> readSpeed(std::string_view valueText);

enum class SettingKind { keyCode, speed };

// One setting of the file: the name a line must hold, byte for byte, and the
// field it sets. A key code is read from the token the line stores in its
// text field.
struct SettingDescription {
    std::string_view name;
    SettingKind kind;
    std::string Settings::*text = nullptr;        // key codes only
    std::int32_t Settings::*keyCode = nullptr;    // key codes only
    float Settings::*speed = nullptr;             // speeds only
    // Key codes only, for the settings checker's window, which sets a key
    // by pressing it: the letter that asks for it, and the key in words.
    char pressedWith = 0;
    std::string_view keyName{};    // "hover key"
    std::string_view pressedTo{};  // "hold to grab"
    std::string_view does{};       // "grabs"
};

// Every setting, each once. A line that names several of one kind sets only
// the first of them in this order; one of each kind it sets both.
inline constexpr SettingDescription settingsTable[] = {
    {.name = "bHover", .kind = SettingKind::keyCode, .text = &Settings::hoverKeyText, .keyCode = &Settings::hoverKey,
     .pressedWith = 'H', .keyName = "hover key", .pressedTo = "hold to grab", .does = "grabs"},
    {.name = "bThrow", .kind = SettingKind::keyCode, .text = &Settings::throwKeyText, .keyCode = &Settings::throwKey,
     .pressedWith = 'T', .keyName = "throw key", .pressedTo = "press and release to throw", .does = "throws"},
    {.name = "Speed_x", .kind = SettingKind::speed, .speed = &Settings::speedX},
    {.name = "Speed_y", .kind = SettingKind::speed, .speed = &Settings::speedY},
    {.name = "Speed_z", .kind = SettingKind::speed, .speed = &Settings::speedZ},
};
inline constexpr std::size_t settingCount = std::size(settingsTable);

// Every key code has a letter of its own in the window, none of the
// window's other keys (Y and N answer, Esc closes).
constexpr bool eachKeyCodeHasALetterOfItsOwn() {
    for (std::size_t i = 0; i < settingCount; ++i) {
        const SettingDescription& setting = settingsTable[i];
        const bool keyCode = setting.kind == SettingKind::keyCode;
        const char letter = setting.pressedWith;
        if (keyCode != (letter >= 'A' && letter <= 'Z') || letter == 'Y' || letter == 'N') return false;
        if (keyCode && (setting.keyName.empty() || setting.pressedTo.empty() || setting.does.empty())) return false;
        for (std::size_t j = 0; j < i; ++j) {
            if (keyCode && settingsTable[j].pressedWith == letter) return false;
        }
    }
    return true;
}
static_assert(eachKeyCodeHasALetterOfItsOwn(),
              "each key code needs its own upper-case letter (not Y or N) and its words for the checker's window");

// Settings as bits, by their place in settingsTable.
using SettingNames = unsigned;
constexpr SettingNames settingBit(std::size_t index) { return 1u << index; }
inline std::size_t settingIndex(const SettingDescription& setting) {
    return static_cast<std::size_t>(&setting - settingsTable);
}

// The setting names that occur anywhere in a line, byte for byte.
SettingNames settingNamesIn(std::string_view line);
// Everything after the first colon, or the whole line when it has none.
std::string_view valueTextOf(std::string_view line);
// The first run of non-whitespace, after leading whitespace; empty if none.
std::string_view firstToken(std::string_view valueText);

// What one line did to the record, for tools that explain a settings file.
struct SettingsLineReading {
    SettingNames names = 0;  // every setting the line names
    std::string_view valueText;
    const SettingDescription* keyCodeSetting = nullptr;  // the key code the key-code step set, if it ran
    std::string_view token;  // the token it stored; empty when the value had none
    ValueReading<std::int32_t> keyCode;  // of the setting's text field after the step
    const SettingDescription* speedSetting = nullptr;  // the speed the speed step read, if any
    ValueReading<float> speed;
};

SettingsLineReading applySettingsLine(std::string_view line, Settings& settings);

// Told of every line, in file order, with what it did.
using SettingsLineReport = std::function<void(std::string_view line, const SettingsLineReading&)>;

// A read of settings text under way. Lines may arrive split across chunks:
// a partial last line waits in pendingLine until its LF, or until
// finishSettingsText at end of input.
struct SettingsTextRead {
    std::string pendingLine;
    SettingNames set = 0;  // the settings that a line has set so far
};
void feedSettingsText(std::string_view chunk, SettingsTextRead& read, Settings& settings,
                      const SettingsLineReport* report = nullptr);
void finishSettingsText(SettingsTextRead& read, Settings& settings,
                        const SettingsLineReport* report = nullptr);
// The text of a whole file, its encoding told by its first bytes.
void readSettingsText(std::string_view text, Settings& settings,
                      const SettingsLineReport* report = nullptr);

// Notepad's "Unicode" saves UTF-16 with a byte-order mark, and Windows' own
// INI functions read such a file; every other file is read byte for byte.
enum class TextEncoding { bytes, utf16LittleEndian, utf16BigEndian };
// Told by the first two bytes: FF FE little-endian, FE FF big-endian.
TextEncoding encodingOf(std::string_view fileStart);
inline constexpr std::size_t byteOrderMarkSize = 2;
// Each whole UTF-16 code unit of `units` as one byte: below 0x80 that byte,
// any other `notAscii`, which no setting name, number or blank contains. Writes
// to `out`, which may be `units.data()` itself; returns the bytes written.
inline constexpr char notAscii = '?';
std::size_t narrowUtf16(std::string_view units, TextEncoding encoding, char* out);

// What a read learns of the bytes of one version of the file: enough to
// tell, at the next read, whether this version is the beginning of that one.
struct FileVersion {
    std::uint64_t length = 0;
    std::uint64_t hash = 0;  // ContentHash.h
};

// What the per-frame read asks of readSettingsFile besides the record.
struct VersionReading {
    FileVersion previous;  // told: the version read before
    bool opened = false;
    bool beginsWithPrevious = false;  // the bytes read begin with all of `previous`'s
    FileVersion read;                 // the bytes read, up to a failure
    SettingNames set = 0;             // the settings that a line set
};

// Reads a settings file into the record; false when it could not be opened
// or read to its end. Lines read before a failure have taken effect.
bool readSettingsFile(const char* path, Settings& settings,
                      const SettingsLineReport* report = nullptr, VersionReading* version = nullptr);

inline constexpr SettingNames allSettings = (1u << settingCount) - 1;
// The numeric fields of `from` into `to`: what a record carries from pass to
// pass; of the settings in `which` only.
void copySettingValues(const Settings& from, Settings& to, SettingNames which = allSettings);
// Empties the key codes' text fields and gives back their memory: they
// matter only while a file is read, and each read starts from none.
void releaseSettingTexts(Settings& settings);

// What the per-frame read keeps of its last reading of the file, so that it
// opens the file only when the file may have changed, and so that a value
// that fails never leaves a half-written one in force.
struct SettingsFileCheck {
    FileStamp lastRead;
    bool trusted = false;  // lastRead is the stamp of a complete read
    int passesSinceRead = 0;
    // An editor that saves in place truncates the file and writes it from
    // the start, so a version that a pass read half-written, however many
    // passes read it, is the beginning of the next version read. A run is
    // such a chain of versions, each the beginning of the next, ending with
    // the last one read; what the last version does not set takes its value
    // from before the run's first version was read.
    bool versionRead = false;  // lastVersion holds one
    FileVersion lastVersion;
    Settings beforeRun{};  // its numeric fields only
};

// However unchanged the file looks, it is read at least once in this many
// passes; but a file larger than this many bytes (far beyond any real
// settings file) only when its stamp changes.
inline constexpr int settingsReadAtLeastEvery = 30;
inline constexpr std::uint64_t largeSettingsFile = 1024 * 1024;

// Brings the record up to the settings file in the working directory: reads
// the file unless its stamp is that of the last complete read, and at least
// once in settingsReadAtLeastEvery passes. A file that can't be opened or
// read leaves every field it didn't reach as it was; a missing one is not
// opened at all.
void readSettings(Settings& settings, SettingsFileCheck& check);
