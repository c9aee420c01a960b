// The host library's eight functions, answered from the stand-in's world.

#include "Host.h"

#include <bit>
#include <cmath>
#include <cstring>

#include "NativeCallText.h"
#include "hook/NativeTable.h"

// Plays the host to the plug-in: runs its script one step at a time and answers its native calls
// from host.world. runScriptStep enters the script's fiber, which runs until standInScriptWait
// switches back to the main fiber. A native call arrives as one init, a push for each argument
// word and a call, which hands the gathered words to answer and returns resultWords. Breaches of
// this protocol are collected in host.errors while the run goes on. host.mainFiber, host.entry and
// host.world must be set before the first step that uses them.
HostState host;

namespace {

// One word for each component of a vector. Each native call returns this same array, so a result
// must be read before the next call overwrites it.
std::uint64_t resultWords[3];

void fault(const std::string& message) { host.errors.push_back(message); }

// Sets the first word alone; the other two keep what an earlier vector left there.
void answerInt(std::int32_t value) { resultWords[0] = intResult(value); }

void answerVector(Vec3 v) {
    resultWords[0] = floatResult(v.x);
    resultWords[1] = floatResult(v.y);
    resultWords[2] = floatResult(v.z);
}

// The word is taken as a pointer to four writable bytes in this process.
void storeOut(std::uint64_t address, std::int32_t value) {
    std::memcpy(reinterpret_cast<void*>(address), &value, sizeof value);
}

// The game's name hash: Jenkins one-at-a-time over the lower-cased name.
std::uint32_t nameHash(const char* name) {
    // An empty name hashes to 0; "A" and "a" both give 0xCA2E9442, since letters are folded before
    // they are mixed in.
    std::uint32_t hash = 0;
    for (; *name; ++name) {
        char c = *name;
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        // Without the cast a byte above 0x7F could be sign-extended and change the whole hash.
        hash += static_cast<unsigned char>(c);
        hash += hash << 10;
        hash ^= hash >> 6;
    }
    hash += hash << 3;
    hash ^= hash >> 11;
    hash += hash << 15;
    return hash;
}

// The pointer leads into the world's own entry, so writing through it changes the world. A handle
// the world does not hold gives null.
WorldEntity* findEntity(std::int32_t handle) {
    auto found = host.world->entities.find(handle);
    return found == host.world->entities.end() ? nullptr : &found->second;
}

Vec3 positionOf(std::int32_t handle) {
    // The player's position is kept apart from the entity table, so it must be tested for before
    // the lookup.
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
    // Any other character or bone keeps heading 0, so its offset is added unrotated to the
    // character's position.
    if (character == World::playerCharacter && bone == 0x796E) {
        base.z += host.world->boneHeight;
        heading = host.world->playerHeading;
    }
    // Degrees to radians. At heading 90 the cosine is about 0 and the sine 1, so an offset of (0,
    // 1, 0) becomes about (-1, 0, 0).
    const float radians = heading * 3.14159265f / 180.0f;
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    return {base.x + offset.x * c - offset.y * s, base.y + offset.x * s + offset.y * c,
            base.z + offset.z};
}

// Natives that store a handle through a pointer when there is one to give.
void answerHandle(std::int32_t handle, std::uint64_t out) {
    // With no handle the caller's variable stays untouched; the result itself is 1 or 0, not the
    // handle.
    if (handle != 0) storeOut(out, handle);
    answerInt(handle != 0);
}

void answerCurrentWeapon(const World& world, std::uint64_t out) {
    if (!world.weapon.empty()) storeOut(out, static_cast<std::int32_t>(nameHash(world.weapon.c_str())));
    answerInt(!world.weapon.empty());
}

// Changes no firing in the world, but leaves marks in the step's activity; applyVelocity relies on
// threw to tell a throw from a mere move.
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
    // Counts as a throw when firing was released before the velocity was applied; in the other
    // order just the move is noted.
    if (host.activity.threw) host.throws.push_back({.frame = 0, .entity = handle, .velocity = velocity});
}

void placeEntity(const std::vector<std::uint64_t>& w) {
    const std::int32_t handle = wordInt(w[0]);
    if (WorldEntity* entity = findEntity(handle)) {
        entity->position = {wordFloat(w[1]), wordFloat(w[2]), wordFloat(w[3])};
        entity->placedThisFrame = true;
    }
    // Noted even when the world holds no such entity, so the activity shows what the plug-in asked
    // for.
    host.activity.moved = handle;
    host.activity.carried = true;
}

