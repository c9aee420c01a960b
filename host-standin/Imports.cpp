// The plug-in's imports pointed at the stand-in: GetKeyState answered from
// the world, the settings file's functions watched, and the C runtime's
// heap functions counted.

#include <cstdlib>
#include <cstring>

#include <malloc.h>

#include "Host.h"

namespace {

// Overwrites slots in the plug-in's import table so that its calls land on the functions here,
// which record what they see in host, settingsFileWatch and pluginHeap. redirectImports hands each
// replacement to redirectImport, which patches only the module it is given, so the host's own
// calls still reach the system. The file functions pass their calls on, except for a read told to
// fail, and know the settings file by name at the open and by handle from then on. host.world must
// be set before the plug-in polls a key.
SHORT WINAPI standInGetKeyState(int virtualKey) {
    const bool down = virtualKey >= 0 && virtualKey < 256 && host.world->keysDown[virtualKey];
    host.lastKeyPolled = virtualKey;
    if (host.firstKeyPolled < 0) host.firstKeyPolled = virtualKey;
    if (host.recordCalls) {
        host.activity.calls.push_back("GetKeyState(" + std::to_string(virtualKey) + ") -> " + (down ? "down" : "up"));
    }
    if (down && host.activity.steered) host.activity.windingUp = true;
    // As Windows reports a key that is down: the high bit and bit 0x80.
    return down ? static_cast<SHORT>(0xFF80) : 0;
}

}  // namespace

SettingsFileWatch settingsFileWatch;

namespace {

// These come from the host's own imports, which patching the plug-in leaves alone, so a watched
// function can pass a call on without landing in itself again.
decltype(&CreateFileA) systemCreateFileA = CreateFileA;
decltype(&CloseHandle) systemCloseHandle = CloseHandle;
decltype(&ReadFile) systemReadFile = ReadFile;
decltype(&GetFileAttributesExA) systemGetFileAttributesExA = GetFileAttributesExA;

HANDLE WINAPI watchedCreateFileA(LPCSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                                 DWORD disposition, DWORD flags, HANDLE copyFrom) {
    const bool settings = name != nullptr && _stricmp(name, settingsFile) == 0;
    if (!settings) return systemCreateFileA(name, access, share, security, disposition, flags, copyFrom);
    constexpr DWORD fullSharing = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    // All three bits must be there: sharing for read and write alone gives 3 where 7 is needed,
    // and counts. Both counts are taken before the open, so an open that fails is in them too.
    if ((share & fullSharing) != fullSharing) ++settingsFileWatch.opensWithoutFullSharing;
    ++settingsFileWatch.opens;
    HANDLE file = systemCreateFileA(name, access, share, security, disposition, flags, copyFrom);
    if (file != INVALID_HANDLE_VALUE) settingsFileWatch.handle = file;
    return file;
}

BOOL WINAPI watchedCloseHandle(HANDLE object) {
    // INVALID_HANDLE_VALUE also stands for no settings file open, so without the first test
    // closing an invalid handle would pass for closing the file.
    const bool settings = object != INVALID_HANDLE_VALUE && object == settingsFileWatch.handle;
    if (settings) {
        // Counted at the close, so an open with several reads too many counts once.
        if (settingsFileWatch.extraReadThisOpen) ++settingsFileWatch.opensWithExtraReads;
        settingsFileWatch.shortReadThisOpen = false;
        settingsFileWatch.extraReadThisOpen = false;
    }
    const BOOL closed = systemCloseHandle(object);
    // Windows may give the same handle value to the next object opened, whose reads would then be
    // taken for reads of the settings file.
    if (settings) settingsFileWatch.handle = INVALID_HANDLE_VALUE;
    return closed;
}

BOOL WINAPI watchedReadFile(HANDLE file, LPVOID buffer, DWORD size, LPDWORD got, LPOVERLAPPED overlapped) {
    const bool settings = file != INVALID_HANDLE_VALUE && file == settingsFileWatch.handle;
    if (settings) {
        // Tested before this read can set shortReadThisOpen itself. With 4096 bytes asked for and
        // 120 got, the first read is short and the second is one too many; after a full 4096, a
        // second read that gets 0 is merely the short one.
        if (settingsFileWatch.shortReadThisOpen) settingsFileWatch.extraReadThisOpen = true;
        // The exchange clears the flag as it reads it, so one request fails one read. The buffer,
        // the count and the file position stay as they were.
        if (settingsFileWatch.failNextRead.exchange(false)) {
            SetLastError(ERROR_READ_FAULT);
            return FALSE;
        }
    }
    const BOOL read = systemReadFile(file, buffer, size, got, overlapped);
    if (settings && read && got != nullptr && *got < size) settingsFileWatch.shortReadThisOpen = true;
    return read;
}

BOOL WINAPI watchedGetFileAttributesExA(LPCSTR name, GET_FILEEX_INFO_LEVELS level, LPVOID information) {
    if (name != nullptr && _stricmp(name, settingsFile) == 0) ++settingsFileWatch.attributeQueries;
    return systemGetFileAttributesExA(name, level, information);
}

}  // namespace

