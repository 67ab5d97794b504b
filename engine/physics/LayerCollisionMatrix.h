#pragma once
#include <array>
#include <cstdint>

#include "engine/core/Subsystem.h"

namespace engine {

// Which pairs of object layers touch: the physics step's solid contacts and trigger entries
// ask it for every pair (queries filter by their own layer masks instead). Every pair touches
// until told otherwise. A scene file sets it from its "physics" section each time it loads.
// Header only, so the scene loader can set it without linking the physics.
class LayerCollisionMatrix final : public Subsystem {
public:
    static constexpr int kLayers = 32;

    explicit LayerCollisionMatrix(World& world) : Subsystem(world) { reset(); }

    static bool validLayer(int layer) { return layer >= 0 && layer < kLayers; }

    // Every pair touches again.
    void reset() { rows_.fill(0xffffffffu); }

    // False, and nothing changes, for a layer outside 0 to 31.
    bool ignore(int layerA, int layerB, bool ignored = true) {
        if (!validLayer(layerA) || !validLayer(layerB)) return false;
        set(layerA, layerB, ignored);
        set(layerB, layerA, ignored);
        return true;
    }

    // A layer outside 0 to 31 touches nothing.
    bool collides(int layerA, int layerB) const {
        return validLayer(layerA) && validLayer(layerB) && ((rows_[layerA] >> layerB) & 1u);
    }

    // The layers that touch this one, as mask bits; none for a layer outside 0 to 31.
    std::uint32_t row(int layer) const { return validLayer(layer) ? rows_[layer] : 0u; }

private:
    void set(int row, int layer, bool ignored) {
        if (ignored)
            rows_[row] &= ~(1u << layer);
        else
            rows_[row] |= 1u << layer;
    }

    std::array<std::uint32_t, kLayers> rows_{};
};

} // namespace engine
