/*
 * Drives audio sources through fixed frames and checks their state, position, volume and the
 * events they leave behind. A typical test builds a clip owned by the active scene, gives it to a
 * source on a new object, calls the source, then advances frames of 1/64 second, so 64 frames make
 * one second of sound. The audio system records play, stop, one-shot and end events in order, and
 * the tests read that record as well as the source itself. Expected frame counts follow from clip
 * length, pitch and this step.
 */
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"
#include "tests/support/WorldTest.h"

namespace {

using engine::AudioEventKind;

class AudioTest : public test::WorldTest {
protected:
    // The scene takes ownership of the clip through addAsset; the returned reference is only
    // borrowed and stays usable as long as the scene keeps the asset.
    engine::AudioClip& clip(const std::string& name, float length) {
        auto made = std::make_unique<engine::AudioClip>();
        made->setName(name);
        made->length = length;
        return static_cast<engine::AudioClip&>(world().activeScene().addAsset(std::move(made)));
    }
    engine::AudioSource& source(const std::string& name, engine::AudioClip* sound = nullptr) {
        auto& s = world().createObject(name).addComponent<engine::AudioSource>();
        s.clip.reset(sound);
        return s;
    }
    engine::AudioSystem& audio() { return world().subsystem<engine::AudioSystem>(); }
    // Flattens the event record into "Kind:clip" strings, such as "Play:beep", so that one
    // comparison checks both which events came and their order. The audio system must already
    // exist when this is called.
    std::vector<std::string> kinds() {
        std::vector<std::string> out;
        for (const auto& e : world().findSubsystem<engine::AudioSystem>()->events())
            out.push_back(engine::enumName(e.kind) + ":" + e.clip);
        return out;
    }
};

using Kinds = std::vector<std::string>;

// With the listener at 0.5, a source at 0.8 gives 0.8 x 0.5 = 0.4, while the one that ignores the
// listener stays at 0.8. The events carry the volume in force when the sound started, and are
// there without a frame having run.
TEST_F(AudioTest, ListenerVolumeScalesEverySourceButOneThatIgnoresIt) {
    auto& laser = clip("laser", 1.0f);
    auto& fx = source("Fx", &laser);
    auto& music = source("Music", &laser);
    fx.volume = 0.8f;
    music.volume = 0.8f;
    music.ignoreListenerVolume = true;

    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 1.0f);
    engine::AudioListener::setVolume(0.5f);
    fx.play();
    music.play();
    EXPECT_FLOAT_EQ(fx.effectiveVolume(), 0.4f);
    EXPECT_FLOAT_EQ(music.effectiveVolume(), 0.8f);
    ASSERT_EQ(audio().events().size(), 2u);
    EXPECT_FLOAT_EQ(audio().events()[0].volume, 0.4f);
    EXPECT_EQ(audio().events()[0].source, "Fx");
    EXPECT_EQ(audio().events()[0].clip, "laser");
    EXPECT_FLOAT_EQ(audio().events()[1].volume, 0.8f);

    // Here the three factors multiply: 0.5 x 0.8 x 0.5 = 0.2.
    fx.playOneShot(&laser, 0.5f);
    EXPECT_FLOAT_EQ(audio().events().back().volume, 0.2f) << "one-shot scale x source volume x listener";
    fx.mute = true;
    EXPECT_FLOAT_EQ(fx.effectiveVolume(), 0.0f);
}

TEST_F(AudioTest, ListenerVolumeIsClampedAndRefusesNonsense) {
    engine::AudioListener::setVolume(1.5f);
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 1.0f);
    engine::AudioListener::setVolume(-2.0f);
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0.0f);
    // A valid value goes in first, so that keeping it (0.8) can be told apart from clamping to 0
    // or 1 when the NaN arrives.
    engine::AudioListener::setVolume(0.8f);
    engine::AudioListener::setVolume(std::nanf(""));
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0.8f);
    EXPECT_TRUE(log().contains(engine::LogLevel::Warning, "refused; keeping 0.8"));
}

TEST_F(AudioTest, SourceStopsByItselfWhenItsClipHasPlayed) {
    auto& beep = clip("beep", 0.5f);
    auto& s = source("Beeper", &beep);
    s.play();
    EXPECT_TRUE(s.isPlaying());
    // The clip lasts 0.5 s, which is 32 frames. After 31 it must still play, at 31/64 s; the next
    // frame ends it and puts the position back to 0.
    frames(31);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_FLOAT_EQ(s.time(), 31.0f / 64.0f);
    frame();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_FLOAT_EQ(s.time(), 0.0f);
    EXPECT_EQ(kinds(), (Kinds{"Play:beep", "End:beep"}));
    EXPECT_DOUBLE_EQ(audio().events()[1].time, 0.5);
}

