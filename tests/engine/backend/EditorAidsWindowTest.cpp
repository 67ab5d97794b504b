#include "engine/editor/DebugDraw.h"
#include "engine/editor/Selection.h"
#include "tests/engine/backend/WindowFixture.h"

namespace {

using backendtest::WindowTest;

class EditorAidsWindow : public WindowTest {};

// `korvath game --window --editor --select GameManager`: the scene bound, which is what the
// camera shows, is drawn in white along the edges of the picture, over the scene and its menus.
TEST_F(EditorAidsWindow, TheSelectedSettingsKeeperShowsTheSceneBoundOverTheGame) {
    engine::World::setEditor(true);
    world().subsystem<engine::DebugDraw>();
    ASSERT_TRUE(openScene("content/game.json"));
    play(10);
    engine::WindowPixels before = backend_.capture(world());

    ASSERT_TRUE(world().subsystem<engine::Selection>().selectNamed("GameManager"));
    play();
    engine::WindowPixels after = backend_.capture(world());
    ASSERT_FALSE(after.empty());
    const backendtest::Rgba white{255, 255, 255, 255};
    struct Edge {
        const char* name;
        engine::Vec2 screen;
    };
    for (const Edge& e : {Edge{"left", {0.5f, 700.0f}}, Edge{"right", {1079.5f, 700.0f}},
                          Edge{"bottom", {300.0f, 0.5f}}, Edge{"top", {300.0f, 1919.5f}}}) {
        const engine::Vec2 pixel = pixelOfScreen(e.screen);
        EXPECT_TRUE(backendtest::near(at(after, pixel), white, e.name, 40));
        EXPECT_NE(at(before, pixel), at(after, pixel)) << e.name << " edge: white before the selection";
    }
}

} // namespace
