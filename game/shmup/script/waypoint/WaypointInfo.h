#pragma once
// One waypoint of the stage path; its object's pose is the waypoint. The leg that heads for
// the next waypoint takes its speed, turning and pause from here.
#include "engine/core/Behaviour.h"
#include "engine/core/Schema.h"

namespace shmup {

class WaypointInfo : public engine::Behaviour {
public:
    float moveSpeed = 0.0f; // units per second
    float pause = 0.0f;     // seconds to wait here before the next leg
    bool rotateToward = false;
    float rotateSpeed = 0.0f; // radians per second
    bool waitRotationEndBeforeMove = false;

    static void describe(engine::Schema<WaypointInfo>& s);
};

} // namespace shmup
