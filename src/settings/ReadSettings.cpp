// The settings file itself: opened, read to its end and closed on every call.

#include "Settings.h"

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include <cerrno>

#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

// Page-aligned: reads into a buffer that starts part-way into a page are
// several times slower for large files.
constexpr std::size_t chunkSize = 64 * 1024;
alignas(4096) char chunk[chunkSize];

#ifdef _WIN32
struct SettingsFile {
    // Sharing read, write and delete lets an editor replace the file while
    // the game reads it every frame.
    explicit SettingsFile(const char* path)
        : handle(CreateFileA(path, GENERIC_READ,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr)) {}
    SettingsFile(const SettingsFile&) = delete;
    SettingsFile& operator=(const SettingsFile&) = delete;
    HANDLE handle;
    ~SettingsFile() {
        if (isOpen()) CloseHandle(handle);
    }
    bool isOpen() const { return handle != INVALID_HANDLE_VALUE; }
    // Bytes read; 0 at the end of the file, -1 when reading failed.
    long read() {
        DWORD got = 0;
        return ReadFile(handle, chunk, chunkSize, &got, nullptr) ? static_cast<long>(got) : -1;
    }
};
#else
struct SettingsFile {
    explicit SettingsFile(const char* path) : descriptor(::open(path, O_RDONLY | O_CLOEXEC)) {}
    SettingsFile(const SettingsFile&) = delete;
    SettingsFile& operator=(const SettingsFile&) = delete;
    int descriptor;
    ~SettingsFile() {
        if (isOpen()) ::close(descriptor);
    }
    bool isOpen() const { return descriptor >= 0; }
    // Bytes read; 0 at the end of the file, -1 when reading failed.
    long read() {
        ssize_t got;
        do {
            got = ::read(descriptor, chunk, chunkSize);
        } while (got < 0 && errno == EINTR);
        return got;
    }
};
#endif

}  // namespace

bool readSettingsFile(const char* path, Settings& settings, const SettingsLineReport* report) {
    SettingsFile file(path);
    if (!file.isOpen()) return false;
    // Stays empty, and so never allocates, unless a line crosses a chunk.
    std::string pendingLine;
    for (;;) {
        const long got = file.read();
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

void readSettings(Settings& settings) { readSettingsFile(settingsFileName, settings); }
