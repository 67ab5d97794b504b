/*
 * Plays a small scene in a window on a virtual display and checks the pixels read back against the
 * places the engine reports for them. The drawing test runs in a fixed order: build the scene,
 * open the window, play a second of frames, capture, then map world points through the camera and
 * the letterbox to find which pixels to read. The sound and run-loop tests use the same fixture's
 * world and backend and count progress through the world's clock. The no-display and size-fitting
 * tests stand outside that fixture, so they start no virtual display.
 */
#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/backend/WindowBackend.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/particles/ParticleEmitter.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "tests/engine/backend/TestFiles.h"
#include "tests/engine/backend/WindowFixture.h"

namespace {

using backendtest::kWindowFrame;
using backendtest::near;
using backendtest::rgba;
using backendtest::Rgba;
using backendtest::ScopedEnv;
using engine::Color;
using engine::Vec2;
using engine::Vec3;

// Expected pixels come from these through rgba(), which clamps, multiplies by 255 and rounds: the
// 0.5 in kButton is 127.5 and becomes 128, giving (255, 128, 0). The four lie much further apart
// than the 3 steps near() tolerates, so one cannot pass for another.
const Color kBackground{0.1f, 0.1f, 0.3f, 1.0f};
const Color kButton{1.0f, 0.5f, 0.0f, 1.0f};
const Color kRedBox{0.9f, 0.1f, 0.1f, 1.0f};
const Color kGreenBall{0.1f, 0.8f, 0.2f, 1.0f};

class WindowBackendTest : public backendtest::WindowTest {
protected:
    // A camera tagged MainCamera looking along +z at a few coloured shapes, and a menu with a
    // start button.
    void buildScene() {
        // Sets camera_, which pixelOf() dereferences, so buildScene() has to run before a world
        // point is turned into a pixel. The view is 20 units tall, so a 9:16 screen shows about
        // 5.6 units either side of x = 0 and the shapes must stay within that.
        mainCamera(kBackground);

        // Makes one coloured mesh. The material is handed over to the active scene, so the
        // renderer can keep a plain pointer to it, and the object belongs to the world.
        auto box = [&](const std::string& name, Vec3 at, Vec3 size, engine::MeshShape shape, Color color) {
            engine::Object& o = world().createObject(name);
            o.transform().setPosition(at);
            auto& mesh = o.addComponent<engine::MeshRenderer>();
            mesh.shape = shape;
            mesh.size = size;
            mesh.setSharedMaterial(&material(name, color));
            return &o;
        };
        redBox_ = box("Red", {-3, 5, 0}, {3, 3, 3}, engine::MeshShape::Box, kRedBox);
        greenBall_ = box("Green", {3, 5, 0}, {3, 3, 3}, engine::MeshShape::Sphere, kGreenBall);
        // Spans x -10 to 10 and y 3 to 13 behind both shapes, so it shows in the gap between them,
        // from x = -1.5 to 1.5.
        box("Far", {0, 8, 20}, {20, 10, 1}, engine::MeshShape::Box, Color(0.3f, 0.3f, 0.3f, 1.0f));

        engine::Object& line = world().createObject("Line");
        auto& lr = line.addComponent<engine::LineRenderer>();
        lr.setPositions({{-5, -2, 0}, {5, -2, 0}});
        lr.startWidth = lr.endWidth = 0.5f;
        lr.startColor = lr.endColor = Color(1, 1, 0, 1);

        engine::Object& sparks = world().createObject("Sparks");
        sparks.transform().setPosition({0, 0, 0});
        auto& emitter = sparks.addComponent<engine::ParticleEmitter>();
        // With no speed and a 100 second lifetime the five particles are still at the origin after
        // the one second the drawing test plays, so the pixel there can be checked.
        emitter.startSpeed = 0.0f;
        emitter.startLifetime = 100.0f;
        emitter.startColor = Color(1, 1, 1, 1);
        emitter.emit(5);

        engine::Object& canvas = world().createObject("Canvas");
        canvas.addComponent<engine::Canvas>();
        engine::Object& start = world().createObject("Start", &canvas);
        start.transform().setPosition({540, 500, 0});
        auto& rect = start.addComponent<engine::UiRect>();
        rect.size = {500, 160};
        start.addComponent<engine::Image>().color = kButton;
        start.addComponent<engine::Button>();
        engine::Object& label = world().createObject("Label", &start);
        // The label is a child of the button and fills it, so its text is drawn inside the
        // button's own rectangle.
        label.addComponent<engine::UiRect>().fillParent = true;
        auto& text = label.addComponent<engine::Text>();
        text.text = "START";
        text.fontSize = 60;
        button_ = &start;
    }

