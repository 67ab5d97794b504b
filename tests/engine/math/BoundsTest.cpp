/*
 * Checks the axis-aligned box type against one constant box: construction, containment, overlap,
 * growth, closest point and ray hits. Tests that modify a box work on a copy, so the shared one
 * keeps its values. Ray cases come from a table and run as separately named tests.
 */
#include "engine/math/Bounds.h"

#include "tests/engine/math/MathTestUtil.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace engine {
namespace {

using test::near;

// Spans -1..1 in x, 0..2 in y and -2..2 in z, which gives center (0, 1, 0) and half-sizes (1, 1,
// 2).
const Bounds kBox = Bounds::minMax(Vec3(-1, 0, -2), Vec3(1, 2, 2));

TEST(MathBounds, Construction) {
    EXPECT_EQ(kBox.center, Vec3(0, 1, 0));
    EXPECT_EQ(kBox.extents, Vec3(1, 1, 2));
    EXPECT_EQ(kBox.size(), Vec3(2, 2, 4));
    EXPECT_EQ(Bounds::centerSize(Vec3(0, 1, 0), Vec3(2, 2, 4)), kBox);
}

TEST(MathBounds, ContainsAndIntersectsIncludeFaces) {
    EXPECT_TRUE(kBox.contains(Vec3(0, 1, 0)));
    EXPECT_TRUE(kBox.contains(Vec3(1, 2, 2)));
    EXPECT_TRUE(kBox.contains(Vec3(-1, 0, 0)));
    EXPECT_FALSE(kBox.contains(Vec3(1.001f, 1, 0)));
    EXPECT_TRUE(kBox.intersects(Bounds::minMax(Vec3(1, 0, 0), Vec3(3, 1, 1)))); // touching face
    EXPECT_FALSE(kBox.intersects(Bounds::minMax(Vec3(1.5f, 0, 0), Vec3(3, 1, 1))));
    EXPECT_TRUE(kBox.intersects(Bounds::minMax(Vec3(-0.5f, 0.5f, -0.5f), Vec3(0.5f, 1, 0.5f))));
}

TEST(MathBounds, EncapsulateExpandAndClosestPoint) {
    Bounds b = kBox;
    b.encapsulate(Vec3(3, -1, 0));
    EXPECT_EQ(b.min(), Vec3(-1, -1, -2));
    EXPECT_EQ(b.max(), Vec3(3, 2, 2));
    b.encapsulate(Bounds::minMax(Vec3(0, 0, 0), Vec3(1, 1, 5)));
    EXPECT_EQ(b.max(), Vec3(3, 2, 5));
    // The amount is added to the full size, so each face moves by half of it: min goes from (-1,
    // -1, -2) to (-2, -2, -3).
    b.expand(2.0f);
    EXPECT_EQ(b.min(), Vec3(-2, -2, -3));

    EXPECT_EQ(kBox.closestPoint(Vec3(5, 1, -9)), Vec3(1, 1, -2));
    EXPECT_EQ(kBox.closestPoint(Vec3(0.5f, 1, 0)), Vec3(0.5f, 1, 0));
    // The nearest point is (1, 1, 0), 3 units away, and the result is squared: 9.
    EXPECT_FLOAT_EQ(kBox.sqrDistance(Vec3(4, 1, 0)), 9.0f);
    EXPECT_EQ(kBox.sqrDistance(Vec3(0, 1, 0)), 0.0f);
}

struct BoxRayCase {
    const char* name;
    Vec3 origin;
    Vec3 direction;
    bool hit;
    float distance;
};

void PrintTo(const BoxRayCase& c, std::ostream* out) { *out << c.name; }

class MathBoundsRay : public ::testing::TestWithParam<BoxRayCase> {};

TEST_P(MathBoundsRay, IntersectRay) {
    const BoxRayCase& c = GetParam();
    // Starts at -1 so that a miss must write 0 itself to satisfy the table.
    float distance = -1.0f;
    EXPECT_EQ(kBox.intersectRay(Ray(c.origin, c.direction), distance), c.hit);
    EXPECT_NEAR(distance, c.distance, 1e-5f);
}

// Distances are true lengths even for unnormalized directions: Diagonal moves 2 units in both x
// and z to reach the box edge, so 2 * sqrt(2) = 2.828427. A ray starting inside reports 0, one
// sliding along a face counts as a hit, and a zero direction reduces to a containment test of the
// origin. Case names become test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Math, MathBoundsRay,
    ::testing::Values(BoxRayCase{"FromLeft", {-5, 1, 0}, {1, 0, 0}, true, 4.0f},
                      BoxRayCase{"FromAbove", {0.5f, 10, 1}, {0, -1, 0}, true, 8.0f},
                      BoxRayCase{"Diagonal", {-3, 1, -4}, {1, 0, 1}, true, 2.828427f},
                      BoxRayCase{"Inside", {0, 1, 0}, {0, 0, 1}, true, 0.0f},
                      BoxRayCase{"Behind", {-5, 1, 0}, {-1, 0, 0}, false, 0.0f},
                      BoxRayCase{"MissesAbove", {-5, 3, 0}, {1, 0, 0}, false, 0.0f},
                      BoxRayCase{"AlongAFace", {-5, 2, 0}, {1, 0, 0}, true, 4.0f},
                      BoxRayCase{"ZeroDirectionOutside", {-5, 1, 0}, {0, 0, 0}, false, 0.0f},
                      BoxRayCase{"ZeroDirectionInside", {0, 1, 0}, {0, 0, 0}, true, 0.0f}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace engine
