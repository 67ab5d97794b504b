/*
 * Tests the sound manager against the engine's audio system and clock. A manager builds twenty
 * effect sources and, given a playlist with clips, a music source; the current manager and the
 * source list are static, so sounds are played through static calls and a later manager replaces
 * the shared list. The tests start clips, advance time and read the busy flags and the recorded
 * play events. Freeing a source and changing tracks both wait on game time, which stops with the
 * time scale, while a started clip runs on in real time.
 */
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Transform.h"
#include "engine/math/Random.h"
#include "engine/render/Camera.h"
#include "game/Scripts/ApplicationCore/KvAudioManager.h"
#include "tests/support/WorldTest.h"

namespace {

using engine::AudioClip;
using engine::AudioEventKind;
using engine::LogLevel;
using engine::Vec3;

class Audio : public test::WorldTest {
protected:
    // The fixture owns the clips; held by unique_ptr, they keep their addresses when the vector
    // grows, so raw pointers handed out earlier still point at them.
    AudioClip* Clip(const std::string& name, float length) {
        auto clip = std::make_unique<AudioClip>();
        clip->setName(name);
        clip->length = length;
        clips.push_back(std::move(clip));
        return clips.back().get();
    }
    // Call this before MakeManager where music should follow the camera, since the manager looks
    // for it during set-up.
    engine::Object& MakeCamera() {
        engine::Object& o = world().createObject("Main Camera");
        o.setTag("MainCamera");
        o.transform().setPosition(Vec3(0.0f, 20.0f, 0.0f));
        o.addComponent<engine::Camera>();
        return o;
    }
    // Scene values are set before the manager's own set-up runs.
    KvAudioManager& MakeManager(std::vector<AudioClip*> music = {}, bool shuffle = false, float range = 10.0f) {
        world().beginBatch();
        engine::Object& o = world().createObject("Sound");
        o.transform().setPosition(Vec3(1.0f, 2.0f, 3.0f));
        auto& m = o.addComponent<KvAudioManager>();
        for (AudioClip* c : music) m.musicList.emplace_back(c);
        m.shuffle = shuffle;
        m.minFallOffRange = range;
        world().endBatch();
        return m;
    }
    static engine::AudioSource& Source(int i) {
        return *KvAudioManager::audioObject.at(static_cast<std::size_t>(i)).source;
    }
    static bool Busy(int i) { return KvAudioManager::audioObject.at(static_cast<std::size_t>(i)).inUse; }
    // The clips the music source started, in order.
    std::vector<std::string> MusicPlayed() {
        // Reads the audio system's event record, so repeats and order are kept; the source is
        // matched by object name, which leaves the effect sources out.
        std::vector<std::string> out;
        for (const auto& e : world().subsystem<engine::AudioSystem>().events())
            if (e.kind == AudioEventKind::Play && e.source == "MusicSource") out.push_back(e.clip);
        return out;
    }

    std::vector<std::unique_ptr<AudioClip>> clips;
};

// --- Set-up ---

TEST_F(Audio, SetUpBuildsTwentySourcesAndSetsTheListenerVolume) {
    // Starts away from 0.8, so the set-up itself must have written the new value.
    engine::AudioListener::setVolume(0.3f);
    KvAudioManager& m = MakeManager({}, false, 7.0f);
    EXPECT_EQ(KvAudioManager::audioManager.get(), &m);
    EXPECT_EQ(m.thisObj.get(), &m.object());
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0.8f);
    ASSERT_EQ(KvAudioManager::audioObject.size(), 20u);
    for (int i = 0; i < 20; ++i) {
        engine::AudioSource& s = Source(i);
        EXPECT_EQ(s.object().name(), "AudioSource");
        EXPECT_EQ(s.object().parent(), &m.object());
        EXPECT_FALSE(s.loop);
        EXPECT_FALSE(s.playOnAwake);
        EXPECT_FLOAT_EQ(s.minDistance, 7.0f);
        EXPECT_FALSE(Busy(i));
        EXPECT_EQ(KvAudioManager::audioObject[static_cast<std::size_t>(i)].thisT.get(), &s.transform());
    }
    EXPECT_FALSE(m.musicSource) << "no playlist, no music source";
}

TEST_F(Audio, ALaterManagerOnlyReplacesTheSources) {
    KvAudioManager& first = MakeManager();
    const engine::AudioSource* before = &Source(0);
    KvAudioManager& second = MakeManager();
    EXPECT_EQ(KvAudioManager::audioManager.get(), &first);
    EXPECT_NE(&Source(0), before);
    EXPECT_EQ(Source(0).object().parent(), &second.object());
}

