/*
 * Plays clips through the Animation component and checks when they end, which time they show, how
 * fades share the weights and what pose the tracks leave behind. Tests build their clips and
 * players with the fixture, start them, then move game time on with frame, frames or seconds at 64
 * frames a second. They read the outcome from the player's per-clip states, looked up by name, or
 * from the transforms. Clips belong to the active scene and outlive the players that tests destroy
 * between cases.
 */
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeOf.h"
#include "engine/render/Animation.h"
#include "engine/render/AnimationClip.h"
#include "tests/engine/math/MathTestUtil.h"
#include "tests/support/WorldTest.h"

namespace {

using engine::Animation;
using engine::AnimationClip;
using engine::Vec3;
using engine::WrapMode;

// Waits for its object's animation to stop playing, as game code that waits for a
// clip's end does, and notes the game time it saw the end.
class EndWaiter : public engine::Behaviour {
public:
    // Stays empty until the end has been seen, which tells a waiter that is still waiting from one
    // that finished at time 0.
    std::optional<float> endedAt;
    // Resumes once a frame until the animation no longer plays. The check comes before the first
    // wait, so starting it on an idle player finishes at once: start the clip first.
    engine::Routine waitForEnd() {
        // Looked up once and kept across the waits, so the object needs an Animation that stays
        // for as long as the routine runs.
        auto* animation = object().getComponent<Animation>();
        while (animation->isPlaying()) co_await engine::nextFrame();
        endedAt = clock().time();
    }
};
ENGINE_COMPONENT(EndWaiter);

class RenderAnimation : public test::WorldTest {
protected:
    // The scene takes ownership and the caller keeps a plain reference. addAsset returns a more
    // general type; the cast back is right because the clip was made here.
    AnimationClip& makeClip(const std::string& name, float length, bool loop = false) {
        auto made = std::make_unique<AnimationClip>();
        made->setName(name);
        made->length = length;
        made->loop = loop;
        return static_cast<AnimationClip&>(world().activeScene().addAsset(std::move(made)));
    }
    // Without a default clip the player starts empty, and the test adds clips by hand.
    Animation& makePlayer(AnimationClip* defaultClip = nullptr, bool playAutomatically = false) {
        engine::Object& o = world().createObject("Animated");
        o.setActive(false); // fields first, as a scene file would set them
        auto& animation = o.addComponent<Animation>();
        animation.clip = defaultClip;
        animation.playAutomatically = playAutomatically;
        // Activation is when the player picks up its fields: the default clip gets its state here,
        // and with playAutomatically it is already playing when this returns.
        o.setActive(true);
        return animation;
    }
};

TEST_F(RenderAnimation, AClipPlayedOnceEndsAfterItsLengthInGameTime) {
    AnimationClip& swing = makeClip("swing", 1.0f);
    Animation& animation = makePlayer(&swing);
    EXPECT_FALSE(animation.isPlaying());
    ASSERT_TRUE(animation.play());
    auto* state = animation.state("swing");
    ASSERT_NE(state, nullptr);
    EXPECT_FLOAT_EQ(state->length(), 1.0f);
    // 32 frames of 1/64 s are half a second. Sixty-fourths are exact in binary, so time adds up
    // without rounding and the end falls on a known frame.
    frames(32);
    EXPECT_FLOAT_EQ(state->time(), 0.5f);
    EXPECT_FLOAT_EQ(state->normalizedTime(), 0.5f);
    // 63 frames so far, one short of the end, to show the clip does not stop early.
    frames(31);
    EXPECT_TRUE(animation.isPlaying("swing"));
    frame(); // the 64th frame: one second
    EXPECT_FALSE(animation.isPlaying("swing"));
    EXPECT_FALSE(animation.isPlaying());
    EXPECT_FLOAT_EQ(state->time(), 0.0f); // rewound
}

TEST_F(RenderAnimation, ABehaviourWaitingForTheEndSeesItOneLengthLater) {
    AnimationClip& intro = makeClip("intro", 0.75f);
    Animation& animation = makePlayer(&intro);
    auto& waiter = animation.object().addComponent<EndWaiter>();
    // Lets the clock run a little first, so the check measures time since the play and not time
    // since the world began.
    frames(4);
    const float playedAt = world().clock().time();
    animation.play("intro");
    // Must come after play, or the routine would find nothing playing and note the end at once.
    waiter.startRoutine(waiter.waitForEnd());
    seconds(2);
    ASSERT_TRUE(waiter.endedAt.has_value());
    // The end is seen by the first routine pass after the clip stopped: one frame later.
    EXPECT_FLOAT_EQ(*waiter.endedAt - playedAt, 0.75f + 1.0f / 64.0f);
}

TEST_F(RenderAnimation, SpeedsAndTheTimeScaleStretchTheClip) {
    struct Case {
        float playerSpeed;
        float stateSpeed;
        float timeScale;
        int framesToEnd; // at 1/64 s
    } cases[] = {
        {1.0f, 1.0f, 1.0f, 64},
        {0.5f, 1.0f, 1.0f, 128},
        {1.0f, 2.0f, 1.0f, 32},
        {1.0f, 1.0f, 0.5f, 128},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.framesToEnd);
        // Set in each case, since the clock is shared and would otherwise keep the scale of the
        // case before.
        world().clock().setTimeScale(c.timeScale);
        AnimationClip& clip = makeClip("c", 1.0f);
        Animation& animation = makePlayer(&clip);
        animation.speed = c.playerSpeed;
        animation.play();
        // Set after play but before the first frame, so it applies to the whole clip.
        animation.state("c")->speed = c.stateSpeed;
        // Stops one frame before the expected end, so both a clip that ends early and one that
        // ends late fail.
        frames(c.framesToEnd - 1);
        EXPECT_TRUE(animation.isPlaying());
        frame();
        EXPECT_FALSE(animation.isPlaying());
        world().destroyImmediate(animation.object());
    }
}