    Vec2 pixelOf(Vec3 world) const { return pixelOfWorld(world); }

    // Borrowed from the world, and null until buildScene() has run.
    engine::Object* redBox_ = nullptr;
    engine::Object* greenBall_ = nullptr;
    engine::Object* button_ = nullptr;
};

struct WindowSize {
    int width;
    int height;
};

// Takes WithParamInterface rather than TestWithParam because the fixture already derives from
// ::testing::Test, and a second copy of that base would be ambiguous.
class WindowSizes : public WindowBackendTest, public ::testing::WithParamInterface<WindowSize> {};

TEST_P(WindowSizes, DrawsTheViewAndTheButtonWhereItsRectangleSays) {
    buildScene();
    open(GetParam().width, GetParam().height);
    // Sixty frames of 1/60 s make one second of play. The assertion stops the test at the first
    // frame the backend refuses.
    for (int i = 0; i < 60; ++i) ASSERT_TRUE(backend_.frame(world(), kWindowFrame));
    engine::WindowPixels shot = backend_.capture(world());
    ASSERT_FALSE(shot.empty());
    EXPECT_EQ(shot.width, GetParam().width);
    EXPECT_EQ(shot.height, GetParam().height);

    std::set<std::array<std::uint8_t, 4>> colours;
    // Every third pixel both ways is enough: the scene has seven flat colours, and only five
    // different ones are asked for.
    for (int y = 0; y < shot.height; y += 3)
        for (int x = 0; x < shot.width; x += 3) colours.insert(shot.at(x, y));
    EXPECT_GE(colours.size(), 5u) << "a blank or nearly blank window";

    const engine::Letterbox& box = backend_.letterbox();
    // The rectangle is in screen coordinates while the capture is in window pixels. toOutput()
    // applies the scale and the bar offset of the last drawn frame, so it is asked after the
    // frames have run.
    engine::Rect button = box.toOutput(button_->getComponent<engine::UiRect>()->screenRect());
    // Inside the rectangle, clear of the label in its middle: the button's colour.
    for (Vec2 f : {Vec2(0.08f, 0.15f), Vec2(0.92f, 0.15f), Vec2(0.08f, 0.85f), Vec2(0.92f, 0.85f)}) {
        // The fractions keep clear of the edges as well as the text: on a button 125 by 40 pixels,
        // (0.08, 0.15) lies 10 pixels in and 6 down.
        Vec2 p(button.x + button.width * f.x, button.y + button.height * f.y);
        EXPECT_TRUE(near(at(shot, p), rgba(kButton), "button at " + std::to_string(p.x) + "," + std::to_string(p.y)));
    }
    // Just outside it: the camera's background.
    Vec2 beside(button.x - 4.0f, button.y + button.height * 0.5f);
    EXPECT_TRUE(near(at(shot, beside), rgba(kBackground), "beside the button"));
    // The label is drawn over the button's middle: some of its pixels are not the button's colour.
    int differing = 0;
    // Walks one pixel row at mid-height across the middle 40% of the button. A single pixel more
    // than 3 steps off in some channel is enough, so the test does not depend on glyph shapes.
    for (float x = button.x + button.width * 0.3f; x < button.x + button.width * 0.7f; x += 1.0f)
        if (!near(at(shot, Vec2(x, button.y + button.height * 0.5f)), rgba(kButton), "")) ++differing;
    EXPECT_GT(differing, 0) << "no label text on the button";

    EXPECT_TRUE(near(at(shot, pixelOf(redBox_->transform().position())), rgba(kRedBox), "red box"));
    EXPECT_TRUE(near(at(shot, pixelOf(greenBall_->transform().position())), rgba(kGreenBall), "green ball"));
    // The nearer box covers the far panel; beside it the panel shows.
    EXPECT_TRUE(near(at(shot, pixelOf({0, 5, 0})), rgba(Color(0.3f, 0.3f, 0.3f, 1.0f)), "far panel"));
    // The line is 0.5 wide around y = -2, covering -2.25 to -1.75, so the point read is at its
    // centre.
    EXPECT_TRUE(near(at(shot, pixelOf({0, -2, 0})), rgba(Color(1, 1, 0, 1)), "line"));
    EXPECT_TRUE(near(at(shot, pixelOf({0, 0, 0})), rgba(Color(1, 1, 1, 1)), "particles"));

    // Bars beside a screen of another shape stay black.
    engine::Rect view = box.viewport();
    // Bars under two pixels are not checked, since rounding could leave their edge pixels partly
    // covered. A 400x400 window shows the 9:16 view 225 wide, leaving 87.5 pixels at each side.
    if (view.x >= 2.0f) {
        EXPECT_TRUE(near(shot.at(0, shot.height / 2), {0, 0, 0, 255}, "left bar"));
        EXPECT_TRUE(near(shot.at(shot.width - 1, shot.height / 2), {0, 0, 0, 255}, "right bar"));
    }
    if (view.y >= 2.0f) {
        EXPECT_TRUE(near(shot.at(shot.width / 2, 0), {0, 0, 0, 255}, "top bar"));
        EXPECT_TRUE(near(shot.at(shot.width / 2, shot.height - 1), {0, 0, 0, 255}, "bottom bar"));
    }
    backend_.close();
    EXPECT_FALSE(backend_.isOpen());
}

INSTANTIATE_TEST_SUITE_P(Shapes, WindowSizes,
                         ::testing::Values(WindowSize{270, 480},  // the screen's shape: no bars
                                           WindowSize{400, 400},  // bars left and right
                                           WindowSize{300, 700}), // bars above and below
                         [](const auto& info) {
                             // Names the cases by size, such as 270x480. Test names must be unique
                             // and may hold only letters, digits and underscores.
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

TEST_F(WindowBackendTest, OpensFittedToTheScreenSettingByDefault) {
    // Zero for both sides leaves the size to the backend, which takes it from the screen setting.
    open(0, 0);
    ASSERT_TRUE(backend_.frame(world(), kWindowFrame));
    engine::WindowPixels shot = backend_.capture(world());
    // The virtual display is 1024 pixels tall, so the portrait screen fits into 90% of it.
    Vec2 want = engine::WindowBackend::windowSizeFor(Vec2(1080, 1920), Vec2(1280, 1024) * 0.9f);
    // The 90% limit is 921.6 pixels tall, a scale of 0.48, so about 518 by 921 is wanted. The
    // height may differ by 60, but the width must still follow it in the 9:16 ratio.
    EXPECT_LE(std::abs(shot.height - static_cast<int>(want.y)), 60) << "a desktop's usable area may be a little smaller";
    EXPECT_NEAR(static_cast<float>(shot.width) / static_cast<float>(shot.height), 1080.0f / 1920.0f, 0.01f);
}

TEST_F(WindowBackendTest, TheWorldRunsItsFramesAndSoundsAreMirrored) {
    backendtest::TempFolder folder;
    auto clip = std::make_unique<engine::AudioClip>();
    clip->setName("beep");
    clip->length = 1.0f;
    // Long enough to be still playing however slowly this build runs.
    clip->file = backendtest::writeWav(folder.path() / "beep.wav", 5.0f).string();
    // The scene takes ownership of the clip, so the raw pointer stays usable after the move.
    auto* beep = static_cast<engine::AudioClip*>(&world().activeScene().addAsset(std::move(clip)));
    auto& source = world().createObject("Speaker").addComponent<engine::AudioSource>();
    source.clip.reset(beep);
    source.volume = 0.5f;

    open(120, 200);
    // Only asked once the window is open. A machine without an audio driver skips the test instead
    // of failing it.
    if (!backend_.hasSound()) GTEST_SKIP() << "no audio driver";
    ASSERT_TRUE(backend_.frame(world(), kWindowFrame));
    source.play();
    ASSERT_TRUE(backend_.frame(world(), kWindowFrame));
    auto voices = backend_.sound().voices();
    ASSERT_EQ(voices.size(), 1u);
    EXPECT_EQ(voices[0].clip, "beep");
    EXPECT_FALSE(voices[0].tone);
    // Half volume arrives as 64, half of a scale that ends at 128.
    EXPECT_EQ(voices[0].volume, 64);
    EXPECT_EQ(world().clock().frameCount(), 2u);
    source.stop();
    // No frame is played in between: stopping the source must show in the voices at once.
    EXPECT_TRUE(backend_.sound().voices().empty());
}

// Quits the application from its update once a number of frames have run.
class QuitAfter : public engine::Behaviour {
public:
    // Updates left to run, counting the one that quits: starting at 3 it goes 2, 1, 0 and quits in
    // the third.
    int frames = 0;

protected:
    void onUpdate() override {
        if (--frames <= 0) world().quit();
    }
};

TEST_F(WindowBackendTest, RunGoesInRealTimeUntilToldToStopOrTheWorldQuits) {
    open(120, 200);
    int frames = 0;
    // The callback is asked after each frame. It answers true four times and false the fifth, by
    // which time five frames have been counted.
    backend_.run(world(), [&] { return ++frames < 5; });
    EXPECT_EQ(world().clock().frameCount(), 5u);
    // Measured frames: the real clock has moved on.
    EXPECT_GT(world().clock().realtimePrecise(), 0.0);

    world().createObject("Quitter").addComponent<QuitAfter>().frames = 3;
    backend_.run(world());
    EXPECT_TRUE(world().quitRequested());
    // The clock carries on from the first run: 5 frames plus the Quitter's 3. The frame that asks
    // to quit is still finished and counted.
    EXPECT_EQ(world().clock().frameCount(), 8u);
}

// A plain TEST, because the fixture would start a display of its own.
TEST(WindowBackendNoDisplay, SaysSoInOneLineAndOpensNothing) {
    ScopedEnv display("DISPLAY", nullptr);
    ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
    std::string reason;
    EXPECT_FALSE(engine::WindowBackend::displayAvailable(&reason));
    EXPECT_NE(reason.find("DISPLAY"), std::string::npos) << reason;
    EXPECT_EQ(reason.find('\n'), std::string::npos);

    engine::WindowBackend backend;
    std::string error;
    EXPECT_FALSE(backend.open(100, 100, error));
    // open() must pass on the same reason displayAvailable() gives. After that failure, frame()
    // and capture() must still be callable, answering false and an empty picture.
    EXPECT_EQ(error, reason);
    EXPECT_FALSE(backend.isOpen());
    engine::World world;
    EXPECT_FALSE(backend.frame(world, kWindowFrame));
    EXPECT_TRUE(backend.capture(world).empty());
}

// One call of windowSizeFor(): a screen of this size, the room available, and the window expected.
// A limit of {0, 0} stands for no known limit.
struct SizeCase {
    Vec2 screen;
    Vec2 limit;
    Vec2 window;
};

class WindowSizeFor : public ::testing::TestWithParam<SizeCase> {};

TEST_P(WindowSizeFor, ScalesTheScreenDownToFit) {
    // Compared exactly, so the rounding counts. 1920x1080 in 1000x1000 scales by 1000/1920, making
    // the height 562.5, and 562 is expected; 1080x1920 in 1000x768 scales by 0.4 to 432x768.
    EXPECT_EQ(engine::WindowBackend::windowSizeFor(GetParam().screen, GetParam().limit), GetParam().window);
}

INSTANTIATE_TEST_SUITE_P(Cases, WindowSizeFor,
                         ::testing::Values(SizeCase{{1080, 1920}, {0, 0}, {540, 960}},       // the default
                                           SizeCase{{1080, 1920}, {2000, 1440}, {540, 960}}, // room to spare
                                           SizeCase{{1080, 1920}, {1000, 768}, {432, 768}},  // a small desktop
                                           SizeCase{{480, 800}, {0, 0}, {480, 800}},         // never scaled up
                                           SizeCase{{1920, 1080}, {1000, 1000}, {1000, 562}},
                                           SizeCase{{0, 0}, {0, 0}, {540, 960}})); // nonsense: the default

} // namespace
