#include <cerrno>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "FileSystem.h"
#include "PosixFiles.h"

namespace {

FileOpening notOpened(FileProblem problem, unsigned long systemError = 0) {
    return FileOpening{.handle = noFile, .problem = problem, .systemError = systemError};
}

FileOpening failure(int error) {
    switch (error) {
        case ENOENT:
        case ENOTDIR:
        case ENAMETOOLONG: return notOpened(FileProblem::missing);
        case EACCES:
        case EPERM: return notOpened(FileProblem::accessDenied);
        default: return notOpened(FileProblem::unreadable, static_cast<unsigned long>(error));
    }
}

FileProblem problemOf(const struct stat& status) {
    if (S_ISDIR(status.st_mode)) return FileProblem::folder;
    return S_ISREG(status.st_mode) ? FileProblem::none : FileProblem::device;
}

}  // namespace

FileOpening openFileOnDisk(const char* path) {
    struct stat status;
    if (::stat(path, &status) != 0) return failure(errno);
    if (const FileProblem problem = problemOf(status); problem != FileProblem::none) return notOpened(problem);
    // Not blocking, in case a FIFO or a device took the file's place since.
    const int descriptor = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (descriptor < 0) return failure(errno);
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
