#pragma once
// The least a pass's read of the settings file can cost: open, read up to
// the first short read, close, through the plug-in's own file functions,
// without the parsing. The benchmark and the host stand-in measure the
// plug-in's pass against it.

#include "settings/FileSystem.h"

// False when the file could not be opened.
inline bool readFileBare(const char* path) {
    alignas(4096) static char buffer[64 * 1024];
    const FileHandle file = openForReading(path);
    if (file == noFile) return false;
    while (readFrom(file, buffer, sizeof buffer) == static_cast<long>(sizeof buffer)) {
    }
    closeFile(file);
    return true;
}
