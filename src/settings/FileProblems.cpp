/*
 * Sorts Windows and POSIX error codes into the few problems a user can be told about, leaving the
 * rest as unreadable.
 */
#include "FileProblems.h"

#include <cerrno>

FileProblem problemOfWindowsError(unsigned long error) {
    switch (error) {
        case windowsError::fileNotFound:
        case windowsError::pathNotFound:
        case windowsError::invalidName:
        case windowsError::badNetPath:
        // An unreachable server or share counts as missing, like a wrong path.
        case windowsError::badNetName: return FileProblem::missing;
        case windowsError::accessDenied: return FileProblem::accessDenied;
        case windowsError::sharingViolation:
        case windowsError::lockViolation: return FileProblem::inUse;
        default: return FileProblem::unreadable;
    }
}

FileProblem problemOfPosixError(int error) {
    switch (error) {
        case ENOENT:
        case ENOTDIR:
        // An overlong name cannot belong to an existing file, so it is missing too.
        case ENAMETOOLONG: return FileProblem::missing;
        case EACCES:
        case EPERM: return FileProblem::accessDenied;
        default: return FileProblem::unreadable;
    }
}