TEST_F(RenderAnimation, NothingMovesWhileTheClockIsStopped) {
    AnimationClip& clip = makeClip("c", 1.0f);
    Animation& animation = makePlayer(&clip);
    animation.play();
    world().clock().setTimeScale(0.0f);
    // Over three times the 64 frames the clip would need on a running clock.
    frames(200);
    EXPECT_TRUE(animation.isPlaying());
    EXPECT_FLOAT_EQ(animation.state("c")->time(), 0.0f);
}

TEST_F(RenderAnimation, WrapModesDecideWhatHappensAtTheEnd) {
    struct Case {
        bool clipLoops;
        WrapMode player;
        WrapMode state;
        bool playingAfterTwoLengths;
        float sampleAfter2_25; // the shown clip time at 2.25 s of a 1 s clip
    } cases[] = {
        {false, WrapMode::Default, WrapMode::Default, false, 0.0f},
        {true, WrapMode::Default, WrapMode::Default, true, 0.25f},
        {true, WrapMode::Once, WrapMode::Default, false, 0.0f}, // the player's mode wins over the clip's
        {false, WrapMode::Loop, WrapMode::Default, true, 0.25f},
        {false, WrapMode::Default, WrapMode::PingPong, true, 0.25f},
        {false, WrapMode::Once, WrapMode::ClampForever, true, 1.0f}, // the state's own wins over both
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(engine::enumName(c.player) + "/" + engine::enumName(c.state) + (c.clipLoops ? " loop" : ""));
        AnimationClip& clip = makeClip("c", 1.0f, c.clipLoops);
        Animation& animation = makePlayer(&clip);
        animation.wrapMode = c.player;
        // The state exists before anything is played, because activation registered the default
        // clip. The modes are set before play, which is when the player's mode is taken up.
        animation.state("c")->wrapMode = c.state;
        animation.play();
        seconds(2.25);
        EXPECT_EQ(animation.isPlaying(), c.playingAfterTwoLengths);
        EXPECT_FLOAT_EQ(animation.state("c")->sampleTime(), c.sampleAfter2_25);
        world().destroyImmediate(animation.object());
    }
    // Ping-pong runs back: at 1.75 s the clip shows 0.25 s.
    AnimationClip& clip = makeClip("p", 1.0f);
    Animation& animation = makePlayer(&clip);
    animation.wrapMode = WrapMode::PingPong;
    animation.play();
    seconds(1.75);
    // The second second runs backwards, so the shown time is 2 - 1.75 = 0.25, while normalizedTime
    // below keeps counting and is not folded back.
    EXPECT_FLOAT_EQ(animation.state("p")->sampleTime(), 0.25f);
    EXPECT_FLOAT_EQ(animation.state("p")->normalizedTime(), 1.75f);
}

TEST_F(RenderAnimation, ThePlayersModeAppliesToWhatItPlaysNext) {
    AnimationClip& intro = makeClip("intro", 1.0f);
    AnimationClip& loop = makeClip("loop", 1.0f);
    Animation& animation = makePlayer();
    animation.addClip(&intro);
    animation.addClip(&loop);
    // The mode in force at play is the one that counts: the intro starts under Once and ends after
    // a second although the player has changed to Loop by then. The second clip, played later,
    // starts under Loop.
    animation.wrapMode = WrapMode::Once;
    animation.play("intro");
    animation.wrapMode = WrapMode::Loop; // too late for the intro
    seconds(1);
    EXPECT_FALSE(animation.isPlaying("intro"));
    animation.play("loop");
    seconds(3);
    EXPECT_TRUE(animation.isPlaying("loop"));
}

