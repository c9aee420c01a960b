// What the runner prints: each frame, and the story of a run.

#include <cstdio>

#include "Runner.h"

// Names the phase of each frame and prints the frames and a closing summary to standard output.
// The name from phaseOf is stored in the frame's record, where printStory and the plot later
// select by its exact spelling. The tests in phaseOf run in order of precedence: a step that did
// not run is "pause" whatever the activity says, and a frame that both steered and threw counts as
// "throw".
std::string phaseOf(const ScriptActivity& activity, bool ran) {
    if (!ran) return "pause";
    if (activity.threw) return "throw";
    if (activity.carried) return "carry";
    if (activity.steered) return activity.windingUp ? "windup" : "hold";
    return "idle";
}

std::string formatVec(Vec3 v) {
    char text[96];
    std::snprintf(text, sizeof text, "%.2f %.2f %.2f", v.x, v.y, v.z);
    return text;
}

void printFrame(const World& world, const FrameRecord& record) {
    // Time follows from 60 frames a second: frame 90 prints as 1.500.
    std::printf("frame %4d  t=%6.3f  %-6s", record.frame, record.frame / 60.0, record.phase.c_str());
    for (const auto& [handle, entity] : world.entities) {
        std::printf("  %s%s (%s) v(%s)", handle == record.moved ? "*" : "", entity.name.c_str(),
                    formatVec(record.positions.at(handle)).c_str(),
                    formatVec(record.velocities.at(handle)).c_str());
    }
    for (const std::string& notice : record.notices) std::printf("  notice \"%s\"", notice.c_str());
    std::printf("\n");
}

// What the plug-in did to the world, and which expectations held.
void printStory(const RunResult& run, const World& world, const std::vector<std::string>& met) {
    std::printf("what happened:\n");
    for (const ThrowRecord& t : host.throws) {
        std::printf("  frame %d: %s thrown, velocity (%s) m/s\n", t.frame, world.entities.at(t.entity).name.c_str(),
                    formatVec(t.velocity).c_str());
    }
    for (const auto& [handle, count] : run.carriedCount) {
        // The range runs from the first carry frame to the last, with gaps included: carries in
        // frames 10 to 12 and 20 to 22 print as 10-22.
        int first = -1, last = -1;
        for (const FrameRecord& frame : run.frames) {
            if (frame.moved != handle || frame.phase != "carry") continue;
            if (first < 0) first = frame.frame;
            last = frame.frame;
        }
        std::printf("  frames %d-%d: %s carried, then dropped\n", first, last, world.entities.at(handle).name.c_str());
    }
    for (const auto& [handle, entity] : world.entities) {
        if (!run.movedCount.count(handle)) std::printf("  %s: never moved by the plug-in\n", entity.name.c_str());
    }
    std::printf("  %zu \"MUSKATI\" notices in the feed\n", world.feed.size());
    std::printf("expectations met:\n");
    for (const std::string& text : met) std::printf("  %s\n", text.c_str());
}