// A frame moves the position by |pitch| / 64 s, so a 0.5 s clip ends after 32 / |pitch| frames: 16
// at pitch 2 or -2, 64 at pitch 0.5. At pitch 0 it never advances and so never ends. The time
// scale has no part in the sum.
TEST_F(AudioTest, PlaybackRunsOnRealTimeScaledByPitchAndLoopsWhenAsked) {
    struct Case {
        float pitch;
        float timeScale;
        bool loop;
        int framesUntilEnd; // -1: still playing after 200 frames
    };
    const std::vector<Case> cases = {
        {1.0f, 1.0f, false, 32},
        {2.0f, 1.0f, false, 16},
        {-2.0f, 1.0f, false, 16},
        {0.5f, 1.0f, false, 64},
        {1.0f, 0.0f, false, 32}, // a stopped game clock does not hold sounds that play
        {1.0f, 0.25f, false, 32},
        {1.0f, 1.0f, true, -1},
        {0.0f, 1.0f, false, -1},
    };
    auto& beep = clip("beep", 0.5f);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pitch " << c.pitch << " scale " << c.timeScale << " loop " << c.loop);
        world().clock().setTimeScale(c.timeScale);
        auto& s = source("S", &beep);
        s.pitch = c.pitch;
        s.loop = c.loop;
        s.play();
        int n = 0;
        // The cap of 200 frames ends the loop for the cases that never finish, and lies well above
        // 64, the longest finite one.
        while (s.isPlaying() && n < 200) {
            frame();
            ++n;
        }
        EXPECT_EQ(s.isPlaying() ? -1 : n, c.framesUntilEnd);
        // A looping position must wrap instead of growing: 200 frames are 3.125 s, six whole
        // passes of 0.5 s and a rest of 0.125 s.
        if (c.loop) {
            EXPECT_LT(s.time(), 0.5f);
        }
        // Removes this round's source, which may still be playing, before the next case creates
        // another of the same name.
        world().destroyImmediate(s.object());
    }
}

TEST_F(AudioTest, DelayedPlayCountsRealTimeWhileTheGameClockIsStopped) {
    auto& menu = clip("menu", 2.0f);
    auto& s = source("MenuSound", &menu);
    world().clock().setTimeScale(0.0f);
    s.playDelayed(1.0f);
    EXPECT_TRUE(s.isWaiting());
    EXPECT_FALSE(s.isPlaying());
    // One second of delay is 64 frames of real time, so frame 63 is the last one on which the
    // source still waits.
    frames(63);
    EXPECT_FALSE(s.isPlaying());
    frame();
    EXPECT_TRUE(s.isPlaying());
    EXPECT_FALSE(s.isWaiting());
    EXPECT_EQ(kinds(), (Kinds{"Play:menu"}));
    // The event is stamped 1.0 although the time scale is zero, so event times follow real time,
    // not the game clock.
    EXPECT_DOUBLE_EQ(audio().events()[0].time, 1.0);
}

TEST_F(AudioTest, ANewDelayedPlayReplacesThePendingOneAndPlayOrStopDropsIt) {
    auto& menu = clip("menu", 2.0f);
    auto& s = source("MenuSound", &menu);
    s.playDelayed(1.0f);
    // The first delay would end at frame 64. Replaced at frame 32, the new one ends at frame 96,
    // so at frame 95 nothing may play yet.
    frames(32);
    s.playDelayed(1.0f);
    frames(63);
    EXPECT_FALSE(s.isPlaying()) << "the first delay would have ended by now";
    frame();
    EXPECT_TRUE(s.isPlaying());

    s.stop();
    // stop() must cancel a pending start as well as a running clip; 64 frames are twice the 0.5 s
    // delay, enough for a leftover start to show.
    s.playDelayed(0.5f);
    s.stop();
    frames(64);
    EXPECT_FALSE(s.isPlaying());

    s.playDelayed(0.5f);
    s.play();
    // The cancelled delay would run out at frame 32 of these 40. The two counted plays are the
    // delayed one from the first part and the direct play() just above.
    frames(40);
    EXPECT_EQ(audio().count(AudioEventKind::Play, "menu"), 2u) << "the dropped delay never starts";

    s.playDelayed(0.0f);
    EXPECT_TRUE(s.isPlaying()) << "no delay plays at once";
}

TEST_F(AudioTest, PlayRestartsAndStopLeavesOneShotsPlaying) {
    auto& loop = clip("engine", 10.0f);
    auto& hit = clip("hit", 0.25f);
    auto& s = source("Ship", &loop);
    s.play();
    frames(10);
    // Calling play() on a running source starts it over from 0, and the record shows this as a
    // Stop followed by a new Play.
    s.play();
    EXPECT_FLOAT_EQ(s.time(), 0.0f);
    s.playOneShot(&hit, 1.0f);
    s.playOneShot(&hit, 0.5f);
    EXPECT_EQ(s.oneShotCount(), 2u);
    s.stop();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(s.oneShotCount(), 2u);
    // The 0.25 s one-shots last 16 frames. They run out on their own after stop() has ended the
    // source's own clip, hence End and not Stop for both.
    frames(16);
    EXPECT_EQ(s.oneShotCount(), 0u);
    EXPECT_EQ(kinds(), (Kinds{"Play:engine", "Stop:engine", "Play:engine", "OneShot:hit", "OneShot:hit",
                              "Stop:engine", "End:hit", "End:hit"}));
}

