#pragma once
// The operating system as the settings reader sees it: these functions and
// nothing else. Windows for the plug-in, POSIX for the native build, and in
// the unit tests a layer over POSIX that counts and can fail on purpose.

#include <cstddef>
#include <cstdint>
#include <string>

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

// For the settings checker, which is told a path and must say why a file
// cannot be read; the plug-in needs none of this. Paths are the system's
// own: UTF-16 on Windows, bytes on POSIX.
#ifdef _WIN32
using SystemPathChar = wchar_t;
#else
using SystemPathChar = char;
#endif

enum class FileProblem { none, missing, folder, device, accessDenied, inUse, unreadable };

struct FileOpening {
    FileHandle handle = noFile;
    FileProblem problem = FileProblem::none;
    unsigned long systemError = 0;  // the system's own code for `unreadable`
};

// Opens a file on disk as openForReading does, sharing read, write and
// delete. A device or a pipe (COM1, CON, NUL, \\.\pipe\...) is never
// opened, as reading one can block for good; nor is a folder.
[[nodiscard]] FileOpening openFileOnDisk(const SystemPathChar* path);
// The open of openFileOnDisk once its look at the path found a file: what
// took the file's place since, a device or a pipe, is refused once opened,
// and never waited on.
[[nodiscard]] FileOpening openAfterTheLook(const SystemPathChar* path);
#ifdef _WIN32
// Whether Windows makes a device path of `path` (a device name anywhere in
// it, COM1 as "C:\Game\COM1.ini" too, or \\.\ before anything but a drive).
[[nodiscard]] bool namesADevice(const wchar_t* path);
#endif
// The full path the system makes of `path` (a device as \\.\COM1).
[[nodiscard]] std::basic_string<SystemPathChar> fullPathOf(const SystemPathChar* path);
// As stampOf, for a path of the system's own kind.
[[nodiscard]] StampResult stampOfFileOnDisk(const SystemPathChar* path, FileStamp& stamp);

// Writing a settings file, for the checker's --set; the plug-in never
// writes. Each returns 0, or the system's own error code.
// `replacement` takes the place of `file`, and the version it replaces is
// kept as `backup`, an earlier one there overwritten: Windows' ReplaceFile.
[[nodiscard]] unsigned long replaceKeepingBackup(const SystemPathChar* file, const SystemPathChar* replacement,
                                                 const SystemPathChar* backup);
// Whether another program has `file` open for writing, as an editor does
// while it saves in place: the system's sharing tells, on Windows. POSIX
// has no such sharing, and says no.
[[nodiscard]] bool openForWritingElsewhere(const SystemPathChar* file);
// `replacement` takes the place of `file`, whatever is there.
[[nodiscard]] unsigned long replaceFileWith(const SystemPathChar* file, const SystemPathChar* replacement);
// `replacement` becomes `file`, which must not be there: a file that
// another program made meanwhile is never replaced.
[[nodiscard]] unsigned long moveToNewName(const SystemPathChar* replacement, const SystemPathChar* file);
