/*
 * Moves one value of an object between two ends as a progress from 0 to 1 changes. Per-frame
 * updates and direct jumps both store the progress and then pass through `apply`, which eases it,
 * blends the ends and writes the result. Colour results take a further step that finds a receiver
 * at each write.
 */
#include "engine/render/Tween.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeOf.h"
#include "engine/log/Log.h"
#include "engine/math/Vector.h"
#include "engine/render/ColorTarget.h"
#include "engine/render/Renderer.h"
#include "engine/time/Clock.h"

namespace engine {

ENGINE_COMPONENT(Tween);

void Tween::describe(Schema<Tween>& s) {
    s.field("property", &Tween::property)
        .field("from", &Tween::from)
        .field("to", &Tween::to)
        .field("fromColor", &Tween::fromColor)
        .field("toColor", &Tween::toColor)
        .field("duration", &Tween::duration)
        .field("ease", &Tween::ease)
        .field("onFinished", &Tween::onFinished);
}

void Tween::playForward() { play(true); }
void Tween::playBackward() { play(false); }

// Progress is kept, so a reversal at 0.4 heads back from 0.4. A play begun at its own end still
// finishes in the next update and raises `onFinished`.
void Tween::play(bool forward) {
    forward_ = forward;
    playing_ = true;
    apply();
}

void Tween::stop() { playing_ = false; }

void Tween::resetToBeginning() {
    playing_ = false;
    setProgress(0.0f);
}

void Tween::setProgress(float progress) {
    progress_ = std::clamp(progress, 0.0f, 1.0f);
    apply();
}

void Tween::onUpdate() {
    if (!playing_) return;
    const float end = forward_ ? 1.0f : 0.0f;
    if (duration <= 0.0f) {
        progress_ = end;
    } else {
        // With a duration of 2 and a frame of 0.5 seconds, the step is 0.25: four frames for the
        // whole way.
        const float step = clock().unscaledDeltaTime() / duration;
        progress_ = std::clamp(progress_ + (forward_ ? step : -step), 0.0f, 1.0f);
    }
    apply();
    // Exact comparison works because the clamp lands on 0 or 1 itself. `playing_` is cleared
    // before the event so that a handler can start the tween again.
    if (progress_ == end) {
        playing_ = false;
        onFinished.invoke();
    }
}

void Tween::apply() {
    const float t = evaluateEase(ease, progress_);
    Transform& pose = transform();
    switch (property) {
    case TweenProperty::Position:
        pose.setPosition(lerpUnclamped(from, to, t));
        break;
    case TweenProperty::LocalPosition:
        pose.setLocalPosition(lerpUnclamped(from, to, t));
        break;
    case TweenProperty::LocalScale:
        pose.setLocalScale(lerpUnclamped(from, to, t));
        break;
    case TweenProperty::LocalRotation:
        // Per angle, so a tween from 0 to 270 turns three quarters, not one back.
        pose.setLocalEulerAngles(lerpUnclamped(from, to, t));
        break;
    case TweenProperty::Color:
    case TweenProperty::Alpha:
        applyColor(lerpUnclamped(fromColor, toColor, t));
        break;
    }
}

void Tween::applyColor(Color value) {
    if (colorSetter_) {
        colorSetter_(value);
        return;
    }
    // Alpha keeps the receiver's current red, green and blue: fading 1 to 0 at t = 0.25 writes
    // only alpha 0.75. A code setter gets the whole blended colour instead.
    const bool alphaOnly = property == TweenProperty::Alpha;
    for (const auto& component : object().components()) {
        if (auto* target = dynamic_cast<ColorTarget*>(component.get())) {
            Color c = alphaOnly ? target->targetColor() : value;
            c.a = value.a;
            target->setTargetColor(c);
            return;
        }
    }
    if (auto* renderer = object().getComponent<Renderer>()) {
        Material& own = renderer->material();
        Color c = alphaOnly ? own.color() : value;
        c.a = value.a;
        own.setColor(c);
        return;
    }
    if (!warnedNoTarget_)
        Log::warning("Tween on " + object().name() + ": nothing to colour (no colour target or renderer)");
    warnedNoTarget_ = true;
}

} // namespace engine
