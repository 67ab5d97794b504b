/*
 * Runs a source's own clip and its one-shots as a small state machine over playing_, paused_,
 * position_ and delayedUntil_, and reports starts, pauses and ends through note() to the world's
 * AudioSystem. Enabling registers the source there, the system then calls advance() once a frame,
 * and disabling reports what was cut off and unregisters. play() and an elapsed delay both go
 * through start(), which copies the clip field into playingClip_, so changing the field later
 * leaves the running sound alone. Loop wraps and seeks send no event.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Object.h"
#include "engine/core/TypeOf.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/math/Scalar.h"

namespace engine {

ENGINE_COMPONENT(AudioSource);

void AudioSource::describe(Schema<AudioSource>& s) {
    s.field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume)
        .field("pitch", &AudioSource::pitch)
        .field("loop", &AudioSource::loop)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .field("mute", &AudioSource::mute)
        .field("minDistance", &AudioSource::minDistance)
        .field("maxDistance", &AudioSource::maxDistance)
        .field("ignoreListenerVolume", &AudioSource::ignoreListenerVolume)
        .field("spatialBlend", &AudioSource::spatialBlend)
        .message("Play", &AudioSource::play)
        .message("PlayDelayed", &AudioSource::playDelayed)
        .message("Stop", &AudioSource::stop)
        .message("Pause", &AudioSource::pause)
        .message("UnPause", &AudioSource::unPause);
}

AudioSystem& AudioSource::system() const { return world().subsystem<AudioSystem>(); }

// A non-finite volume or scale counts as 0. Only the source volume is limited to 1, so a large
// scale can lift the result: volume 0.8, scale 2 and listener volume 0.5 give 0.8, and 1.6 if the
// listener is ignored.
float AudioSource::effectiveVolume(float scale) const {
    if (mute) return 0.0f;
    float v = clamp01(std::isfinite(volume) ? volume : 0.0f) * (std::isfinite(scale) ? std::max(0.0f, scale) : 0.0f);
    return ignoreListenerVolume ? v : v * AudioListener::volume(world());
}

void AudioSource::note(AudioEventKind kind, const AudioClip* sound, float volumeNow) const {
    AudioEvent e;
    e.kind = kind;
    e.clip = sound ? sound->name() : std::string();
    e.source = object().name();
    e.volume = volumeNow;
    e.time = world().clock().realtimePrecise();
    e.sourceRef.reset(const_cast<AudioSource*>(this));
    e.clipRef.reset(const_cast<AudioClip*>(sound));
    system().record(std::move(e));
}

bool AudioSource::canPlay(const char* what) const {
    if (isActiveAndEnabled()) return true;
    Log::warning(std::string("AudioSource on ") + object().name() + " is disabled or inactive; " + what +
                 " ignored");
    return false;
}

// Without a clip it returns before touching any state, so callers must already have ended the old
// sound.
void AudioSource::start() {
    AudioClip* sound = clip.get();
    if (!sound) return;
    playing_ = true;
    paused_ = false;
    position_ = 0.0;
    playingClip_ = sound;
    note(AudioEventKind::Play, sound, effectiveVolume());
}

void AudioSource::play() {
    if (!canPlay("play")) return;
    delayedUntil_.reset();
    // The Stop goes out before start() replaces playingClip_, so the event names the clip that was
    // cut off.
    if (playing_) {
        note(AudioEventKind::Stop, playingClip_.get(), effectiveVolume());
        playing_ = false;
    }
    start();
}

void AudioSource::playDelayed(float seconds) {
    // Written as a negated test so that NaN also plays at once instead of becoming a due time that
    // never arrives.
    if (!(seconds > 0.0f)) return play();
    if (!canPlay("delayed play")) return;
    if (playing_) {
        note(AudioEventKind::Stop, playingClip_.get(), effectiveVolume());
        playing_ = false;
        position_ = 0.0;
    }
    delayedUntil_ = world().clock().realtimePrecise() + seconds;
}

void AudioSource::playOneShot(AudioClip* oneShot, float volumeScale) {
    if (!oneShot) {
        Log::warning("AudioSource on " + object().name() + ": playOneShot without a clip");
        return;
    }
    if (!canPlay("one-shot")) return;
    oneShots_.push_back({Ref<AudioClip>(oneShot), volumeScale, 0.0});
    note(AudioEventKind::OneShot, oneShot, effectiveVolume(volumeScale));
}

void AudioSource::stop() {
    delayedUntil_.reset();
    // A start that was only pending is dropped without a Stop event, since no Play was reported
    // for it.
    if (!playing_) return;
    note(AudioEventKind::Stop, playingClip_.get(), effectiveVolume());
    playing_ = false;
    paused_ = false;
    position_ = 0.0;
}

void AudioSource::pause() {
    if (!playing_ || paused_) return;
    paused_ = true;
    note(AudioEventKind::Pause, playingClip_.get(), effectiveVolume());
}

void AudioSource::unPause() {
    if (!playing_ || !paused_) return;
    paused_ = false;
    note(AudioEventKind::UnPause, playingClip_.get(), effectiveVolume());
}

void AudioSource::setTime(float seconds) {
    if (!playing_ || !std::isfinite(seconds)) return;
    AudioClip* sound = playingClip_.get();
    // Seeking to the full length is allowed; the next advance() then ends the clip or wraps it.
    position_ = clamp(seconds, 0.0f, sound ? sound->playLength() : 0.0f);
}

void AudioSource::advance(double realDelta, double now) {
    // A delayed start is due in the first frame whose real time has reached it.
    constexpr double kSlack = 1e-9;
    // A pitch of -2 plays forward at double speed; a pitch of 0 or a non-finite one holds the
    // position still.
    double step = realDelta * std::fabs(std::isfinite(pitch) ? pitch : 0.0f);

    if (playing_ && !paused_) {
        AudioClip* sound = playingClip_.get();
        double length = sound ? sound->playLength() : 0.0;
        position_ += step;
        if (position_ >= length) {
            // The remainder carries over the wrap: at length 2, position 1.9 plus step 0.3 gives
            // 2.2 and continues at 0.2. A zero length must not get here, as fmod by 0 gives NaN;
            // such a clip ends even when looping.
            if (loop && sound && length > 0.0) {
                position_ = std::fmod(position_, length);
            } else {
                playing_ = false;
                position_ = 0.0;
                note(AudioEventKind::End, sound, effectiveVolume());
            }
        }
    }
    // Done after the own clip has moved on, so a sound started here begins at 0 and does not
    // receive this frame's step. The slack absorbs rounding in the sum of start time and delay.
    if (delayedUntil_ && now + kSlack >= *delayedUntil_) {
        delayedUntil_.reset();
        start();
    }
    // Pausing the own clip holds the one-shots too; with no own clip playing they run on.
    if (paused_ && playing_) return;
    // Ends are collected first and reported after the erase, because an event listener may call
    // playOneShot() and change oneShots_ while it is being walked.
    std::vector<OneShot> ended;
    std::erase_if(oneShots_, [&](OneShot& o) {
        o.position += step;
        AudioClip* sound = o.clip.get();
        if (sound && o.position < sound->playLength()) return false;
        ended.push_back(o);
        return true;
    });
    for (const OneShot& o : ended) note(AudioEventKind::End, o.clip.get(), effectiveVolume(o.scale));
}

void AudioSource::onEnable() {
    system().add(*this);
    if (playOnAwake) play();
}

void AudioSource::onDisable() {
    delayedUntil_.reset();
    // A paused clip still has playing_ set, so it gets its Stop as well. The events read the clips
    // and scales, so they must go out before the state is cleared.
    if (playing_) note(AudioEventKind::Stop, playingClip_.get(), effectiveVolume());
    for (const OneShot& o : oneShots_) note(AudioEventKind::Stop, o.clip.get(), effectiveVolume(o.scale));
    playing_ = false;
    paused_ = false;
    position_ = 0.0;
    oneShots_.clear();
    system().remove(*this);
}

} // namespace engine
