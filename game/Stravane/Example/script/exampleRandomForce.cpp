/*
 * Draws a random velocity for the body on each enable; with no body it returns before drawing.
 */
#include "game/Stravane/Example/script/exampleRandomForce.h"

#include "engine/core/TypeOf.h"
#include "engine/math/Random.h"
#include "engine/physics/RigidBody.h"

ENGINE_COMPONENT(Stravane::exampleRandomForce);

namespace Stravane {

void exampleRandomForce::describe(engine::Schema<exampleRandomForce>& s) { s.field("rb", &exampleRandomForce::rb); }

void exampleRandomForce::onEnable() {
    if (!rb) return;
    // Whole numbers in [-1, 1): each axis is -10 or 0, never +10.
    engine::Random& r = engine::Random::global();
    const float a = static_cast<float>(r.range(-1, 1));
    const float b = static_cast<float>(r.range(-1, 1));
    const float c = static_cast<float>(r.range(-1, 1));
    // Replaces the velocity instead of adding to it: draws of -1, 0 and -1 give (-10, 0, -10).
    rb->velocity = engine::Vec3(10.0f * a, 10.0f * b, 10.0f * c);
}

} // namespace Stravane
