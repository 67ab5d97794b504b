/*
 * Steps the registered players by the world clock's frame time. A destroyed player leaves the list
 * in componentDestroyed; references found empty are also swept after each pass.
 */
#include "engine/render/AnimationSystem.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/render/Animation.h"

namespace engine {

void AnimationSystem::add(Animation& animation) { players_.emplace_back(&animation); }

void AnimationSystem::componentDestroyed(Component& component) {
    if (dynamic_cast<Animation*>(&component))
        std::erase_if(players_, [&](const Ref<Animation>& a) { return !a || a.get() == &component; });
}

void AnimationSystem::beforeLateUpdate() {
    const float dt = world().clock().deltaTime();
    // Loops over a copy, so a change to players_ during advance cannot invalidate the iteration.
    const std::vector<Ref<Animation>> snapshot = players_;
    for (const Ref<Animation>& ref : snapshot)
        if (Animation* player = ref.get(); player && player->isActiveAndEnabled()) player->advance(dt);
    std::erase_if(players_, [](const Ref<Animation>& a) { return !a; });
}

} // namespace engine