TEST_F(AudioTest, PauseHoldsThePositionAndUnPauseGoesOn) {
    auto& song = clip("song", 1.0f);
    auto& s = source("Music", &song);
    s.play();
    frames(16);
    s.pause();
    EXPECT_TRUE(s.isPaused());
    EXPECT_FALSE(s.isPlaying());
    // 100 frames exceed the clip's whole 64, so a pause that let time leak through would end the
    // clip instead of leaving it at 16/64 = 0.25 s.
    frames(100);
    EXPECT_FLOAT_EQ(s.time(), 0.25f);
    s.unPause();
    // 48 frames remain of the 64 after the pause at 16; 47 leave the clip one frame short of its
    // end.
    frames(47);
    EXPECT_TRUE(s.isPlaying());
    frame();
    EXPECT_FALSE(s.isPlaying());
    s.play();
    s.setTime(0.75f);
    EXPECT_FLOAT_EQ(s.time(), 0.75f);
    // A position past the end is held to the clip's length, here 1 s.
    s.setTime(5.0f);
    EXPECT_FLOAT_EQ(s.time(), 1.0f);
}

TEST_F(AudioTest, DisablingSilencesEverythingAndAnInactiveSourceRefusesToPlay) {
    auto& song = clip("song", 5.0f);
    auto& s = source("Radio", &song);
    s.play();
    s.playOneShot(&song);
    // Disabling, unlike stop(), also cuts one-shots, so two Stop events are expected for the same
    // clip: one for the source's own playback and one for the one-shot.
    s.setEnabled(false);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(s.oneShotCount(), 0u);
    EXPECT_EQ(audio().count(AudioEventKind::Stop, "song"), 2u);

    s.play();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_TRUE(log().contains(engine::LogLevel::Warning, "AudioSource on Radio is disabled or inactive; play ignored"));

    // Being enabled is not enough: on an inactive object even a delayed play is refused at the
    // call and leaves nothing pending.
    s.setEnabled(true);
    s.object().setActive(false);
    s.playDelayed(1.0f);
    EXPECT_FALSE(s.isWaiting());

    // The object is made active again first, so that the missing clip is the only reason left for
    // the refusal.
    s.object().setActive(true);
    s.playOneShot(nullptr);
    EXPECT_TRUE(log().contains(engine::LogLevel::Warning, "playOneShot without a clip"));
}

TEST_F(AudioTest, PlayWithoutAClipIsSilentAndPlayOnAwakePlaysAtEveryEnable) {
    auto& s = source("Empty");
    s.play();
    EXPECT_FALSE(s.isPlaying());

    auto& song = clip("song", 5.0f);
    // The batch allows the clip and playOnAwake to be set before the new source comes alive; the
    // sound is expected once the batch ends.
    world().beginBatch();
    engine::Object& o = world().createObject("Auto");
    auto& a = o.addComponent<engine::AudioSource>();
    a.clip.reset(&song);
    a.playOnAwake = true;
    world().endBatch();
    EXPECT_TRUE(a.isPlaying());
    // Switching the object off and on counts as another enable, so the clip starts a second time.
    o.setActive(false);
    o.setActive(true);
    EXPECT_EQ(audio().count(AudioEventKind::Play, "song"), 2u);
}

TEST_F(AudioTest, EventsReachListenersAsTheyHappenAndTheRecordStaysBounded) {
    auto& blip = clip("blip", 0.0f);
    auto& s = source("Blipper", &blip);
    int heard = 0;
    struct Counter {
        int* n;
        void on(const engine::AudioEvent&) { ++*n; }
    } counter{&heard};
    audio().onEvent().add(&counter, &Counter::on);
    // Ten events more than the record may hold: the listener must hear them all, while the record
    // drops some. No frame has run when the count is checked, so listeners are called inside
    // playOneShot itself.
    for (std::size_t i = 0; i < engine::AudioSystem::kRecordLimit + 10; ++i) s.playOneShot(&blip);
    EXPECT_EQ(heard, static_cast<int>(engine::AudioSystem::kRecordLimit + 10));
    EXPECT_LE(audio().events().size(), engine::AudioSystem::kRecordLimit);
    frame();
    EXPECT_EQ(s.oneShotCount(), 0u) << "a zero-length clip ends at the next advance";
}

// playLength() turns a negative or NaN length into 0 and passes other values through, here 1.5, so
// playback need not cope with them.
TEST_F(AudioTest, ClipLengthForPlaybackIsNeverNegative) {
    engine::AudioClip c;
    c.length = -3.0f;
    EXPECT_FLOAT_EQ(c.playLength(), 0.0f);
    c.length = std::nanf("");
    EXPECT_FLOAT_EQ(c.playLength(), 0.0f);
    c.length = 1.5f;
    EXPECT_FLOAT_EQ(c.playLength(), 1.5f);
}

} // namespace
