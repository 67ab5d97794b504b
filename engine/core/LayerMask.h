#pragma once
#include <cstdint>
#include <initializer_list>

namespace engine {

// Every object stands on one of the layers 0 to 31.
inline constexpr int kLayerCount = 32;
template <typename Number>
constexpr bool isLayer(Number layer) {
    return layer >= 0 && layer < kLayerCount;
}

// A set of the 32 object layers; queries find only colliders whose object's layer is in it.
struct LayerMask {
    std::uint32_t bits = 0;

    static LayerMask all() { return {0xffffffffu}; }
    static LayerMask none() { return {0}; }
    static LayerMask of(std::initializer_list<int> layers) {
        LayerMask m;
        for (int l : layers) m.bits |= bit(l);
        return m;
    }
    static std::uint32_t bit(int layer) { return isLayer(layer) ? (1u << layer) : 0u; }
    bool contains(int layer) const { return (bits & bit(layer)) != 0; }
    LayerMask without(int layer) const { return {bits & ~bit(layer)}; }
    friend bool operator==(LayerMask a, LayerMask b) = default;
};

} // namespace engine
