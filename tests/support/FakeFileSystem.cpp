// The file functions of the settings reader, over the real ones, counted;
// or over the one file the fake host holds in memory.

#include <algorithm>
#include <cstring>

#include "FakeHost.h"
#include "settings/PosixFiles.h"

namespace {

// Stands for the in-memory file; readFrom and closeFile tell it from a real handle by this value
// alone.
constexpr FileHandle memoryHandle = 1'000'000;

}  // namespace

FileHandle openForReading(const char* path) {
    FakeFiles& files = fakeHost().files;
    ++files.opens;
    // failRead counts reads from the latest open, so the count restarts here, even when the open
    // then fails.
    files.readsThisOpen = 0;
    if (files.openFails) return noFile;
    if (files.memory) {
        if (!files.memory->exists) return noFile;
        files.memory->readAt = 0;
        return memoryHandle;
    }
    return posixFiles::openForReading(path);
}

long readFrom(FileHandle file, char* buffer, std::size_t size) {
    FakeFiles& files = fakeHost().files;
    ++files.reads;
    if (++files.readsThisOpen == files.failRead) {
        // Cleared so that the fault happens once: with failRead 2, the second read after an open
        // returns -1 and the next one goes through.
        files.failRead = 0;
        return -1;
    }
    if (file == memoryHandle) {
        MemoryFile& memory = *files.memory;
        // Gives 0, the end of the file, once readAt reaches the size. The bytes must not shrink
        // below readAt while the file is being read, as the unsigned difference would wrap.
        const std::size_t got = std::min(size, memory.bytes.size() - memory.readAt);
        std::memcpy(buffer, memory.bytes.data() + memory.readAt, got);
        memory.readAt += got;
        return static_cast<long>(got);
    }
    return posixFiles::readFrom(file, buffer, size);
}

void closeFile(FileHandle file) {
    if (file != memoryHandle) posixFiles::closeFile(file);
}

StampResult stampOf(const char* path, FileStamp& stamp) {
    FakeFiles& files = fakeHost().files;
    ++files.stampQueries;
    StampResult result;
    if (files.memory) {
        result = files.memory->exists ? StampResult::stamped : StampResult::missing;
        stamp = files.memory->stamp;
        stamp.size = files.memory->bytes.size();
    } else {
        result = posixFiles::stampOf(path, stamp);
    }
    // Only a file that is there can turn unknown; a missing one stays missing.
    return result == StampResult::stamped && files.stampUnknown ? StampResult::unknown : result;
}
