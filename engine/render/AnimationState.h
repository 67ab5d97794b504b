#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Enum.h"
#include "engine/core/Ref.h"
#include "engine/render/AnimationClip.h"

namespace engine {

// What happens when a clip's time passes its length. Default leaves the choice to the
// next level up: a state's Default takes the player's mode, the player's Default takes
// the clip's own (Loop for a looping clip, else Once).
//   Once          stops at the end and rewinds (the pose stays at the end)
//   Loop          starts over
//   PingPong      runs back and forth
//   ClampForever  holds the last pose and keeps playing
ENGINE_ENUM(WrapMode, Default, Once, Loop, PingPong, ClampForever)

// One clip as an animation player holds it: its play position, speed and blend weight.
class AnimationState {
public:
    AnimationState(std::string name, AnimationClip* clip);

    const std::string& name() const { return name_; }
    // Null once the clip asset is gone.
    AnimationClip* clip() const { return clip_.get(); }
    // The clip's length in seconds (0 without a clip).
    float length() const;

    bool isPlaying() const { return playing_; }
    // Seconds since the start; looping states keep counting past the length.
    float time() const { return time_; }
    void setTime(float seconds) { time_ = seconds; }
    // time / length: 1 is one full run (0 for a clip of no length).
    float normalizedTime() const;
    void setNormalizedTime(float value);
    float weight() const { return weight_; }

    float speed = 1.0f;
    WrapMode wrapMode = WrapMode::Default;
    // The mode in force: the state's own, else the one chosen when it was last played.
    WrapMode effectiveWrapMode() const;
    // The clip time shown for the current time under the wrap mode, in [0, length].
    float sampleTime() const;

private:
    friend class Animation;
    std::string name_;
    Ref<AnimationClip> clip_;
    bool playing_ = false;
    float time_ = 0.0f;
    float weight_ = 0.0f;
    WrapMode playedWrap_ = WrapMode::Once;
    // Cross-fades move the weight towards fadeTarget_ by fadeRate_ per second.
    bool fading_ = false;
    float fadeTarget_ = 1.0f;
    float fadeRate_ = 0.0f;
    // Frames in which the state was (re)started or its fade began: those frames show the
    // starting pose, so a clip of length L started in one frame ends L seconds later.
    std::uint64_t startFrame_ = UINT64_MAX;
    std::uint64_t fadeFrame_ = UINT64_MAX;
};

} // namespace engine
