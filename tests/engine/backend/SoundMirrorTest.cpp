/*
 * Checks that real mixer voices match what the engine's audio sources are doing. The mirror
 * subscribes to a world's audio and starts or ends voices as sources play and stop, while volume,
 * mute and pause reach the voices through its update after a frame. The tests therefore look at
 * the voice list straight after a call when a start or stop is meant, and after step() when a
 * setting has changed. Volumes are on the mixer's scale, where 128 is full.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/backend/SoundMirror.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "tests/engine/backend/TestFiles.h"
#include "tests/engine/backend/VirtualDisplay.h"
#include "tests/support/WorldTest.h"

namespace {

using Voice = engine::SoundMirror::Voice;

// Runs on the audio library's silent driver: no device needed, playback still timed.
class SoundMirrorTest : public test::WorldTest {
protected:
    // Opening comes first, and its failure skips the test instead of failing it. The folder is set
    // and the file written before a sound can ask for it, and following the world here means that
    // test bodies need no setup of their own.
    void SetUp() override {
        std::string error;
        if (!mirror.open(error)) GTEST_SKIP() << error;
        mirror.setContentFolder(folder.path());
        // Long enough to be still playing however slowly this build runs.
        backendtest::writeWav(folder.path() / "long.wav", 10.0f);
        mirror.follow(world());
    }

    // A clip without a file is played as a tone. The length is the engine's idea of the clip and
    // need not match the file, which some tests use on purpose.
    engine::AudioClip& clip(const std::string& name, float length, const std::string& file = {}) {
        auto made = std::make_unique<engine::AudioClip>();
        made->setName(name);
        made->length = length;
        made->file = file;
        return static_cast<engine::AudioClip&>(world().activeScene().addAsset(std::move(made)));
    }
    engine::AudioSource& source(const std::string& name, engine::AudioClip* sound) {
        auto& s = world().createObject(name).addComponent<engine::AudioSource>();
        s.clip.reset(sound);
        return s;
    }
    // One frame, then the mirror's per-frame update.
    void step() {
        // The frame comes first so that the mirror's update reads the state this frame has left,
        // not the one before it.
        frame();
        mirror.update();
    }
    // Writes each voice as text, for instance "Speaker:boom (one-shot) @32", so that a single
    // comparison covers which voices exist, their order, their pause state and their volume.
    std::vector<std::string> heard() const {
        std::vector<std::string> out;
        for (const Voice& v : mirror.voices())
            out.push_back(v.source + ":" + v.clip + (v.own ? "" : " (one-shot)") + (v.paused ? " paused" : "") + " @" +
                          std::to_string(v.volume));
        return out;
    }

    // Members are built in this order and destroyed in reverse, so the silent driver is chosen
    // before the mirror exists, and both it and the folder outlast the mirror.
    backendtest::ScopedEnv driver{"SDL_AUDIODRIVER", "dummy"};
    backendtest::TempFolder folder;
    engine::SoundMirror mirror;
};

using Heard = std::vector<std::string>;

TEST_F(SoundMirrorTest, AClipWithoutAFilePlaysAToneAtOnce) {
    auto& laser = clip("laser", 0.25f);
    auto& gun = source("Gun", &laser);
    gun.volume = 0.5f;
    gun.play();
    // Checked at once: the tone is shorter than a slow frame of this build may be.
    auto voices = mirror.voices();
    ASSERT_EQ(voices.size(), 1u);
    EXPECT_TRUE(voices[0].tone);
    EXPECT_TRUE(voices[0].own);
    EXPECT_EQ(voices[0].clip, "laser");
    // Half volume on the scale of 128 gives 64.
    EXPECT_EQ(voices[0].volume, 64);
    gun.stop();
    EXPECT_TRUE(mirror.voices().empty());
}

TEST_F(SoundMirrorTest, OwnClipAndOneShotsFollowTheSourceAndItsVolumes) {
    auto& music = clip("music", 10.0f, "long.wav");
    auto& boom = clip("boom", 10.0f, "long.wav");
    auto& speaker = source("Speaker", &music);
    speaker.volume = 0.5f;
    speaker.play();
    // The one-shot's scale multiplies the source's volume: 0.5 x 0.5 x 128 = 32.
    speaker.playOneShot(&boom, 0.5f);
    step();
    EXPECT_EQ(heard(), (Heard{"Speaker:music @64", "Speaker:boom (one-shot) @32"}));

    // The listener's volume and the source's own follow frame by frame.
    engine::AudioListener::setVolume(0.5f);
    // The numbers stay the same on purpose: the source doubles while the listener halves.
    // Following only one of the two changes would give 128 or 32 for the music instead of 64.
    speaker.volume = 1.0f;
    step();
    EXPECT_EQ(heard(), (Heard{"Speaker:music @64", "Speaker:boom (one-shot) @32"}));
    // Muting brings the volume to 0 but keeps the voices, so the sound can return where it would
    // have been.
    speaker.mute = true;
    step();
    EXPECT_EQ(heard(), (Heard{"Speaker:music @0", "Speaker:boom (one-shot) @0"}));
    speaker.mute = false;
    engine::AudioListener::setVolume(1.0f);

    // Pausing holds the source's own clip only; the one-shot is not marked as paused. Both volumes
    // have doubled because the listener is back at 1.
    speaker.pause();
    step();
    EXPECT_EQ(heard(), (Heard{"Speaker:music paused @128", "Speaker:boom (one-shot) @64"}));
    speaker.unPause();
    step();
    EXPECT_EQ(heard(), (Heard{"Speaker:music @128", "Speaker:boom (one-shot) @64"}));

    // stop() ends the own clip only; switching the source off silences everything.
    speaker.stop();
    step();
    EXPECT_EQ(heard(), (Heard{"Speaker:boom (one-shot) @64"}));
    speaker.play();
    speaker.setEnabled(false);
    EXPECT_TRUE(heard().empty());
}

// Each further play() must take the place of the running voice. Three calls that each opened a
// channel would list the music three times.
TEST_F(SoundMirrorTest, PlayingAgainRestartsTheOwnClipOnOneChannel) {
    auto& music = clip("music", 10.0f, "long.wav");
    auto& speaker = source("Speaker", &music);
    speaker.play();
    speaker.play();
    speaker.play();
    step();
    EXPECT_EQ(heard(), (Heard{"Speaker:music @128"}));
}

TEST_F(SoundMirrorTest, AFileLongerThanItsClipPlaysOutButALoopEndsWithTheEngine) {
    // The clip's 0.01 s is shorter than one frame of 1/64 s, while its file lasts 10 s, so the
    // engine is finished long before the sound is.
    auto& shortClip = clip("short", 0.01f, "long.wav");
    auto& once = source("Once", &shortClip);
    once.play();
    step();
    step(); // the engine's clock has run the clip out
    EXPECT_FALSE(once.isPlaying());
    EXPECT_EQ(heard(), (Heard{"Once:short @128"}));

    auto& looped = clip("looped", 10.0f, "long.wav");
    auto& loop = source("Loop", &looped);
    loop.loop = true;
    loop.play();
    step();
    EXPECT_EQ(heard().size(), 2u);
    // An explicit stop cuts the voice at once, with no step in between. The first voice stays,
    // since its clip merely ran out in the engine and was not stopped.
    loop.stop();
    EXPECT_EQ(heard(), (Heard{"Once:short @128"}));
}

TEST_F(SoundMirrorTest, AFileThatCannotBeReadIsToldOnceAndATonePlaysInstead) {
    auto& missing = clip("missing", 1.0f, "no-such-file.wav");
    auto& s = source("S", &missing);
    s.play();
    auto voices = mirror.voices();
    ASSERT_EQ(voices.size(), 1u);
    EXPECT_TRUE(voices[0].tone);
    // The second play meets the same unreadable file; the failure has to be remembered, or the log
    // would gain a line at each play.
    s.play();
    EXPECT_TRUE(log().contains(engine::LogLevel::Warning, "no-such-file.wav"));
    int warnings = 0;
    for (const auto& line : log().lines())
        if (line.text.find("no-such-file.wav") != std::string::npos) ++warnings;
    EXPECT_EQ(warnings, 1);
}

TEST_F(SoundMirrorTest, FollowsAWorldOnceAndAMirrorGoneFirstIsSkipped) {
    auto& music = clip("music", 10.0f, "long.wav");
    auto& speaker = source("Speaker", &music);
    // SetUp has already followed this world, so these are the second and third calls. If each one
    // subscribed again, a single play() would open several voices.
    mirror.follow(world());
    mirror.follow(world());
    speaker.play();
    EXPECT_EQ(mirror.voices().size(), 1u) << "one subscription, one voice";
    speaker.stop();

    // The mixer is one per process, so the second mirror stays closed; it only listens.
    { engine::SoundMirror().follow(world()); }
    // It has gone before the world; the world's events reach the first only, once.
    mirror.follow(world());
    // One voice here shows two things: the destroyed mirror is no longer called, and following
    // again has not doubled the first one's subscription.
    speaker.play();
    step();
    EXPECT_EQ(heard(), (Heard{"Speaker:music @128"}));
}

} // namespace
