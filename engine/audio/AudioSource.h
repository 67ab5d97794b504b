#pragma once
#include <cstddef>
#include <optional>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioEvent.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Schema.h"

namespace engine {

class AudioSystem;

// A sound source on an object. It plays its own clip (play, stop, pause) and any number of
// one-shots beside it; stop() ends only its own clip, one-shots play out.
//
// Timing: playback runs on real time, times the pitch's size, so sounds that have started
// play on while the game clock is stopped (time scale 0), as a device would play them; a
// non-looping sound stops by itself once its clip's length has passed. playDelayed waits
// real seconds too, so a menu reached from a paused game still gets its sound. The source
// advances at the start of each frame.
//
// The mixer is not spatial: minDistance, maxDistance and spatialBlend are kept for a backend
// that wants them but do not change the volume. playOnAwake is off unless the scene sets it;
// when on, the clip starts each time the source is enabled. Disabling the source (or its
// object) silences it, one-shots included, and drops a pending delayed play.
class AudioSource : public Behaviour {
public:
    Ref<AudioClip> clip;
    float volume = 1.0f; // clamped to [0, 1] when used
    float pitch = 1.0f;  // playback speed; its size counts
    bool loop = false;
    bool playOnAwake = false;
    bool mute = false;
    float minDistance = 1.0f;
    float maxDistance = 500.0f;
    bool ignoreListenerVolume = false;
    float spatialBlend = 0.0f;

    // Starts `clip` from the beginning, cutting off the source's own clip if it was playing
    // and dropping a pending delayed play. Without a clip nothing plays. Refused with a
    // warning while the source is disabled or its object inactive.
    void play();
    // Starts `clip` after `seconds` of real time (at once for 0 or less). A new delayed play
    // replaces a pending one; the own clip, if playing, is cut off now.
    void playDelayed(float seconds);
    // Plays `clip` once beside everything else at volume x `volumeScale`. A null clip writes a
    // warning.
    void playOneShot(AudioClip* oneShot, float volumeScale = 1.0f);
    // Ends the own clip and any pending delayed play; one-shots go on.
    void stop();
    void pause();
    void unPause();

    // The own clip is sounding (not while paused or waiting for a delayed start).
    bool isPlaying() const { return playing_ && !paused_; }
    bool isPaused() const { return playing_ && paused_; }
    bool isWaiting() const { return delayedUntil_.has_value(); }
    // Playback position of the own clip in clip seconds; 0 when not playing.
    float time() const { return static_cast<float>(position_); }
    void setTime(float seconds);
    // The clip the own playback uses (the `clip` field when it started).
    AudioClip* playingClip() const { return playing_ ? playingClip_.get() : nullptr; }
    std::size_t oneShotCount() const { return oneShots_.size(); }
    // volume x `scale` x listener volume (unless ignored); 0 when muted.
    float effectiveVolume(float scale = 1.0f) const;

    // The audio system: moves playback on by `realDelta` seconds; `now` is real time.
    void advance(double realDelta, double now);

    static void describe(Schema<AudioSource>& s);

protected:
    void onEnable() override;
    void onDisable() override;

private:
    struct OneShot {
        Ref<AudioClip> clip;
        float scale = 1.0f;
        double position = 0.0;
    };

    AudioSystem& system() const;
    bool canPlay(const char* what) const;
    void start();
    void note(AudioEventKind kind, const AudioClip* sound, float volumeNow) const;

    bool playing_ = false;
    bool paused_ = false;
    double position_ = 0.0;
    std::optional<double> delayedUntil_; // real time of a pending delayed start
    Ref<AudioClip> playingClip_;
    std::vector<OneShot> oneShots_;
};

} // namespace engine
