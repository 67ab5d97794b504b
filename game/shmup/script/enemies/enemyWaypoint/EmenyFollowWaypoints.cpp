/*
 * Moves an enemy clone from waypoint to waypoint at constant speed while turning it toward the
 * current one at a limited rate. The path is read from the wave each frame, so a wave object that
 * moves carries the path with it. At the last waypoint the clone lowers the wave's on-screen count
 * and deactivates itself.
 */
#include "game/shmup/script/enemies/enemyWaypoint/EmenyFollowWaypoints.h"

#include "engine/core/Object.h"
#include "engine/core/TypeOf.h"
#include "engine/math/Math.h"
#include "engine/time/Clock.h"
#include "game/shmup/script/enemies/enemyWaypoint/EnemyEmitter.h"

ENGINE_COMPONENT(shmup::EmenyFollowWaypoints);

namespace shmup {

void EmenyFollowWaypoints::describe(engine::Schema<EmenyFollowWaypoints>& s) {
    s.field("myEnemyEmitter", &EmenyFollowWaypoints::myEnemyEmitter)
        .field("nextWaypoint", &EmenyFollowWaypoints::nextWaypoint)
        .field("speed", &EmenyFollowWaypoints::speed)
        .field("rotationSpeed", &EmenyFollowWaypoints::rotationSpeed);
}

void EmenyFollowWaypoints::onStart() {
    nextWaypoint = 1; // waypoint 0 is the release point
    myTransform = &transform();
}

void EmenyFollowWaypoints::leavePath() {
    if (EnemyEmitter* wave = myEnemyEmitter.get()) --wave->enemyOnScreen;
    object().setActive(false); // the wave's reset destroys it
}

void EmenyFollowWaypoints::onUpdate() {
    EnemyEmitter* wave = myEnemyEmitter.get();
    if (!wave || wave->waypoints.empty()) return; // nothing to follow
    const int last = static_cast<int>(wave->waypoints.size()) - 1;
    // Covers a path that holds just the release point (last is 0, nextWaypoint 1) or that lost
    // points in flight: the clone leaves instead of reading past the end.
    if (nextWaypoint > last) {
        leavePath();
        return;
    }
    const float dt = clock().deltaTime();
    engine::Transform& pose = transform();
    const engine::Vec3 target = wave->waypoints[static_cast<std::size_t>(nextWaypoint)];
    const engine::Vec3 position = engine::moveTowards(pose.position(), target, speed * dt);
    pose.setPosition(position);
    // The first leg starts almost at once, whatever the template's heading.
    const float turn = rotationSpeed * dt * (nextWaypoint == 1 ? 100.0f : 1.0f);
    // The turn limit is in radians: a rotationSpeed of 2 at a frame time of 0.02 allows 4 on the
    // first leg, more than a half turn, and 0.04 on later ones.
    const engine::Vec3 forward = engine::rotateTowards(pose.forward(), target - position, turn, 0.0f);
    pose.setRotation(engine::lookRotation(forward));
    if (glm::distance(position, target) < 0.01f) {
        if (nextWaypoint == last)
            leavePath();
        else
            ++nextWaypoint;
    }
}

} // namespace shmup