TEST_F(RenderAnimation, CrossFadeBlendsTheWeightsAndStopsTheOldClip) {
    // Both clips loop, so when one stops it is the fade's doing and not its own end.
    AnimationClip& idle = makeClip("idle", 1.0f, true);
    AnimationClip& attack = makeClip("attack", 2.0f, true);
    Animation& animation = makePlayer();
    animation.addClip(&idle);
    animation.addClip(&attack);
    animation.play("idle");
    frames(16);
    // Half a second is 32 frames. The new clip starts at weight 0 and gains what the old one
    // loses.
    EXPECT_TRUE(animation.crossFade("attack", 0.5f));
    auto* from = animation.state("idle");
    auto* to = animation.state("attack");
    EXPECT_FLOAT_EQ(to->weight(), 0.0f);
    frames(16); // a quarter second
    // 16 of 32 frames: halfway, so the weights are equal and add up to 1.
    EXPECT_FLOAT_EQ(from->weight(), 0.5f);
    EXPECT_FLOAT_EQ(to->weight(), 0.5f);
    EXPECT_TRUE(animation.isPlaying("idle"));
    // Frame 31 of the fade: the old clip still plays with a little weight left, and the next frame
    // takes it out.
    frames(15);
    EXPECT_TRUE(animation.isPlaying("idle"));
    frame();
    EXPECT_FALSE(animation.isPlaying("idle"));
    EXPECT_TRUE(animation.isPlaying("attack"));
    EXPECT_FLOAT_EQ(to->weight(), 1.0f);
    // The new clip's time runs from the start of the fade, not from its end: 32 frames are 0.5 s.
    EXPECT_FLOAT_EQ(to->time(), 0.5f);

    // A fade of no length is a plain play.
    EXPECT_TRUE(animation.crossFade("idle", 0.0f));
    EXPECT_FALSE(animation.isPlaying("attack"));
    EXPECT_FLOAT_EQ(animation.state("idle")->weight(), 1.0f);
}

TEST_F(RenderAnimation, PlayingAClipThatPlaysKeepsItsTimeAndStopRewinds) {
    AnimationClip& clip = makeClip("c", 1.0f);
    Animation& animation = makePlayer(&clip);
    animation.play();
    frames(16);
    // Playing it again does not start it over: 16 frames before plus one after make 17/64.
    animation.play("c");
    frame();
    EXPECT_FLOAT_EQ(animation.state("c")->time(), 17.0f / 64.0f);
    animation.stop();
    EXPECT_FALSE(animation.isPlaying());
    EXPECT_FLOAT_EQ(animation.state("c")->time(), 0.0f);
}

TEST_F(RenderAnimation, ClipsAreKnownByNameAndReplacedUnderTheSameName) {
    AnimationClip& a = makeClip("a", 1.0f);
    AnimationClip& b = makeClip("b", 2.0f);
    AnimationClip& c = makeClip("c", 3.0f);
    engine::Object& o = world().createObject("Boss");
    o.setActive(false);
    auto& animation = o.addComponent<Animation>();
    // The list holds two clips and the default clip is a third, so the count below is 3 only if
    // activation adds the default too.
    animation.clips = {&a, &b};
    animation.clip = &c; // not listed: added under its own name
    o.setActive(true);
    EXPECT_EQ(animation.clipCount(), 3);
    EXPECT_FLOAT_EQ(animation.state("c")->length(), 3.0f);

    // The given name wins over the clip's own. "a" is taken, so its clip is replaced and the count
    // stays; the same clip now plays under both "a" and "c".
    animation.addClip(&c, "a");
    EXPECT_EQ(animation.clipCount(), 3);
    EXPECT_EQ(animation.state("a")->clip(), &c);

    // An unknown name is not an error that stops the game: play returns false, logs a warning and
    // carries on.
    EXPECT_FALSE(animation.play("missing"));
    EXPECT_TRUE(log().contains(engine::LogLevel::Warning, "play of unknown clip \"missing\""));
    animation.removeClip("b");
    EXPECT_EQ(animation.state("b"), nullptr);

    Animation& bare = makePlayer();
    EXPECT_FALSE(bare.play());
    EXPECT_TRUE(log().contains(engine::LogLevel::Warning, "no default clip to play"));
    // A null clip is ignored and leaves no entry behind under its name.
    bare.addClip(nullptr, "x");
    EXPECT_EQ(bare.clipCount(), 0);
}

TEST_F(RenderAnimation, PlaysItsDefaultClipWhenEnabledAndForgetsItWhenDeactivated) {
    AnimationClip& clip = makeClip("float", 1.0f);
    Animation& animation = makePlayer(&clip, true);
    EXPECT_TRUE(animation.isPlaying("float"));
    frames(32);
    // Switched off halfway through the clip. Activation later starts it afresh from 0 instead of
    // resuming at 0.5.
    animation.object().setActive(false);
    EXPECT_FALSE(animation.isPlaying());
    frames(10);
    animation.object().setActive(true);
    EXPECT_TRUE(animation.isPlaying("float"));
    EXPECT_FLOAT_EQ(animation.state("float")->time(), 0.0f);
}

