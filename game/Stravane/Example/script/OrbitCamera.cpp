/*
 * Keeps a camera at a distance around a target, steered by the mouse. onStart takes the starting
 * angles from the object's present rotation; onLateUpdate then adds mouse motion, limits the
 * pitch, asks AdjustLineOfSight for a free distance and eases currentDistance towards it. The x
 * and y fields hold yaw and pitch in degrees between frames, and distanceVelocity carries the
 * easing's speed.
 */
#include "game/Stravane/Example/script/OrbitCamera.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeOf.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/RigidBody.h"
#include "engine/time/Clock.h"

ENGINE_COMPONENT(Stravane::OrbitCamera);

namespace Stravane {

namespace {
// Into (-180, 180], so a camera placed looking slightly up does not read as 350 degrees and
// snap to the pitch limit.
float signedDegrees(float a) {
    // 350 becomes -10, while 180 stays 180.
    a = engine::repeat(a, 360.0f);
    return a > 180.0f ? a - 360.0f : a;
}
} // namespace

void OrbitCamera::describe(engine::Schema<OrbitCamera>& s) {
    s.field("target", &OrbitCamera::target)
        .field("targetOffset", &OrbitCamera::targetOffset)
        .field("distance", &OrbitCamera::distance)
        .field("lineOfSightMask", &OrbitCamera::lineOfSightMask)
        .field("closerRadius", &OrbitCamera::closerRadius)
        .field("closerSnapLag", &OrbitCamera::closerSnapLag)
        .field("xSpeed", &OrbitCamera::xSpeed)
        .field("ySpeed", &OrbitCamera::ySpeed)
        .field("yMinLimit", &OrbitCamera::yMinLimit)
        .field("yMaxLimit", &OrbitCamera::yMaxLimit)
        .field("currentDistance", &OrbitCamera::currentDistance)
        .field("x", &OrbitCamera::x)
        .field("y", &OrbitCamera::y)
        .field("distanceVelocity", &OrbitCamera::distanceVelocity)
        .field("tr", &OrbitCamera::tr);
}

float OrbitCamera::ClampAngle(float angle, float min, float max) {
    // Only one turn is added or taken off: 370 becomes 10 before the limits apply.
    if (angle < -360.0f) angle += 360.0f;
    if (angle > 360.0f) angle -= 360.0f;
    return engine::clamp(angle, min, max);
}

float OrbitCamera::AdjustLineOfSight(engine::Vec3 from, engine::Vec3 direction) const {
    engine::RaycastHit hit;
    // The ray runs from the target outwards. A hit at 3 with closerRadius 0.2 gives 2.8, which
    // leaves a gap before the obstacle.
    if (engine::Physics::raycast(from, direction, hit, distance, lineOfSightMask)) return hit.distance - closerRadius;
    return distance;
}

void OrbitCamera::onStart() {
    tr = &transform();
    const engine::Vec3 angles = engine::eulerAngles(transform().rotation());
    // Turning about the y axis is yaw, so angles.y goes to x and angles.x to y.
    x = signedDegrees(angles.y);
    y = signedDegrees(angles.x);
    // Overwrites the field's own starting value, so with the defaults the first frames do not ease
    // in from 10 to 4.
    currentDistance = distance;
    if (auto* body = object().getComponent<engine::RigidBody>()) body->constraints.freezeRotation = {true, true, true};
}

void OrbitCamera::onLateUpdate() {
    if (!target) return;
    x += engine::Input::getAxis("Mouse X") * xSpeed * 0.02f;
    y -= engine::Input::getAxis("Mouse Y") * ySpeed * 0.02f;
    y = ClampAngle(y, yMinLimit, yMaxLimit);
    const engine::Quat rotation = engine::euler(y, x, 0.0f);
    const engine::Vec3 p = target->position() + targetOffset;
    const engine::Vec3 back = engine::rotate(rotation, engine::Vec3(0.0f, 0.0f, -1.0f));
    const float wanted = AdjustLineOfSight(p, back);
    // A closerSnapLag of 0.2 gives a smoothing time of 0.06.
    currentDistance = engine::smoothDamp(currentDistance, wanted, distanceVelocity, closerSnapLag * 0.3f,
                                         clock().deltaTime());
    transform().setRotation(rotation);
    transform().setPosition(p + back * currentDistance);
}

} // namespace Stravane
