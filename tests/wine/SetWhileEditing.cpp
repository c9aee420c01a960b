// --set while an editor saves, under Wine: set-while-editing CHECKER.exe
// CALLS [delete-and-create]. In the working folder, a game folder, an
// editor thread saves the settings file every 50 ms, in turn in place
// (truncated, then written in two parts), by a new file renamed over it, by
// deleting it and making it anew, and in place after a pause of 400 ms with
// the file empty, as a slow editor saves. With delete-and-create, every save
// deletes the file and, 20 ms later, makes it only if no file is there
// (create-new): a save refused because another program made the file in
// the gap is lost. Each save has a number of its own in Speed_y, which --set
// never touches: before each save the editor reads the file back, and it
// must be its last save, with at most the bHover line's value changed.
// Meanwhile the checker runs CALLS times with --set bHover=...; each run
// must say that it set the value, or that it set nothing, and end with the
// matching status.
// Exit status 0 when no save was lost and every run's words matched its
// status, 1 otherwise, 2 when this program could not run.

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr wchar_t settings[] = L"Kelvanspur_by_MUSKATI.ini";

std::string saveText(long number) { return "bHover: 0x41\r\nSpeed_y: " + std::to_string(number) + "\r\n"; }

bool writeAll(HANDLE file, const std::string& text) {
    DWORD written = 0;
    return WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) && written == text.size();
}

HANDLE openForSave(const wchar_t* name, DWORD disposition) {
    return CreateFileW(name, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

bool nameIsGone(const wchar_t* name) {
    return GetFileAttributesW(name) == INVALID_FILE_ATTRIBUTES && GetLastError() == ERROR_FILE_NOT_FOUND;
}

// The file's bytes; empty with `ok` false when it cannot be read for a while.
std::string readBack(bool& ok) {
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const HANDLE file = CreateFileW(settings, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            Sleep(1);
            continue;
        }
        std::string text;
        char buffer[4096];
        DWORD got = 0;
        while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) text.append(buffer, got);
        CloseHandle(file);
        ok = true;
        return text;
    }
    ok = false;
    return {};
}

// The editor's last save, with at most the value of its bHover line changed.
bool isSaveOrASetOfIt(const std::string& file, long number) {
    const std::string speed = "\r\nSpeed_y: " + std::to_string(number) + "\r\n";
    return file.rfind("bHover: ", 0) == 0 && file.size() > speed.size() && file.ends_with(speed) &&
           file.find("\r\n") == file.size() - speed.size();
}

struct Editor {
    bool onlyDeleteAndCreate = false;
    std::atomic<bool> stop{false};
    // The longest time from the name's going to the new file, in milliseconds.
    std::atomic<unsigned long long> longestGap{0};
    std::atomic<long> saves{0}, lost{0}, failedSaves{0};
    std::string firstLoss, firstFailedSave;
    // The run of --set going on, and the one going on at the first loss.
    std::atomic<long> call{0};
    long callAtFirstLoss = -1;

    // Deleted, the file is made anew as soon as its name is gone. A name
    // that a reader still holds stays, pending deletion, until the reader
    // closes it: Windows refuses to make it again meanwhile, while Wine
    // makes it and then deletes the new file at that close; so wait as on
    // Windows.
    bool deleteAndCreate(const std::string& text) {
        DeleteFileW(settings);
        ULONGLONG gone = GetTickCount64();
        for (int attempt = 0; attempt < 2000 && !nameIsGone(settings); ++attempt) {
            Sleep(1);
            gone = GetTickCount64();
        }
        return makeAnew(text, CREATE_ALWAYS, gone);
    }

    // The file made with `text` after its name went at `gone`.
    bool makeAnew(const std::string& text, DWORD disposition, ULONGLONG gone) {
        const HANDLE file = openForSave(settings, disposition);
        const unsigned long long gap = GetTickCount64() - gone;
        if (gap > longestGap) longestGap = gap;
        if (file == INVALID_HANDLE_VALUE) return false;
        const bool ok = writeAll(file, text);
        CloseHandle(file);
        return ok;
    }

