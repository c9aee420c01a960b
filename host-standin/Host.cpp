// The host library's eight functions, answered from the stand-in's world.

#include "Host.h"

#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include <malloc.h>

#include "NativeCallText.h"
#include "hook/NativeTable.h"

HostState host;

namespace {

std::uint64_t resultWords[3];

void fault(const std::string& message) { host.errors.push_back(message); }

void answerInt(std::int32_t value) { resultWords[0] = intResult(value); }

void answerVector(Vec3 v) {
    resultWords[0] = floatResult(v.x);
    resultWords[1] = floatResult(v.y);
    resultWords[2] = floatResult(v.z);
}

void storeOut(std::uint64_t address, std::int32_t value) {
    std::memcpy(reinterpret_cast<void*>(address), &value, sizeof value);
}

// The game's name hash: Jenkins one-at-a-time over the lower-cased name.
std::uint32_t nameHash(const char* name) {
    std::uint32_t hash = 0;
    for (; *name; ++name) {
        char c = *name;
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        hash += static_cast<unsigned char>(c);
        hash += hash << 10;
        hash ^= hash >> 6;
    }
    hash += hash << 3;
    hash ^= hash >> 11;
    hash += hash << 15;
    return hash;
}

WorldEntity* findEntity(std::int32_t handle) {
    auto found = host.world->entities.find(handle);
    return found == host.world->entities.end() ? nullptr : &found->second;
}

Vec3 positionOf(std::int32_t handle) {
    if (handle == World::playerCharacter) return host.world->playerPosition;
    WorldEntity* entity = findEntity(handle);
    return entity != nullptr ? entity->position : Vec3{};
}

bool kindIs(std::int32_t handle, Kind kind) {
    WorldEntity* entity = findEntity(handle);
    return entity != nullptr && entity->kind == kind;
}

// Offsets are right, forward and up of the character's heading.
Vec3 boneWorldPosition(std::int32_t character, std::int32_t bone, Vec3 offset) {
    Vec3 base = positionOf(character);
    float heading = 0;
    if (character == World::playerCharacter && bone == 0x796E) {
        base.z += host.world->boneHeight;
        heading = host.world->playerHeading;
    }
    const float radians = heading * 3.14159265f / 180.0f;
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    return {base.x + offset.x * c - offset.y * s, base.y + offset.x * s + offset.y * c,
            base.z + offset.z};
}

// Natives that store a handle through a pointer when there is one to give.
void answerHandle(std::int32_t handle, std::uint64_t out) {
    if (handle != 0) storeOut(out, handle);
    answerInt(handle != 0);
}

void answerCurrentWeapon(const World& world, std::uint64_t out) {
    if (!world.weapon.empty()) storeOut(out, static_cast<std::int32_t>(nameHash(world.weapon.c_str())));
    answerInt(!world.weapon.empty());
}

void suppressFiring(bool suppress) {
    if (suppress) {
        host.activity.steered = true;
    } else {
        host.activity.threw = true;
    }
}

void applyVelocity(const std::vector<std::uint64_t>& w) {
    const std::int32_t handle = wordInt(w[0]);
    const Vec3 velocity{wordFloat(w[1]), wordFloat(w[2]), wordFloat(w[3])};
    if (WorldEntity* entity = findEntity(handle)) entity->velocity = velocity;
    host.activity.moved = handle;
    if (host.activity.threw) host.throws.push_back({.frame = 0, .entity = handle, .velocity = velocity});
}

void placeEntity(const std::vector<std::uint64_t>& w) {
    const std::int32_t handle = wordInt(w[0]);
    if (WorldEntity* entity = findEntity(handle)) {
        entity->position = {wordFloat(w[1]), wordFloat(w[2]), wordFloat(w[3])};
        entity->placedThisFrame = true;
    }
    host.activity.moved = handle;
    host.activity.carried = true;
}

std::int32_t vehicleOf(std::int32_t character) {
    const WorldEntity* entity = findEntity(character);
    return entity != nullptr ? entity->seatedIn : 0;
}

void postNotice(World& world) {
    world.feed.push_back(host.pendingNotice);
    host.activity.notices.push_back(host.pendingNotice);
}

// Every native the plug-in calls, each answered from the world; the switch
// has no default, so that the compiler names a native left out.
void answer(Native native, const std::vector<std::uint64_t>& w) {
    World& world = *host.world;
    answerInt(0);
    switch (native) {
        case Native::playerCharacter: answerInt(World::playerCharacter); break;
        case Native::playerIndex: answerInt(World::playerIndex); break;
        case Native::currentWeaponOf: answerCurrentWeapon(world, w[1]); break;
        case Native::hashOfName: answerInt(static_cast<std::int32_t>(nameHash(reinterpret_cast<const char*>(w[0])))); break;
        case Native::isPlayerAimingFreely: answerInt(world.aiming); break;
        case Native::lockOnTargetOf: answerHandle(world.lockOnTarget, w[1]); break;
        case Native::freeAimTargetOf: answerHandle(world.aiming ? world.freeAimTarget : 0, w[1]); break;
        case Native::isFreeAimingAtEntity:
            answerInt(world.aiming && world.freeAimTarget != 0 && wordInt(w[1]) == world.freeAimTarget);
            break;
        case Native::isEntityCharacter: answerInt(kindIs(wordInt(w[0]), Kind::character)); break;
        case Native::isEntityVehicle: answerInt(kindIs(wordInt(w[0]), Kind::vehicle)); break;
        case Native::isEntityObject: answerInt(kindIs(wordInt(w[0]), Kind::object)); break;
        case Native::isCharacterInAnyVehicle: answerInt(vehicleOf(wordInt(w[0])) != 0); break;
        case Native::vehicleCharacterIsUsing: answerInt(vehicleOf(wordInt(w[0]))); break;
        case Native::suppressPlayerFiring: suppressFiring(wordInt(w[1]) != 0); break;
        case Native::entityOffsetToWorld: {
            const Vec3 p = positionOf(wordInt(w[0]));
            answerVector({p.x + wordFloat(w[1]), p.y + wordFloat(w[2]), p.z + wordFloat(w[3])});
            break;
        }
        case Native::cameraViewMode: answerInt(world.cameraViewMode); break;
        case Native::boneWorldPosition:
            answerVector(boneWorldPosition(wordInt(w[0]), wordInt(w[1]),
                                           {wordFloat(w[2]), wordFloat(w[3]), wordFloat(w[4])}));
            break;
        case Native::applyEntityVelocity: applyVelocity(w); break;
        case Native::setEntityPositionNoOffset: placeEntity(w); break;
        case Native::feedPrelude: host.pendingNotice.clear(); break;
        case Native::feedBeginText: host.pendingNotice.clear(); break;
        case Native::textAddString: host.pendingNotice += reinterpret_cast<const char*>(w[0]); break;
        case Native::feedPostTicker: postNotice(world); break;
    }
}

void scriptFiberMain(void*) {
    host.entry();
    // The plug-in's script should never return; if it does, it stays ended.
    host.scriptEnded = true;
    for (;;) SwitchToFiber(host.mainFiber);
}

}  // namespace

