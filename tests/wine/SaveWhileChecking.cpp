// An editor and the settings checker, under Wine:
// save-while-checking CHECKER.exe. In the working folder it writes a large
// settings file, then:
// - holds it open for writing and deleting, as an editor may, while the
//   checker runs: the checker must still read it, sharing read, write and
//   delete as the plug-in does;
// - runs the checker again and renames a new version over the file every
//   millisecond. Wine, like Windows without POSIX rename semantics, refuses
//   that while any program holds the file open, so the refusals show for
//   how long the checker held it: reported, not judged, as they depend on
//   the machine's speed. Once the checker has ended, a rename must succeed.
// Exit status 0 when the checker read the held file and let go of it,
// 1 otherwise, 2 when this program could not run.

#include <windows.h>

#include <cstdio>
#include <string>

namespace {

constexpr wchar_t settings[] = L"Kelvanspur_by_MUSKATI.ini";

bool writeFile(const wchar_t* name, const std::string& text, DWORD disposition) {
    const HANDLE file = CreateFileW(name, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const bool ok = WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
                    written == text.size();
    CloseHandle(file);
    return ok;
}

std::string largeFile() {
    std::string text = "bHover: 0x46\r\n";
    const std::string filler = "; a comment line, many times over, to make the file large enough to take a while\r\n";
    while (text.size() < (64u << 20)) text += filler;
    return text;
}

// Starts the checker on the settings file, its output into check.log.
HANDLE startChecker(const wchar_t* checker) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    const HANDLE log = CreateFileW(L"check.log", GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = log;
    startup.hStdError = log;
    startup.hStdInput = INVALID_HANDLE_VALUE;
    std::wstring commandLine = L"\"" + std::wstring(checker) + L"\" " + settings;
    PROCESS_INFORMATION process{};
    const BOOL started = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                                        &startup, &process);
    CloseHandle(log);
    if (!started) return nullptr;
    CloseHandle(process.hThread);
    return process.hProcess;
}

DWORD exitStatusOf(HANDLE process) {
    WaitForSingleObject(process, INFINITE);
    DWORD status = 0;
    GetExitCodeProcess(process, &status);
    CloseHandle(process);
    return status;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        std::fputs("usage: save-while-checking CHECKER.exe\n", stderr);
        return 2;
    }
    const std::string large = largeFile();
    if (!writeFile(settings, large, CREATE_ALWAYS)) return 2;
    int failures = 0;

    const HANDLE editor = CreateFileW(settings, GENERIC_READ | GENERIC_WRITE | DELETE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    const HANDLE held = startChecker(argv[1]);
    if (held == nullptr) return 2;
    const DWORD heldStatus = exitStatusOf(held);
    CloseHandle(editor);
    std::printf("with an editor holding the file open for writing and deleting, the checker ended with status %lu\n",
                heldStatus);
    if (heldStatus != 0 && heldStatus != 1) ++failures;

    // Each new version is a link to one of two large copies, the one not in
    // place, so that the file stays large however many renames land before
    // the checker opens it, and no rename is of a file onto itself.
    const wchar_t* copies[2] = {L"large.a", L"large.b"};
    if (!writeFile(copies[0], large, CREATE_ALWAYS) || !writeFile(copies[1], large, CREATE_ALWAYS)) return 2;
    const HANDLE checker = startChecker(argv[1]);
    if (checker == nullptr) return 2;
    long renames = 0, refused = 0;
    ULONGLONG firstRefused = 0, lastRefused = 0;
    const ULONGLONG started = GetTickCount64();
    int inPlace = -1;
    while (WaitForSingleObject(checker, 0) == WAIT_TIMEOUT) {
        ++renames;
        const int next = inPlace == 0 ? 1 : 0;
        DeleteFileW(L"saved.new");
        if (!CreateHardLinkW(L"saved.new", copies[next], nullptr)) return 2;
        if (MoveFileExW(L"saved.new", settings, MOVEFILE_REPLACE_EXISTING)) {
            inPlace = next;
        } else {
            lastRefused = GetTickCount64();
            if (refused++ == 0) firstRefused = lastRefused;
        }
        Sleep(1);
    }
    const DWORD status = exitStatusOf(checker);
    std::printf("the checker's run took %llu ms (status %lu); of %ld renames over the file, %ld were refused, over "
                "%llu ms\n",
                static_cast<unsigned long long>(GetTickCount64() - started), status, renames, refused,
                static_cast<unsigned long long>(refused > 0 ? lastRefused - firstRefused + 1 : 0));
    if (!writeFile(L"saved.new", "bHover: 0x49\r\n", CREATE_ALWAYS) ||
        !MoveFileExW(L"saved.new", settings, MOVEFILE_REPLACE_EXISTING)) {
        std::printf("a rename over the file failed after the checker ended (error %lu)\n", GetLastError());
        ++failures;
    }
    return failures == 0 ? 0 : 1;
}
