#pragma once
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "engine/backend/WindowBackend.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/io/SceneLoader.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "tests/engine/backend/VirtualDisplay.h"
#include "tests/support/WorldTest.h"

namespace backendtest {

using Rgba = std::array<std::uint8_t, 4>;

// The frame time the window tests play at.
inline constexpr double kWindowFrame = 1.0 / 60.0;

inline Rgba rgba(engine::Color c) {
    // Clamping before scaling keeps an out-of-range channel from wrapping in the byte: 1.2 gives
    // 255, -0.1 gives 0 and 0.5 gives lround(127.5) = 128.
    auto v = [](float f) { return static_cast<std::uint8_t>(std::lround(std::fmin(std::fmax(f, 0.0f), 1.0f) * 255.0f)); };
    return {v(c.r), v(c.g), v(c.b), 255};
}

// Within a few steps: drivers round colours and blends differently.
inline ::testing::AssertionResult near(Rgba got, Rgba want, const std::string& where, int tolerance = 3) {
    // Alpha is left out. With the default tolerance a wanted 128 accepts 125 to 131.
    for (std::size_t i = 0; i < 3; ++i)
        if (std::abs(int(got[i]) - int(want[i])) > tolerance)
            return ::testing::AssertionFailure() << where << ": got (" << int(got[0]) << ", " << int(got[1]) << ", "
                                                 << int(got[2]) << "), want (" << int(want[0]) << ", " << int(want[1])
                                                 << ", " << int(want[2]) << ")";
    return ::testing::AssertionSuccess();
}

// A world played in a window on a virtual display; skipped where Xvfb is missing. Sounds go
// to the silent audio driver.
class WindowTest : public test::WorldTest {
protected:
    void SetUp() override {
        std::string why;
        display_ = VirtualDisplay::start(why);
        // GTEST_SKIP returns from SetUp, so backend_ is not touched without a display and the test
        // body does not run.
        if (!display_) GTEST_SKIP() << why;
        backend_.setSoftwareRendering(true);
    }

    void open(int width, int height) {
        std::string error;
        // A failed ASSERT returns from this helper alone; the calling test goes on unless it
        // checks for it.
        ASSERT_TRUE(backend_.open(width, height, error)) << error;
    }

    // Loads a scene file and opens the window at its screen's size.
    ::testing::AssertionResult openScene(const std::string& path) {
        engine::SceneLoadResult loaded = engine::SceneLoader::loadFile(world(), path);
        if (!loaded.ok) return ::testing::AssertionFailure() << loaded.error;
        std::string error;
        if (!backend_.open(0, 0, error)) return ::testing::AssertionFailure() << error;
        return ::testing::AssertionSuccess();
    }
    // Plays frames of 1/60 s in the window.
    void play(int frames = 1) {
        for (int i = 0; i < frames; ++i) backend_.frame(world(), kWindowFrame);
    }
    // The colours of a coarse grid over the picture: a blank picture has one or two.
    static std::size_t colourCount(const engine::WindowPixels& picture) {
        std::set<Rgba> colours;
        for (int y = 0; y < picture.height; y += 16)
            for (int x = 0; x < picture.width; x += 16) colours.insert(picture.at(x, y));
        return colours.size();
    }

    engine::Material& material(const std::string& name, engine::Color color) {
        auto made = std::make_unique<engine::Material>();
        made->setName(name);
        made->setColor(color);
        return static_cast<engine::Material&>(world().activeScene().addAsset(std::move(made)));
    }

    // An orthographic camera tagged MainCamera at z = -10 looking along +z, 20 units tall.
    engine::Camera& mainCamera(engine::Color background) {
        engine::Object& cam = world().createObject("Main Camera");
        cam.setTag("MainCamera");
        cam.transform().setPosition({0, 0, -10});
        camera_ = &cam.addComponent<engine::Camera>();
        camera_->orthographic = true;
        // Half the visible height, so the view spans y from -10 to 10.
        camera_->orthographicSize = 10.0f;
        camera_->backgroundColor = background;
        return *camera_;
    }

    // Window pixels of a world point and of a screen point, as last drawn.
    engine::Vec2 pixelOfWorld(engine::Vec3 world) const {
        return backend_.letterbox().toOutput(engine::Vec2(camera_->worldToScreenPoint(world)));
    }
    engine::Vec2 pixelOfScreen(engine::Vec2 screen) const { return backend_.letterbox().toOutput(screen); }
    static Rgba at(const engine::WindowPixels& p, engine::Vec2 xy) {
        // A bare cast would truncate -0.5 to pixel 0; floor gives -1.
        return p.at(static_cast<int>(std::floor(xy.x)), static_cast<int>(std::floor(xy.y)));
    }

    // Members are destroyed in reverse order, so the backend goes before the display it draws on.
    std::unique_ptr<VirtualDisplay> display_;
    ScopedEnv audioDriver_{"SDL_AUDIODRIVER", "dummy"};
    engine::WindowBackend backend_;
    engine::Camera* camera_ = nullptr;
};

} // namespace backendtest
