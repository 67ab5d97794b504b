#pragma once
// A seedable source of random numbers. The distributions are written here rather than taken
// from <random>: the standard fixes the generator's output but not the distributions', and a
// seed must replay the same draws with every standard library. Each function documents how many
// draws it takes, because game rules fix the order of their draws.
//
// Not thread safe: draw from the main thread (or give a worker its own instance).

#include "engine/math/MathTypes.h"

#include <cstdint>
#include <random>

namespace engine {

class Random {
public:
    explicit Random(std::uint32_t seed = 1);
    void seed(std::uint32_t seed);

    // Whole number in [minInclusive, maxExclusive). An empty range (max <= min) returns min
    // without drawing, so asking for an index into an empty list costs no draw. One draw,
    // rarely more (rejection keeps every value equally likely).
    int range(int minInclusive, int maxExclusive);
    // Whole number in [min, max], both ends included. min > max returns max without drawing.
    int rangeInclusive(int min, int max);
    // Real number between min and max, both ends included; min > max works the same way, so
    // range(-d, d) and range(d, -d) cover one interval. One draw.
    float range(float min, float max);
    // Real number in [0, 1], both ends included. One draw.
    float value();

    // Uniform over the ball of radius 1 (length <= 1). Three draws per attempt; about half the
    // cube's points are rejected.
    Vec3 insideUnitSphere();
    // Uniform over the unit sphere's surface. Two draws.
    Vec3 onUnitSphere();
    // Uniform over the disc of radius 1. Two draws per attempt.
    Vec2 insideUnitCircle();
    // Uniform over all orientations. Three draws.
    Quat rotation();

    // The process-wide source that serves the whole world; tests reseed it for a fixed sequence.
    static Random& global();

private:
    std::uint32_t nextBits();
    // Uniform in [0, span) for span >= 1.
    std::uint32_t below(std::uint32_t span);

    std::mt19937 generator_;
};

} // namespace engine
