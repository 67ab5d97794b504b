/*
 * Checks the curve between linear and gamma intensity in both directions, for single floats and
 * for whole colours, and the default alpha of colorRGBA.
 */
#include "engine/math/Color.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(MathColor, LinearToGammaFollowsTheSrgbCurve) {
    struct Case {
        float linear;
        float gamma;
    };
    // Both segments, their joint, and an intensity past white.
    const Case cases[] = {{0.0f, 0.0f}, {0.001f, 0.01292f}, {0.0031308f, 0.04045f}, {0.5f, 0.7353570f}, {0.2140411f, 0.5f}, {1.0f, 1.0f}, {2.0f, 1.3532560f}};
    // Each pair is used both ways, so the two functions must also undo each other, and an
    // intensity of 2 must pass without being clamped to 1.
    for (const Case& c : cases) {
        EXPECT_NEAR(linearToGamma(c.linear), c.gamma, 2e-5f) << c.linear;
        EXPECT_NEAR(gammaToLinear(c.gamma), c.linear, 2e-5f) << c.gamma;
    }
}

TEST(MathColor, AlphaIsNotCurved) {
    const Color gamma = linearToGamma(Color(0.5f, 0.0f, 1.0f, 0.5f));
    EXPECT_NEAR(gamma.r, 0.7353570f, 2e-5f);
    EXPECT_EQ(gamma.g, 0.0f);
    EXPECT_NEAR(gamma.b, 1.0f, 1e-6f);
    // Had alpha gone through the curve, 0.5 would have become about 0.735, as red does.
    EXPECT_EQ(gamma.a, 0.5f);
    const Color back = gammaToLinear(gamma);
    EXPECT_NEAR(back.r, 0.5f, 1e-5f);
    EXPECT_EQ(back.a, 0.5f);
}

TEST(MathColor, RgbaDefaultsToOpaque) {
    EXPECT_EQ(colorRGBA(0.1f, 0.2f, 0.3f), Color(0.1f, 0.2f, 0.3f, 1.0f));
    EXPECT_EQ(colorRGBA(0.1f, 0.2f, 0.3f, 0.0f).a, 0.0f);
}

} // namespace
} // namespace engine
