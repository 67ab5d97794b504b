#include "game/Stravane/Scripts/particleLimit2D.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.h"
#include "engine/core/TypeOf.h"
#include "engine/render/Camera.h"

ENGINE_COMPONENT(Stravane::particleLimit2D);

namespace Stravane {

void particleLimit2D::describe(engine::Schema<particleLimit2D>& s) {
    s.field("cam", &particleLimit2D::cam).field("depth", &particleLimit2D::depth);
}

void particleLimit2D::onStart() {
    particle = object().getComponent<engine::ParticleEmitter>();
    if (particle) particles.resize(static_cast<std::size_t>(std::max(0, particle->capacity)));
}

void particleLimit2D::onLateUpdate() {
    engine::Camera* camera = cam.get();
    if (!particle || !camera) return;
    // In place, as many as the buffer holds.
    particle->steer(static_cast<int>(particles.size()), [&](engine::ParticleMotion& q) {
        const engine::Vec3 viewport = camera->worldToViewportPoint(q.position);
        // On the camera plane the projection divides by zero: leave such a particle alone.
        if (std::fabs(viewport.z) <= 1e-5f) return;
        q.position = camera->viewportToWorldPoint(engine::Vec3(viewport.x, viewport.y, depth));
    });
}

} // namespace Stravane
