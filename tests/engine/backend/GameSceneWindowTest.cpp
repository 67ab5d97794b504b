#include <set>

#include "engine/io/SceneLoader.h"
#include "tests/engine/backend/WindowFixture.h"

namespace {

using backendtest::WindowTest;

class GameSceneWindow : public WindowTest {};

// The game scene plays in a window on a virtual display: the picture is not blank and the
// main menu's start button is drawn where its rectangle says (centre (540, 1100), 600 x 130
// on the 1080 x 1920 screen).
TEST_F(GameSceneWindow, DrawsTheMenuWithTheStartButtonAtItsRectangle) {
    auto loaded = engine::SceneLoader::loadFile(world(), "content/game.json");
    ASSERT_TRUE(loaded.ok) << loaded.error;
    open(0, 0);
    for (int i = 0; i < 60; ++i) backend_.frame(world(), 1.0 / 60.0);
    engine::WindowPixels picture = backend_.capture(world());
    ASSERT_FALSE(picture.empty());

    std::set<std::array<std::uint8_t, 4>> colours;
    for (int y = 0; y < picture.height; y += 16)
        for (int x = 0; x < picture.width; x += 16) colours.insert(picture.at(x, y));
    EXPECT_GT(colours.size(), 3u) << "the picture is blank";

    auto inside = at(picture, pixelOfScreen({540 - 250, 1100}));
    auto outside = at(picture, pixelOfScreen({540 - 320, 1100}));
    auto above = at(picture, pixelOfScreen({540 - 250, 1100 + 90}));
    EXPECT_NE(inside, outside) << "no button edge at the left of its rectangle";
    EXPECT_NE(inside, above) << "no button edge above its rectangle";
}

} // namespace
