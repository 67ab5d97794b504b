/*
 * Keeps a list of references to renderers and once a frame compares what the cameras see with each
 * renderer's stored flag. Only a difference goes on to update(), which stores the new state and
 * tells the object's behaviours. Handlers can change the world during the pass, so the loops work
 * on copies and check each reference before use.
 */
#include "engine/render/Visibility.h"

#include <algorithm>
#include <array>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"

namespace engine {

void Visibility::add(Renderer& renderer) { renderers_.emplace_back(&renderer); }

void Visibility::componentDestroyed(Component& component) {
    // Removes the dying renderer and any references already null; other kinds of component leave
    // the list untouched.
    if (dynamic_cast<Renderer*>(&component))
        std::erase_if(renderers_, [&](const Ref<Renderer>& r) { return !r || r.get() == &component; });
}

void Visibility::afterLateUpdate() {
    std::vector<std::array<Plane, 6>> views;
    for (const Camera* camera : Camera::allCameras(world())) views.push_back(camera->frustumPlanes());
    // Handlers may add renderers (they join next frame) or remove them (their Ref reads null).
    const std::vector<Ref<Renderer>> snapshot = renderers_;
    for (const Ref<Renderer>& ref : snapshot) {
        Renderer* renderer = ref.get();
        if (!renderer) continue;
        Object& object = renderer->object();
        if (!object.activeInHierarchy() || object.isDestroyPending()) {
            // Cleared directly instead of through update(), so nobody is told; if the object is
            // active and in view in a later pass, that counts as becoming visible.
            renderer->visible_ = false;
            continue;
        }
        bool seen = false;
        if (renderer->enabled() && renderer->hasGeometry()) {
            const Bounds box = renderer->bounds();
            // One camera is enough. With no cameras the list of views is empty and nothing is
            // seen.
            seen = std::any_of(views.begin(), views.end(),
                               [&](const auto& planes) { return Camera::overlaps(planes, box); });
        }
        if (seen != renderer->visible_) update(*renderer, seen);
    }
    std::erase_if(renderers_, [](const Ref<Renderer>& r) { return !r; });
}

void Visibility::update(Renderer& renderer, bool seen) {
    // Set before the handlers run, so isVisible() already gives them the new state.
    renderer.visible_ = seen;
    const Ref<Object> object(&renderer.object());
    // Collected first, since a handler may add or remove components while the calls are going out.
    std::vector<Ref<Behaviour>> receivers;
    for (const auto& component : object->components())
        if (auto* behaviour = dynamic_cast<Behaviour*>(component.get())) receivers.emplace_back(behaviour);
    for (const Ref<Behaviour>& ref : receivers) {
        // A handler that deactivates the object ends the delivery: inactive objects hear nothing.
        if (!object || !object->activeInHierarchy()) break;
        Behaviour* behaviour = ref.get();
        if (!behaviour) continue;
        if (seen)
            behaviour->onBecameVisible();
        else
            behaviour->onBecameInvisible();
    }
}

} // namespace engine
