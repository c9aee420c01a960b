/*
 * Plays the host to the plug-in: nativeInit and nativePush64 gather a call into one pending
 * record, and nativeCall checks it against the native table, traces it and answers from the test's
 * world or from preset words. A wrong order of calls, an unknown native or a wrong number of
 * arguments throws std::logic_error. The host, the pending call and the answer words are shared
 * globals without locks, so the calls must come from one thread at a time.
 */
#include "FakeHost.h"

#include <bit>
#include <cstring>
#include <stdexcept>

#include "NativeCallText.h"
#include "hook/NativeTable.h"

namespace {

FakeHost* host = new FakeHost;

NativeCallUnderWay pending;

// nativeCall returns a pointer to these words, so a result must be read before the next native
// overwrites it.
std::uint64_t answer[3];

// Writes through an output pointer that the plug-in pushed as an argument word.
void store(std::uint64_t address, std::int32_t value) {
    std::memcpy(reinterpret_cast<void*>(address), &value, sizeof value);
}

// Faults of the plug-in's use of the host end the test.
void failOn(const std::string& fault) {
    if (!fault.empty()) throw std::logic_error(fault);
}

void answerVector(Position p) {
    answer[0] = floatResult(p.x);
    answer[1] = floatResult(p.y);
    answer[2] = floatResult(p.z);
}

void answerInt(std::int32_t value) { answer[0] = intResult(value); }

bool kindIs(const FakeWorld& world, Entity entity, EntityKind kind) {
    auto found = world.kinds.find(entity);
    return found != world.kinds.end() && found->second == kind;
}

void answerNative(FakeWorld& world, Native native, const std::vector<std::uint64_t>& w) {
    // A native without a case below answers 0. Only the first word is reset; the other two keep
    // what an earlier call left.
    answerInt(0);
    switch (native) {
        case Native::playerCharacter: answerInt(world.playerCharacter); break;
        case Native::playerIndex: answerInt(world.player); break;
        case Native::currentWeaponOf:
            // On a false answer the plug-in's variable stays untouched, so a caller that ignores
            // the result sees its own old value.
            if (world.weaponQueryAnswers) store(w[1], static_cast<std::int32_t>(world.selectedWeapon));
            answerInt(world.weaponQueryAnswers);
            break;
        case Native::hashOfName:
            // The word is the pointer itself, so the string must still be alive when nativeCall
            // runs, not just when it is pushed.
            answerInt(std::strcmp(reinterpret_cast<const char*>(w[0]), "WEAPON_RAILGUN") == 0
                          ? static_cast<std::int32_t>(world.railgunHash)
                          : 0);
            break;
        case Native::isPlayerAimingFreely: answerInt(world.aimingFreely); break;
        case Native::lockOnTargetOf:
        case Native::freeAimTargetOf: {
            Entity target = native == Native::lockOnTargetOf ? world.lockOnTarget
                                                             : world.freeAimTarget;
            if (target != 0) store(w[1], target);
            answerInt(target != 0);
            break;
        }
        case Native::isFreeAimingAtEntity: answerInt(world.freeAimedAt.count(wordInt(w[1])) != 0); break;
        case Native::isEntityCharacter: answerInt(kindIs(world, wordInt(w[0]), EntityKind::character)); break;
        case Native::isEntityVehicle: answerInt(kindIs(world, wordInt(w[0]), EntityKind::vehicle)); break;
        case Native::isEntityObject: answerInt(kindIs(world, wordInt(w[0]), EntityKind::object)); break;
        case Native::isCharacterInAnyVehicle: answerInt(world.seatedIn.count(wordInt(w[0])) != 0); break;
        case Native::vehicleCharacterIsUsing: {
            auto found = world.seatedIn.find(wordInt(w[0]));
            answerInt(found == world.seatedIn.end() ? 0 : found->second);
            break;
        }
        // An entity without a set position answers the origin, and operator[] adds it to the map.
        // The offset arguments play no part.
        case Native::entityOffsetToWorld: answerVector(world.positions[wordInt(w[0])]); break;
        case Native::cameraViewMode: answerInt(world.cameraViewMode); break;
        case Native::boneWorldPosition: {
            // Everything after the first two words is compared as whole 64-bit words, so an offset
            // must match to the bit and have a zero high half.
            const std::vector<std::uint64_t> offsets(w.begin() + 2, w.end());
            const std::vector<std::uint64_t> usual = {0x40466666, 0x40E00000, 0x4039999A};
            const std::vector<std::uint64_t> far = {0x40200000, 0x41200000, 0x409A3D71};
            answerVector(offsets == usual ? world.usualHoldPoint
                         : offsets == far ? world.farHoldPoint
                                          : Position{-1e6f, -1e6f, -1e6f});
            break;
        }
        default: break;
    }
}

}  // namespace

FakeHost& fakeHost() { return *host; }

// References taken from fakeHost() before this call dangle after it. The pending call is cleared
// too, since a test ended by an exception may have left one open.
void resetFakeHost() {
    delete host;
    host = new FakeHost;
    pending = {};
}

void FakeHost::clearTrace() {
    trace.clear();
    rawCalls.clear();
}

// The host library's functions, as the plug-in declares them.

void scriptRegister(HINSTANCE, ScriptEntry) { host->registrations.push_back("scriptRegister"); }
void scriptUnregister(ScriptEntry) { host->registrations.push_back("scriptUnregister"); }
void keyboardHandlerRegister(KeyboardHandler) {
    host->registrations.push_back("keyboardHandlerRegister");
}
void keyboardHandlerUnregister(KeyboardHandler) {
    host->registrations.push_back("keyboardHandlerUnregister");
}

void scriptWait(DWORD milliseconds) {
    if (pending.open) throw std::logic_error("scriptWait inside a native call");
    host->trace.push_back("scriptWait(" + std::to_string(milliseconds) + ")");
    ++host->waits;
    // The callback runs before the limit is checked: with waitLimit 3, the third wait still calls
    // onWait and then throws EndOfFrames.
    if (host->onWait) host->onWait(host->waits, host->world);
    if (host->waits >= host->waitLimit) throw EndOfFrames{};
}

void nativeInit(UINT64 hash) { failOn(beginNativeCall(pending, hash)); }

void nativePush64(UINT64 word) { failOn(pushNativeArgument(pending, word)); }

UINT64* nativeCall() {
    std::string fault;
    const NativeDescription* native = endNativeCall(pending, fault);
    // endNativeCall returns null only along with a fault, and failOn throws on that, so native can
    // be dereferenced below.
    failOn(fault);
    host->rawCalls.push_back({pending.hash, pending.words});
    host->trace.push_back(describeNativeCall(*native, pending.words));
    // Preset words serve one native and bypass the world, so no output pointer is written. At most
    // three fit; with fewer, the remaining words keep their earlier values.
    if (!host->nextAnswer.empty()) {
        std::copy(host->nextAnswer.begin(), host->nextAnswer.end(), answer);
        host->nextAnswer.clear();
    } else {
        answerNative(host->world, native->hash, pending.words);
    }
    return answer;
}

SHORT GetKeyState(int virtualKey) {
    host->trace.push_back("GetKeyState(" + std::to_string(virtualKey) + ")");
    auto found = host->world.keyStates.find(virtualKey);
    // A key the test has not set reads as neither pressed nor toggled.
    return found == host->world.keyStates.end() ? 0 : found->second;
}

DWORD GetTickCount() {
    ++host->tickCountQueries;
    return host->world.tickCount;
}
