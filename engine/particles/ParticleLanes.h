#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/math/MathTypes.h"

namespace engine {

// The fields every particle step reads and writes, one array each, so a step runs over them
// several particles at a time. Index i of every array is live particle i.
struct ParticleLanes {
    std::vector<float> x, y, z;    // position
    std::vector<float> vx, vy, vz; // velocity
    std::vector<float> remainingLifetime, startLifetime, startSize;
    // The particle's other fields' place (and a flag the emitter keeps in the top bit).
    std::vector<std::uint32_t> slot;

    std::size_t size() const { return x.size(); }
    bool empty() const { return x.empty(); }
    Vec3 position(std::size_t i) const { return {x[i], y[i], z[i]}; }
    Vec3 velocity(std::size_t i) const { return {vx[i], vy[i], vz[i]}; }
    void setPosition(std::size_t i, Vec3 p) { x[i] = p.x, y[i] = p.y, z[i] = p.z; }
    void setVelocity(std::size_t i, Vec3 v) { vx[i] = v.x, vy[i] = v.y, vz[i] = v.z; }

    template <typename F>
    void each(F&& f) {
        f(x), f(y), f(z), f(vx), f(vy), f(vz), f(remainingLifetime), f(startLifetime), f(startSize), f(slot);
    }
    void reserve(std::size_t n) {
        each([n](auto& a) { a.reserve(n); });
    }
    void resize(std::size_t n) {
        each([n](auto& a) { a.resize(n); });
    }
    void clear() { resize(0); }
    // Particles [first, last) move down to start at `to` (to <= first).
    void moveDown(std::size_t first, std::size_t last, std::size_t to) {
        each([=](auto& a) { std::copy(a.begin() + first, a.begin() + last, a.begin() + to); });
    }
    // Particle `from` takes the place of particle `to`.
    void move(std::size_t from, std::size_t to) {
        each([from, to](auto& a) { a[to] = a[from]; });
    }
};

} // namespace engine
