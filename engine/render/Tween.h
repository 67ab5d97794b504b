#pragma once
#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/core/Enum.h"
#include "engine/core/Event.h"
#include "engine/render/Ease.h"

namespace engine {

// What a tween drives on its object.
//   Position / LocalPosition / LocalScale / LocalRotation (Euler degrees): from `from` to `to`
//   Color: from `fromColor` to `toColor`; Alpha: only the alpha, from fromColor.a to toColor.a
ENGINE_ENUM(TweenProperty, Position, LocalPosition, LocalScale, LocalRotation, Color, Alpha)

// A prepared animation of one value of its object, played forward (towards `to`) or
// backward (towards `from`) from wherever it stands. The value is a function of the
// progress alone, so reversing half-way returns along the same path. Runs on real time,
// so it keeps playing while the game clock is stopped.
//
// Colours go to the code setter when one is given, else to the object's colour target
// (a sprite, a UI image), else to its renderer's own material.
class Tween final : public Behaviour {
public:
    TweenProperty property = TweenProperty::LocalPosition;
    Vec3 from = kVec3Zero;
    Vec3 to = kVec3Zero;
    Color fromColor = kColorWhite;
    Color toColor = kColorWhite;
    float duration = 1.0f; // real seconds for the whole way; 0 or less jumps to the end
    Ease ease = Ease::Linear;
    Event onFinished; // raised when a play reaches its end

    void playForward();
    void playBackward();
    void play(bool forward);
    // Holds at the current progress.
    void stop();
    // Progress 0 (the `from` value), applied at once; playing stops.
    void resetToBeginning();
    // Jumps to a progress in [0, 1] and applies it.
    void setProgress(float progress);

    float progress() const { return progress_; }
    bool isPlaying() const { return playing_; }
    bool isForward() const { return forward_; }

    // Optional: where Color and Alpha tweens send their value instead of the object.
    void setColorSetter(std::function<void(Color)> setter) { colorSetter_ = std::move(setter); }

    static void describe(Schema<Tween>& s);

protected:
    void onUpdate() override;

private:
    void apply();
    void applyColor(Color value);

    float progress_ = 0.0f;
    bool forward_ = true;
    bool playing_ = false;
    bool warnedNoTarget_ = false;
    std::function<void(Color)> colorSetter_;
};

} // namespace engine