void runScriptStep() {
    if (host.scriptFiber == nullptr) {
        host.scriptFiber = CreateFiber(1 << 20, scriptFiberMain, nullptr);
    }
    host.inScript = true;
    SwitchToFiber(host.scriptFiber);
    host.inScript = false;
}

namespace {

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

decltype(&CreateFileA) systemCreateFileA = CreateFileA;
decltype(&CloseHandle) systemCloseHandle = CloseHandle;
decltype(&ReadFile) systemReadFile = ReadFile;
decltype(&GetFileAttributesExA) systemGetFileAttributesExA = GetFileAttributesExA;

HANDLE WINAPI watchedCreateFileA(LPCSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                                 DWORD disposition, DWORD flags, HANDLE copyFrom) {
    const bool settings = name != nullptr && _stricmp(name, settingsFile) == 0;
    if (!settings) return systemCreateFileA(name, access, share, security, disposition, flags, copyFrom);
    constexpr DWORD fullSharing = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    if ((share & fullSharing) != fullSharing) ++settingsFileWatch.opensWithoutFullSharing;
    ++settingsFileWatch.opens;
    HANDLE file = systemCreateFileA(name, access, share, security, disposition, flags, copyFrom);
    if (file != INVALID_HANDLE_VALUE) settingsFileWatch.handle = file;
    return file;
}

BOOL WINAPI watchedCloseHandle(HANDLE object) {
    const bool settings = object != INVALID_HANDLE_VALUE && object == settingsFileWatch.handle;
    if (settings) {
        if (settingsFileWatch.extraReadThisOpen) ++settingsFileWatch.opensWithExtraReads;
        settingsFileWatch.shortReadThisOpen = false;
        settingsFileWatch.extraReadThisOpen = false;
    }
    const BOOL closed = systemCloseHandle(object);
    if (settings) settingsFileWatch.handle = INVALID_HANDLE_VALUE;
    return closed;
}

BOOL WINAPI watchedReadFile(HANDLE file, LPVOID buffer, DWORD size, LPDWORD got, LPOVERLAPPED overlapped) {
    const bool settings = file != INVALID_HANDLE_VALUE && file == settingsFileWatch.handle;
    if (settings) {
        if (settingsFileWatch.shortReadThisOpen) settingsFileWatch.extraReadThisOpen = true;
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
    const long long before = block != nullptr ? static_cast<long long>(_msize(block)) : 0;
    void* moved = std::realloc(block, size);
    if (moved != nullptr) {
        pluginHeap.bytes += static_cast<long long>(_msize(moved)) - before;
        if (block == nullptr) ++pluginHeap.blocks;
        ++pluginHeap.allocations;
    } else if (block != nullptr && size == 0) {  // the runtime's realloc frees then
        pluginHeap.bytes -= before;
        --pluginHeap.blocks;
    }
    return moved;
}

void countedFree(void* block) {
    countBlock(block, -1);
    std::free(block);
}

char* countedStrdup(const char* text) {
    char* copy = _strdup(text);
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
        auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + import->OriginalFirstThunk);
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + import->FirstThunk);
        for (; names->u1.AddressOfData != 0; ++names, ++slots) {
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
            auto* byName = reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            if (std::strcmp(reinterpret_cast<const char*>(byName->Name), function) != 0) continue;
            DWORD previous = 0;
            VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, PAGE_READWRITE, &previous);
            slots->u1.Function = reinterpret_cast<ULONG_PTR>(replacement);
            VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, previous, &previous);
            return true;
        }
    }
    return false;
}

}  // namespace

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

