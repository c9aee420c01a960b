#include "FileSystem.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

namespace {

std::uint64_t ticksOf(FILETIME time) {
    return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

}  // namespace

FileHandle openForReading(const char* path) {
    // Sharing read, write and delete lets an editor rewrite or delete the
    // file while the game has it open.
    const HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    return file == INVALID_HANDLE_VALUE ? noFile : reinterpret_cast<FileHandle>(file);
}

long readFrom(FileHandle file, char* buffer, std::size_t size) {
    DWORD got = 0;
    return ReadFile(reinterpret_cast<HANDLE>(file), buffer, static_cast<DWORD>(size), &got, nullptr)
               ? static_cast<long>(got)
               : -1;
}

void closeFile(FileHandle file) { CloseHandle(reinterpret_cast<HANDLE>(file)); }

StampResult stampOf(const char* path, FileStamp& stamp) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path, GetFileExInfoStandard, &data)) {
        const DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? StampResult::missing
                                                                              : StampResult::unknown;
    }
    // The last access time is left out: reading the file changes it.
    stamp = FileStamp{
        .size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow,
        .lastWriteTime = ticksOf(data.ftLastWriteTime),
        .creationTime = ticksOf(data.ftCreationTime),
        .fileId = 0,
        .attributes = data.dwFileAttributes,
    };
    return StampResult::stamped;
}