std::int32_t vehicleOf(std::int32_t character) {
    const WorldEntity* entity = findEntity(character);
    return entity != nullptr ? entity->seatedIn : 0;
}

void postNotice(World& world) {
    // The pending text is not cleared here; the next feedPrelude or feedBeginText does that.
    world.feed.push_back(host.pendingNotice);
    host.activity.notices.push_back(host.pendingNotice);
}

// Every native the plug-in calls, each answered from the world; the switch
// has no default, so that the compiler names a native left out.
void answer(Native native, const std::vector<std::uint64_t>& w) {
    World& world = *host.world;
    // Natives without a result of their own, such as feedPostTicker, thus answer 0 instead of the
    // previous call's word.
    answerInt(0);
    switch (native) {
        case Native::playerCharacter: answerInt(World::playerCharacter); break;
        case Native::playerIndex: answerInt(World::playerIndex); break;
        case Native::currentWeaponOf: answerCurrentWeapon(world, w[1]); break;
        case Native::hashOfName: answerInt(static_cast<std::int32_t>(nameHash(reinterpret_cast<const char*>(w[0])))); break;
        case Native::isPlayerAimingFreely: answerInt(world.aiming); break;
        case Native::lockOnTargetOf: answerHandle(world.lockOnTarget, w[1]); break;
        // While the player is not aiming, the handle passed is 0, so the native answers 0 and
        // stores nothing.
        case Native::freeAimTargetOf: answerHandle(world.aiming ? world.freeAimTarget : 0, w[1]); break;
        case Native::isFreeAimingAtEntity:
            // Without the test for 0, asking about handle 0 would answer yes whenever there is no
            // target.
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
            // The offset is added along the world's axes; the entity's heading plays no part.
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
        // Appends, so a notice given in several strings is joined in call order.
        case Native::textAddString: host.pendingNotice += reinterpret_cast<const char*>(w[0]); break;
        case Native::feedPostTicker: postNotice(world); break;
    }
}

void scriptFiberMain(void*) {
    host.entry();
    // The plug-in's script should never return; if it does, it stays ended.
    host.scriptEnded = true;
    // Returning from a fiber's function would end the thread. The loop hands control back at once,
    // however often an ended script is stepped.
    for (;;) SwitchToFiber(host.mainFiber);
}

}  // namespace

// Must be called on the main fiber. It does not look at wakeAtMs, so the caller decides when a
// waiting script is due.
void runScriptStep() {
    // A key counts as polled only in the step that polled it.
    host.firstKeyPolled = -1;
    host.lastKeyPolled = -1;
    // Created once, with a stack size of 1 MiB; later steps resume the script just after its last
    // scriptWait.
    if (host.scriptFiber == nullptr) {
        host.scriptFiber = CreateFiber(1 << 20, scriptFiberMain, nullptr);
    }
    // Set around the switch so that scriptWait and nativeInit can tell calls made by the script
    // from those made outside it.
    host.inScript = true;
    SwitchToFiber(host.scriptFiber);
    host.inScript = false;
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
    // Cleared even when the functions differ; the mismatch is reported as a fault.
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
        // Returns before the switch, because outside the script there is no script fiber to
        // suspend.
        return;
    }
    if (host.call.open) fault("scriptWait inside a native call");
    if (host.recordCalls) host.activity.calls.push_back("scriptWait(" + std::to_string(milliseconds) + ")");
    // With nowMs at 100, a wait of 50 sets 150, and a wait of 0 makes the script due again at
    // once.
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
        // A refused call still returns a defined first word, so the script can carry on while the
        // fault stands in host.errors.
        answerInt(0);
        return resultWords;
    }
    // Skips building the call's text, whose allocations would otherwise count towards the measured
    // cost.
    if (!host.recordCalls) {
        answer(native->hash, host.call.words);
        return resultWords;
    }
    std::string call = describeNativeCall(*native, host.call.words);
    answer(native->hash, host.call.words);
    // The result kind decides how many words are read back: three for 'v', none for '-', and the
    // first as an integer for the rest.
    if (native->result == 'v') {
        call += " -> (" + floatText(wordFloat(resultWords[0])) + ", " +
                floatText(wordFloat(resultWords[1])) + ", " + floatText(wordFloat(resultWords[2])) + ")";
    } else if (native->result != '-') {
        call += " -> " + std::to_string(wordInt(resultWords[0]));
    }
    host.activity.calls.push_back(call);
    return resultWords;
}
