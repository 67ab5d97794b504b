/*
 * Runs the world in editor mode and checks the debug lines that two components draw while their
 * object is selected. Each test steps a frame with nothing selected and expects an empty list,
 * then selects the object, steps again and reads the lines. The frame between selecting and
 * reading is needed because the drawing happens during the step. Lines are compared as a closed
 * loop of corners on the XZ plane.
 */
#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/editor/DebugDraw.h"
#include "engine/editor/Selection.h"
#include "engine/io/SceneLoader.h"
#include "game/Scripts/GameCore/GameManager.h"
#include "game/Scripts/GameCore/KvtGround.h"
#include "tests/support/WorldTest.h"

namespace {

using engine::DebugDraw;
using engine::Vec3;

class GameEditorAids : public test::WorldTest {
protected:
    void SetUp() override {
        engine::World::setEditor(true);
        world().subsystem<DebugDraw>();
    }
    const std::vector<DebugDraw::Primitive>& Drawn() { return world().subsystem<DebugDraw>().primitives(); }
    // The four corners a closed loop of four lines passes through, each line starting at one.
    static std::vector<Vec3> Corners(const std::vector<DebugDraw::Primitive>& lines) {
        std::vector<Vec3> corners;
        for (const auto& l : lines) {
            EXPECT_EQ(l.shape, DebugDraw::Shape::Line);
            corners.push_back(l.from);
        }
        for (std::size_t i = 0; i < lines.size(); ++i)
            EXPECT_LT(glm::distance(lines[i].to, lines[(i + 1) % lines.size()].from), 1e-4f) << "the loop is open";
        return corners;
    }
    // Ignores order, so a loop may begin at any corner and run either way round.
    static bool HasCorner(const std::vector<Vec3>& corners, Vec3 c) {
        return std::any_of(corners.begin(), corners.end(), [&](Vec3 v) { return glm::distance(v, c) < 1e-3f; });
    }
};

// The game scene's settings keeper, picked as in `korvath game --editor --select GameManager`.
TEST_F(GameEditorAids, TheSelectedSettingsKeeperDrawsTheSceneBoundAtThePlayPlaneHeight) {
    auto loaded = engine::SceneLoader::loadFile(world(), "content/game.json");
    ASSERT_TRUE(loaded.ok) << loaded.error;
    frame();
    EXPECT_TRUE(Drawn().empty()) << "nothing selected";
    ASSERT_TRUE(world().subsystem<engine::Selection>().selectNamed("GameManager"));
    frame();
    ASSERT_EQ(Drawn().size(), 4u);
    const engine::Rect b = GameManager::GetSceneBound();
    const float h = GameManager::GetSceneHigh();
    // With a bound of no width the expected corners would coincide in pairs and prove little.
    ASSERT_GT(b.width, 0.0f);
    std::vector<Vec3> corners = Corners(Drawn());
    for (Vec3 c : {Vec3(b.x, h, b.y), Vec3(b.x + b.width, h, b.y), Vec3(b.x + b.width, h, b.y + b.height),
                   Vec3(b.x, h, b.y + b.height)})
        EXPECT_TRUE(HasCorner(corners, c)) << c.x << ", " << c.y << ", " << c.z;
}

TEST_F(GameEditorAids, ASelectedGroundTileDrawsItsFourEdgesAtItsOriginsHeight) {
    auto& object = world().createObject("Tile");
    object.transform().setPosition(Vec3(1, -2, 10));
    auto& tile = object.addComponent<KvtGround>();
    // Width and height extend the left and rear distances to give the opposite sides, so this tile
    // is 3 + 4 = 7 units wide and 4 + 6 = 10 deep.
    tile.bound = engine::Rect{3, 4, 1, 2}; // left 1-3, right 1+3+1, rear 10-4, front 10+4+2
    frame();
    EXPECT_TRUE(Drawn().empty());
    world().subsystem<engine::Selection>().select(object);
    frame();
    ASSERT_EQ(Drawn().size(), 4u);
    std::vector<Vec3> corners = Corners(Drawn());
    for (Vec3 c : {Vec3(-2, -2, 6), Vec3(5, -2, 6), Vec3(5, -2, 16), Vec3(-2, -2, 16)})
        EXPECT_TRUE(HasCorner(corners, c)) << c.x << ", " << c.y << ", " << c.z;
}

} // namespace
