/*
 * Each late update copies the emitter's live particles into a buffer, sets their rotation from the
 * angle between the camera's up axis and their velocity, and writes them back. onStart must have
 * found the emitter and sized the buffer first; without a camera pose or emitter the pass does
 * nothing.
 */
#include "game/Stravane/Scripts/particleBillboardRotation.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeOf.h"
#include "engine/render/Camera.h"

ENGINE_COMPONENT(Stravane::particleBillboardRotation);

namespace Stravane {

void particleBillboardRotation::describe(engine::Schema<particleBillboardRotation>& s) {
    s.field("cam", &particleBillboardRotation::cam);
}

void particleBillboardRotation::onStart() {
    if (!cam) {
        if (engine::Camera* main = engine::Camera::main(object().world())) cam = &main->transform();
    }
    particle = object().getComponent<engine::ParticleEmitter>();
    if (particle) particles.resize(static_cast<std::size_t>(std::max(0, particle->capacity)));
}

void particleBillboardRotation::onLateUpdate() {
    if (!particle || !cam) return;
    length = particle->getParticles(particles.data(), static_cast<int>(particles.size()));
    up = cam->up();
    for (int i = 0; i < length; ++i) {
        engine::Particle& q = particles[static_cast<std::size_t>(i)];
        const engine::Vec3 v = q.velocity;
        // In double: the degenerate test and the arc cosine must not lose slow bullets.
        const double lengths = static_cast<double>(glm::length(up)) * static_cast<double>(glm::length(v));
        if (lengths < 1e-15) {
            angle = 0.0;
        } else {
            const double c = static_cast<double>(glm::dot(up, v)) / lengths;
            // Rounding can push the cosine just past 1, where acos gives NaN, hence the clamp. The
            // factor turns radians into degrees.
            angle = std::acos(std::clamp(c, -1.0, 1.0)) * 57.29578;
        }
        cross = glm::cross(up, v);
        // acos only yields 0 to 180, so the sign comes from the cross product: with up (0, 0, 1),
        // velocity (1, 0, 0) gives 90 and (-1, 0, 0) gives -90.
        if (cross.y < 0.0f) angle = -angle;
        q.rotation = static_cast<float>(angle);
    }
    particle->setParticles(particles.data(), length);
}

} // namespace Stravane
