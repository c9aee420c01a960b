/*
 * Reads a file whole into memory or compares it with bytes already held, and turns failures into
 * text. Both readers open through openFileOnDisk, take chunks until a read comes back short or
 * fails, and close the handle once the loop ends. The outcome of opening and reading travels in
 * FileBytes, from which whyUnreadable picks its words.
 */
#include "FileBytes.h"

#include <cstring>

namespace {

constexpr std::size_t chunkSize = 64 * 1024;

}  // namespace

FileBytes readFileBytes(const std::filesystem::path& path) {
    const FileOpening opening = openFileOnDisk(path.c_str());
    FileBytes file{.problem = opening.problem, .systemError = opening.systemError, .readFailed = false, .bytes = {}};
    if (opening.handle == noFile) return file;
    // Room for the whole file at once: one copy of its bytes, never two.
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    // The loop grows the string by a full chunk before each read, so the spare chunk avoids a
    // reallocation at the end: a file of 65536 bytes fills one chunk, then needs room for 131072
    // while the next read returns 0.
    if (!error) file.bytes.reserve(static_cast<std::size_t>(size) + chunkSize);
    for (;;) {
        const std::size_t had = file.bytes.size();
        file.bytes.resize(had + chunkSize);
        const long got = readFrom(opening.handle, file.bytes.data() + had, chunkSize);
        // Cuts off the part the read did not fill; after a failure the earlier chunks stay, so
        // bytes may be partial when readFailed is set.
        file.bytes.resize(had + static_cast<std::size_t>(got < 0 ? 0 : got));
        if (got < 0) file.readFailed = true;
        // Stop at the first short read, as the plug-in does: the file is held
        // open for as short a time as can be.
        if (got < static_cast<long>(chunkSize)) break;
    }
    closeFile(opening.handle);
    return file;
}

bool fileHolds(const std::filesystem::path& path, std::string_view bytes) {
    const FileOpening opening = openFileOnDisk(path.c_str());
    if (opening.handle == noFile) return false;
    std::string chunk(chunkSize, '\0');
    std::size_t compared = 0;
    bool same = true;
    for (;;) {
        const long got = readFrom(opening.handle, chunk.data(), chunkSize);
        const auto size = static_cast<std::size_t>(got < 0 ? 0 : got);
        // The size test comes first and the loop ends at the first mismatch, so compared never
        // passes bytes.size() here: the subtraction cannot wrap and substr cannot throw.
        same = got >= 0 && size <= bytes.size() - compared &&
               std::string_view(chunk.data(), size) == bytes.substr(compared, size);
        compared += size;
        if (!same || got < static_cast<long>(chunkSize)) break;
    }
    closeFile(opening.handle);
    // A file that ends early matches in every chunk, yet is not the same: 10 bytes read against 12
    // expected leaves compared at 10.
    return same && compared == bytes.size();
}

std::string whyUnreadable(const FileBytes& file) {
    if (file.readFailed) return "reading it failed";
    switch (file.problem) {
        case FileProblem::none: return "";
        case FileProblem::missing: return "it is not there";
        case FileProblem::folder: return "it is a folder, not a file";
        case FileProblem::device: return "it is a device, not a settings file";
        case FileProblem::accessDenied: return "access to it is denied";
        case FileProblem::inUse: return "it is in use: another program holds it open and shares it with no one";
        case FileProblem::unreadable: break;
    }
#ifdef _WIN32
    return "Windows refuses to open it (error " + std::to_string(file.systemError) + ")";
#else
    return std::string("it cannot be opened (") + std::strerror(static_cast<int>(file.systemError)) + ")";
#endif
}

std::filesystem::path pathOfUtf8(std::string_view text) {
    // As char8_t the text is converted from UTF-8; plain char would be taken in the platform's
    // narrow encoding, on Windows a code page.
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

std::string utf8Of(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}
