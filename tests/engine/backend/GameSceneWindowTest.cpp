#include "tests/engine/backend/WindowFixture.h"

namespace {

using backendtest::WindowTest;

class GameSceneWindow : public WindowTest {};

// The game scene plays in a window on a virtual display: the picture is not blank and the
// main menu's start button is drawn where its rectangle says (centre (540, 1100), 600 x 130
// on the 1080 x 1920 screen).
TEST_F(GameSceneWindow, DrawsTheMenuWithTheStartButtonAtItsRectangle) {
    ASSERT_TRUE(openScene("content/game.json"));
    play(60);
    engine::WindowPixels picture = backend_.capture(world());
    ASSERT_FALSE(picture.empty());

    EXPECT_GT(colourCount(picture), 3u) << "the picture is blank";

    auto inside = at(picture, pixelOfScreen({540 - 250, 1100}));
    auto outside = at(picture, pixelOfScreen({540 - 320, 1100}));
    auto above = at(picture, pixelOfScreen({540 - 250, 1100 + 90}));
    EXPECT_NE(inside, outside) << "no button edge at the left of its rectangle";
    EXPECT_NE(inside, above) << "no button edge above its rectangle";
}

} // namespace