// The exported host functions (names in ScriptHookV.def).

extern "C" void standInScriptRegister(HINSTANCE module, ScriptEntryFunction entry) {
    host.registrations.push_back("scriptRegister");
    host.pluginModule = module;
    host.entry = entry;
}

extern "C" void standInScriptUnregister(ScriptEntryFunction entry) {
    host.registrations.push_back("scriptUnregister");
    if (entry != host.entry) fault("scriptUnregister with a function that was never registered");
    host.entry = nullptr;
}

extern "C" void standInKeyboardHandlerRegister(KeyboardHandlerFunction handler) {
    host.registrations.push_back("keyboardHandlerRegister");
    host.handler = handler;
}

extern "C" void standInKeyboardHandlerUnregister(KeyboardHandlerFunction handler) {
    host.registrations.push_back("keyboardHandlerUnregister");
    if (handler != host.handler) fault("keyboardHandlerUnregister with a handler that was never registered");
    host.handler = nullptr;
}

extern "C" void standInScriptWait(DWORD milliseconds) {
    if (!host.inScript) {
        fault("scriptWait called outside the script");
        return;
    }
    if (host.call.open) fault("scriptWait inside a native call");
    if (host.recordCalls) host.activity.calls.push_back("scriptWait(" + std::to_string(milliseconds) + ")");
    host.wakeAtMs = host.nowMs + milliseconds;
    SwitchToFiber(host.mainFiber);
}

extern "C" void standInNativeInit(std::uint64_t hash) {
    if (!host.inScript) fault("native called outside the script");
    if (std::string problem = beginNativeCall(host.call, hash); !problem.empty()) fault(problem);
}

extern "C" void standInNativePush64(std::uint64_t word) {
    if (std::string problem = pushNativeArgument(host.call, word); !problem.empty()) fault(problem);
}

extern "C" std::uint64_t* standInNativeCall() {
    std::string problem;
    const NativeDescription* native = endNativeCall(host.call, problem);
    if (native == nullptr) {
        fault(problem);
        answerInt(0);
        return resultWords;
    }
    if (!host.recordCalls) {
        answer(native->hash, host.call.words);
        return resultWords;
    }
    std::string call = describeNativeCall(*native, host.call.words);
    answer(native->hash, host.call.words);
    if (native->result == 'v') {
        call += " -> (" + floatText(wordFloat(resultWords[0])) + ", " +
                floatText(wordFloat(resultWords[1])) + ", " + floatText(wordFloat(resultWords[2])) + ")";
    } else if (native->result != '-') {
        call += " -> " + std::to_string(wordInt(resultWords[0]));
    }
    host.activity.calls.push_back(call);
    return resultWords;
}