TEST_F(Audio, MusicSourceFollowsTheCameraAndIgnoresTheListenerVolume) {
    engine::Object& camera = MakeCamera();
    KvAudioManager& m = MakeManager({Clip("track0", 3.0f)});
    ASSERT_TRUE(m.musicSource);
    EXPECT_EQ(m.musicSource->object().name(), "MusicSource");
    EXPECT_EQ(m.musicSource->object().parent(), &camera);
    EXPECT_EQ(m.musicSource->transform().position(), Vec3(0.0f, 20.0f, 0.0f));
    EXPECT_TRUE(m.musicSource->ignoreListenerVolume);
    // Not looped, because the manager itself starts the next track.
    EXPECT_FALSE(m.musicSource->loop);
    EXPECT_EQ(KvAudioManager::cam.get(), &camera.transform());
    EXPECT_TRUE(m.musicSource->isPlaying()) << "the playlist starts at once";
}

TEST_F(Audio, MusicWithoutACameraPlaysFromTheManager) {
    KvAudioManager& m = MakeManager({Clip("track0", 3.0f)});
    ASSERT_TRUE(m.musicSource);
    EXPECT_EQ(m.musicSource->object().parent(), nullptr);
    EXPECT_EQ(m.musicSource->transform().position(), Vec3(1.0f, 2.0f, 3.0f));
    EXPECT_TRUE(log().contains(LogLevel::Warning, "No main camera"));
}

TEST_F(Audio, PlayMusicOffOrOnlyEmptySlotsMakesNoMusicSource) {
    // The batch is needed so that playMusic is already false when set-up runs at endBatch.
    world().beginBatch();
    auto& off = world().createObject("Off").addComponent<KvAudioManager>();
    off.musicList.emplace_back(Clip("t", 1.0f));
    off.playMusic = false;
    world().endBatch();
    EXPECT_FALSE(off.musicSource);
    KvAudioManager& empty = MakeManager({nullptr, nullptr});
    EXPECT_FALSE(empty.musicSource);
    KvAudioManager::SetMusicVolume(0.4f); // nothing to set, nothing breaks
}

// --- Effects ---

