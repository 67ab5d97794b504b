#pragma once
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Subsystem.h"

namespace engine {

class Renderer;

// Once a frame, after the late updates, tests every renderer against every camera's
// view volume. A renderer that starts or stops being seen by any camera tells every
// behaviour of its object, switched off or not, through onBecameVisible or
// onBecameInvisible, in component order. Renderers start unseen, so one already in view
// when it is made is reported in the first pass. A renderer switched off counts as
// unseen; a deactivated object is told nothing and simply becomes unseen.
class Visibility final : public Subsystem {
public:
    explicit Visibility(World& world) : Subsystem(world) {}

    // Before drawing, which needs the same state.
    int order() const override { return -100; }

    void add(Renderer& renderer);
    void afterLateUpdate() override;
    void componentDestroyed(Component& component) override;

private:
    void update(Renderer& renderer, bool seen);
    std::vector<Ref<Renderer>> renderers_;
};

} // namespace engine
