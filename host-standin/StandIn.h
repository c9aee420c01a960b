#pragma once
// A stand-in for the script-hook host: it loads the plug-in, runs its script
// on a fiber one frame at a time, answers its natives from a small world and
// records what the plug-in did, frame by frame.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// The plug-in's settings file, in the working directory.
inline constexpr char settingsFile[] = "Kelvanspur_by_MUSKATI.ini";

struct Vec3 {
    float x = 0;
    float y = 0;
    float z = 0;
};

enum class Kind { character, vehicle, object };

struct WorldEntity {
    std::string name;
    Kind kind = Kind::object;
    Vec3 position;
    Vec3 velocity;
    std::int32_t seatedIn = 0;  // vehicle handle of a seated character
    bool placedThisFrame = false;
};

struct World {
    static constexpr std::int32_t playerCharacter = 1;
    static constexpr std::int32_t playerIndex = 0;
    Vec3 playerPosition;
    float playerHeading = 0;  // degrees; 0 faces +y
    float boneHeight = 0.6f;  // the hold bone above the player's position
    std::map<std::int32_t, WorldEntity> entities;
    std::string weapon;  // empty: the weapon query answers false
    bool aiming = false;
    std::int32_t freeAimTarget = 0;
    std::int32_t lockOnTarget = 0;
    std::int32_t cameraViewMode = 0;
    std::array<bool, 256> keysDown{};
    std::vector<std::string> feed;
};

struct ScenarioError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct ScenarioStep {
    int line = 0;
    int frame = 0;
    std::vector<std::string> words;  // the event, after "at N"
    std::string text;                // the event as written, for the log
};

struct Scenario {
    std::string path;
    std::string title;
    int frames = 120;
    int repeat = 0;  // the timeline starts again every this many frames; 0: never
    World world;
    std::optional<std::string> settings;  // initial settings file, if any
    std::vector<ScenarioStep> events;
    std::vector<ScenarioStep> expectations;  // frame unused
};

Scenario loadScenario(const std::string& path);
// Throw a ScenarioError naming the scenario file and line.
[[noreturn]] void scenarioFail(const Scenario& scenario, int line, const std::string& message);
int scenarioInt(const Scenario& scenario, int line, const std::string& text);  // a whole number, 0 or more
float scenarioFloat(const Scenario& scenario, int line, const std::string& text);
std::int32_t entityHandle(const Scenario& scenario, const std::string& name, int line);

// What one frame showed: the phase of the plug-in and every entity's state.
struct FrameRecord {
    int frame = 0;
    std::string phase;  // idle, hold, windup, throw, carry, pause
    std::int32_t moved = 0;
    std::map<std::int32_t, Vec3> positions;
    std::map<std::int32_t, Vec3> velocities;
    std::vector<std::string> notices;
    std::vector<std::string> calls;
    int firstKeyPolled = -1;  // the first key the step polled: the hover key in a pass that tests the gate
    long settingsOpens = 0;   // times the plug-in opened its settings file
};

struct ThrowRecord {
    int frame;
    std::int32_t entity;
    Vec3 velocity;
};

void writePlot(const std::string& path, const Scenario& scenario,
               const std::vector<FrameRecord>& frames);

extern "C" __declspec(dllexport) int runStandIn(int argc, char** argv);
