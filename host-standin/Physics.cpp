// The stand-in world's physics, one frame at a time.

#include <cmath>

#include "Runner.h"

namespace {

// Moves the world on by a sixtieth of a second. Entities on their own move first and seated ones
// then copy their vehicle, so that they get its place in this frame, not the last.
constexpr float frameSeconds = 1.0f / 60.0f;
constexpr float gravity = 9.81f;

}  // namespace

void integrate(World& world) {
    for (auto& [handle, entity] : world.entities) {
        if (entity.seatedIn != 0) continue;
        // A placed entity stays where it was put for this frame and starts the next from rest.
        if (entity.placedThisFrame) {
            entity.velocity = {};
            entity.placedThisFrame = false;
            continue;
        }
        // Speed changes before position: a drop from rest reaches 0.1635 down in its first frame
        // and falls about 0.0027.
        if (entity.position.z > 0 || entity.velocity.z > 0) entity.velocity.z -= gravity * frameSeconds;
        entity.position.x += entity.velocity.x * frameSeconds;
        entity.position.y += entity.velocity.y * frameSeconds;
        entity.position.z += entity.velocity.z * frameSeconds;
        if (entity.position.z <= 0) {
            entity.position.z = 0;
            if (entity.velocity.z < 0) entity.velocity.z = 0;
            // Applied per frame: ten frames on the ground leave about 48% of the speed.
            entity.velocity.x *= 0.93f;  // ground friction
            entity.velocity.y *= 0.93f;
        }
    }
    for (auto& [handle, entity] : world.entities) {
        if (entity.seatedIn == 0) continue;
        const WorldEntity& vehicle = world.entities.at(entity.seatedIn);
        entity.position = vehicle.position;
        entity.velocity = vehicle.velocity;
    }
}

float distance(Vec3 a, Vec3 b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}
