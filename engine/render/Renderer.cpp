/*
 * Ties a renderer to its transform and to the world's Visibility subsystem, and supplies the
 * matrix, material and boxes that drawing needs. Creation registers it with both; a pose change
 * then only marks the cached matrix stale, and the next box request rebuilds it. Destruction
 * undoes both registrations.
 */
#include "engine/render/Renderer.h"

#include <cmath>

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeOf.h"
#include "engine/core/World.h"
#include "engine/render/Visibility.h"

namespace engine {

ENGINE_COMPONENT(Renderer);

void Renderer::describe(Schema<Renderer>& s) { s.field("material", &Renderer::sharedMaterial_); }

void Renderer::onCreate() {
    transform().addPoseWatcher(*this);
    watching_ = true;
    poseStale_ = true;
    world().subsystem<Visibility>().add(*this);
}

void Renderer::onEnable() { world().subsystem<Visibility>().add(*this); }

void Renderer::onDisable() {
    // A deactivated object is told nothing; it just stops being seen. A renderer switched
    // off on an active object is handled by the next pass, which tells the object.
    if (!object().activeInHierarchy()) {
        visible_ = false;
        // Looks the subsystem up without creating it, as there is nothing to leave if none exists.
        if (auto* visibility = world().findSubsystem<Visibility>()) visibility->remove(*this);
    }
}

void Renderer::onDestroy() {
    // The flag keeps removal paired with the registration in onCreate, so a renderer that never
    // got that far removes nothing.
    if (watching_) transform().removePoseWatcher(*this);
    watching_ = false;
    if (auto* visibility = world().findSubsystem<Visibility>()) visibility->remove(*this);
}

const Mat4& Renderer::localToWorld() const {
    if (poseStale_ || !watching_) {
        localToWorld_ = transform().localToWorldMatrix();
        // While unwatched, no notice of a pose change can arrive, so the matrix stays stale and is
        // rebuilt at every call.
        poseStale_ = !watching_;
    }
    return localToWorld_;
}

void Renderer::setSharedMaterial(Material* material) {
    sharedMaterial_.reset(material);
    // drawnMaterial prefers the own copy, so it has to go for the new material to show. References
    // returned earlier by material() dangle from here on.
    ownMaterial_.reset();
}

Material& Renderer::material() {
    if (!ownMaterial_) {
        if (Material* shared = sharedMaterial_.get()) {
            // From here the two are separate: later changes to the shared material don't reach
            // this copy.
            ownMaterial_ = shared->clone();
        } else {
            ownMaterial_ = std::make_unique<Material>();
            ownMaterial_->setName(object().name() + " (Instance)");
        }
    }
    return *ownMaterial_;
}

// A unit cube turned 45 degrees about z gets x and y extents of 0.354 + 0.354 = 0.707.
Bounds Renderer::boxBounds(Vec3 center, Vec3 size) const {
    const Mat4& m = localToWorld();
    const Vec3 half = size * 0.5f;
    Bounds out;
    out.center = Vec3(m * Vec4(center, 1.0f));
    // Each world axis gathers the absolute reach of the three local half axes.
    for (int row = 0; row < 3; ++row)
        out.extents[row] = std::fabs(m[0][row]) * std::fabs(half.x) + std::fabs(m[1][row]) * std::fabs(half.y) +
                           std::fabs(m[2][row]) * std::fabs(half.z);
    return out;
}

Bounds Renderer::ellipsoidBounds(Vec3 center, Vec3 size) const {
    const Mat4& m = localToWorld();
    const Vec3 radius = size * 0.5f;
    Bounds out;
    out.center = Vec3(m * Vec4(center, 1.0f));
    for (int row = 0; row < 3; ++row) {
        const float x = m[0][row] * radius.x;
        const float y = m[1][row] * radius.y;
        const float z = m[2][row] * radius.z;
        // The root of the summed squares is the ellipsoid's exact reach along this axis: a unit
        // sphere turned 45 degrees keeps 0.5, where boxBounds would give 0.707. Squaring also
        // makes the sign of a size irrelevant.
        out.extents[row] = std::sqrt(x * x + y * y + z * z);
    }
    return out;
}

} // namespace engine
