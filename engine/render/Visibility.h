#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/OrderedSet.h"
#include "engine/core/Ref.h"
#include "engine/core/Subsystem.h"
#include "engine/math/Plane.h"

namespace engine {

class Behaviour;
class Camera;
class Renderer;

// Once a frame, after the late updates, tests every renderer against every camera's
// view volume. A renderer that starts or stops being seen by any camera tells every
// behaviour of its object, switched off or not, through onBecameVisible or
// onBecameInvisible, in component order. Renderers start unseen, so one already in view
// when it is made is reported in the first pass. A renderer switched off counts as
// unseen; a deactivated object is told nothing and simply becomes unseen.
//
// The pass walks only the renderers that can change: those of active objects that are
// switched on or still seen. Their order is the order they were first made active in.
class Visibility final : public Subsystem {
public:
    explicit Visibility(World& world) : Subsystem(world) {}

    // Before drawing, which needs the same state.
    int order() const override { return -100; }

    // A renderer's first activation, then each time it may have become visible or its
    // object inactive.
    void add(Renderer& renderer);
    void remove(Renderer& renderer);
    void afterLateUpdate() override;

private:
    void update(Renderer& renderer, bool seen);

    OrderedSet<Renderer> renderers_;
    std::uint64_t nextSerial_ = 1;
    // Reused every pass.
    std::vector<Camera*> cameras_;
    std::vector<std::array<Plane, 6>> views_;
    std::vector<Ref<Behaviour>> receivers_;
};

} // namespace engine
