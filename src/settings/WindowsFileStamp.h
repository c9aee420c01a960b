#pragma once
// A file's stamp from what Windows tells of its attributes, for the
// plug-in's narrow path and the checker's wide one alike.

#include "../WindowsHeaders.h"

#include "FileSystem.h"

inline std::uint64_t ticksOf(FILETIME time) {
    return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

// The last access time is left out: reading the file changes it.
inline FileStamp stampFrom(const WIN32_FILE_ATTRIBUTE_DATA& data) {
    return FileStamp{
        .size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow,
        .lastWriteTime = ticksOf(data.ftLastWriteTime),
        .creationTime = ticksOf(data.ftCreationTime),
        .fileId = 0,
        .attributes = data.dwFileAttributes,
    };
}

inline StampResult stampResultOf(DWORD error) {
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? StampResult::missing
                                                                          : StampResult::unknown;
}