    // Windows 10 takes the name of a file it deletes away at once, though a
    // reader holds the file (POSIX semantics). Wine keeps the name, pending
    // deletion, and forgets the deletion if another program renames the
    // file meanwhile, which no Windows does. So this editor deletes as
    // Windows 10 does: it moves the file off the name, deletes it there,
    // and 20 ms later, as an editor that puts the new text together
    // meanwhile, makes the file anew only if no file is there (create-new).
    bool deleteAtOnceAndCreateNew(const std::string& text) {
        if (!MoveFileExW(settings, L"editor.deleted", MOVEFILE_REPLACE_EXISTING)) return false;
        const ULONGLONG gone = GetTickCount64();
        DeleteFileW(L"editor.deleted");
        Sleep(20);
        return makeAnew(text, CREATE_NEW, gone);
    }

    bool save(long number) {
        const std::string text = saveText(number);
        if (onlyDeleteAndCreate) return deleteAtOnceAndCreateNew(text);
        switch (number % 4) {
            case 0: {
                const HANDLE file = openForSave(settings, TRUNCATE_EXISTING);
                if (file == INVALID_HANDLE_VALUE) return false;
                const std::size_t half = text.size() / 2;
                bool ok = writeAll(file, text.substr(0, half));
                Sleep(5);
                ok = writeAll(file, text.substr(half)) && ok;
                CloseHandle(file);
                return ok;
            }
            case 1: {
                const HANDLE file = openForSave(L"editor.tmp", CREATE_ALWAYS);
                if (file == INVALID_HANDLE_VALUE) return false;
                const bool ok = writeAll(file, text);
                CloseHandle(file);
                for (int attempt = 0; ok && attempt < 2000; ++attempt) {
                    if (MoveFileExW(L"editor.tmp", settings, MOVEFILE_REPLACE_EXISTING)) return true;
                    Sleep(1);
                }
                return false;
            }
            case 2: return deleteAndCreate(text);
            default: {
                const HANDLE file = openForSave(settings, TRUNCATE_EXISTING);
                if (file == INVALID_HANDLE_VALUE) return false;
                Sleep(400);
                const bool ok = writeAll(file, text);
                CloseHandle(file);
                return ok;
            }
        }
    }

    void run() {
        bool lostJustNow = false;  // the save before was lost: what is there now is no save of its
        for (long number = 1; !stop; ++number) {
            bool ok = false;
            const std::string now = readBack(ok);
            const bool counted = lostJustNow;
            lostJustNow = false;
            if (!counted && (!ok || !isSaveOrASetOfIt(now, number - 1))) {
                if (lost++ == 0) {
                    firstLoss = "before save " + std::to_string(number) + " the file held: " + now;
                    callAtFirstLoss = call;
                }
            }
            if (!save(number)) {
                // A create-new refused for a file made in the gap after the
                // delete: the player's save is lost, though the file is whole.
                lostJustNow = GetLastError() == ERROR_FILE_EXISTS;
                if (lostJustNow && lost++ == 0) {
                    firstLoss = "save " + std::to_string(number) + " could not make the file: another program had";
                    callAtFirstLoss = call;
                }
                if (failedSaves++ == 0) {
                    firstFailedSave = "save " + std::to_string(number) + " (error " + std::to_string(GetLastError()) + ")";
                }
                // What is there now is the save before, still.
                --number;
            }
            ++saves;
            Sleep(50);
        }
    }
};