PluginHeap pluginHeap;

namespace {

// Block sizes come from the runtime itself, so a free needs no table.
void countBlock(void* block, int sign) {
    if (block == nullptr) return;
    if (sign > 0) ++pluginHeap.allocations;
    pluginHeap.blocks += sign;
    // _msize needs a live block from the heap of the runtime that the host itself uses.
    pluginHeap.bytes += sign * static_cast<long long>(_msize(block));
}

void* countedMalloc(std::size_t size) {
    void* block = std::malloc(size);
    countBlock(block, 1);
    return block;
}

void* countedCalloc(std::size_t count, std::size_t size) {
    void* block = std::calloc(count, size);
    countBlock(block, 1);
    return block;
}

void* countedRealloc(void* block, std::size_t size) {
    // Taken before the realloc, after which the old block may be gone.
    const long long before = block != nullptr ? static_cast<long long>(_msize(block)) : 0;
    void* moved = std::realloc(block, size);
    if (moved != nullptr) {
        // Growing a block from 100 to 160 bytes adds 60 and leaves the number of blocks alone; a
        // null block starts from 0 and counts as a new one.
        pluginHeap.bytes += static_cast<long long>(_msize(moved)) - before;
        if (block == nullptr) ++pluginHeap.blocks;
        ++pluginHeap.allocations;
    } else if (block != nullptr && size == 0) {  // the runtime's realloc frees then
        // A null result for any other size is a failure that leaves the old block held, so nothing
        // is taken off then.
        pluginHeap.bytes -= before;
        --pluginHeap.blocks;
    }
    return moved;
}

void countedFree(void* block) {
    // Counted first, while the block still has a size to ask for.
    countBlock(block, -1);
    std::free(block);
}

char* countedStrdup(const char* text) {
    char* copy = _strdup(text);
    // The runtime allocates the copy itself, not through the plug-in's malloc slot, so it is
    // counted here; the plug-in's free takes it off again.
    countBlock(copy, 1);
    return copy;
}

// Replaces one imported function of `module`; false when it is not imported.
bool redirectImport(HMODULE module, const char* dll, const char* function, const void* replacement) {
    auto* base = reinterpret_cast<std::uint8_t*>(module);
    auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(base);
    auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& directory = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (directory.VirtualAddress == 0) return false;
    for (auto* import = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + directory.VirtualAddress);
         import->Name != 0; ++import) {
        if (_stricmp(reinterpret_cast<const char*>(base + import->Name), dll) != 0) continue;
        // The two tables run in step: this one keeps the names, the other holds the addresses the
        // loader filled in. Both pointers must advance together, or the wrong function's slot
        // would be overwritten.
        auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + import->OriginalFirstThunk);
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + import->FirstThunk);
        for (; names->u1.AddressOfData != 0; ++names, ++slots) {
            // An import by ordinal has no name to compare.
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
            auto* byName = reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            if (std::strcmp(reinterpret_cast<const char*>(byName->Name), function) != 0) continue;
            DWORD previous = 0;
            // The slot may lie in a page that is read-only once the module is loaded, so it is
            // opened for the write and then given its former protection back.
            VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, PAGE_READWRITE, &previous);
            slots->u1.Function = reinterpret_cast<ULONG_PTR>(replacement);
            VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, previous, &previous);
            return true;
        }
    }
    return false;
}

}  // namespace

// Only a missing GetKeyState makes the result false. The other imports are optional: one that the
// plug-in does not have by name is passed over, and its counts simply stay still.
bool redirectImports(HMODULE plugin) {
    const bool keys = redirectImport(plugin, "USER32.dll", "GetKeyState", reinterpret_cast<const void*>(&standInGetKeyState));
    redirectImport(plugin, "KERNEL32.dll", "CreateFileA", reinterpret_cast<const void*>(&watchedCreateFileA));
    redirectImport(plugin, "KERNEL32.dll", "CloseHandle", reinterpret_cast<const void*>(&watchedCloseHandle));
    redirectImport(plugin, "KERNEL32.dll", "ReadFile", reinterpret_cast<const void*>(&watchedReadFile));
    redirectImport(plugin, "KERNEL32.dll", "GetFileAttributesExA",
                   reinterpret_cast<const void*>(&watchedGetFileAttributesExA));
    const struct {
        const char* name;
        const void* replacement;
    } heapFunctions[] = {
        {"malloc", reinterpret_cast<const void*>(&countedMalloc)},
        {"calloc", reinterpret_cast<const void*>(&countedCalloc)},
        {"realloc", reinterpret_cast<const void*>(&countedRealloc)},
        {"free", reinterpret_cast<const void*>(&countedFree)},
        {"_strdup", reinterpret_cast<const void*>(&countedStrdup)},
    };
    for (const auto& function : heapFunctions) redirectImport(plugin, "msvcrt.dll", function.name, function.replacement);
    return keys;
}
