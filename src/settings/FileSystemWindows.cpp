#include "FileSystem.h"
#include "WindowsFileStamp.h"

FileHandle openForReading(const char* path) {
    // Sharing read, write and delete lets an editor rewrite or delete the
    // file while the game has it open.
    const HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) return noFile;
    // A device or a pipe in the file's place (a link to one) could block the
    // game's script on its first read.
    if (GetFileType(file) != FILE_TYPE_DISK) {
        CloseHandle(file);
        return noFile;
    }
    return reinterpret_cast<FileHandle>(file);
}

long readFrom(FileHandle file, char* buffer, std::size_t size) {
    DWORD got = 0;
    // At the end of the file ReadFile succeeds with got at 0, so the end and a failure stay apart.
    return ReadFile(reinterpret_cast<HANDLE>(file), buffer, static_cast<DWORD>(size), &got, nullptr)
               ? static_cast<long>(got)
               : -1;
}

void closeFile(FileHandle file) { CloseHandle(reinterpret_cast<HANDLE>(file)); }

StampResult stampOf(const char* path, FileStamp& stamp) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    // stamp is written only on success.
    if (!GetFileAttributesExA(path, GetFileExInfoStandard, &data)) return stampResultOf(GetLastError());
    stamp = stampFrom(data);
    return StampResult::stamped;
}
