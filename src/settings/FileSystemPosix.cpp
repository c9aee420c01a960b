/*
 * Forwards the settings reader's file calls straight to posixFiles, keeping no state of its own.
 */
#include "PosixFiles.h"

FileHandle openForReading(const char* path) { return posixFiles::openForReading(path); }
long readFrom(FileHandle file, char* buffer, std::size_t size) { return posixFiles::readFrom(file, buffer, size); }
void closeFile(FileHandle file) { posixFiles::closeFile(file); }
StampResult stampOf(const char* path, FileStamp& stamp) { return posixFiles::stampOf(path, stamp); }
