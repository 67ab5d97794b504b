/*
 * Turns the clips set on a component into named states and drives their time, blend weights and
 * poses. Calls such as play and crossFade only mark states and set weights; advance later moves
 * time and fades, writes the blended pose through sample, and then halts whatever has ended. The
 * state list is built lazily by ensureStates, which lookups by name pass through first. Playback
 * begins in start and ends in halt, and the frame numbers stamped by start and crossFade keep
 * advance from moving a state in the frame it began.
 */
#include "engine/render/Animation.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeOf.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/render/AnimationSystem.h"

namespace engine {

ENGINE_COMPONENT(Animation);

void Animation::describe(Schema<Animation>& s) {
    s.field("clip", &Animation::clip)
        .field("clips", &Animation::clips)
        .field("playAutomatically", &Animation::playAutomatically)
        .field("wrapMode", &Animation::wrapMode)
        .field("speed", &Animation::speed);
}

void Animation::onCreate() { world().subsystem<AnimationSystem>().add(*this); }

// Testing clip first keeps a player without a default clip from logging play()'s warning each time
// it is enabled.
void Animation::onEnable() {
    if (playAutomatically && clip) play();
}

// A player whose object goes away forgets where it was; it starts afresh when it is back.
void Animation::onDisable() { stop(); }

std::uint64_t Animation::frameNow() const { return world().clock().frameCount(); }

void Animation::ensureStates() {
    // Built on first use rather than on creation, so a player on an inactive object (or
    // one whose fields code filled in after adding it) still knows its clips.
    if (statesBuilt_) return;
    // Set before the loop because addClip calls back into ensureStates; set afterwards, the two
    // would recurse without end.
    statesBuilt_ = true;
    // States are keyed by name, so of two listed clips with the same name the later one takes the
    // slot. Empty references are skipped without a warning.
    for (const Ref<AnimationClip>& c : clips)
        if (AnimationClip* known = c.get()) addClip(known, known->name());
    if (AnimationClip* fallback = clip.get()) {
        // Compares the clip itself, not its name: a default clip that is also in the list gets one
        // state, while a different clip sharing a listed name replaces that entry.
        bool listed = std::any_of(states_.begin(), states_.end(), [&](const auto& s) { return s->clip() == fallback; });
        if (!listed) addClip(fallback, fallback->name());
    }
}

void Animation::addClip(AnimationClip* added, std::string name) {
    // The scene's clips must be in place before a new one is added; otherwise a later build would
    // overwrite a run-time clip of the same name.
    ensureStates();
    if (!added) {
        Log::warning("Animation on " + object().name() + ": no clip given for \"" + name + "\"");
        return;
    }
    auto made = std::make_unique<AnimationState>(name, added);
    for (auto& existing : states_)
        if (existing->name() == name) {
            // The new state takes over the old one's slot, so the order of states_ holds. The old
            // state is destroyed here, along with its time, weight and playing flag.
            existing = std::move(made);
            return;
        }
    states_.push_back(std::move(made));
}

void Animation::addClip(AnimationClip* added) {
    if (!added) {
        addClip(nullptr, std::string());
        return;
    }
    addClip(added, added->name());
}

void Animation::removeClip(std::string_view name) {
    ensureStates();
    // The list is not built a second time, so a removed clip stays away, except that play() adds
    // the default clip again when it finds no state for it.
    std::erase_if(states_, [&](const auto& s) { return s->name() == name; });
}

int Animation::clipCount() {
    ensureStates();
    return static_cast<int>(states_.size());
}

AnimationState* Animation::find(std::string_view name) {
    ensureStates();
    for (auto& s : states_)
        if (s->name() == name) return s.get();
    return nullptr;
}

AnimationState* Animation::state(std::string_view name) { return find(name); }

std::vector<AnimationState*> Animation::states() {
    ensureStates();
    std::vector<AnimationState*> out;
    for (auto& s : states_) out.push_back(s.get());
    return out;
}

// The look-up for calls that must report a bad name; stop, rewind and isPlaying use find and pass
// over unknown names silently.
AnimationState* Animation::require(std::string_view name, const char* operation) {
    AnimationState* s = find(name);
    if (!s)
        Log::warning("Animation on " + object().name() + ": " + operation + " of unknown clip \"" +
                     std::string(name) + "\"");
    return s;
}

// Gives the mode that start stores in playedWrap_. A state's own wrapMode is not looked at here,
// as effectiveWrapMode puts it first. A state whose clip is gone resolves to Once.
WrapMode Animation::resolveWrap(const AnimationState& s) const {
    if (wrapMode != WrapMode::Default) return wrapMode;
    const AnimationClip* c = s.clip();
    return c && c->loop ? WrapMode::Loop : WrapMode::Once;
}

void Animation::start(AnimationState& s) {
    // Stored before the early return, so playing a running clip again picks up a changed wrapMode
    // without restarting it.
    s.playedWrap_ = resolveWrap(s);
    if (s.playing_) return;
    s.playing_ = true;
    s.time_ = 0.0f;
    s.startFrame_ = frameNow();
}

// Leaves the target transforms alone, so the object keeps the last pose written. Halting a state
// twice does no harm, which advance relies on.
void Animation::halt(AnimationState& s) {
    s.playing_ = false;
    s.time_ = 0.0f;
    s.weight_ = 0.0f;
    s.fading_ = false;
}

bool Animation::play() {
    ensureStates();
    AnimationClip* fallback = clip.get();
    if (!fallback) {
        Log::warning("Animation on " + object().name() + ": no default clip to play");
        return false;
    }
    // Searches by clip because the default may have been added under a name other than its own.
    for (auto& s : states_)
        if (s->clip() == fallback) return play(s->name());
    // Reached when clip was assigned after the states were built, or when its state was removed.
    addClip(fallback, fallback->name());
    return play(fallback->name());
}

bool Animation::play(std::string_view name) {
    // Looked up before anything is halted, so an unknown name leaves the current playback running.
    AnimationState* target = require(name, "play");
    if (!target) return false;
    for (auto& s : states_)
        if (s.get() != target) halt(*s);
    start(*target);
    target->weight_ = 1.0f;
    target->fading_ = false;
    return true;
}

bool Animation::crossFade(std::string_view name, float fadeLength) {
    if (fadeLength <= 0.0f) return play(name);
    AnimationState* target = require(name, "crossFade");
    if (!target) return false;
    // Weight change per second for a full swing between 0 and 1: a fadeLength of 0.5 gives 2, so a
    // frame of 0.1 s moves the weight by 0.2. A state starting part-way reaches its target sooner.
    const float rate = 1.0f / fadeLength;
    const std::uint64_t now = frameNow();
    for (auto& s : states_) {
        if (s.get() == target || !s->playing_) continue;
        s->fading_ = true;
        s->fadeTarget_ = 0.0f;
        s->fadeRate_ = rate;
        s->fadeFrame_ = now;
    }
    // Has to come before start, which sets playing_. A target that is already playing keeps its
    // weight, so a clip caught while fading out rises again from where it stands.
    if (!target->playing_) target->weight_ = 0.0f;
    start(*target);
    target->fading_ = true;
    target->fadeTarget_ = 1.0f;
    target->fadeRate_ = rate;
    target->fadeFrame_ = now;
    return true;
}

void Animation::stop() {
    for (auto& s : states_) halt(*s);
}

void Animation::stop(std::string_view name) {
    if (AnimationState* s = find(name)) halt(*s);
}

void Animation::rewind() {
    // Only time changes: playing states go on, and since startFrame_ is untouched the next advance
    // already steps on from 0.
    for (auto& s : states_) s->time_ = 0.0f;
}

void Animation::rewind(std::string_view name) {
    if (AnimationState* s = find(name)) s->time_ = 0.0f;
}

bool Animation::isPlaying() {
    // No ensureStates is needed, since nothing can be playing before the states are built.
    return std::any_of(states_.begin(), states_.end(), [](const auto& s) { return s->playing_; });
}

bool Animation::isPlaying(std::string_view name) {
    const AnimationState* s = find(name);
    return s && s->playing_;
}

void Animation::advance(float deltaTime) {
    const std::uint64_t now = frameNow();
    // Ended states are gathered here and halted after sample, because halt clears the weight and
    // time that their last pose needs.
    std::vector<AnimationState*> finished;
    for (auto& owned : states_) {
        AnimationState& s = *owned;
        if (!s.playing_) continue;
        const float rate = speed * s.speed;
        if (s.startFrame_ != now) s.time_ += deltaTime * rate;
        if (s.fading_ && s.fadeFrame_ != now) {
            const float step = s.fadeRate_ * deltaTime;
            // The clamp lands exactly on fadeTarget_, which is what makes the equality test below
            // dependable.
            s.weight_ = s.weight_ < s.fadeTarget_ ? std::min(s.weight_ + step, s.fadeTarget_)
                                                  : std::max(s.weight_ - step, s.fadeTarget_);
            if (s.weight_ == s.fadeTarget_) {
                s.fading_ = false;
                if (s.fadeTarget_ <= 0.0f) finished.push_back(&s);
            }
        }
        if (s.effectiveWrapMode() == WrapMode::Once) {
            const float l = s.length();
            // Forwards, the end is the clip's length: with a length of 1 and frames of 0.25 s, the
            // start frame shows 0 and the fourth advance after it ends the clip. Backwards, the
            // end is 0, which is also where start puts the time, so the start frame is exempt. A
            // state may be listed twice if its fade ends in the same frame.
            if ((rate >= 0.0f && s.time_ >= l) || (rate < 0.0f && s.time_ <= 0.0f && s.startFrame_ != now))
                finished.push_back(&s);
        }
    }
    // The last pose is shown before the state rewinds.
    sample();
    for (AnimationState* s : finished) halt(*s);
}

void Animation::sample() {
    struct Channel {
        Transform* target;
        AnimatedProperty property;
        Vec3 sum;
        float weight;
    };
    // One entry per target and property, summed over all states before anything is written, so
    // each property is set once with the finished blend. Properties no track drives keep their
    // values.
    std::vector<Channel> channels;
    for (auto& owned : states_) {
        const AnimationState& s = *owned;
        const AnimationClip* c = s.clip();
        // Skipping weights of 0 or less also ensures that every channel has a positive weight to
        // divide by.
        if (!s.playing_ || s.weight_ <= 0.0f || !c || c->tracks.empty()) continue;
        const float t = s.sampleTime();
        for (const AnimationTrack& track : c->tracks) {
            Transform* target = track.path.empty() ? &transform() : transform().find(track.path);
            if (!target) continue;
            auto it = std::find_if(channels.begin(), channels.end(), [&](const Channel& ch) {
                return ch.target == target && ch.property == track.property;
            });
            if (it == channels.end()) {
                channels.push_back({target, track.property, kVec3Zero, 0.0f});
                // Taken anew because push_back may reallocate and leave the old iterator dangling.
                it = channels.end() - 1;
            }
            it->sum += track.evaluate(t) * s.weight_;
            it->weight += s.weight_;
        }
    }
    for (const Channel& ch : channels) {
        // Dividing by the total means weights need not add up to 1: values 2 at weight 1 and 5 at
        // weight 0.5 give 4.5 / 1.5 = 3. A clip fading in alone therefore shows its full pose at
        // once. Rotations are averaged as plain angles.
        const Vec3 value = ch.sum / ch.weight;
        switch (ch.property) {
        case AnimatedProperty::Position:
            ch.target->setLocalPosition(value);
            break;
        case AnimatedProperty::Rotation:
            ch.target->setLocalEulerAngles(value);
            break;
        case AnimatedProperty::Scale:
            ch.target->setLocalScale(value);
            break;
        }
    }
}

} // namespace engine
