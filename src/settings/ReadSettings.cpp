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

// A last-write time this much older than the clock will change with the
// next write, since even FAT's two-second clock has ticked since. A younger
// one may share its tick with a write still to come, which would then leave
// the stamp as it is.
constexpr std::uint64_t settledAge = 2 * 10'000'000u;

bool settled(const FileStamp& stamp, std::uint64_t now) {
    return now >= stamp.lastWriteTime && now - stamp.lastWriteTime >= settledAge;
}

}  // namespace

bool readSettingsFile(const char* path, Settings& settings, const SettingsLineReport* report) {
    OpenFile file(path);
    if (file.handle == noFile) return false;
    // Stays empty, and so never allocates, unless a line crosses a chunk.
    std::string pendingLine;
    for (;;) {
        const long got = readFrom(file.handle, chunk, chunkSize);
        // A line cut short by a failed read is not the file's last line: drop it.
        if (got < 0) return false;
        feedSettingsText(std::string_view(chunk, static_cast<std::size_t>(got)), pendingLine, settings,
                         report);
        // A short read is the end of a file: stopping there saves a call and
        // shortens the time the file is held open, during which Windows
        // without POSIX rename semantics refuses to replace it.
        if (static_cast<std::size_t>(got) < chunkSize) break;
    }
    finishSettingsText(pendingLine, settings, report);
    return true;
}

void readSettings(Settings& settings, SettingsFileCheck& check) {
    // The clock first: a write after it gets a later time, so never a stamp
    // that passes for settled.
    const std::uint64_t now = fileClockNow();
    FileStamp stamp;
    const StampResult found = stampOf(settingsFileName, stamp);
    if (found == StampResult::missing) {
        // Nothing to open; whatever appears next is read.
        check.trusted = false;
        return;
    }
    // Reading the same bytes again gives the same record, so an unchanged
    // file need not be read; still read at least every so often, for the
    // edit that keeps the size and sets the times back.
    if (found == StampResult::stamped && check.trusted && stamp == check.lastRead &&
        ++check.passesSinceRead < settingsReadAtLeastEvery) {
        return;
    }
    check.passesSinceRead = 0;
    const bool complete = readSettingsFile(settingsFileName, settings);
    check.lastRead = stamp;
    check.trusted = complete && found == StampResult::stamped && settled(stamp, now);
}