// One run of the checker; its status, its words in `out`.
DWORD runChecker(const wchar_t* checker, const std::wstring& arguments, std::string& out) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) return 255;
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = writeEnd;
    startup.hStdError = writeEnd;
    startup.hStdInput = INVALID_HANDLE_VALUE;
    std::wstring commandLine = L"\"" + std::wstring(checker) + L"\" " + arguments;
    PROCESS_INFORMATION process{};
    // A start that fails is no run of --set: it is tried again, and only a
    // checker that never starts counts, with the reason.
    BOOL started = FALSE;
    DWORD startError = 0;
    for (int attempt = 0; attempt < 100 && !started; ++attempt) {
        started = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                                 nullptr, &startup, &process);
        if (!started) startError = GetLastError(), Sleep(10);
    }
    CloseHandle(writeEnd);
    out.clear();
    char buffer[4096];
    DWORD got = 0;
    while (started && ReadFile(readEnd, buffer, sizeof buffer, &got, nullptr) && got > 0) out.append(buffer, got);
    CloseHandle(readEnd);
    if (!started) {
        out = "the checker did not start (error " + std::to_string(startError) + ")";
        return 255;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 255;
    if (!GetExitCodeProcess(process.hProcess, &status)) {
        out += "[no exit status: error " + std::to_string(GetLastError()) + "]";
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return status;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const bool onlyDeleteAndCreate = argc == 4 && std::wstring(argv[3]) == L"delete-and-create";
    if (argc != 3 && !onlyDeleteAndCreate) {
        std::fprintf(stderr, "usage: set-while-editing CHECKER.exe CALLS [delete-and-create]\n");
        return 2;
    }
    const long calls = _wtol(argv[2]);
    CloseHandle(openForSave(L"ScriptHookV.dll", CREATE_ALWAYS));
    CloseHandle(openForSave(L"Kelvanspur.asi", CREATE_ALWAYS));
    const HANDLE first = openForSave(settings, CREATE_ALWAYS);
    if (first == INVALID_HANDLE_VALUE || !writeAll(first, saveText(0))) return 2;
    CloseHandle(first);

    Editor editor;
    editor.onlyDeleteAndCreate = onlyDeleteAndCreate;
    std::thread editing([&editor] { editor.run(); });
    const wchar_t* keys[] = {L"F", L"G", L"0x35", L"Space"};
    long set = 0, setNothing = 0, mismatched = 0, silentRuns = 0;
    std::string firstMismatch;
    std::vector<std::string> said;
    for (long call = 0; call < calls; ++call) {
        editor.call = call;
        std::string out;
        // The checker says what it did on every path, a failed write of its
        // report included (on standard error, with status 70): a run with
        // no output at all is one the platform ended, no verdict, and it
        // is made again, counted.
        DWORD status = 255;
        for (int attempt = 0; attempt < 5 && (attempt == 0 || out.empty()); ++attempt) {
            if (attempt > 0) ++silentRuns;
            status = runChecker(argv[1], std::wstring(L"--set bHover=") + keys[call % 4], out);
        }
        const bool saysSet = out.find("Set bHover to ") != std::string::npos;
        const bool saysNothing = out.find("Nothing was set") != std::string::npos ||
                                 out.find("Nothing was written") != std::string::npos;
        if (saysSet && !saysNothing && status <= 1) {
            ++set;
        } else if (saysNothing && !saysSet && status == 2) {
            ++setNothing;
        } else if (mismatched++ == 0) {
            firstMismatch = "status " + std::to_string(status) + " after: " + out;
        }
        said.push_back(std::move(out));
    }
    editor.stop = true;
    editing.join();

    std::printf("set while editing: %ld runs of --set, %ld set, %ld set nothing, %ld whose words did not match; "
                "%ld editor saves (%ld failed), %ld lost; %llu ms at most without a file; %ld runs that printed "
                "nothing, made again\n",
                calls, set, setNothing, mismatched, editor.saves.load(), editor.failedSaves.load(), editor.lost.load(),
                editor.longestGap.load(), silentRuns);
    if (editor.lost > 0) {
        std::printf("first loss: %s\n", editor.firstLoss.c_str());
        // What the runs of --set around it said, for the cause.
        for (long call = std::max(0L, editor.callAtFirstLoss - 1); call <= editor.callAtFirstLoss; ++call) {
            std::printf("run %ld of --set said: %s\n", call + 1, said[call].substr(0, 400).c_str());
        }
    }
    if (editor.failedSaves > 0) std::printf("first failed save: %s\n", editor.firstFailedSave.c_str());
    if (mismatched > 0) std::printf("first mismatch: %s\n", firstMismatch.c_str());
    const bool enough = set * 2 >= calls;
    if (!enough) std::printf("fewer than half the runs set the value\n");
    return editor.lost == 0 && mismatched == 0 && enough ? 0 : 1;
}