TEST_F(Audio, SoundsTakeTheFirstFreeSourcesAndFreeThemAfterTheClipsLength) {
    MakeManager();
    AudioClip* shortClip = Clip("short", 0.5f);
    AudioClip* longClip = Clip("long", 2.0f);
    KvAudioManager::PlaySound(shortClip, Vec3(1.0f, 0.0f, 0.0f));
    KvAudioManager::PlaySound(longClip, Vec3(2.0f, 0.0f, 0.0f));
    KvAudioManager::PlaySound(longClip);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(Busy(i)) << i;
        EXPECT_TRUE(Source(i).isPlaying()) << i;
    }
    EXPECT_FALSE(Busy(3));
    EXPECT_EQ(Source(0).clip.get(), shortClip);
    EXPECT_EQ(Source(1).clip.get(), longClip);
    EXPECT_EQ(Source(0).transform().position(), Vec3(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(Source(2).transform().position(), Vec3(0.0f)) << "the form without a position plays at the origin";

    // At 0.4 s the 0.5 s clip still holds its source; at 0.55 s it has let go, while the 2 s clip
    // goes on.
    seconds(0.4);
    EXPECT_TRUE(Busy(0));
    seconds(0.15);
    EXPECT_FALSE(Busy(0));
    EXPECT_TRUE(Busy(1));
    // The lowest free index is given, so source 0 is reused before the untouched source 3.
    EXPECT_EQ(KvAudioManager::GetUnusedAudioObject(), 0);
    AudioClip* next = Clip("next", 1.0f);
    KvAudioManager::PlaySound(next);
    EXPECT_EQ(Source(0).clip.get(), next);
}

TEST_F(Audio, TheTwentyFirstSoundCutsOffARandomBusySource) {
    MakeManager();
    AudioClip* longClip = Clip("long", 5.0f);
    for (int i = 0; i < 20; ++i) KvAudioManager::PlaySound(longClip);
    for (int i = 0; i < 20; ++i) EXPECT_TRUE(Busy(i));
    std::set<int> taken;
    for (int round = 0; round < 40; ++round) {
        AudioClip* extra = Clip("extra" + std::to_string(round), 5.0f);
        KvAudioManager::PlaySound(extra);
        // Each round uses a clip of its own and no time passes, so exactly one source should carry
        // it.
        int holders = 0;
        for (int i = 0; i < 20; ++i) {
            if (Source(i).clip.get() != extra) continue;
            ++holders;
            taken.insert(i);
            EXPECT_TRUE(Source(i).isPlaying());
            EXPECT_EQ(Source(i).playingClip(), extra) << "the earlier clip is cut off";
        }
        EXPECT_EQ(holders, 1);
    }
    // With an even draw, 40 picks from 20 would touch about 20 * (1 - 0.95^40) = 17.4 sources, so
    // a limit of 10 leaves ample room.
    EXPECT_GT(taken.size(), 10u) << "drawn from all twenty, not always the same one";
}

TEST_F(Audio, SourcesStayBusyWhileTheGameClockIsStopped) {
    MakeManager();
    KvAudioManager::PlaySound(Clip("blip", 0.25f));
    world().clock().setTimeScale(0.0f);
    // A real second passes with no game time: the 0.25 s clip runs out, but the wait that frees
    // its source has not moved.
    seconds(1.0);
    EXPECT_FALSE(Source(0).isPlaying()) << "a started sound plays on in real time";
    EXPECT_TRUE(Busy(0)) << "but its source waits game seconds";
    EXPECT_EQ(KvAudioManager::GetUnusedAudioObject(), 1);
    world().clock().setTimeScale(1.0f);
    seconds(0.3);
    EXPECT_FALSE(Busy(0));
}

TEST_F(Audio, NoClipPlaysNothing) {
    MakeManager();
    KvAudioManager::PlaySound(nullptr, Vec3(1.0f));
    EXPECT_TRUE(log().contains(LogLevel::Warning, "no clip"));
    for (int i = 0; i < 20; ++i) EXPECT_FALSE(Busy(i));
}

TEST_F(Audio, PlayingWithoutAManagerMakesOneOnTheSpot) {
    MakeCamera();
    // The call creates the manager and its sources first and then plays, so this very sound is not
    // lost.
    KvAudioManager::PlaySound(Clip("first", 0.5f), Vec3(0.0f, 0.0f, 4.0f));
    ASSERT_TRUE(KvAudioManager::audioManager);
    KvAudioManager& m = *KvAudioManager::audioManager;
    EXPECT_EQ(m.object().name(), "AudioManager");
    EXPECT_FALSE(m.musicSource);
    EXPECT_EQ(KvAudioManager::audioObject.size(), 20u);
    EXPECT_TRUE(Busy(0));
    EXPECT_EQ(Source(0).transform().position(), Vec3(0.0f, 0.0f, 4.0f));
    KvAudioManager::Init(); // a manager exists: nothing more
    int managers = 0;
    for (const engine::Object* o : world().objects())
        if (o && o->name() == "AudioManager") ++managers;
    EXPECT_EQ(managers, 1);
}

TEST_F(Audio, SourcesOfADestroyedLaterManagerAreRebuiltUnderTheCurrentOne) {
    KvAudioManager& first = MakeManager();
    KvAudioManager& second = MakeManager();
    // The second manager's sources are its children and go with it; the shared list is of no use
    // until the next PlaySound rebuilds it.
    world().destroyImmediate(second.object());
    KvAudioManager::PlaySound(Clip("after", 0.5f));
    EXPECT_EQ(Source(0).object().parent(), &first.object());
    EXPECT_TRUE(Busy(0));
}

TEST_F(Audio, ASwitchedOffManagerLeavesNoSourceBusyForGood) {
    KvAudioManager& m = MakeManager();
    m.object().setActive(false);
    KvAudioManager::PlaySound(Clip("quiet", 0.5f));
    // Already free when the call returns, although the clip lasts 0.5 s.
    EXPECT_FALSE(Busy(0));
}

// --- Named game sounds ---

struct NamedCase {
    const char* label;
    // A pointer to member, since the clip slot belongs to a manager made later in the test; play
    // is a plain function pointer because those calls are static.
    engine::Ref<AudioClip> KvAudioManager::*field;
    void (*play)();
};

class NamedSounds : public Audio, public ::testing::WithParamInterface<NamedCase> {};

TEST_P(NamedSounds, PlayAtTheOriginOnlyWhenSet) {
    KvAudioManager& m = MakeManager();
    GetParam().play();
    EXPECT_FALSE(Busy(0)) << "not set: skipped";
    // Unlike PlaySound with a null clip, an unset named sound is skipped without a warning.
    EXPECT_TRUE(log().texts(LogLevel::Warning).empty());
    AudioClip* clip = Clip(GetParam().label, 1.0f);
    (m.*GetParam().field).reset(clip);
    GetParam().play();
    EXPECT_TRUE(Busy(0));
    EXPECT_EQ(Source(0).clip.get(), clip);
    EXPECT_EQ(Source(0).transform().position(), Vec3(0.0f));
}

// The last argument turns each label into a test name. GoogleTest requires these names to be
// unique and made of letters, digits or underscores, so new labels have to keep to that.
INSTANTIATE_TEST_SUITE_P(
    KvAudioManager, NamedSounds,
    ::testing::Values(NamedCase{"gameStart", &KvAudioManager::gameStartSound, &KvAudioManager::PlayGameStartSound},
                      NamedCase{"gameWon", &KvAudioManager::gameWonSound, &KvAudioManager::PlayGameWonSound},
                      NamedCase{"gameLost", &KvAudioManager::gameLostSound, &KvAudioManager::PlayGameLostSound},
                      NamedCase{"actionFailed", &KvAudioManager::actionFailedSound,
                                &KvAudioManager::PlayActionFailedSound}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(Audio, NamedSoundsWithoutAManagerDoNothing) {
    // Unlike PlaySound, these calls do not create a manager when there is none.
    KvAudioManager::PlayGameStartSound();
    EXPECT_FALSE(KvAudioManager::audioManager);
}

// --- Music ---

TEST_F(Audio, PlaylistInOrderWrapsAround) {
    MakeCamera();
    MakeManager({Clip("t0", 1.0f), Clip("t1", 1.0f), Clip("t2", 1.0f)});
    // Tracks of 1 s start at 0, 1, 2, 3 and 4 s, so 4.5 s gives five starts, the fourth being the
    // first track again.
    seconds(4.5);
    EXPECT_EQ(MusicPlayed(), (std::vector<std::string>{"t0", "t1", "t2", "t0", "t1"}));
}

TEST_F(Audio, PlaylistPassesOverEmptySlots) {
    MakeCamera();
    MakeManager({Clip("t0", 1.0f), nullptr, Clip("t2", 1.0f)});
    // The empty slot costs no time: t2 starts at 1 s and the list wraps at 2 s.
    seconds(2.5);
    EXPECT_EQ(MusicPlayed(), (std::vector<std::string>{"t0", "t2", "t0"}));
}

TEST_F(Audio, ShuffleDrawsEachTrackFromTheWholeList) {
    MakeCamera();
    // Seeded before the manager is made, since set-up draws the first track at once.
    engine::Random::global().seed(777);
    MakeManager({Clip("t0", 1.0f), Clip("t1", 1.0f), Clip("t2", 1.0f)}, true);
    // Starts fall at 0 to 29 s, which makes 30 plays.
    seconds(29.5);
    std::vector<std::string> played = MusicPlayed();
    ASSERT_EQ(played.size(), 30u);
    engine::Random replay(777);
    bool repeated = false;
    for (std::size_t i = 0; i < played.size(); ++i) {
        // The upper bound is exclusive, giving 0 to 2. The replay matches only while each track
        // takes exactly one draw from the global generator; a further draw in between would shift
        // the sequence.
        EXPECT_EQ(played[i], "t" + std::to_string(replay.range(0, 3))) << i;
        if (i > 0 && played[i] == played[i - 1]) repeated = true;
    }
    EXPECT_TRUE(repeated) << "the same track can come twice in a row";
}

TEST_F(Audio, NextTrackWaitsForTheGameClock) {
    MakeCamera();
    MakeManager({Clip("t0", 1.0f), Clip("t1", 1.0f)});
    seconds(0.5);
    world().clock().setTimeScale(0.0f);
    seconds(3.0);
    EXPECT_EQ(MusicPlayed(), std::vector<std::string>{"t0"});
    world().clock().setTimeScale(1.0f);
    // 0.5 s before the stop and 0.6 s after make 1.1 s of game time, past the 1 s track; the 3 s
    // between count for nothing.
    seconds(0.6);
    EXPECT_EQ(MusicPlayed(), (std::vector<std::string>{"t0", "t1"}));
}

TEST_F(Audio, MusicVolumeAndListenerVolumeAreSetApart) {
    MakeCamera();
    KvAudioManager& m = MakeManager({Clip("t0", 10.0f)});
    KvAudioManager::SetMusicVolume(0.6f);
    EXPECT_FLOAT_EQ(m.musicSource->volume, 0.6f);
    // This goes to the global listener volume, from which the music source is exempt.
    KvAudioManager::SetSFXVolume(0.2f);
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0.2f);
    EXPECT_FLOAT_EQ(m.musicSource->effectiveVolume(), 0.6f) << "music ignores the listener volume";
    KvAudioManager::PlaySound(Clip("fx", 1.0f));
    EXPECT_FLOAT_EQ(Source(0).effectiveVolume(), 0.2f) << "effects follow it";
}

TEST_F(Audio, MusicVolumeReachesTheScenesMusicWhenTheCurrentManagerHasNone) {
    MakeCamera();
    // This manager has no playlist and stays current when the scene's manager arrives, so
    // SetMusicVolume cannot rely on the current manager's music source alone.
    KvAudioManager::PlaySound(Clip("early", 0.5f)); // an on-the-spot manager becomes current
    KvAudioManager& scene = MakeManager({Clip("t0", 10.0f)});
    ASSERT_NE(KvAudioManager::audioManager.get(), &scene);
    KvAudioManager::SetMusicVolume(0.3f);
    EXPECT_FLOAT_EQ(scene.musicSource->volume, 0.3f);
}

} // namespace
