#pragma once
// The stage rig: carries the camera pivot and the play area along the stage path of
// waypoint objects, pausing and turning as each waypoint asks.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Enum.h"
#include "engine/core/Ref.h"
#include "engine/core/Schema.h"
#include "engine/core/Transform.h"
#include "engine/editor/Gizmos.h"
#include "engine/math/Math.h"
#include "game/shmup/script/waypoint/WaypointInfo.h"

namespace shmup {

ENGINE_ENUM(FollowWaypointsCycle, Once, pingPong, restartFromZero)

class FollowWaypoints : public engine::Behaviour, public engine::Gizmos {
public:
    using cycle = FollowWaypointsCycle;

    engine::Ref<engine::Transform> cameraPivot;
    std::vector<engine::Ref<WaypointInfo>> waypoints;
    cycle cycle_selected = cycle::Once;
    bool ignoreRotation = false;
    engine::Color GizmoLineColor{1.0f, 1.0f, 1.0f, 1.0f};
    int nextWaypoint = 0;
    bool backward = false;
    bool stop = false;
    bool pause = false;

    // Back to waypoint 0, heading for waypoint 1; also called by the stage restart.
    void Reset();
    void GoToNextWaypoint();
    void PauseEnd();

    static void describe(engine::Schema<FollowWaypoints>& s);

protected:
    void onStart() override;
    void onUpdate() override;
    void onDrawGizmos(engine::DebugDraw& draw) override;
    void onDrawGizmosSelected(engine::DebugDraw& draw) override;

private:
    // The waypoint whose settings govern the leg into `target`; the leg into 0 uses 0.
    WaypointInfo* legSettings(int target) const;
    WaypointInfo* waypointAt(int index) const;
};

} // namespace shmup
