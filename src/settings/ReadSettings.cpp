// The settings file itself, through the file functions of FileSystem.h.

#include "ContentHash.h"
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

namespace {

// Hashes the bytes read as they come, and takes the hash at the previous
// version's length on the way.
struct VersionHashing {
    VersionReading* version;
    ContentHash hash;
    std::uint64_t previousHash = 0;
    bool previousLengthReached = false;

    explicit VersionHashing(VersionReading* version) : version(version) { atPreviousLength(); }
    void atPreviousLength() {
        if (version == nullptr || previousLengthReached || hash.length != version->previous.length) return;
        previousHash = hashValue(hash);
        previousLengthReached = true;
    }
    void add(std::string_view bytes) {
        if (version == nullptr) return;
        if (!previousLengthReached && hash.length + bytes.size() > version->previous.length) {
            const auto before = static_cast<std::size_t>(version->previous.length - hash.length);
            addToHash(hash, bytes.substr(0, before));
            atPreviousLength();
            bytes.remove_prefix(before);
        }
        addToHash(hash, bytes);
        atPreviousLength();
    }
    void finish(const SettingsTextRead& read) {
        if (version == nullptr) return;
        version->beginsWithPrevious = previousLengthReached && previousHash == version->previous.hash;
        version->read = {.length = hash.length, .hash = hashValue(hash)};
        version->set = read.set;
    }
};

}  // namespace

bool readSettingsFile(const char* path, Settings& settings, const SettingsLineReport* report,
                      VersionReading* version) {
    OpenFile file(path);
    if (version != nullptr) version->opened = file.handle != noFile;
    if (file.handle == noFile) return false;
    VersionHashing hashing(version);
    // Its line stays empty, and so never allocates, unless a line crosses a chunk.
    SettingsTextRead read;
    TextEncoding encoding = TextEncoding::bytes;
    for (bool first = true;; first = false) {
        const long got = readFrom(file.handle, chunk, chunkSize);
        // A line cut short by a failed read is not the file's last line: drop it.
        if (got < 0) {
            hashing.finish(read);
            return false;
        }
        std::string_view text(chunk, static_cast<std::size_t>(got));
        hashing.add(text);
        if (first && (encoding = encodingOf(text)) != TextEncoding::bytes) text.remove_prefix(byteOrderMarkSize);
        // Chunks are of an even size but the last, so no code unit straddles two.
        if (encoding != TextEncoding::bytes) text = std::string_view(chunk, narrowUtf16(text, encoding, chunk));
        feedSettingsText(text, read, settings, report);
        // A short read is the end of a file: stopping there saves a call and
        // shortens the time the file is held open, during which Windows
        // without POSIX rename semantics refuses to replace it.
        if (static_cast<std::size_t>(got) < chunkSize) break;
    }
    finishSettingsText(read, settings, report);
    hashing.finish(read);
    return true;
}

void copySettingValues(const Settings& from, Settings& to, SettingNames which) {
    for (const SettingDescription& setting : settingsTable) {
        if ((which & settingBit(settingIndex(setting))) == 0) continue;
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
    // Reading the same bytes again gives the same record, so an unchanged
    // file need not be read. Still read it every so often: a save in the
    // same tick of the file system's clock as the one before it, or one that
    // sets the time back, can keep the size and the stamp.
    if (unchanged && (stamp.size > largeSettingsFile || ++check.passesSinceRead < settingsReadAtLeastEvery)) return;
    check.passesSinceRead = 0;

    Settings before{};
    copySettingValues(settings, before);
    VersionReading version;
    version.previous = check.lastVersion;
    const bool complete = readSettingsFile(settingsFileName, settings, nullptr, &version);
    check.lastRead = stamp;
    check.trusted = complete && found == StampResult::stamped;
    // A file that can't be opened, or read to its end, is no version: the
    // run goes on from the last one, and the next pass reads it again.
    if (!complete) return;
    if (check.versionRead && version.beginsWithPrevious) {
        // The last version was this one half-written: what this one does
        // not set is as it was before the run began.
        copySettingValues(check.beforeRun, settings, allSettings & ~version.set);
    } else {
        copySettingValues(before, check.beforeRun);
    }
    check.versionRead = true;
    check.lastVersion = version.read;
}
