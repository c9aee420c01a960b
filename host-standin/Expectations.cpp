// A scenario's "expect" lines: each checked once before the run, for how it
// is written, and once after it, against what the plug-in did.

#include <cstdio>
#include <map>

#include "Runner.h"

namespace {

// One expectation, its words read as it needs them; `run` is null while it
// is only checked for how it is written.
struct Expectation {
    // The members are references, so an Expectation must not outlive the call it is made for;
    // checkExpectation builds it as a temporary.
    const Scenario& scenario;
    const ScenarioStep& step;
    const RunResult* run;
    // The world as the run left it, whereas scenario.world keeps the starting state; travelled
    // measures between the two.
    const World& world;

    // Throws out_of_range past the last word, so each check tests its word count first to give a
    // usage message instead.
    const std::string& word(std::size_t i) const { return step.words.at(i); }
    std::int32_t entity(std::size_t i) const { return entityHandle(scenario, word(i), step.line); }
    float number(std::size_t i) const { return scenarioFloat(scenario, step.line, word(i)); }
    int whole(std::size_t i) const { return scenarioInt(scenario, step.line, word(i)); }
    Vec3 vector(std::size_t i) const { return {number(i), number(i + 1), number(i + 2)}; }
    // The count includes the check's own name: "notices COUNT" has 2 words.
    void arity(std::size_t count, const char* usage) const {
        if (step.words.size() != count) scenarioFail(scenario, step.line, std::string("usage: expect ") + usage);
    }
    // Needs a non-null run, so it comes after the test for one. Frames count from 0; with 60
    // frames, 59 is the last accepted.
    const FrameRecord& frameAt(int frame) const {
        if (frame < 0 || frame >= static_cast<int>(run->frames.size())) {
            scenarioFail(scenario, step.line, "frame " + std::to_string(frame) + " is outside the scenario");
        }
        return run->frames[frame];
    }
};

// Like the other checks, reads all its words before testing run, so the pass before the run finds
// the badly written ones. An empty string means the expectation holds; other text says what
// happened instead.
std::string thrown(const Expectation& e) {
    // At least the check's name is there, so asking for 0 words is bound to fail and print the
    // usage.
    if (e.step.words.size() != 2 && e.step.words.size() != 3) e.arity(0, "thrown ENTITY [TIMES]");
    const std::int32_t handle = e.entity(1);
    // -1 stands for TIMES left out, when one throw or more will do. A given TIMES must match
    // exactly, so 0 demands that the entity was not thrown.
    const int times = e.step.words.size() == 3 ? e.whole(2) : -1;
    if (!e.run) return "";
    int count = 0;
    for (const ThrowRecord& t : host.throws) count += t.entity == handle;
    if (times < 0 ? count == 0 : count != times) return e.word(1) + " was thrown " + std::to_string(count) + " times";
    return "";
}

// Two opposite demands on per-entity frame counts: untouched wants no frame at all with a move,
// carried wants at least one with a carry.
std::string movedOrCarried(const Expectation& e) {
    e.arity(2, "untouched|carried ENTITY");
    const std::int32_t handle = e.entity(1);
    if (!e.run) return "";
    const bool untouched = e.word(0) == "untouched";
    const auto& counts = untouched ? e.run->movedCount : e.run->carriedCount;
    // An entity without an entry counts as 0; calling at without the test would throw.
    const int count = counts.count(handle) ? counts.at(handle) : 0;
    if (untouched && count != 0) return e.word(1) + " was moved in " + std::to_string(count) + " frames";
    if (!untouched && count == 0) return e.word(1) + " was never carried";
    return "";
}

// The number of notices must match exactly, and each must then read as the fixed text below.
std::string notices(const Expectation& e) {
    e.arity(2, "notices COUNT");
    const int count = e.whole(1);
    if (!e.run) return "";
    if (static_cast<int>(e.world.feed.size()) != count) {
        return "the feed holds " + std::to_string(e.world.feed.size()) + " notices";
    }
    for (const std::string& notice : e.world.feed) {
        if (notice != "MUSKATI") return "a notice reads \"" + notice + "\"";
    }
    return "";
}

// A single phase is treated as a range of one frame. Both ends are included: "phases 3 5" looks at
// frames 3, 4 and 5. The first frame that differs is reported.
std::string phases(const Expectation& e) {
    const bool range = e.word(0) == "phases";
    e.arity(range ? 4 : 3, range ? "phases FROM TO PHASE" : "phase FRAME PHASE");
    const int from = e.whole(1);
    const int to = range ? e.whole(2) : from;
    // The phase is the last word in both forms, at index 3 or 2.
    const std::string& phase = e.step.words.back();
    if (!e.run) return "";
    for (int frame = from; frame <= to; ++frame) {
        if (e.frameAt(frame).phase != phase) {
            return "frame " + std::to_string(frame) + " is " + e.frameAt(frame).phase + ", not " + phase;
        }
    }
    return "";
}

// hover-key must hold in each frame of the range and fails at the first that differs. opens adds
// up the file opens over the range and sets an upper limit for the sum, so fewer also pass.
std::string hoverKeyOrOpens(const Expectation& e) {
    const bool key = e.word(0) == "hover-key";
    e.arity(4, key ? "hover-key FROM TO CODE" : "opens FROM TO MOST");
    const int from = e.whole(1);
    const int to = e.whole(2);
    // The key is read by parseKey, in hexadecimal as press takes it, and the %X below reports it
    // in the same base.
    const int expected = key ? parseKey(e.scenario, e.step, e.word(3)) : e.whole(3);
    if (!e.run) return "";
    long opens = 0;
    for (int frame = from; frame <= to; ++frame) {
        const FrameRecord& record = e.frameAt(frame);
        opens += record.settingsOpens;
        if (key && record.firstKeyPolled != expected) {
            char code[16];
            std::snprintf(code, sizeof code, "%X", record.firstKeyPolled);
            return "frame " + std::to_string(frame) + " polled hover key " + code;
        }
    }
    if (!key && opens > expected) return "the settings file was opened " + std::to_string(opens) + " times";
    return "";
}

std::string lastCall(const Expectation& e) {
    e.arity(3, "last-call FRAME NAME");
    const int frame = e.whole(1);
    if (!e.run) return "";
    std::string last;
    for (const std::string& call : e.frameAt(frame).calls) {
        // Waits are passed over because a wait is what hands the frame back; the last call before
        // it is the one wanted. With call recording off there are no calls, and the check fails
        // with an empty name.
        if (!call.starts_with("scriptWait")) last = call;
    }
    // The added bracket makes the whole name count: "isEntity" does not match "isEntityObject(".
    if (!last.starts_with(e.word(2) + "(")) return "frame " + std::to_string(frame) + " ends with " + last;
    return "";
}

// NTH counts the throws of all entities together, from 1, so the entity is compared as well as the
// velocity.
std::string throwVelocity(const Expectation& e) {
    e.arity(6, "throw-velocity NTH ENTITY X Y Z");
    const int nth = e.whole(1);
    const std::int32_t handle = e.entity(2);
    const Vec3 expected = e.vector(3);
    if (!e.run) return "";
    if (nth < 1 || nth > static_cast<int>(host.throws.size())) {
        return "there were only " + std::to_string(host.throws.size()) + " throws";
    }
    const ThrowRecord& t = host.throws[nth - 1];
    // The limit applies to the length of the difference, not to each axis, and leaves room for
    // float rounding.
    if (t.entity != handle || distance(t.velocity, expected) > 0.01f) {
        return "throw " + std::to_string(nth) + " gave entity " + std::to_string(t.entity) + " (" +
               formatVec(t.velocity) + ")";
    }
    return "";
}

// Compares the position recorded for that one frame, not where the entity ended. X, Y and Z are
// words 3 to 5, the tolerance word 6; a distance equal to the tolerance passes.
std::string nearAt(const Expectation& e) {
    e.arity(7, "near FRAME ENTITY X Y Z TOLERANCE");
    const int frame = e.whole(1);
    const std::int32_t handle = e.entity(2);
    const Vec3 expected = e.vector(3);
    const float tolerance = e.number(6);
    if (!e.run) return "";
    const Vec3 actual = e.frameAt(frame).positions.at(handle);
    if (distance(actual, expected) > tolerance) {
        return e.word(2) + " is at (" + formatVec(actual) + ") in frame " + std::to_string(frame);
    }
    return "";
}

// Takes the straight line between start and end, so a trip out and back counts as nothing.
std::string travelled(const Expectation& e) {
    e.arity(3, "travelled ENTITY METRES");
    const std::int32_t handle = e.entity(1);
    const float metres = e.number(2);
    if (!e.run) return "";
    const float moved = distance(e.scenario.world.entities.at(handle).position, e.world.entities.at(handle).position);
    if (moved < metres) return e.word(1) + " travelled only " + std::to_string(moved) + " m";
    return "";
}

using Check = std::string (*)(const Expectation&);
// Where two names share a function, it reads word 0 to tell them apart, so a new alias needs a
// branch there too.
const std::map<std::string, Check> checks = {
    {"thrown", thrown},         {"untouched", movedOrCarried},  {"carried", movedOrCarried},
    {"notices", notices},       {"phase", phases},              {"phases", phases},
    {"hover-key", hoverKeyOrOpens}, {"opens", hoverKeyOrOpens}, {"last-call", lastCall},
    {"throw-velocity", throwVelocity}, {"near", nearAt},          {"travelled", travelled},
};

}  // namespace

// Called with a null run to check the wording and with a result to judge it; both take the same
// path, so the two cannot disagree about what is well written.
std::string checkExpectation(const Scenario& scenario, const ScenarioStep& step, const RunResult* run,
                             const World& world) {
    const auto check = checks.find(step.words[0]);
    if (check == checks.end()) scenarioFail(scenario, step.line, "unknown check '" + step.words[0] + "'");
    return check->second(Expectation{scenario, step, run, world});
}
