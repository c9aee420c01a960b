#pragma once
// Why a file cannot be opened, from the system's own error code: Windows'
// for the checker's Windows build, POSIX's for the native one. Both are
// built everywhere, so that the native tests hold each code.

#include "FileSystem.h"

// The Windows error codes told apart, as winerror.h numbers them (the
// Windows build checks each against its header).
namespace windowsError {
inline constexpr unsigned long fileNotFound = 2;
inline constexpr unsigned long pathNotFound = 3;
inline constexpr unsigned long accessDenied = 5;
inline constexpr unsigned long sharingViolation = 32;
inline constexpr unsigned long lockViolation = 33;
inline constexpr unsigned long badNetPath = 53;
inline constexpr unsigned long badNetName = 67;
inline constexpr unsigned long invalidName = 123;
}  // namespace windowsError

[[nodiscard]] FileProblem problemOfWindowsError(unsigned long error);
[[nodiscard]] FileProblem problemOfPosixError(int error);
