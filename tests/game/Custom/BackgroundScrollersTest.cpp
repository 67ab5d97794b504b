// The three backdrop scrollers: texture offsets and positions against the game clock,
// the clock standing still, restoring on disable, and scene values that cannot work.
#include <cmath>
#include <memory>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/Custom/Scripts/Background.h"
#include "game/Custom/Scripts/Done_BGScroller.h"
#include "game/Custom/Scripts/OffsetScroller.h"
#include "tests/support/WorldTest.h"

namespace {

using engine::LogLevel;
using engine::Material;
using engine::MeshRenderer;
using engine::Vec2;
using engine::Vec3;

// Drives three scrolling behaviours through whole frames of a test world and compares the texture
// offset or position they leave with a value worked out from the game clock. The fixture builds
// materials and quads and moves the clock to a given time, so the times asked for within a test
// have to rise. Two parameterised suites cover wrapping; the single tests cover swapped, missing
// or empty renderers, tile lengths that cannot work, restoring on disable and a stopped clock.
constexpr float kTolerance = 1e-5f;

class Scrollers : public test::WorldTest {
protected:
    // The scene takes ownership of the material, so a test holds only a reference. The downcast is
    // sound because the asset handed over on the line before is a Material.
    Material& MakeMaterial(Vec2 offset = Vec2(0.0f)) {
        auto made = std::make_unique<Material>();
        made->setName("Backdrop");
        made->setMainTextureOffset(offset);
        return static_cast<Material&>(world().activeScene().addAsset(std::move(made)));
    }
    // A null material is allowed and gives a renderer with nothing to scroll. Two quads given the
    // same pointer share one material.
    engine::Object& Quad(Material* material, const std::string& name = "Quad") {
        engine::Object& o = world().createObject(name);
        o.addComponent<MeshRenderer>().setSharedMaterial(material);
        return o;
    }
    // Runs until the game clock reads `t` (a whole number of 1/64 s frames).
    void RunTo(double t) {
        // Rounded, not truncated, so a quotient a hair under a whole number does not lose a frame.
        // 12.0 s gives 768 frames.
        const int target = static_cast<int>(std::llround(t / kFrame));
        const int done = static_cast<int>(std::llround(world().clock().timePrecise() / kFrame));
        // The time is absolute: RunTo(1.0) followed by RunTo(2.0) runs 64 frames twice. The sum
        // holds only at time scale 1, so the test with the stopped clock counts frames itself.
        frames(target - done);
    }
};

struct OffsetCase {
    float speed;
    double t;
    float v;
};

class BackgroundOffset : public Scrollers, public ::testing::WithParamInterface<OffsetCase> {};

TEST_P(BackgroundOffset, SetsTheSharedMainTextureOffsetFromGameTime) {
    const OffsetCase c = GetParam();
    // Both parts start away from 0, so the checks show that the old offset is replaced outright
    // and not added to.
    Material& material = MakeMaterial(Vec2(0.7f, 0.9f));
    engine::Object& quad = Quad(&material);
    quad.addComponent<Background>().speed = c.speed;
    engine::Object& other = Quad(&material, "Other"); // drawn with the same material
    RunTo(c.t);
    const Vec2 offset = material.mainTextureOffset();
    EXPECT_EQ(offset.x, 0.0f) << "the u offset is always 0";
    // At 0.1 for 10 s the result has to land on 0; a value just under 1 looks the same on a
    // repeating texture but does not pass here.
    EXPECT_NEAR(offset.y, c.v, kTolerance);
    // Read through the second quad's renderer, which proves the shared material was changed and
    // not a copy private to the first quad.
    EXPECT_EQ(other.getComponent<MeshRenderer>()->sharedMaterial()->mainTextureOffset(), offset);
}

INSTANTIATE_TEST_SUITE_P(Times, BackgroundOffset,
                         ::testing::Values(OffsetCase{0.1f, 12.0, 0.2f}, // 1.2 wrapped into [0, 1]
                                           OffsetCase{0.1f, 5.0, 0.5f},
                                           OffsetCase{0.1f, 10.0, 0.0f}, // a whole number of lengths
                                           OffsetCase{0.25f, 3.0, 0.75f},
                                           OffsetCase{-0.25f, 1.0, 0.75f} // backwards wraps from 1
                                           ));

TEST_F(Scrollers, BackgroundDefaultsToATenthOfALengthPerSecond) {
    Material& material = MakeMaterial();
    Background& b = Quad(&material).addComponent<Background>();
    EXPECT_FLOAT_EQ(b.speed, 0.1f);
}

TEST_F(Scrollers, BackgroundFollowsARendererSwappedAtRunTime) {
    Material& first = MakeMaterial();
    Material& second = MakeMaterial();
    engine::Object& quad = Quad(&first);
    quad.addComponent<Background>().speed = 0.25f;
    RunTo(1.0);
    EXPECT_NEAR(first.mainTextureOffset().y, 0.25f, kTolerance);
    quad.getComponent<MeshRenderer>()->setSharedMaterial(&second);
    RunTo(2.0);
    EXPECT_NEAR(first.mainTextureOffset().y, 0.25f, kTolerance) << "the old material is left alone";
    EXPECT_NEAR(second.mainTextureOffset().y, 0.5f, kTolerance);
}

TEST_F(Scrollers, BackgroundWithoutRendererOrMaterialReportsOnceAndDoesNothing) {
    world().createObject("Bare").addComponent<Background>();
    Quad(nullptr, "NoMaterial").addComponent<Background>();
    frames(10);
    // One line per object over ten frames, so 2 and not 20.
    EXPECT_EQ(log().texts(LogLevel::Error).size(), 2u);
    EXPECT_TRUE(log().contains(LogLevel::Error, "Background on Bare"));
    EXPECT_TRUE(log().contains(LogLevel::Error, "Background on NoMaterial"));
}

// dz is the expected distance from the start: scrollSpeed x t wrapped into the tile length. With
// -2 and a tile of 30, one second gives -2, which wraps to 28.
struct SlideCase {
    float scrollSpeed;
    float tileSizeZ;
    double t;
    float dz;
};

class BGScrollerSlide : public Scrollers, public ::testing::WithParamInterface<SlideCase> {};

TEST_P(BGScrollerSlide, SlidesAlongWorldZFromItsStartAndJumpsBack) {
    const SlideCase c = GetParam();
    engine::Object& quad = world().createObject("Backdrop");
    quad.transform().setPosition(Vec3(1.0f, -3.0f, 4.0f));
    // Turned and scaled: the slide still runs along world Z.
    quad.transform().setRotation(engine::euler(Vec3(0.0f, 90.0f, 0.0f)));
    auto& scroller = quad.addComponent<Done_BGScroller>();
    scroller.scrollSpeed = c.scrollSpeed;
    scroller.tileSizeZ = c.tileSizeZ;
    RunTo(c.t);
    EXPECT_EQ(scroller.startPosition, Vec3(1.0f, -3.0f, 4.0f));
    const Vec3 p = quad.transform().position();
    // After the quarter turn about Y the object's own Z lies along world X, so a slide along the
    // local axis would show up here.
    EXPECT_NEAR(p.x, 1.0f, kTolerance);
    EXPECT_NEAR(p.y, -3.0f, kTolerance);
    EXPECT_NEAR(p.z, 4.0f + c.dz, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Times, BGScrollerSlide,
                         ::testing::Values(SlideCase{2.0f, 10.0f, 8.0, 6.0f},  // 16 wrapped into [0, 10]
                                           SlideCase{2.0f, 10.0f, 10.0, 0.0f}, // back at the start
                                           SlideCase{2.0f, 10.0f, 2.5, 5.0f},
                                           SlideCase{-2.0f, 30.0f, 1.0, 28.0f}, // the sample backdrop
                                           SlideCase{-2.0f, 30.0f, 15.0, 0.0f}));

// The start is read at the first frame, not when the behaviour is added. Taken too early it would
// be the origin, and the object would end at 2 instead of 102.
TEST_F(Scrollers, BGScrollerTakesItsStartWhereTheObjectStandsBeforeItsFirstFrame) {
    engine::Object& quad = world().createObject("Backdrop");
    auto& scroller = quad.addComponent<Done_BGScroller>();
    scroller.scrollSpeed = 1.0f;
    scroller.tileSizeZ = 10.0f;
    // Placed after the behaviour was added but before its first frame.
    quad.transform().setPosition(Vec3(0.0f, 0.0f, 100.0f));
    RunTo(2.0);
    EXPECT_EQ(scroller.startPosition, Vec3(0.0f, 0.0f, 100.0f));
    // Near 102 neighbouring floats are about 7.6e-6 apart, so kTolerance would leave room for
    // barely one rounding step.
    EXPECT_NEAR(quad.transform().position().z, 102.0f, 1e-4f);
}

TEST_F(Scrollers, BGScrollerWithoutATileLengthReportsOnceAndStaysAtItsStart) {
    // NaN has a place of its own beside zero and the negative length: every ordering comparison
    // with it is false, so a plain "tile <= 0" test lets it through.
    for (float tile : {0.0f, -5.0f, std::nanf("")}) {
        engine::Object& quad = world().createObject("Backdrop");
        quad.transform().setPosition(Vec3(0.0f, 0.0f, 7.0f));
        auto& scroller = quad.addComponent<Done_BGScroller>();
        scroller.scrollSpeed = 2.0f;
        scroller.tileSizeZ = tile;
        frames(30);
        const Vec3 p = quad.transform().position();
        EXPECT_TRUE(std::isfinite(p.z)) << "tileSizeZ " << tile;
        EXPECT_EQ(p, Vec3(0.0f, 0.0f, 7.0f)) << "tileSizeZ " << tile;
        world().destroyImmediate(quad);
    }
    // Each of the three objects ran 30 frames and reported once.
    EXPECT_EQ(log().texts(LogLevel::Error).size(), 3u);
    EXPECT_TRUE(log().contains(LogLevel::Error, "tileSizeZ must be above 0"));
}

TEST_F(Scrollers, OffsetScrollerKeepsTheUOffsetAndRestoresBothWhenDisabled) {
    Material& material = MakeMaterial(Vec2(0.3f, 0.6f));
    engine::Object& quad = Quad(&material);
    auto& scroller = quad.addComponent<OffsetScroller>();
    scroller.scrollSpeed = 0.05f;
    RunTo(4.0);
    // Saved from the material before the first write. Only v is driven, and from the clock alone:
    // 0.05 x 4 = 0.2, with the saved 0.6 not added.
    EXPECT_EQ(scroller.savedOffset, Vec2(0.3f, 0.6f));
    EXPECT_EQ(scroller._renderer.get(), quad.getComponent<MeshRenderer>());
    EXPECT_FLOAT_EQ(material.mainTextureOffset().x, 0.3f);
    EXPECT_NEAR(material.mainTextureOffset().y, 0.2f, kTolerance);
    RunTo(30.0);
    EXPECT_NEAR(material.mainTextureOffset().y, 0.5f, kTolerance); // 1.5 wrapped

    scroller.setEnabled(false);
    // No frame runs in between, so the restore happens inside setEnabled itself.
    EXPECT_EQ(material.mainTextureOffset(), Vec2(0.3f, 0.6f));
    frames(5);
    EXPECT_EQ(material.mainTextureOffset(), Vec2(0.3f, 0.6f)) << "a disabled scroller does not move it";

    scroller.setEnabled(true);
    RunTo(31.0);
    // The clock ran on through the five disabled frames, and the offset picks up from it: 0.05 x
    // 31 = 1.55, wrapped to 0.55.
    EXPECT_NEAR(material.mainTextureOffset().y, 0.55f, kTolerance);
    quad.setActive(false); // deactivating the object disables it too
    EXPECT_EQ(material.mainTextureOffset(), Vec2(0.3f, 0.6f));
}

// Nothing has been saved for a restore yet. Writing back an early copy (0.3, 0.6) or an unset
// value would overwrite the newer offset.
TEST_F(Scrollers, OffsetScrollerDisabledBeforeItsFirstFrameLeavesTheMaterialAlone) {
    Material& material = MakeMaterial(Vec2(0.3f, 0.6f));
    engine::Object& quad = Quad(&material);
    auto& scroller = quad.addComponent<OffsetScroller>();
    scroller.scrollSpeed = 0.05f;
    material.setMainTextureOffset(Vec2(0.8f, 0.1f)); // changed by someone else meanwhile
    scroller.setEnabled(false);
    EXPECT_EQ(material.mainTextureOffset(), Vec2(0.8f, 0.1f));
    EXPECT_FALSE(log().contains(LogLevel::Error, "OffsetScroller"));
}

TEST_F(Scrollers, OffsetScrollerWithoutRendererReportsOnceAndDoesNothing) {
    engine::Object& bare = world().createObject("Bare");
    auto& scroller = bare.addComponent<OffsetScroller>();
    scroller.scrollSpeed = 1.0f;
    frames(10);
    scroller.setEnabled(false);
    // Counted after the disable as well, so switching off without a renderer must not add a second
    // line.
    EXPECT_EQ(log().texts(LogLevel::Error).size(), 1u);
    EXPECT_TRUE(log().contains(LogLevel::Error, "OffsetScroller on Bare"));
}

TEST_F(Scrollers, NoneMovesWhileTheGameClockIsStoppedAndEachResumesWhereItWas) {
    Material& a = MakeMaterial();
    Material& b = MakeMaterial(Vec2(0.3f, 0.0f));
    Quad(&a, "A").addComponent<Background>().speed = 0.1f;
    auto& offset = Quad(&b, "B").addComponent<OffsetScroller>();
    offset.scrollSpeed = 0.05f;
    engine::Object& tile = world().createObject("Tile");
    auto& slide = tile.addComponent<Done_BGScroller>();
    slide.scrollSpeed = 2.0f;
    slide.tileSizeZ = 10.0f;

    RunTo(2.0);
    const Vec2 offsetA = a.mainTextureOffset();
    const Vec2 offsetB = b.mainTextureOffset();
    const Vec3 position = tile.transform().position();
    EXPECT_NEAR(position.z, 4.0f, 1e-4f);

    world().clock().setTimeScale(0.0f);
    // Frames still run, but game time does not advance. Counted as time they would be 3.125 s,
    // enough to shift all three.
    frames(200);
    EXPECT_EQ(a.mainTextureOffset(), offsetA);
    EXPECT_EQ(b.mainTextureOffset(), offsetB);
    EXPECT_EQ(tile.transform().position(), position);

    world().clock().setTimeScale(1.0f);
    frames(64); // one more game second
    // The clock goes from 2 s to 3 s, which gives 0.1 x 3, 0.05 x 3 and 2 x 3 for the three
    // scrollers.
    EXPECT_NEAR(a.mainTextureOffset().y, 0.3f, kTolerance);
    EXPECT_NEAR(b.mainTextureOffset().y, 0.15f, kTolerance);
    EXPECT_NEAR(tile.transform().position().z, 6.0f, 1e-4f);
}

} // namespace
