#pragma once
// A stand-in for the host library and Windows in the native build: it records
// every call the plug-in makes and answers natives from a world the test sets.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "hook/Natives.h"
#include "settings/FileSystem.h"

struct Position {
    float x = 0;
    float y = 0;
    float z = 0;
};

enum class EntityKind { character, vehicle, object, other };

struct FakeWorld {
    Character playerCharacter = 100;
    Player player = 7;
    bool weaponQueryAnswers = true;
    Hash selectedWeapon = 0x6D544C99;
    Hash railgunHash = 0x6D544C99;
    bool aimingFreely = false;
    // A target query answers true, and stores, only for a nonzero entity.
    Entity lockOnTarget = 0;
    Entity freeAimTarget = 0;
    std::set<Entity> freeAimedAt;  // answers isFreeAimingAtEntity
    std::map<Entity, EntityKind> kinds;
    std::map<Character, Vehicle> seatedIn;
    std::map<Entity, Position> positions;
    // boneWorldPosition answers these for the two offset sets the plug-in
    // uses, and a point far away for any other offsets.
    Position usualHoldPoint;
    Position farHoldPoint;
    std::int32_t cameraViewMode = 0;
    std::map<int, std::int16_t> keyStates;
    DWORD tickCount = 0;
};

// Thrown by scriptWait to end a test once its frames are spent.
struct EndOfFrames {};

struct RawNativeCall {
    std::uint64_t hash;
    std::vector<std::uint64_t> words;
};

// A settings file held in memory, for runs of a million versions.
struct MemoryFile {
    bool exists = false;
    std::string bytes;
    FileStamp stamp;  // its size is set from the bytes
    std::size_t readAt = 0;
};

// The settings reader's file functions: real files, counted, and a read
// that can be made to fail; or, while `memory` is set, that file alone.
struct FakeFiles {
    int opens = 0;
    int reads = 0;
    int stampQueries = 0;
    int failRead = 0;  // the read of this number, within one open, fails; once
    int readsThisOpen = 0;
    bool stampUnknown = false;  // attributes that can't be had, of a file that is there
    bool openFails = false;     // the file is there, but no open of it succeeds (held without sharing)
    std::optional<MemoryFile> memory;
};

struct FakeHost {
    FakeWorld world;
    FakeFiles files;
    // Readable trace: "name(args)" for natives, "scriptWait(ms)", "GetKeyState(vk)".
    std::vector<std::string> trace;
    std::vector<RawNativeCall> rawCalls;
    std::vector<std::string> registrations;
    // Answer words a test may preset for the next native (high halves included).
    std::vector<std::uint64_t> nextAnswer;
    // Called at every scriptWait with the number of waits so far.
    std::function<void(int waits, FakeWorld& world)> onWait;
    int waits = 0;
    int waitLimit = 1'000'000;
    int tickCountQueries = 0;

    void clearTrace();
};

// The host that the plug-in's calls reach; tests own it.
FakeHost& fakeHost();
void resetFakeHost();
