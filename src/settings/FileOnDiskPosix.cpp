/*
 * Opens, stamps and replaces files through POSIX calls, reporting failures as a FileProblem or an
 * errno value. Opening checks the path twice: stat rejects folders and devices before anything is
 * opened, then fstat repeats the test on the descriptor itself. Replacement relies on link and
 * rename, so the target name is never absent between steps.
 */
#include <cerrno>
#include <filesystem>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "FileProblems.h"
#include "FileSystem.h"
#include "PosixFiles.h"

namespace {

FileOpening notOpened(FileProblem problem, unsigned long systemError = 0) {
    return FileOpening{.handle = noFile, .problem = problem, .systemError = systemError};
}

FileOpening failure(int error) {
    const FileProblem problem = problemOfPosixError(error);
    // The errno value is kept only when no named problem covers it: ENOENT gives missing with 0,
    // EIO gives unreadable with EIO.
    return notOpened(problem, problem == FileProblem::unreadable ? static_cast<unsigned long>(error) : 0);
}

// Whatever is neither a folder nor a regular file, such as a FIFO or a socket, counts as a device.
FileProblem problemOf(const struct stat& status) {
    if (S_ISDIR(status.st_mode)) return FileProblem::folder;
    return S_ISREG(status.st_mode) ? FileProblem::none : FileProblem::device;
}

}  // namespace

FileOpening openFileOnDisk(const char* path) {
    struct stat status;
    if (::stat(path, &status) != 0) return failure(errno);
    if (const FileProblem problem = problemOf(status); problem != FileProblem::none) return notOpened(problem);
    return openAfterTheLook(path);
}

FileOpening openAfterTheLook(const char* path) {
    // Not blocking, in case a FIFO or a device took the file's place since.
    const int descriptor = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (descriptor < 0) return failure(errno);
    struct stat status {};
    // The path may name something else by now, so the descriptor is what gets judged.
    if (::fstat(descriptor, &status) != 0 || problemOf(status) != FileProblem::none) {
        const FileProblem problem = problemOf(status);
        ::close(descriptor);
        return notOpened(problem == FileProblem::none ? FileProblem::unreadable : problem);
    }
    return FileOpening{.handle = descriptor, .problem = FileProblem::none, .systemError = 0};
}

std::string fullPathOf(const char* path) {
    std::error_code error;
    const std::filesystem::path full = std::filesystem::absolute(path, error);
    return error ? std::string(path) : full.string();
}

StampResult stampOfFileOnDisk(const char* path, FileStamp& stamp) { return posixFiles::stampOf(path, stamp); }

unsigned long replaceKeepingBackup(const char* file, const char* replacement, const char* backup) {
    // The backup is a second name of the file's present version, made
    // under a name of its own and renamed over an earlier one.
    const std::string linked = std::string(backup) + ".link";
    ::unlink(linked.c_str());
    if (::link(file, linked.c_str()) != 0) return static_cast<unsigned long>(errno);
    // The backup is renamed first, so `file` still holds the old version if either rename fails.
    if (::rename(linked.c_str(), backup) != 0 || ::rename(replacement, file) != 0) {
        // Saved before unlink, which may overwrite errno.
        const int error = errno;
        ::unlink(linked.c_str());
        return static_cast<unsigned long>(error);
    }
    return 0;
}

bool openForWritingElsewhere(const char*) { return false; }

unsigned long replaceFileWith(const char* file, const char* replacement) {
    return ::rename(replacement, file) == 0 ? 0 : static_cast<unsigned long>(errno);
}

unsigned long moveToNewName(const char* replacement, const char* file) {
    // Unlike rename, link fails with EEXIST when `file` is already there.
    if (::link(replacement, file) != 0) return static_cast<unsigned long>(errno);
    ::unlink(replacement);
    return 0;
}
