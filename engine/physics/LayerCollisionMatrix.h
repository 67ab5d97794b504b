#pragma once
#include <array>
#include <cstdint>

#include "engine/core/LayerMask.h"
#include "engine/core/Subsystem.h"

namespace engine {

// Which pairs of object layers touch: the physics step's solid contacts and trigger entries
// ask it for every pair (queries filter by their own layer masks instead). Every pair touches
// until told otherwise. A scene file sets it from its "physics" section each time it loads.
// Header only, so the scene loader can set it without linking the physics.
class LayerCollisionMatrix final : public Subsystem {
public:
    explicit LayerCollisionMatrix(World& world) : Subsystem(world) { reset(); }

    // Every pair touches again.
    void reset() { rows_.fill(0xffffffffu); }

    // False, and nothing changes, for a layer outside 0 to 31.
    bool ignore(int layerA, int layerB, bool ignored = true) {
        if (!isLayer(layerA) || !isLayer(layerB)) return false;
        set(layerA, layerB, ignored);
        set(layerB, layerA, ignored);
        return true;
    }

    // A layer outside 0 to 31 touches nothing.
    bool collides(int layerA, int layerB) const {
        return isLayer(layerA) && isLayer(layerB) && ((rows_[layerA] >> layerB) & 1u);
    }

    // The layers that touch this one, as mask bits; none for a layer outside 0 to 31.
    std::uint32_t row(int layer) const { return isLayer(layer) ? rows_[layer] : 0u; }

private:
    void set(int row, int layer, bool ignored) {
        if (ignored)
            rows_[row] &= ~(1u << layer);
        else
            rows_[row] |= 1u << layer;
    }

    std::array<std::uint32_t, kLayerCount> rows_{};
};

} // namespace engine
