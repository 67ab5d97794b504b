/*
 * Registers the waypoint component and gives the schema its speed, pause and turning settings,
 * which FollowWaypoints reads for the leg into the next waypoint of the list.
 */
#include "game/shmup/script/waypoint/WaypointInfo.h"

#include "engine/core/TypeOf.h"

ENGINE_COMPONENT(shmup::WaypointInfo);

namespace shmup {

void WaypointInfo::describe(engine::Schema<WaypointInfo>& s) {
    s.field("moveSpeed", &WaypointInfo::moveSpeed)
        .field("pause", &WaypointInfo::pause)
        .field("rotateToward", &WaypointInfo::rotateToward)
        .field("rotateSpeed", &WaypointInfo::rotateSpeed)
        .field("waitRotationEndBeforeMove", &WaypointInfo::waitRotationEndBeforeMove);
}

} // namespace shmup
