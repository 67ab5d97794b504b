/*
 * Moves a rig along a list of waypoints while the stage is playing. Reset puts it on the first
 * point, and GoToNextWaypoint picks each target, handles the end of the path according to
 * cycle_selected and starts pauses. onUpdate turns and moves the rig, then asks for the next
 * target once it is close enough. The stop flag ends the run until Reset, while pause is lifted by
 * the delayed PauseEnd.
 */
#include "game/shmup/script/waypoint/FollowWaypoints.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/core/TypeOf.h"
#include "engine/editor/DebugDraw.h"
#include "engine/time/Clock.h"
#include "game/shmup/script/misc/SceneManager.h"

ENGINE_COMPONENT(shmup::FollowWaypoints);

namespace shmup {

namespace {

bool stagePlaying() {
    SceneManager* manager = SceneManager::sceneManager;
    return manager && manager->currentSceneStatus == SceneManager::SceneStatus::Playing;
}

} // namespace

void FollowWaypoints::describe(engine::Schema<FollowWaypoints>& s) {
    s.field("cameraPivot", &FollowWaypoints::cameraPivot)
        .field("waypoints", &FollowWaypoints::waypoints)
        .field("cycle_selected", &FollowWaypoints::cycle_selected)
        .field("ignoreRotation", &FollowWaypoints::ignoreRotation)
        .field("GizmoLineColor", &FollowWaypoints::GizmoLineColor)
        .field("nextWaypoint", &FollowWaypoints::nextWaypoint)
        .field("backward", &FollowWaypoints::backward)
        .field("stop", &FollowWaypoints::stop)
        .field("pause", &FollowWaypoints::pause)
        .message("Reset", &FollowWaypoints::Reset)
        .message("GoToNextWaypoint", &FollowWaypoints::GoToNextWaypoint)
        .message("PauseEnd", &FollowWaypoints::PauseEnd);
}

void FollowWaypoints::onStart() { Reset(); }

// Returns null both for an index outside the list and for an empty entry, so callers need a single
// check.
WaypointInfo* FollowWaypoints::waypointAt(int index) const {
    if (index < 0 || index >= static_cast<int>(waypoints.size())) return nullptr;
    return waypoints[static_cast<std::size_t>(index)].get();
}

// A leg takes its speeds and rotation rules from the waypoint before its target: heading for 3
// uses waypoint 2. Target 0 has none before it and uses its own.
WaypointInfo* FollowWaypoints::legSettings(int target) const { return waypointAt(std::max(target - 1, 0)); }

void FollowWaypoints::Reset() {
    // A pause still pending from before the restart must not end the new run's first pause.
    cancelInvoke("PauseEnd");
    // The backward flag is not cleared here. If it is set, GoToNextWaypoint steps from 0 to -1,
    // turns round there and still settles on waypoint 1.
    nextWaypoint = 0;
    stop = false;
    pause = false;
    WaypointInfo* first = waypointAt(0);
    if (waypoints.size() < 2 || !first) {
        // A path needs two points; with none the rig stays where it is.
        stop = true;
        if (first) transform().setPosition(first->transform().position());
        return;
    }
    transform().setPosition(first->transform().position());
    if (!ignoreRotation) transform().setRotation(first->transform().rotation());
    GoToNextWaypoint();
}

// Advances nextWaypoint by one in the current direction. With three points, pingPong gives the
// targets 1, 2, 2, 1, 0, 1: the far end is targeted twice because 3 steps back to 2, while the
// near end restarts from 0 and goes straight on to 1.
void FollowWaypoints::GoToNextWaypoint() {
    const int count = static_cast<int>(waypoints.size());
    if (count < 2) {
        stop = true;
        return;
    }
    // Each pass either settles on a target or turns round; two turns at most.
    for (int guard = 0; guard < 4; ++guard) {
        nextWaypoint += backward ? -1 : 1;
        if (nextWaypoint < 0) {
            backward = false;
            if (WaypointInfo* first = waypointAt(0)) transform().setPosition(first->transform().position());
            nextWaypoint = 0;
            continue;
        }
        if (nextWaypoint >= count) {
            switch (cycle_selected) {
            case cycle::Once:
                stop = true;
                return;
            case cycle::restartFromZero:
                // The rig jumps back to waypoint 0 instead of travelling there. Reset calls this
                // method again, and as at least two points exist, that nested call finds a valid
                // target.
                Reset();
                return;
            case cycle::pingPong:
                backward = true;
                continue;
            }
            stop = true;
            return;
        }
        // Waypoint 0's pause applies once, when heading out to waypoint 1.
        if (nextWaypoint > 0) {
            // The pause belongs to the waypoint before the new target. On the way out, reaching
            // waypoint 1 selects 2 and waits for the pause set on waypoint 1.
            WaypointInfo* settings = waypointAt(nextWaypoint - 1);
            if (settings && settings->pause > 0.0f) {
                pause = true;
                invoke("PauseEnd", settings->pause);
            }
        }
        return;
    }
}

void FollowWaypoints::PauseEnd() { pause = false; }

void FollowWaypoints::onUpdate() {
    if (!stagePlaying() || stop || pause) return;
    WaypointInfo* settings = legSettings(nextWaypoint);
    WaypointInfo* target = waypointAt(nextWaypoint);
    // An empty entry on either side of the leg leaves the rig where it is.
    if (!settings || !target) return;

    const float dt = clock().deltaTime();
    engine::Transform& rig = transform();
    const engine::Vec3 targetPosition = target->transform().position();
    bool move = true;
    if (!ignoreRotation && settings->rotateToward) {
        const engine::Vec3 toTarget = targetPosition - rig.position();
        const engine::Vec3 forward =
            engine::rotateTowards(rig.forward(), toTarget, settings->rotateSpeed * dt, 0.0f);
        const engine::Quat look = engine::lookRotation(forward);
        rig.setRotation(look);
        if (engine::Transform* pivot = cameraPivot.get()) pivot->setRotation(look);
        // Movement is held until the rig faces the target to within an angle of 1; without this
        // option it turns and moves at the same time.
        if (settings->waitRotationEndBeforeMove && engine::angle(forward, toTarget) > 1.0f) move = false;
    }
    // The step is capped at the target, so a fast rig cannot overshoot. A moveSpeed of 10 with a
    // frame of 0.02 s covers 0.2.
    if (move) rig.setPosition(engine::moveTowards(rig.position(), targetPosition, settings->moveSpeed * dt));
    // Being within 0.1 counts as arrival, and at most one waypoint is passed per frame.
    if (glm::distance(rig.position(), targetPosition) <= 0.1f) GoToNextWaypoint();
}

void FollowWaypoints::onDrawGizmos(engine::DebugDraw& draw) {
    WaypointInfo* previous = nullptr;
    for (const engine::Ref<WaypointInfo>& ref : waypoints) {
        WaypointInfo* waypoint = ref.get();
        // An empty entry is skipped without breaking the line: its neighbours on both sides are
        // joined directly.
        if (!waypoint) continue;
        if (previous)
            draw.line(previous->transform().position(), waypoint->transform().position(), GizmoLineColor);
        previous = waypoint;
    }
}

// As an editor would label them while the rig is picked.
void FollowWaypoints::onDrawGizmosSelected(engine::DebugDraw&) {
    for (std::size_t i = 0; i < waypoints.size(); ++i) {
        WaypointInfo* waypoint = waypoints[i].get();
        if (!waypoint) continue;
        // Four waypoints become Start, 1, 2 and End; a single one is Start, because the first
        // index is tested first. The name is written to the object itself and replaces whatever it
        // had.
        std::string name = i == 0 ? "Start" : i + 1 == waypoints.size() ? "End"
                                                                        : std::to_string(i);
        waypoint->object().setName(std::move(name));
    }
}

} // namespace shmup
