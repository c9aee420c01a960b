// The settings file itself, through the file functions of FileSystem.h.

#include "FileSystem.h"
#include "Settings.h"

namespace {

// Page-aligned: reads into a buffer that starts part-way into a page are
// several times slower for large files.
constexpr std::size_t chunkSize = 64 * 1024;
alignas(4096) char chunk[chunkSize];

struct OpenFile {
    explicit OpenFile(const char* path) : handle(openForReading(path)) {}
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    ~OpenFile() {
        if (handle != noFile) closeFile(handle);
    }
    FileHandle handle;
};

}  // namespace

bool readSettingsFile(const char* path, Settings& settings, const SettingsLineReport* report) {
    OpenFile file(path);
    if (file.handle == noFile) return false;
    // Stays empty, and so never allocates, unless a line crosses a chunk.
    std::string pendingLine;
    TextEncoding encoding = TextEncoding::bytes;
    for (bool first = true;; first = false) {
        const long got = readFrom(file.handle, chunk, chunkSize);
        // A line cut short by a failed read is not the file's last line: drop it.
        if (got < 0) return false;
        std::string_view text(chunk, static_cast<std::size_t>(got));
        if (first && (encoding = encodingOf(text)) != TextEncoding::bytes) text.remove_prefix(byteOrderMarkSize);
        // Chunks are of an even size but the last, so no code unit straddles two.
        if (encoding != TextEncoding::bytes) text = std::string_view(chunk, narrowUtf16(text, encoding, chunk));
        feedSettingsText(text, pendingLine, settings, report);
        // A short read is the end of a file: stopping there saves a call and
        // shortens the time the file is held open, during which Windows
        // without POSIX rename semantics refuses to replace it.
        if (static_cast<std::size_t>(got) < chunkSize) break;
    }
    finishSettingsText(pendingLine, settings, report);
    return true;
}

void copySettingValues(const Settings& from, Settings& to) {
    for (const SettingDescription& setting : settingsTable) {
        if (setting.kind == SettingKind::keyCode) {
            to.*setting.keyCode = from.*setting.keyCode;
        } else {
            to.*setting.speed = from.*setting.speed;
        }
    }
}

void releaseSettingTexts(Settings& settings) {
    for (const SettingDescription& setting : settingsTable) {
        if (setting.kind == SettingKind::keyCode) std::string().swap(settings.*setting.text);
    }
}

void readSettings(Settings& settings, SettingsFileCheck& check) {
    // The stamp before the read: a save during the read then leaves the file
    // with another stamp, and the next pass reads it again.
    FileStamp stamp;
    const StampResult found = stampOf(settingsFileName, stamp);
    if (found == StampResult::missing) {
        // Nothing to open; whatever appears next is read.
        check.trusted = false;
        return;
    }
    const bool unchanged = found == StampResult::stamped && check.trusted && stamp == check.lastRead;
    if (unchanged) check.readSinceStood = false;
    // Reading the same bytes again gives the same record, so an unchanged
    // file need not be read. Still read it every so often: a save in the
    // same tick of the file system's clock as the one before it, or one that
    // sets the time back, can keep the size and the stamp.
    if (unchanged && (stamp.size > largeSettingsFile || ++check.passesSinceRead < settingsReadAtLeastEvery)) return;
    check.passesSinceRead = 0;
    if (check.readSinceStood) {
        copySettingValues(check.lastStood, settings);
    } else {
        copySettingValues(settings, check.lastStood);
    }
    const bool complete = readSettingsFile(settingsFileName, settings);
    check.lastRead = stamp;
    check.trusted = complete && found == StampResult::stamped;
    // Without a stamp no later pass can see this version stand: it stands now.
    check.readSinceStood = !(complete && found == StampResult::unknown);
}
