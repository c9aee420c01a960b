#pragma once
// The settings file as the checker reads it: its bytes, once, through the
// settings file functions and with the plug-in's sharing, so that an
// editor's save is refused no more than the plug-in's own read would make
// it; and paths as UTF-8 text, whatever script a folder's name is in.

#include <filesystem>
#include <string>
#include <string_view>

#include "settings/FileSystem.h"

struct FileBytes {
    FileProblem problem = FileProblem::none;
    unsigned long systemError = 0;
    bool readFailed = false;  // opened, but reading it failed part-way
    std::string bytes;
    bool ok() const { return problem == FileProblem::none && !readFailed; }
};

FileBytes readFileBytes(const std::filesystem::path& path);
// Whether the file reads, to its end, as `bytes`: compared a chunk at a
// time, so that a large file is never held twice.
bool fileHolds(const std::filesystem::path& path, std::string_view bytes);
// Why the file cannot be read, as the end of "... cannot be read: ".
std::string whyUnreadable(const FileBytes& file);

std::filesystem::path pathOfUtf8(std::string_view text);
std::string utf8Of(const std::filesystem::path& path);
