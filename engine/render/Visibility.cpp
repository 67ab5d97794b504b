#include "engine/render/Visibility.h"

#include <algorithm>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/TypeInfo.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"

namespace engine {

void Visibility::add(Renderer& renderer) {
    if (renderer.visibilitySerial_ == 0) renderer.visibilitySerial_ = nextSerial_++;
    renderers_.insert(renderer, renderer.visibilitySerial_);
}

void Visibility::remove(Renderer& renderer) {
    if (renderer.visibilitySerial_ != 0) renderers_.erase(renderer.visibilitySerial_);
}

void Visibility::afterLateUpdate() {
    Camera::allCameras(world(), cameras_);
    views_.clear();
    for (const Camera* camera : cameras_) views_.push_back(camera->frustumPlanes());
    // Handlers may make renderers (they join from the next pass) or switch objects on and
    // off (the walk sees each renderer as it is when reached).
    renderers_.forEach(
        [this](Renderer& renderer) {
            // A running renderer's object is active: deactivation and destruction switch it
            // off (and take it out) at once. Only the others need their object looked at,
            // which for a crowd of renderers is a cache miss each.
            if (!renderer.isActiveAndEnabled()) {
                const Object& object = renderer.object();
                if (!object.activeInHierarchy() || object.isDestroyPending()) {
                    renderer.visible_ = false;
                    remove(renderer);
                    return;
                }
            }
            bool seen = false;
            if (renderer.enabled() && renderer.hasGeometry()) {
                const Bounds box = renderer.bounds();
                seen = std::any_of(views_.begin(), views_.end(),
                                   [&](const auto& planes) { return Camera::overlaps(planes, box); });
            }
            if (seen != renderer.visible_) update(renderer, seen);
            // Switched off and no longer seen: nothing changes until it is switched on again.
            if (!renderer.enabled() && !renderer.visible_) remove(renderer);
        },
        nextSerial_);
}

void Visibility::update(Renderer& renderer, bool seen) {
    renderer.visible_ = seen;
    const Ref<Object> object(&renderer.object());
    receivers_.clear();
    for (const auto& component : object->components())
        if (component->typeInfo().isBehaviour) receivers_.emplace_back(static_cast<Behaviour*>(component.get()));
    for (const Ref<Behaviour>& ref : receivers_) {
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
