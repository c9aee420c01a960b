/*
 * Wraps open, read, close and stat for the settings read, which stamps the path first and opens it
 * only if the stamp calls for it.
 */
#pragma once
// The POSIX file functions behind FileSystem.h, inline so that the native
// build and the unit tests' counting layer share them.

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "FileSystem.h"

namespace posixFiles {

// Counts 100 ns units, dropping the rest: 2 s and 250 ns give 20,000,002.
inline std::uint64_t ticksOf(timespec time) {
    return static_cast<std::uint64_t>(time.tv_sec) * 10'000'000u + static_cast<std::uint64_t>(time.tv_nsec) / 100u;
}

inline FileHandle openForReading(const char* path) {
    const int descriptor = ::open(path, O_RDONLY | O_CLOEXEC);
    return descriptor < 0 ? noFile : descriptor;
}

// A signal that interrupts the read only repeats it; 0 means end of file, a negative result a real
// failure.
inline long readFrom(FileHandle file, char* buffer, std::size_t size) {
    ssize_t got;
    do {
        got = ::read(static_cast<int>(file), buffer, size);
    } while (got < 0 && errno == EINTR);
    return got;
}

inline void closeFile(FileHandle file) { ::close(static_cast<int>(file)); }

inline StampResult stampOf(const char* path, FileStamp& stamp) {
    struct stat status;
    if (::stat(path, &status) != 0) {
        // A missing path ends readSettings' pass, while an unknown one is still opened.
        return errno == ENOENT || errno == ENOTDIR ? StampResult::missing : StampResult::unknown;
    }
    // st_ctim is the last status change, so a chmod alters the stamp too.
    stamp = FileStamp{
        .size = static_cast<std::uint64_t>(status.st_size),
        .lastWriteTime = ticksOf(status.st_mtim),
        .creationTime = ticksOf(status.st_ctim),
        .fileId = static_cast<std::uint64_t>(status.st_ino) ^ (static_cast<std::uint64_t>(status.st_dev) << 40),
        .attributes = status.st_mode,
    };
    return StampResult::stamped;
}

}  // namespace posixFiles
