/*
 * Checks the geometry that line and sprite renderers report: which points a line stores, and how
 * width, size and the object's pose end up in the bounds. Values are read back straight after a
 * change, without running a frame.
 */
#include "engine/core/Transform.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "tests/engine/math/MathTestUtil.h"
#include "tests/support/WorldTest.h"

namespace {

using engine::LineRenderer;
using engine::Vec3;
using engine::test::near;

using RenderLine = test::WorldTest;

TEST_F(RenderLine, PointsAreSetWithinTheCountOnly) {
    auto& line = world().createObject("Beam").addComponent<LineRenderer>();
    EXPECT_EQ(line.positionCount(), 0);
    // Too few points: setting one is a no-op with a single warning, however often it is tried.
    line.setPosition(1, Vec3(1, 2, 3));
    line.setPosition(1, Vec3(1, 2, 3));
    EXPECT_EQ(line.positionCount(), 0);
    EXPECT_EQ(log().texts(engine::LogLevel::Warning).size(), 1u);
    EXPECT_TRUE(log().contains(engine::LogLevel::Warning, "point 1 is out of range (count 0)"));

    line.setPositionCount(2);
    line.setPosition(0, Vec3(1, 0, 0));
    line.setPosition(1, Vec3(5, 0, 0));
    EXPECT_EQ(line.getPosition(1), Vec3(5, 0, 0));
    // Reading outside the count gives the zero vector, below 0 as well as past the end.
    EXPECT_EQ(line.getPosition(2), Vec3(0));
    EXPECT_EQ(line.getPosition(-1), Vec3(0));
    // Growing adds a zero point; a negative count is taken as 0, and setPositions sets the count
    // itself, here from 0 to 4.
    line.setPositionCount(3);
    EXPECT_EQ(line.getPosition(2), Vec3(0));
    line.setPositionCount(-4);
    EXPECT_EQ(line.positionCount(), 0);
    line.setPositions({Vec3(1), Vec3(2), Vec3(3), Vec3(4)});
    EXPECT_EQ(line.positionCount(), 4);
}

TEST_F(RenderLine, BoundsHoldEveryPointAndTheWidth) {
    engine::Object& beam = world().createObject("Beam");
    beam.transform().setPosition(Vec3(10, 0, 0));
    auto& line = beam.addComponent<LineRenderer>();
    // The box is padded by half the wider end, 1.0 / 2 = 0.5, on each side. The points start out
    // in world space, so the object's x of 10 does not shift them.
    line.startWidth = 0.5f;
    line.endWidth = 1.0f;
    line.setPositions({Vec3(0, 0, 0), Vec3(4, 2, 0)});
    EXPECT_TRUE(near(line.bounds().min(), Vec3(-0.5f, -0.5f, -0.5f)));
    EXPECT_TRUE(near(line.bounds().max(), Vec3(4.5f, 2.5f, 0.5f)));
    // Local points ride along with the object.
    line.useWorldSpace = false;
    EXPECT_TRUE(near(line.worldPosition(1), Vec3(14, 2, 0)));
    EXPECT_TRUE(near(line.bounds().center, Vec3(12, 1, 0)));
}

TEST_F(RenderLine, SpritesAreFlatInTheirLocalPlane) {
    auto& sprite = world().createObject("Logo").addComponent<engine::SpriteRenderer>();
    sprite.size = engine::Vec2(4, 2);
    EXPECT_TRUE(near(sprite.bounds().extents, Vec3(2, 1, 0)));
    // The half size (2, 1) keeps its x while y turns into z; the tolerance absorbs the rounding of
    // the rotation.
    sprite.transform().setEulerAngles(Vec3(90, 0, 0)); // lying on the ground
    EXPECT_TRUE(near(sprite.bounds().extents, Vec3(2, 0, 1), 1e-5f));
    sprite.setTargetColor(engine::kColorRed);
    EXPECT_EQ(sprite.color, engine::kColorRed);
}

} // namespace
