#include "engine/render/Camera.h"
#include "game/shmup/script/misc/SceneManager.h"
#include "game/shmup/script/player/PlayerShip.h"
#include "tests/engine/backend/WindowFixture.h"

namespace {

using backendtest::WindowTest;

class StageSceneWindow : public WindowTest {
protected:
    backendtest::Rgba pixelAt(const engine::WindowPixels& picture, engine::Vec3 point) const {
        return at(picture, pixelOfWorld(point));
    }
};

// The stage plays in a window on a virtual display: once started and the ship has glided in
// and lost its invulnerable tint, the ship is drawn in its colour over the ground at the
// point of the view where it flies, and the fire button where its rectangle says.
TEST_F(StageSceneWindow, DrawsTheShipOverTheGroundAndTheOnScreenControls) {
    ASSERT_TRUE(openScene("content/stage.json"));
    play(10);
    shmup::SceneManager* stage = shmup::SceneManager::sceneManager;
    ASSERT_NE(stage, nullptr);
    stage->StartScene();
    shmup::PlayerShip& ship = *stage->playerShip;
    for (int i = 0; i < 600 && (ship.invulnerable || ship.respawnAnimationOn); ++i) play();
    ASSERT_FALSE(ship.invulnerable);
    play();
    camera_ = engine::Camera::main(world());
    ASSERT_NE(camera_, nullptr);
    engine::WindowPixels picture = backend_.capture(world());
    ASSERT_FALSE(picture.empty());

    EXPECT_GT(colourCount(picture), 5u) << "the picture is blank";

    const engine::Vec3 shipAt = ship.transform().position();
    EXPECT_TRUE(backendtest::near(pixelAt(picture, shipAt), backendtest::rgba(engine::Color(0.30f, 0.85f, 1.00f, 1)), "the ship"));
    EXPECT_TRUE(backendtest::near(pixelAt(picture, shipAt + engine::Vec3(2.5f, 0, 0)),
                                  backendtest::rgba(engine::Color(0.05f, 0.07f, 0.12f, 1)), "the ground beside it"));
    // The fire button's tinted square over the ground, and the ground just outside it.
    auto inside = at(picture, pixelOfScreen({900 - 100, 240}));
    auto outside = at(picture, pixelOfScreen({900 - 140, 240}));
    EXPECT_NE(inside, outside) << "no fire button edge";
}

} // namespace
