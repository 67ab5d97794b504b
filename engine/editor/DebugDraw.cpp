/*
 * Rebuilds a per-frame list of primitives by walking the world's objects and handing itself to
 * each component that is also a Gizmos, whose hooks call back into line(), ray() and wireSphere()
 * to append entries.
 */
#include "engine/editor/DebugDraw.h"

#include "engine/core/Behaviour.h"
#include "engine/core/World.h"
#include "engine/editor/Gizmos.h"
#include "engine/editor/Selection.h"

namespace engine {

void DebugDraw::afterLateUpdate() {
    // Emptied ahead of the flag check, so switching the flag off also drops the previous frame's
    // drawings.
    primitives_.clear();
    if (!World::isEditor()) return;
    const Selection* selection = world().findSubsystem<Selection>();
    // By index: an aid may rename objects but never creates or destroys any.
    const std::vector<Object*>& objects = world().objects();
    for (std::size_t i = 0; i < objects.size(); ++i) {
        Object* object = objects[i];
        if (!object || !object->activeInHierarchy() || object->isDestroyPending()) continue;
        bool selected = selection && selection->isSelected(*object);
        for (const auto& component : object->components()) {
            // Gizmos is a separate base beside the component's own, so only a run-time cast can
            // find it; null means no aids.
            auto* aids = dynamic_cast<Gizmos*>(component.get());
            if (!aids) continue;
            aids->onDrawGizmos(*this);
            if (selected) aids->onDrawGizmosSelected(*this);
        }
    }
}

void DebugDraw::line(Vec3 from, Vec3 to, Color color) {
    if (!World::isEditor()) return;
    primitives_.push_back({Shape::Line, from, to, 0.0f, color});
}

void DebugDraw::ray(Vec3 origin, Vec3 direction, Color color) { line(origin, origin + direction, color); }

void DebugDraw::wireSphere(Vec3 center, float radius, Color color) {
    if (!World::isEditor()) return;
    primitives_.push_back({Shape::WireSphere, center, center, radius, color});
}

} // namespace engine
