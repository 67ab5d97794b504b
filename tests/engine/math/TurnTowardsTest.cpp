#include "engine/math/TurnTowards.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/math/Vector.h"

namespace engine {
namespace {

// The turn as written with the arc cosine, for comparison bit by bit.
Vec3 turnedWithArcCosine(Vec3 current, Vec3 target, float maxRadians) {
    const float lc = glm::length(current), lt = glm::length(target);
    const Vec3 uc = current / lc, ut = target / lt;
    const float cosine = std::fmin(std::fmax(glm::dot(uc, ut), -1.0f), 1.0f);
    const float step = std::fmax(maxRadians, 0.0f);
    if (std::acos(cosine) <= step) return ut * lc;
    return glm::angleAxis(step, glm::normalize(glm::cross(uc, ut))) * uc * lc;
}

bool sameBits(Vec3 a, Vec3 b) { return std::memcmp(&a, &b, sizeof(Vec3)) == 0; }

// Angles right at the limit, where a cosine test alone could land on the wrong side.
TEST(MathTurnTowards, AgreesWithTheArcCosineAtTheLimit) {
    const Vec3 current(3.0f, 0.0f, 0.0f);
    for (float limit : {0.05f, 0.5f, 1.0f, 2.0f, 3.0f, 3.13f}) {
        const TurnTowards turn(limit, 0.0f);
        float angle = limit;
        for (int i = 0; i < 8; ++i) angle = std::nextafter(angle, 0.0f);
        for (int i = 0; i < 16; ++i, angle = std::nextafter(angle, 10.0f)) {
            const Vec3 target(2.0f * std::cos(angle), 0.0f, 2.0f * std::sin(angle));
            EXPECT_TRUE(sameBits(turn(current, target), turnedWithArcCosine(current, target, limit)))
                << "limit " << limit << ", angle " << angle;
            EXPECT_TRUE(sameBits(turn(current, target), rotateTowards(current, target, limit, 0.0f)));
        }
    }
}

TEST(MathTurnTowards, HalfATurnOrMoreReachesAnyDirection) {
    for (float limit : {kPi, 4.0f, INFINITY}) {
        const TurnTowards turn(limit, 0.0f);
        const Vec3 target(std::cos(3.0f), 0.0f, std::sin(3.0f));
        EXPECT_TRUE(sameBits(turn(kVec3Right, target), target / glm::length(target))) << limit;
    }
    // A limit that is not a number turns nothing, as a negative one.
    EXPECT_TRUE(sameBits(TurnTowards(NAN, 0.0f)(kVec3Right, kVec3Forward), kVec3Right));
    EXPECT_TRUE(sameBits(TurnTowards(-1.0f, 0.0f)(kVec3Right, kVec3Forward), kVec3Right));
}

} // namespace
} // namespace engine
