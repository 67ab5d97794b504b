/*
 * Moves its object one step per frame towards the point last given to setDestination, ignoring
 * height.
 */
#include "game/Stravane/Example/script/NavAgent.h"

#include "engine/core/Transform.h"
#include "engine/core/TypeOf.h"
#include "engine/time/Clock.h"

ENGINE_COMPONENT(Stravane::NavAgent);

namespace Stravane {

void NavAgent::describe(engine::Schema<NavAgent>& s) {
    s.field("destination", &NavAgent::destination)
        .field("speed", &NavAgent::speed)
        .field("hasDestination", &NavAgent::hasDestination);
}

void NavAgent::setDestination(engine::Vec3 target) {
    destination = target;
    hasDestination = true;
}

void NavAgent::onUpdate() {
    if (!hasDestination) return;
    engine::Transform& t = transform();
    const engine::Vec3 p = t.position();
    engine::Vec3 to(destination.x - p.x, 0.0f, destination.z - p.z);
    const float distance = glm::length(to);
    const float reach = speed * clock().deltaTime();
    // Ends an arrived agent's frame before the division by distance, so it also keeps its last
    // facing.
    if (distance <= 1e-5f) return;
    const engine::Vec3 dir = to / distance;
    // At speed 3.5 and a 0.02 second frame, reach is 0.07; a remaining 0.05 lands on the target
    // instead of overshooting.
    t.setPosition(distance <= reach ? engine::Vec3(destination.x, p.y, destination.z) : p + dir * reach);
    t.setRotation(engine::lookRotation(dir));
}

} // namespace Stravane
