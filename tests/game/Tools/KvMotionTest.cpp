// The per-frame spins and drifts: KvRotate, KvRandomRotete, KvTranslate.
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "engine/math/Math.h"
#include "game/Scripts/Tools/KvRandomRotete.h"
#include "game/Scripts/Tools/KvRotate.h"
#include "game/Scripts/Tools/KvTranslate.h"
#include "tests/support/WorldTest.h"

namespace {

using engine::Quat;
using engine::Vec3;

::testing::AssertionResult sameRotation(Quat actual, Quat expected, float degrees = 0.05f) {
    // Measures the angle between the two rotations instead of comparing quaternion components, so
    // small rounding errors summed over many frames still pass.
    const float off = engine::angle(actual, expected);
    if (off <= degrees) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "rotations differ by " << off << " degrees";
}

::testing::AssertionResult samePoint(Vec3 actual, Vec3 expected, float tolerance = 1e-4f) {
    if (glm::length(actual - expected) <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") vs ("
                                         << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

// A tilted start tells own axes from world axes; starting from no rotation, both would give the
// same result.
const Quat kTilted = engine::euler(30.0f, 45.0f, 0.0f);

// One spin setting and the turn expected from it. The degrees already include the time scale: 35
// per unit of direction and game second, so -2 units give -70 and half speed gives 17.5.
struct SpinCase {
    const char* name;
    Vec3 direction;
    float timeScale;
    Vec3 axis;     // own axis of the turn
    float degrees; // after one real second
};

class KvRotateTest : public test::WorldTest, public ::testing::WithParamInterface<SpinCase> {};

TEST_P(KvRotateTest, TurnsThirtyFiveDegreesPerUnitAndGameSecondAboutItsOwnAxes) {
    const SpinCase c = GetParam();
    auto& object = world().createObject("Pickup model");
    object.transform().setRotation(kTilted);
    auto& rotate = object.addComponent<KvRotate>();
    rotate.direction = c.direction;
    world().clock().setTimeScale(c.timeScale);
    seconds(1.0);
    // The turn stands on the right of the product, which applies it in the object's own frame.
    // With the order swapped it would be a turn about world axes and the tilted start would expose
    // it.
    EXPECT_TRUE(sameRotation(object.transform().rotation(), kTilted * engine::angleAxis(c.degrees, c.axis)));
}

INSTANTIATE_TEST_SUITE_P(Cases, KvRotateTest,
                         ::testing::Values(SpinCase{"Up", {0, 1, 0}, 1.0f, {0, 1, 0}, 35.0f},
                                           SpinCase{"Right", {1, 0, 0}, 1.0f, {1, 0, 0}, 35.0f},
                                           SpinCase{"ForwardTwiceBackwards", {0, 0, -2}, 1.0f, {0, 0, 1}, -70.0f},
                                           SpinCase{"HalfTimeScale", {0, 1, 0}, 0.5f, {0, 1, 0}, 17.5f},
                                           SpinCase{"Paused", {0, 1, 0}, 0.0f, {0, 1, 0}, 0.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

// Borrows the parameterised fixture but runs without a parameter, so GetParam must not be called
// here.
TEST_F(KvRotateTest, StandsStillWhilePausedAndResumes) {
    auto& object = world().createObject("Pickup model");
    object.addComponent<KvRotate>().direction = Vec3(0, 1, 0);
    seconds(0.5);
    world().clock().setTimeScale(0.0f);
    const Quat paused = object.transform().rotation();
    seconds(2.0);
    EXPECT_TRUE(sameRotation(object.transform().rotation(), paused, 1e-4f));
    world().clock().setTimeScale(1.0f);
    seconds(0.5);
    // Two halves of running time add up to 35 degrees; the two paused seconds between them are not
    // caught up afterwards.
    EXPECT_TRUE(sameRotation(object.transform().rotation(), engine::angleAxis(35.0f, Vec3(0, 1, 0))));
}

// One drift setting and where it leads. speedAndDir is in the object's own axes and in units per
// game second, while moved is in world axes with the time scale already applied: -2 at a quarter
// speed gives -0.5.
struct DriftCase {
    const char* name;
    Vec3 speedAndDir;
    Quat rotation;
    Vec3 scale;
    float timeScale;
    Vec3 moved; // world displacement after one real second
};

class KvTranslateTest : public test::WorldTest, public ::testing::WithParamInterface<DriftCase> {};

TEST_P(KvTranslateTest, DriftsAlongItsOwnAxesByGameTime) {
    const DriftCase c = GetParam();
    auto& object = world().createObject("Debris");
    // Starting away from the origin shows that the drift adds to the position and does not replace
    // it.
    object.transform().setPosition(Vec3(1, 2, 3));
    object.transform().setRotation(c.rotation);
    object.transform().setLocalScale(c.scale);
    object.addComponent<KvTranslate>().speedAndDir = c.speedAndDir;
    world().clock().setTimeScale(c.timeScale);
    seconds(1.0);
    EXPECT_TRUE(samePoint(object.transform().position(), Vec3(1, 2, 3) + c.moved));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KvTranslateTest,
    ::testing::Values(DriftCase{"Backwards", {0, 0, -2}, Quat(1, 0, 0, 0), {1, 1, 1}, 1.0f, {0, 0, -2}},
                      // Turned a quarter about up: own forward is world +X.
                      DriftCase{"TurnedQuarter", {0, 0, -2}, engine::euler(0, 90, 0), {1, 1, 1}, 1.0f, {-2, 0, 0}},
                      // Scale does not stretch the drift.
                      DriftCase{"Scaled", {1, 0, 0}, Quat(1, 0, 0, 0), {3, 3, 3}, 1.0f, {1, 0, 0}},
                      DriftCase{"QuarterTimeScale", {0, 0, -2}, Quat(1, 0, 0, 0), {1, 1, 1}, 0.25f, {0, 0, -0.5f}},
                      DriftCase{"Paused", {0, 0, -2}, Quat(1, 0, 0, 0), {1, 1, 1}, 0.0f, {0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

class KvRandomRoteteTest : public test::WorldTest {
protected:
    // Only sets the range on a template. The tests read the drawn rates from copies made with
    // instantiate, not from the template itself.
    engine::Object& makeTemplate(Vec3 minDir, Vec3 maxDir) {
        auto& original = world().createTemplate("Asteroid model");
        auto& spin = original.addComponent<KvRandomRotete>();
        spin.minDir = minDir;
        spin.maxDir = maxDir;
        return original;
    }
};

TEST_F(KvRandomRoteteTest, DrawsEachAxisWithinItsRangeOncePerCreatedObject) {
    auto& original = makeTemplate(Vec3(-90, 10, 0), Vec3(90, 20, 0));
    Vec3 first{};
    for (int i = 0; i < 20; ++i) {
        auto& copy = world().instantiate(original);
        // Read straight after instantiate with no frame in between, so the draw has to happen
        // while the copy is created.
        const Vec3 r = copy.getComponent<KvRandomRotete>()->rotDir;
        EXPECT_GE(r.x, -90.0f);
        EXPECT_LE(r.x, 90.0f);
        EXPECT_GE(r.y, 10.0f);
        EXPECT_LE(r.y, 20.0f);
        EXPECT_EQ(r.z, 0.0f); // both ends equal: exactly that end
        // Later copies are compared with the first one only. The x range is 180 wide, so an equal
        // draw by chance is very unlikely.
        if (i == 0) first = r;
        else EXPECT_NE(r, first) << "copies draw their own rates";
    }
}

// The lower end is given above the upper one on all three axes; the draw must accept that order
// and still stay between -90 and 90.
TEST_F(KvRandomRoteteTest, ReversedRangeCoversTheSameInterval) {
    auto& copy = world().instantiate(makeTemplate(Vec3(90, 90, 90), Vec3(-90, -90, -90)));
    const Vec3 r = copy.getComponent<KvRandomRotete>()->rotDir;
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_GE(r[axis], -90.0f);
        EXPECT_LE(r[axis], 90.0f);
    }
}

TEST_F(KvRandomRoteteTest, TurnsByItsRatesAndKeepsThemThroughReuse) {
    // Only y has a range, so the spin is about a single axis and the expected rotation is one
    // plain angle about up.
    auto& copy = world().instantiate(makeTemplate(Vec3(0, 30, 0), Vec3(0, 60, 0)));
    auto& spin = *copy.getComponent<KvRandomRotete>();
    // Kept by value, so a second draw into rotDir would show up in the comparison below.
    const Vec3 rates = spin.rotDir;
    seconds(1.0);
    // The rates are plain degrees per game second, without the factor of 35 that KvRotate applies.
    EXPECT_TRUE(sameRotation(copy.transform().rotation(), engine::angleAxis(rates.y, Vec3(0, 1, 0))));

    // Sent back to a pool and handed out again: same rates, no new draw.
    copy.setActive(false);
    // Puts the turn back to none, so the checks after reuse measure from a known start.
    copy.transform().setRotation(Quat(1, 0, 0, 0));
    copy.setActive(true);
    EXPECT_EQ(spin.rotDir, rates);

    world().clock().setTimeScale(0.0f);
    seconds(1.0);
    // The reused copy must obey the paused clock too: a full second passes and it stays unrotated.
    EXPECT_TRUE(sameRotation(copy.transform().rotation(), Quat(1, 0, 0, 0), 1e-4f));
    world().clock().setTimeScale(1.0f);
    seconds(0.5);
    // Half a second gives half the rate; a drawn rate of 40 would mean 20 degrees here.
    EXPECT_TRUE(sameRotation(copy.transform().rotation(), engine::angleAxis(rates.y * 0.5f, Vec3(0, 1, 0))));
}

TEST_F(KvRandomRoteteTest, SeededDrawsRepeat) {
    auto& original = makeTemplate(Vec3(-90), Vec3(90));
    // The generator is shared, and each draw moves it on. Seeding again right before the second
    // copy puts it back to the same state, so both copies must get identical rates on all three
    // axes.
    engine::Random::global().seed(7);
    const Vec3 a = world().instantiate(original).getComponent<KvRandomRotete>()->rotDir;
    engine::Random::global().seed(7);
    const Vec3 b = world().instantiate(original).getComponent<KvRandomRotete>()->rotDir;
    EXPECT_EQ(a, b);
}

} // namespace