TEST_F(RenderAnimation, TracksMoveTheObjectAndItsChildren) {
    AnimationClip& clip = makeClip("open", 1.0f);
    engine::AnimationTrack slide;
    slide.property = engine::AnimatedProperty::Position;
    // This track has no path, so it moves the player's own object; the next one names a child.
    slide.keys = {{0.0f, Vec3(0)}, {1.0f, Vec3(0, 0, 10)}};
    engine::AnimationTrack turn;
    turn.path = "Hatch";
    turn.property = engine::AnimatedProperty::Rotation;
    // The last key lies at 0.5, before the clip's end, and the track holds its value from there
    // on.
    turn.keys = {{0.0f, Vec3(0)}, {0.5f, Vec3(0, 90, 0)}};
    clip.tracks = {slide, turn};
    Animation& animation = makePlayer(&clip);
    // The child is made after the player and before play, so its track has to find it by name at
    // that later point.
    engine::Object& hatch = world().createObject("Hatch", &animation.object());
    animation.play();
    frames(16);
    // At 0.25 s the slide is a quarter of the way, 2.5 of 10, and the turn is halfway to its last
    // key, 45 of 90 degrees.
    EXPECT_TRUE(engine::test::near(animation.transform().localPosition(), Vec3(0, 0, 2.5f), 1e-5f));
    EXPECT_TRUE(engine::test::sameAngle(hatch.transform().localEulerAngles().y, 45.0f));
    seconds(2);
    // A clip played once leaves its last pose behind.
    EXPECT_TRUE(engine::test::near(animation.transform().localPosition(), Vec3(0, 0, 10), 1e-5f));
    EXPECT_TRUE(engine::test::sameAngle(hatch.transform().localEulerAngles().y, 90.0f));
}

TEST_F(RenderAnimation, ACrossFadeBlendsTheTracksByWeight) {
    AnimationClip& left = makeClip("left", 1.0f, true);
    AnimationClip& right = makeClip("right", 1.0f, true);
    engine::AnimationTrack l;
    // One key is enough for a constant pose, which makes the blended position depend on the
    // weights alone. The property is left at its default, which moves the position.
    l.keys = {{0.0f, Vec3(-4, 0, 0)}};
    engine::AnimationTrack r;
    r.keys = {{0.0f, Vec3(4, 0, 0)}};
    left.tracks = {l};
    right.tracks = {r};
    Animation& animation = makePlayer();
    animation.addClip(&left);
    animation.addClip(&right);
    animation.play("left");
    frame();
    EXPECT_FLOAT_EQ(animation.transform().localPosition().x, -4.0f);
    animation.crossFade("right", 1.0f);
    frames(16);
    // 16 of 64 frames into the fade the weights are 0.75 and 0.25: -4 * 0.75 + 4 * 0.25 = -2.
    EXPECT_FLOAT_EQ(animation.transform().localPosition().x, -2.0f);
    seconds(1);
    EXPECT_FLOAT_EQ(animation.transform().localPosition().x, 4.0f);
}

TEST_F(RenderAnimation, ReadsClipsFromSceneFields) {
    AnimationClip clip;
    engine::ReadContext ctx;
    // Fills a clip on the stack directly through its schema, with no scene or player involved. The
    // property is given by its name in the JSON and must arrive as the enum value.
    engine::typeInfoOf<AnimationClip>().schema->readFields(&clip, engine::Json::parse(R"({
        "length": 2.5, "loop": true,
        "tracks": [{"path": "Arm", "property": "Scale",
                    "keys": [{"time": 0, "value": [1, 1, 1]}, {"time": 2.5, "value": [2, 2, 2]}]}]
    })"),
                                                           ctx);
    EXPECT_FLOAT_EQ(clip.length, 2.5f);
    EXPECT_TRUE(clip.loop);
    ASSERT_EQ(clip.tracks.size(), 1u);
    EXPECT_EQ(clip.tracks[0].property, engine::AnimatedProperty::Scale);
    // 1.25 is halfway between the keys at 0 and 2.5, so the scale is halfway between 1 and 2.
    EXPECT_TRUE(engine::test::near(clip.tracks[0].evaluate(1.25f), Vec3(1.5f)));
    // Outside the keys the value is held and not extended: before the first key its value, after
    // the last key the last one.
    EXPECT_TRUE(engine::test::near(clip.tracks[0].evaluate(-1.0f), Vec3(1.0f)));
    EXPECT_TRUE(engine::test::near(clip.tracks[0].evaluate(9.0f), Vec3(2.0f)));
}

} // namespace
