// Another program holding a file open, letting others read it but not
// write, rename or delete it, or with "alone" letting no one even read it:
// hold-file FILE READY DONE [alone]. Once FILE is open it makes READY, then
// holds FILE until DONE appears (five minutes at the most, a bound only a
// test that hangs reaches).
// Exit status 0 when it held the file, 2 when it could not open it.

#include <windows.h>

#include <string>

int wmain(int argc, wchar_t** argv) {
    const bool alone = argc == 5 && std::wstring(argv[4]) == L"alone";
    if (argc != 4 && !alone) return 2;
    const HANDLE held = CreateFileW(argv[1], GENERIC_READ, alone ? 0 : FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (held == INVALID_HANDLE_VALUE) return 2;
    CloseHandle(CreateFileW(argv[2], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    for (int waited = 0; waited < 300000 && GetFileAttributesW(argv[3]) == INVALID_FILE_ATTRIBUTES; waited += 10) {
        Sleep(10);
    }
    CloseHandle(held);
    return 0;
}
