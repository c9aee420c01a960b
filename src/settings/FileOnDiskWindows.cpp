/*
 * Opens, stamps and replaces files through the wide-character Windows calls, turning failures into
 * a FileProblem or a GetLastError code. Opening narrows down in steps: the path's full form rules
 * out device names, the attributes rule out missing files and folders, and the type of the opened
 * handle rules out whatever took the file's place in between. The caller owns a handle returned
 * with FileProblem::none.
 */
#include <string>

#include "FileProblems.h"
#include "FileSystem.h"
#include "WindowsFileStamp.h"

namespace {

FileOpening notOpened(FileProblem problem, unsigned long systemError = 0) {
    return FileOpening{.handle = noFile, .problem = problem, .systemError = systemError};
}

static_assert(windowsError::fileNotFound == ERROR_FILE_NOT_FOUND);
static_assert(windowsError::pathNotFound == ERROR_PATH_NOT_FOUND);
static_assert(windowsError::accessDenied == ERROR_ACCESS_DENIED);
static_assert(windowsError::sharingViolation == ERROR_SHARING_VIOLATION);
static_assert(windowsError::lockViolation == ERROR_LOCK_VIOLATION);
static_assert(windowsError::badNetPath == ERROR_BAD_NETPATH);
static_assert(windowsError::badNetName == ERROR_BAD_NET_NAME);
static_assert(windowsError::invalidName == ERROR_INVALID_NAME);

FileOpening failure(DWORD error) {
    const FileProblem problem = problemOfWindowsError(error);
    // A code that has a named problem is dropped: 2 gives missing with 0, while an unlisted code
    // is passed on beside unreadable.
    return notOpened(problem, problem == FileProblem::unreadable ? error : 0);
}

}  // namespace

// Windows turns a device name anywhere in a path (COM1, AUX, CON, NUL,
// PRN, LPT1, also as "C:\Game\COM1.ini") into \\.\COM1, and the same prefix
// names pipes and other devices; only \\.\C:\ is a drive.
bool namesADevice(const wchar_t* path) {
    const std::wstring full = fullPathOf(path);
    if (!full.starts_with(L"\\\\.\\")) return false;
    // In \\.\C:\x the letter is at index 4 and the colon at 5, so it is a drive; \\.\COM1 has O at
    // 5 and is a device. The size test comes first to keep both indexes in range.
    const bool drive = full.size() >= 6 && full[5] == L':' &&
                       ((full[4] >= L'A' && full[4] <= L'Z') || (full[4] >= L'a' && full[4] <= L'z'));
    return !drive;
}

FileOpening openFileOnDisk(const wchar_t* path) {
    if (namesADevice(path)) return notOpened(FileProblem::device);
    // Asked before opening because CreateFileW, without backup semantics, refuses a folder with
    // access denied, which would hide the real reason.
    const DWORD attributes = GetFileAttributesW(path);
    if (attributes == INVALID_FILE_ATTRIBUTES) return failure(GetLastError());
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return notOpened(FileProblem::folder);
    return openAfterTheLook(path);
}

FileOpening openAfterTheLook(const wchar_t* path) {
    // The plug-in's sharing: an editor may rewrite, replace or delete the
    // file while it is read.
    const HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) return failure(GetLastError());
    // Judged on the handle, not the path, so a swap after the attribute check is still caught.
    if (GetFileType(file) != FILE_TYPE_DISK) {
        CloseHandle(file);
        return notOpened(FileProblem::device);
    }
    return FileOpening{.handle = reinterpret_cast<FileHandle>(file), .problem = FileProblem::none, .systemError = 0};
}

std::wstring fullPathOf(const wchar_t* path) {
    // With no buffer the call returns the size including the terminating NUL; the second call
    // returns the length without it, so resize trims it. For C:\a that is 5, then 4.
    const DWORD size = GetFullPathNameW(path, 0, nullptr, nullptr);
    if (size == 0) return path;
    std::wstring full(size, L'\0');
    full.resize(GetFullPathNameW(path, size, full.data(), nullptr));
    return full;
}

StampResult stampOfFileOnDisk(const wchar_t* path, FileStamp& stamp) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(path, GetFileExInfoStandard, &data)) return stampResultOf(GetLastError());
    // Reached only on success; a failed call leaves the caller's stamp untouched.
    stamp = stampFrom(data);
    return StampResult::stamped;
}

unsigned long replaceKeepingBackup(const wchar_t* file, const wchar_t* replacement, const wchar_t* backup) {
    return ReplaceFileW(file, replacement, backup, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr) ? 0
                                                                                                      : GetLastError();
}

bool openForWritingElsewhere(const wchar_t* file) {
    // Shared for reading and deleting only: refused while any handle may write.
    const HANDLE probe = CreateFileW(file, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
    // Any other failure, such as a missing file, answers false.
    if (probe == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_SHARING_VIOLATION;
    CloseHandle(probe);
    return false;
}

unsigned long replaceFileWith(const wchar_t* file, const wchar_t* replacement) {
    return MoveFileExW(replacement, file, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) ? 0 : GetLastError();
}

unsigned long moveToNewName(const wchar_t* replacement, const wchar_t* file) {
    // Without MOVEFILE_REPLACE_EXISTING the move fails if `file` exists, and without
    // MOVEFILE_COPY_ALLOWED it fails across volumes.
    return MoveFileExW(replacement, file, MOVEFILE_WRITE_THROUGH) ? 0 : GetLastError();
}
