#include <memory>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/Ease.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Tween.h"
#include "tests/engine/math/MathTestUtil.h"
#include "tests/support/WorldTest.h"

namespace {

using engine::Color;
using engine::Ease;
using engine::Tween;
using engine::TweenProperty;
using engine::Vec3;

class RenderTween : public test::WorldTest {
protected:
    // Each call makes a new object, so one test can hold several tweens. Colour tests pass zeros
    // here and use the colour fields instead.
    Tween& makeTween(TweenProperty property, Vec3 from, Vec3 to, float duration = 1.0f) {
        auto& tween = world().createObject("Logo").addComponent<Tween>();
        tween.property = property;
        tween.from = from;
        tween.to = to;
        tween.duration = duration;
        tween.onFinished.addListener([this](const engine::MessageArg&) { ++finished; });
        return tween;
    }
    // Shared by the tweens of one test and not reset between its steps, so expectations are
    // running totals.
    int finished = 0;
};

TEST_F(RenderTween, ReversingHalfWayReturnsAlongTheSamePath) {
    Tween& tween = makeTween(TweenProperty::LocalPosition, Vec3(0), Vec3(10, 0, 0));
    // This curve is not symmetric: a tween that started its easing afresh on the way back would
    // miss the recorded values.
    tween.ease = Ease::OutBack;
    std::vector<float> forward;
    tween.playForward();
    EXPECT_FLOAT_EQ(tween.transform().localPosition().x, 0.0f); // the start value at once
    for (int i = 0; i < 40; ++i) {
        frame();
        forward.push_back(tween.transform().localPosition().x);
    }
    EXPECT_FLOAT_EQ(tween.progress(), 40.0f / 64.0f);
    // forward[i] holds progress (i + 1) / 64. From 40/64 the first frame back gives 39/64, which
    // is forward[38]; after i = 0 the tween stands at 1/64 and needs one more frame to finish.
    tween.playBackward();
    // Going back, frame i shows what forward frame 38 - i showed.
    for (int i = 38; i >= 0; --i) {
        frame();
        EXPECT_FLOAT_EQ(tween.transform().localPosition().x, forward[static_cast<std::size_t>(i)]) << i;
    }
    EXPECT_EQ(finished, 0);
    frame();
    EXPECT_FLOAT_EQ(tween.transform().localPosition().x, 0.0f);
    EXPECT_FALSE(tween.isPlaying());
    EXPECT_EQ(finished, 1);
    frames(10);
    EXPECT_EQ(finished, 1);
}

TEST_F(RenderTween, RunsOnRealTimeWhileTheGameClockIsStopped) {
    Tween& tween = makeTween(TweenProperty::LocalScale, Vec3(1), Vec3(3), 0.5f);
    // 0.5 s are 32 frames, so 16 reach the middle: 1 + (3 - 1) * 0.5 = 2. A tween driven by game
    // time would stay at 1.
    world().clock().setTimeScale(0.0f);
    tween.playForward();
    frames(16);
    EXPECT_TRUE(engine::test::near(tween.transform().localScale(), Vec3(2)));
    frames(16);
    EXPECT_TRUE(engine::test::near(tween.transform().localScale(), Vec3(3)));
    EXPECT_EQ(finished, 1);
}

TEST_F(RenderTween, PlayingTowardsTheEndItStandsAtFinishesOnTheNextFrame) {
    Tween& tween = makeTween(TweenProperty::Position, Vec3(0), Vec3(0, 5, 0));
    tween.playBackward(); // already at 0
    frame();
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(tween.isPlaying());
    // Neither setProgress nor resetToBeginning raises the finished event: the total of 2 below
    // comes from the backward play and the zero-length one.
    tween.setProgress(1.0f);
    EXPECT_TRUE(engine::test::near(tween.transform().position(), Vec3(0, 5, 0)));
    tween.resetToBeginning();
    EXPECT_TRUE(engine::test::near(tween.transform().position(), Vec3(0)));
    tween.duration = 0.0f; // jumps
    tween.playForward();
    frame();
    EXPECT_TRUE(engine::test::near(tween.transform().position(), Vec3(0, 5, 0)));
    EXPECT_EQ(finished, 2);
}

TEST_F(RenderTween, StopHoldsAndRotationTurnsPerAngle) {
    // The angle is interpolated as a number, so half of 270 is 135. A shortest-path rotation would
    // turn the other way and stand at -45.
    Tween& tween = makeTween(TweenProperty::LocalRotation, Vec3(0), Vec3(0, 270, 0));
    tween.playForward();
    frames(32);
    tween.stop();
    frames(8);
    EXPECT_FLOAT_EQ(tween.progress(), 0.5f);
    EXPECT_TRUE(engine::test::sameAngle(tween.transform().localEulerAngles().y, 135.0f));
}

TEST_F(RenderTween, ColoursGoToTheColourTargetOrTheRenderersOwnMaterial) {
    Tween& sprite = makeTween(TweenProperty::Color, Vec3(0), Vec3(0));
    auto& image = sprite.object().addComponent<engine::SpriteRenderer>();
    sprite.fromColor = Color(0, 0, 0, 0);
    sprite.toColor = Color(1, 1, 1, 1);
    // The renderer was added after the tween and is still found. The channels run from 0 to 1, so
    // a quarter gives 0.25 in each.
    sprite.setProgress(0.25f);
    EXPECT_EQ(image.color, Color(0.25f));

    Tween& fade = makeTween(TweenProperty::Alpha, Vec3(0), Vec3(0));
    auto& mesh = fade.object().addComponent<engine::MeshRenderer>();
    auto shared = std::make_unique<engine::Material>();
    shared->setColor(engine::kColorRed);
    auto& material = static_cast<engine::Material&>(world().activeScene().addAsset(std::move(shared)));
    mesh.setSharedMaterial(&material);
    // Black in both colours would show if more than alpha were written; the result must stay red.
    fade.fromColor = Color(0, 0, 0, 1);
    fade.toColor = Color(0, 0, 0, 0);
    fade.setProgress(0.5f);
    EXPECT_EQ(mesh.material().color(), Color(1, 0, 0, 0.5f)); // only the alpha changes
    EXPECT_EQ(material.color(), engine::kColorRed);           // the shared one is untouched

    Tween& hooked = makeTween(TweenProperty::Color, Vec3(0), Vec3(0));
    Color seen{};
    hooked.setColorSetter([&seen](Color c) { seen = c; });
    hooked.toColor = Color(0, 0, 1, 1);
    hooked.setProgress(1.0f);
    EXPECT_EQ(seen, Color(0, 0, 1, 1));

    Tween& nothing = makeTween(TweenProperty::Color, Vec3(0), Vec3(0));
    // Two writes without a target give one warning. The count covers the whole log, so the cases
    // above must not warn either.
    nothing.setProgress(0.5f);
    nothing.setProgress(0.6f);
    EXPECT_EQ(log().texts(engine::LogLevel::Warning).size(), 1u);
    EXPECT_TRUE(log().contains(engine::LogLevel::Warning, "nothing to colour"));
}

TEST(RenderEase, EveryCurveStartsAtZeroAndEndsAtOne) {
    const auto& names = engine::enumInfo<Ease>().entries();
    for (const auto& [name, value] : names) {
        SCOPED_TRACE(name);
        EXPECT_NEAR(engine::evaluateEase(static_cast<Ease>(value), 0.0f), 0.0f, 1e-6f);
        EXPECT_NEAR(engine::evaluateEase(static_cast<Ease>(value), 1.0f), 1.0f, 1e-6f);
    }
    struct Case {
        Ease ease;
        float t;
        float expected;
    } cases[] = {
        {Ease::Linear, 0.3f, 0.3f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::OutSine, 0.5f, 0.7071068f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(engine::evaluateEase(c.ease, c.t), c.expected, 1e-6f) << engine::enumName(c.ease);
    // Back curves overshoot: out past the end, in below the start.
    EXPECT_GT(engine::evaluateEase(Ease::OutBack, 0.7f), 1.0f);
    EXPECT_LT(engine::evaluateEase(Ease::InBack, 0.3f), 0.0f);
}

} // namespace
