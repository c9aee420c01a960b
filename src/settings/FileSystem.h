#pragma once
// The operating system as the settings reader sees it: these functions and
// nothing else. Windows for the plug-in, POSIX for the native build, and in
// the unit tests a layer over POSIX that counts and can fail on purpose.

#include <cstddef>
#include <cstdint>

// What a file's attributes tell without opening it. Times are in 100 ns
// units. An edit changes the stamp unless it keeps the size and lands in the
// same tick of the file system's clock as the write before it, or sets the
// times back.
struct FileStamp {
    std::uint64_t size = 0;
    std::uint64_t lastWriteTime = 0;
    std::uint64_t creationTime = 0;  // POSIX has none: the inode's change time
    std::uint64_t fileId = 0;        // POSIX: device and inode; Windows: 0
    std::uint32_t attributes = 0;
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

enum class StampResult { stamped, missing, unknown };

using FileHandle = std::intptr_t;
inline constexpr FileHandle noFile = -1;

// Opened for reading only, sharing read, write and delete; noFile if not.
[[nodiscard]] FileHandle openForReading(const char* path);
// Bytes read; 0 at the end of the file, -1 when reading failed.
[[nodiscard]] long readFrom(FileHandle file, char* buffer, std::size_t size);
void closeFile(FileHandle file);
// missing: no such file or folder; unknown: the attributes can't be had.
[[nodiscard]] StampResult stampOf(const char* path, FileStamp& stamp);
