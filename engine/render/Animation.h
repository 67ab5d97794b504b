#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/render/AnimationClip.h"
#include "engine/render/AnimationState.h"

namespace engine {

// Plays keyframe clips on its object. Clips are known by name: those of the scene field
// "clips" and the default "clip" under their own names, plus any added at run time.
// Time advances once a frame on the scaled game clock (after the updates, before the
// late updates), scaled by the player's `speed` and each state's own. A state started
// in a frame shows its first pose in that frame, so a clip of length L that is not
// looping stops L game seconds after it was played.
//
// The wrap mode set on the player applies to what it plays next; Default means each
// clip's own (looping clips loop, the others play once).
class Animation final : public Behaviour {
public:
    Ref<AnimationClip> clip; // the default clip, for play()
    std::vector<Ref<AnimationClip>> clips;
    bool playAutomatically = true; // play the default clip whenever enabled
    WrapMode wrapMode = WrapMode::Default;
    float speed = 1.0f;

    // Adds a clip under a name; a clip already known by that name is replaced (and stops).
    void addClip(AnimationClip* clip, std::string name);
    void addClip(AnimationClip* clip); // under the clip's own name
    void removeClip(std::string_view name);
    int clipCount();
    // Null for an unknown name. Valid until that clip is replaced or removed.
    AnimationState* state(std::string_view name);
    std::vector<AnimationState*> states();

    // Plays the default clip / the named clip at full weight and stops every other. A
    // clip that is already playing keeps its time. False (with a warning) if there is
    // no such clip.
    bool play();
    bool play(std::string_view name);
    // Fades the named clip in and every other playing clip out over `fadeLength` game
    // seconds; a faded-out clip stops. A length of 0 or less is play(name).
    bool crossFade(std::string_view name, float fadeLength = 0.3f);
    // Stops and rewinds.
    void stop();
    void stop(std::string_view name);
    void rewind();
    void rewind(std::string_view name);
    bool isPlaying();
    bool isPlaying(std::string_view name);

    // Moves the playing states on by `deltaTime` game seconds and applies their poses.
    void advance(float deltaTime);
    // Applies the current pose of every playing state (weighted) to the tracks' targets.
    void sample();

    static void describe(Schema<Animation>& s);

protected:
    void onCreate() override;
    void onEnable() override;
    void onDisable() override;

private:
    void ensureStates();
    AnimationState* find(std::string_view name);
    AnimationState* require(std::string_view name, const char* operation);
    void start(AnimationState& state);
    static void halt(AnimationState& state);
    WrapMode resolveWrap(const AnimationState& state) const;
    std::uint64_t frameNow() const;

    std::vector<std::unique_ptr<AnimationState>> states_;
    bool statesBuilt_ = false;
};

} // namespace engine
