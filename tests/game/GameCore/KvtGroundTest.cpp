/*
 * Checks a single ground tile by itself: the edges worked out from its position and bound, its
 * movement after Init, its behaviour in a pool and the loading of its bound from scene text. Tiles
 * made by tileAt have no pool and stand still until Init gives them a speed and a direction.
 * Movement follows game time at 1/64 s per frame, which is where the expected distances come from.
 */
#include <string>

#include <gtest/gtest.h>

#include "engine/io/SceneLoader.h"
#include "engine/math/Math.h"
#include "game/Scripts/ApplicationCore/GlobalTypes.h"
#include "game/Scripts/ApplicationCore/KvObjectPoolManager.h"
#include "game/Scripts/GameCore/KvtGround.h"
#include "tests/support/WorldTest.h"

namespace {

using engine::Quat;
using engine::Rect;
using engine::Vec3;

class KvtGroundTest : public test::WorldTest {
protected:
    KvtGround& tileAt(Vec3 position, Rect bound, float gap) {
        auto& object = world().createObject("Tile");
        object.transform().setPosition(position);
        auto& tile = object.addComponent<KvtGround>();
        tile.bound = bound;
        tile.nextSpawnInterval = gap;
        return tile;
    }
};

// A tile's position and bound with the edges they must give. Rear is z - bound.y, forefront z +
// bound.y + bound.height, left x - bound.x, and right x + bound.x + bound.width.
struct EdgeCase {
    const char* name;
    Vec3 position;
    Rect bound;
    float rear, forefront, left, right;
};

class KvtGroundEdges : public KvtGroundTest, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(KvtGroundEdges, EdgesComeFromTheBoundAroundTheOrigin) {
    const EdgeCase c = GetParam();
    auto& tile = tileAt(c.position, c.bound, 0.0f);
    EXPECT_FLOAT_EQ(tile.GetRear(), c.rear);
    EXPECT_FLOAT_EQ(tile.GetForefront(), c.forefront);
    EXPECT_FLOAT_EQ(tile.GetLeft(), c.left);
    EXPECT_FLOAT_EQ(tile.GetRight(), c.right);
}

// WidthAndHeight uses four different numbers, so a mixed-up field shows: at x 1 and z -2 with {1,
// 2, 3, 4}, rear is -2 - 2 = -4, forefront -2 + 2 + 4 = 4, left 1 - 1 = 0 and right 1 + 1 + 3 = 5.
INSTANTIATE_TEST_SUITE_P(
    Cases, KvtGroundEdges,
    ::testing::Values(EdgeCase{"Symmetric", {0, 0, 0}, {6, 4, 0, 0}, -4, 4, -6, 6},
                      EdgeCase{"LongerToTheFront", {0, 0, 0}, {6, 3, 0, 2}, -3, 5, -6, 6},
                      EdgeCase{"Moved", {2, -1, 10}, {6, 6, 0, 0}, 4, 16, -4, 8},
                      EdgeCase{"WidthAndHeight", {1, 0, -2}, {1, 2, 3, 4}, -4, 4, 0, 5}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(KvtGroundTest, NextTileStartsOneGapPastTheForefront) {
    auto& tile = tileAt(Vec3(3, -1, 10), Rect{6, 3, 0, 2}, 0.5f);
    // The reach forward is 3 + 2 = 5, so z becomes 15.5, while x and y are the tile's own.
    EXPECT_EQ(tile.GetRelativeNextSpawnStartPos(), Vec3(3, -1, 10 + 5 + 0.5f));
}

TEST_F(KvtGroundTest, SpawnInfoDescribesTheTile) {
    auto& tile = tileAt(Vec3(0), Rect{6, 4, 0, 1}, 1.5f);
    const KvtGroundSpawnInfo info = tile.GetSpawnInfo();
    // The info refers to the tile itself, not to a copy of it.
    EXPECT_EQ(info.GD.get(), &tile);
    EXPECT_EQ(info.NSI, 1.5f);
    EXPECT_EQ(info.BD, (Rect{6, 4, 0, 1}));
}

TEST_F(KvtGroundTest, InitMovesTheTileAtOnceAndEveryFrame) {
    auto& tile = tileAt(Vec3(0, -1, 0), Rect{6, 4, 0, 0}, 0.0f);
    frame(); // so the frame time is 1/64
    tile.Init(3.0f, Vec3(0, 0, -1));
    EXPECT_EQ(tile.mSpeed, 3.0f);
    EXPECT_EQ(tile.mDir, Vec3(0, 0, -1));
    // Init has already made one step of 3/64 before any further frame runs.
    EXPECT_FLOAT_EQ(tile.transform().position().z, -3.0f / 64.0f);
    // With the step made by Init these are 64 steps, one second at speed 3. The forefront then
    // lies at -3 + 4 = 1.
    frames(63);
    EXPECT_FLOAT_EQ(tile.transform().position().z, -3.0f);
    EXPECT_FLOAT_EQ(tile.GetForefront(), 1.0f);
}

TEST_F(KvtGroundTest, MovesInWorldAxesWhateverItsRotation) {
    auto& tile = tileAt(Vec3(0), Rect{6, 4, 0, 0}, 0.0f);
    // Turned a quarter about y, a tile moving along its own axes would travel along x instead of
    // z.
    tile.transform().setRotation(engine::euler(0, 90, 0));
    tile.Init(2.0f, Vec3(0, 0, -1));
    seconds(1.0);
    EXPECT_LT(glm::length(tile.transform().position() - Vec3(0, 0, -2)), 1e-4f);
}

TEST_F(KvtGroundTest, StandsStillWhilePaused) {
    auto& tile = tileAt(Vec3(0), Rect{6, 4, 0, 0}, 0.0f);
    // No frame has run yet, so the step made inside Init covers no distance and the position can
    // be compared with exactly zero.
    tile.Init(3.0f, Vec3(0, 0, -1));
    world().clock().setTimeScale(0.0f);
    frames(50);
    EXPECT_EQ(tile.transform().position(), Vec3(0));
    world().clock().setTimeScale(0.5f);
    seconds(1.0);
    // Half speed in game time: 3 x 0.5 over one second is 1.5 units.
    EXPECT_NEAR(tile.transform().position().z, -1.5f, 1e-4f);
}

// A tile given back to its pool stops, and handed out again it stays put until started anew.
TEST_F(KvtGroundTest, PooledTileStopsWhenReturnedAndDoesNotMoveAgainByItself) {
    auto& original = world().createTemplate("Ground A");
    original.addComponent<KvtGround>().bound = Rect{6, 4, 0, 0};
    // A pool of one copy, so the second Spawn is expected to hand out the very same tile.
    KvObjectPoolManager::New(&original, 1);
    engine::Object* copy = KvObjectPoolManager::Spawn(&original, Vec3(0, -1, 5), Quat(1, 0, 0, 0));
    auto* tile = copy->getComponent<KvtGround>();
    ASSERT_EQ(tile->selfT.get(), &copy->transform());
    tile->Init(3.0f, Vec3(0, 0, -1));
    seconds(1.0);
    KvObjectPoolManager::Unspawn(copy);
    // Going back to the pool also puts the copy at the origin.
    EXPECT_EQ(copy->transform().position(), Vec3(0));
    ASSERT_EQ(KvObjectPoolManager::Spawn(&original, Vec3(0, -1, 5), Quat(1, 0, 0, 0)), copy);
    seconds(1.0);
    // Had the earlier movement survived the return, the tile would be 3 units further down by now.
    EXPECT_EQ(copy->transform().position(), Vec3(0, -1, 5));
}

TEST_F(KvtGroundTest, BoundReadsFromASceneAsFourNumbers) {
    const auto result = engine::SceneLoader::loadText(world(), R"({
        "objects": [ {"name": "Tile", "components": [
            {"type": "KvtGround", "bound": [6, 3, 0, 2], "nextSpawnInterval": 0.5} ]} ]
    })",
                                                      "ground.json");
    ASSERT_TRUE(result.ok) << result.error;
    auto* tile = world().find("Tile")->getComponent<KvtGround>();
    // The numbers are read in the order x, y, width, height.
    EXPECT_EQ(tile->bound, (Rect{6, 3, 0, 2}));
    EXPECT_EQ(tile->nextSpawnInterval, 0.5f);
}

TEST_F(KvtGroundTest, BoundOfTheWrongShapeIsASceneError) {
    const auto result = engine::SceneLoader::loadText(world(), R"({
        "objects": [ {"name": "Tile", "components": [ {"type": "KvtGround", "bound": [6, 3]} ]} ]
    })",
                                                      "ground.json");
    EXPECT_FALSE(result.ok);
    // A failed load must leave no half-built object behind in the world.
    EXPECT_EQ(world().find("Tile"), nullptr);
}

} // namespace
