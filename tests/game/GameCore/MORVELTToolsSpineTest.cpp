/*
 * Checks two static helpers against tables of cases. ContainInRect is a plain calculation on a
 * rectangle and a point and needs no world. GetDPS reads its numbers from a Weapon component, so
 * its fixture supplies a world in which a template can carry one.
 */
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "game/Scripts/GameCore/Weapon.h"
#include "game/Scripts/Tools/MORVELTTools.h"
#include "tests/support/WorldTest.h"

namespace {

using engine::Vec3;

struct ContainCase {
    const char* label;
    Vec3 point;
    bool inside;
};

class ContainInRect : public ::testing::TestWithParam<ContainCase> {};

// Rectangle x in [-2, 3], z in [1, 5]; the height of the point never counts.
TEST_P(ContainInRect, EdgesCountAsInside) {
    // The rectangle's y and height are laid along world z: x runs from -2 to -2 + 5 = 3 and z from
    // 1 to 1 + 4 = 5. "YIsNotZ" has a height of 3, which would pass if it were taken for z.
    const engine::Rect rect{-2.0f, 1.0f, 5.0f, 4.0f};
    EXPECT_EQ(MORVELTTools::ContainInRect(rect, GetParam().point), GetParam().inside);
}

INSTANTIATE_TEST_SUITE_P(MORVELTTools, ContainInRect,
                         ::testing::Values(ContainCase{"Centre", Vec3(0.5f, 0.0f, 3.0f), true},
                                           ContainCase{"LeftEdge", Vec3(-2.0f, 0.0f, 3.0f), true},
                                           ContainCase{"RightEdge", Vec3(3.0f, 0.0f, 3.0f), true},
                                           ContainCase{"BottomEdge", Vec3(0.0f, 0.0f, 1.0f), true},
                                           ContainCase{"TopEdge", Vec3(0.0f, 0.0f, 5.0f), true},
                                           ContainCase{"Corner", Vec3(3.0f, 0.0f, 5.0f), true},
                                           ContainCase{"HeightIgnored", Vec3(0.0f, 100.0f, 3.0f), true},
                                           ContainCase{"JustLeft", Vec3(-2.001f, 0.0f, 3.0f), false},
                                           ContainCase{"JustRight", Vec3(3.001f, 0.0f, 3.0f), false},
                                           ContainCase{"JustBelow", Vec3(0.0f, 0.0f, 0.999f), false},
                                           ContainCase{"JustAbove", Vec3(0.0f, 0.0f, 5.001f), false},
                                           ContainCase{"YIsNotZ", Vec3(0.0f, 3.0f, -10.0f), false}),
                         [](const auto& info) { return std::string(info.param.label); });

// Because edges count as inside, a rectangle of zero size at the origin still contains x 0, z 0,
// whatever the height.
TEST(MORVELTTools, EmptyRectangleHoldsOnlyItsPoint) {
    EXPECT_TRUE(MORVELTTools::ContainInRect(engine::Rect{}, Vec3(0.0f, 7.0f, 0.0f)));
    EXPECT_FALSE(MORVELTTools::ContainInRect(engine::Rect{}, Vec3(0.1f, 0.0f, 0.0f)));
}

// Expected values follow hitPoint x numPerShoot / cooldown, divided by the delay as well when a
// burst has more than one shot: 10 x 2 / 0.1 / 0.5 = 400. A single shot gives 10 / 0.5 = 20 even
// with a delay of 0. The largest case yields 4,000,000,000, beyond a 32-bit int, so the product
// has to be formed in floating point or a wider type.
struct DpsCase {
    const char* label;
    int hitPoint;
    int numPerShoot;
    float perShootDelay;
    float cooldown;
    float expected;
};

class GetDPS : public test::WorldTest, public ::testing::WithParamInterface<DpsCase> {};

TEST_P(GetDPS, DamagePerSecondOfOneBurstOverTheCooldown) {
    const DpsCase& c = GetParam();
    // A template's weapon: its values can be read without it running.
    Weapon& w = world().createTemplate("Gun").addComponent<Weapon>();
    w.hitPoint = c.hitPoint;
    w.numPerShoot = c.numPerShoot;
    w.perShootDelay = c.perShootDelay;
    w.cooldown = c.cooldown;
    const float dps = MORVELTTools::GetDPS(w);
    // Infinity is tested by class and sign, since EXPECT_FLOAT_EQ compares within a few units in
    // the last place and would also accept the largest finite float.
    if (std::isinf(c.expected))
        EXPECT_TRUE(std::isinf(dps) && dps > 0.0f);
    else
        EXPECT_FLOAT_EQ(dps, c.expected);
}

INSTANTIATE_TEST_SUITE_P(MORVELTTools, GetDPS,
                         ::testing::Values(DpsCase{"NoCooldownIsInfinite", 10, 1, 0.1f, 0.0f, INFINITY},
                                           DpsCase{"SingleShot", 10, 1, 0.1f, 0.5f, 20.0f},
                                           DpsCase{"SingleShotIgnoresTheDelay", 10, 1, 0.0f, 0.5f, 20.0f},
                                           DpsCase{"BurstDividesByTheDelay", 10, 2, 0.1f, 0.5f, 400.0f},
                                           DpsCase{"LargeProductDoesNotWrap", 2000000000, 2, 1.0f, 1.0f, 4.0e9f}),
                         [](const auto& info) { return std::string(info.param.label); });

} // namespace
