#include <string>

#include "engine/io/SceneLoader.h"
#include "engine/particles/ParticleEmitter.h"
#include "tests/engine/backend/WindowFixture.h"
#include "tests/support/SourceTree.h"

namespace {

using backendtest::WindowTest;

class DemoSceneWindow : public WindowTest {};

// The patterns demo plays in a window on a virtual display: once its shooters have fired,
// the live bullets are drawn where the camera sees them, in their red.
TEST_F(DemoSceneWindow, DrawsTheLiveBulletsOfThePatternsDemo) {
    auto loaded = engine::SceneLoader::loadFile(world(), test::sourcePath("content/demo1.json"));
    ASSERT_TRUE(loaded.ok) << loaded.error;
    open(0, 0);
    for (int i = 0; i < 150; ++i) backend_.frame(world(), 1.0 / 60.0);
    engine::WindowPixels picture = backend_.capture(world());
    ASSERT_FALSE(picture.empty());

    engine::Object* cameraObject = world().findWithTag("MainCamera");
    ASSERT_NE(cameraObject, nullptr);
    const engine::Camera* camera = cameraObject->getComponent<engine::Camera>();
    const engine::ParticleEmitter* bullets = nullptr;
    for (auto* e : world().findObjectsOfType<engine::ParticleEmitter>())
        if (e->object().name() == "Bullets") bullets = e;
    ASSERT_NE(bullets, nullptr);
    ASSERT_GT(bullets->particleCount(), 20) << "the shooters have not fired";

    // Bullets can lie under markers or one another, so most, not all, must show their colour.
    int onScreen = 0;
    int red = 0;
    for (const engine::Particle& p : bullets->particles()) {
        const engine::Vec3 s = camera->worldToScreenPoint(p.position);
        if (s.x < 20 || s.y < 20 || s.x > 1060 || s.y > 1900) continue;
        ++onScreen;
        const backendtest::Rgba got = at(picture, backend_.letterbox().toOutput(engine::Vec2(s)));
        if (got[0] > 180 && got[1] < 150 && got[2] < 150) ++red;
    }
    ASSERT_GT(onScreen, 10);
    EXPECT_GT(red * 2, onScreen) << red << " of " << onScreen << " bullets drawn in red";
}

} // namespace
