// The file functions of the settings reader, over the real ones, counted.

#include "FakeHost.h"
#include "settings/PosixFiles.h"

FileHandle openForReading(const char* path) {
    FakeFiles& files = fakeHost().files;
    ++files.opens;
    files.readsThisOpen = 0;
    return posixFiles::openForReading(path);
}

long readFrom(FileHandle file, char* buffer, std::size_t size) {
    FakeFiles& files = fakeHost().files;
    ++files.reads;
    if (++files.readsThisOpen == files.failRead) {
        files.failRead = 0;
        return -1;
    }
    return posixFiles::readFrom(file, buffer, size);
}

void closeFile(FileHandle file) { posixFiles::closeFile(file); }

StampResult stampOf(const char* path, FileStamp& stamp) {
    ++fakeHost().files.stampQueries;
    return posixFiles::stampOf(path, stamp);
}
