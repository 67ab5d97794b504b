/*
 * Checks rays and planes through a horizontal plane at y = 2 and a few planes built in other ways.
 * A plane holds a unit normal and a distance, and the signed distance of a point is dot(normal,
 * point) + distance, positive on the side the normal points to. The raycast cases feed one
 * parameterised test that checks both the returned flag and the distance written to enter.
 */
#include "engine/math/Plane.h"

#include "engine/math/Ray.h"
#include "tests/engine/math/MathTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

namespace engine {
namespace {

using test::near;

TEST(MathRay, NormalisesDirectionAndKeepsZero) {
    const Ray ray(Vec3(1, 2, 3), Vec3(0, 0, 10));
    EXPECT_EQ(ray.direction, kVec3Forward);
    // A unit direction makes the argument a length: z is 3 + 2.5 = 5.5, where the raw (0, 0, 10)
    // would give 28.
    EXPECT_TRUE(near(ray.getPoint(2.5f), Vec3(1, 2, 5.5f)));
    EXPECT_EQ(Ray(kVec3Zero, kVec3Zero).direction, kVec3Zero);
}

TEST(MathPlane, Constructions) {
    const Plane throughPoint(Vec3(0, 2, 0), Vec3(5, 3, -1));
    EXPECT_EQ(throughPoint.normal(), kVec3Up);
    // The distance is -dot(normal, point), here -3, and would be -6 if the normal kept its length
    // of 2.
    EXPECT_FLOAT_EQ(throughPoint.distance(), -3.0f);

    const Plane fromDistance(Vec3(0, 0, -4), 2.0f);
    EXPECT_EQ(fromDistance.normal(), kVec3Back);
    EXPECT_FLOAT_EQ(fromDistance.getDistanceToPoint(kVec3Zero), 2.0f);

    // The order of the points picks the side: (0, 0, 1) cross (1, 0, 0) is +y, and swapping two
    // points would flip the normal.
    const Plane fromPoints(Vec3(0, 1, 0), Vec3(0, 1, 1), Vec3(1, 1, 0));
    EXPECT_TRUE(near(fromPoints.normal(), kVec3Up));
    EXPECT_FLOAT_EQ(fromPoints.distance(), -1.0f);

    const Plane collinear(Vec3(0, 0, 0), Vec3(1, 1, 1), Vec3(2, 2, 2));
    EXPECT_EQ(collinear.normal(), kVec3Zero);
}

TEST(MathPlane, DistanceSideAndClosestPoint) {
    const Plane ground(kVec3Up, Vec3(0, 2, 0));
    EXPECT_FLOAT_EQ(ground.getDistanceToPoint(Vec3(4, 5, 1)), 3.0f);
    EXPECT_FLOAT_EQ(ground.getDistanceToPoint(Vec3(4, 0, 1)), -2.0f);
    EXPECT_TRUE(ground.getSide(Vec3(0, 2.5f, 0)));
    EXPECT_FALSE(ground.getSide(Vec3(0, 1.5f, 0)));
    EXPECT_FALSE(ground.getSide(Vec3(0, 2, 0))); // on the plane is not in front
    EXPECT_TRUE(near(ground.closestPointOnPlane(Vec3(4, -7, 1)), Vec3(4, 2, 1)));
}

struct RaycastCase {
    const char* name;
    Vec3 origin;
    Vec3 direction;
    bool hit;
    float enter;
};

void PrintTo(const RaycastCase& c, std::ostream* out) { *out << c.name; }

class MathPlaneRaycast : public ::testing::TestWithParam<RaycastCase> {};

TEST_P(MathPlaneRaycast, HitParallelAndBehind) {
    const RaycastCase& c = GetParam();
    const Plane ground(kVec3Up, Vec3(0, 2, 0));
    // A start value no case expects, so a miss must still write enter: 0 when parallel, -3 when
    // the plane lies behind.
    float enter = 123.0f;
    EXPECT_EQ(ground.raycast(Ray(c.origin, c.direction), enter), c.hit);
    EXPECT_NEAR(enter, c.enter, 1e-5f * std::fmax(1.0f, std::fabs(c.enter)));
}

// Ray normalises its direction, so UpFromBelow enters after 3 units, not 1.5.
INSTANTIATE_TEST_SUITE_P(
    Math, MathPlaneRaycast,
    ::testing::Values(RaycastCase{"DownOntoFront", {0, 5, 0}, {0, -1, 0}, true, 3.0f},
                      RaycastCase{"UpFromBelow", {1, -1, 1}, {0, 2, 0}, true, 3.0f},
                      RaycastCase{"Oblique", {0, 5, 0}, {1, -1, 0}, true, 3.0f * std::sqrt(2.0f)},
                      RaycastCase{"AwayIsBehind", {0, 5, 0}, {0, 1, 0}, false, -3.0f},
                      RaycastCase{"Parallel", {0, 5, 0}, {1, 0, 0}, false, 0.0f},
                      RaycastCase{"ParallelInPlane", {0, 2, 0}, {0, 0, 1}, false, 0.0f},
                      RaycastCase{"ZeroDirection", {0, 5, 0}, {0, 0, 0}, false, 0.0f},
                      RaycastCase{"StartsOnPlane", {3, 2, 0}, {0, -1, 0}, false, 0.0f},
                      // Grazing rays still meet the plane, far away.
                      RaycastCase{"Grazing", {0, 3, 0}, {1, -1e-3f, 0}, true, 1000.0f}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace engine
