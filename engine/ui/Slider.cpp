/*
 * Turns pointer positions, or values set by code, into a number held within a range. A press or
 * drag goes through follow(), which makes a fraction of it, then through setNormalizedValue() and
 * setValue() to store(), where the value is constrained, the fill image refreshed and listeners
 * told. Changes of the range pass the old value through store() silently and raise the event
 * themselves.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/TypeOf.h"
#include "engine/math/Scalar.h"
#include "engine/ui/UiRect.h"

namespace engine {

ENGINE_COMPONENT(Slider);

void Slider::describe(Schema<Slider>& s) {
    s.base<Control>();
    s.field("minValue", &Slider::minValue_)
        .field("maxValue", &Slider::maxValue_)
        .field("wholeNumbers", &Slider::wholeNumbers_)
        .field("value", &Slider::value_)
        .field("direction", &Slider::direction)
        .field("fill", &Slider::fill)
        .field("onValueChanged", &Slider::onValueChanged)
        .message("SetValue", &Slider::setValue);
}

float Slider::constrain(float v) const {
    // A range given upside down still holds the value between its two ends.
    float lo = std::min(minValue_, maxValue_);
    float hi = std::max(minValue_, maxValue_);
    if (wholeNumbers_) v = std::round(v);
    return clamp(v, lo, hi);
}

// Constrained on reading too, because the fields bound in describe() can be written without
// store().
float Slider::value() const { return constrain(value_); }

void Slider::store(float v, bool notify) {
    if (std::isnan(v)) return;
    float before = value();
    value_ = constrain(v);
    // Runs even when the value stays put: 5 in 0..10 fills half, but once the maximum is 20 it
    // fills a quarter.
    updateFill();
    if (notify && value_ != before) onValueChanged.invoke(value_);
}

void Slider::setValue(float v) { store(v, true); }
void Slider::setValueWithoutNotify(float v) { store(v, false); }

void Slider::setMinValue(float minimum) {
    if (std::isnan(minimum)) return;
    // Taken before the range changes, so the comparison below sees the shift: 3 in 0..10 with a
    // new minimum of 5 becomes 5 and raises one event.
    float before = value();
    minValue_ = minimum;
    store(before, false);
    if (value() != before) onValueChanged.invoke(value());
}

void Slider::setMaxValue(float maximum) {
    if (std::isnan(maximum)) return;
    float before = value();
    maxValue_ = maximum;
    store(before, false);
    if (value() != before) onValueChanged.invoke(value());
}

void Slider::setWholeNumbers(bool whole) {
    float before = value();
    wholeNumbers_ = whole;
    store(before, false);
    if (value() != before) onValueChanged.invoke(value());
}

float Slider::normalizedValue() const {
    // Avoids dividing by zero; an upside-down range works, since 2.5 in 10..0 gives -7.5 / -10 =
    // 0.75.
    if (maxValue_ == minValue_) return 0.0f;
    return clamp01((value() - minValue_) / (maxValue_ - minValue_));
}

void Slider::setNormalizedValue(float fraction) {
    if (!std::isfinite(fraction)) return;
    setValue(minValue_ + (maxValue_ - minValue_) * clamp01(fraction));
}

void Slider::onCreate() {
    value_ = value();
    updateFill();
}

void Slider::updateFill() const {
    if (Image* image = fill.get()) image->setFillAmount(normalizedValue());
}

void Slider::follow(const PointerEvent& event) {
    if (!acceptsPointer()) return;
    const UiRect* rect = getComponent<UiRect>();
    if (!rect) return;
    Rect r = rect->screenRect();
    float t = 0.0f;
    switch (direction) {
    // With r.x 100 and width 200, a pointer at 150 gives 0.25 here and 0.75 from right to left;
    // setNormalizedValue() clamps results outside 0 to 1.
    case SliderDirection::LeftToRight: t = r.width > 0.0f ? (event.position.x - r.x) / r.width : 0.0f; break;
    case SliderDirection::RightToLeft: t = r.width > 0.0f ? 1.0f - (event.position.x - r.x) / r.width : 0.0f; break;
    case SliderDirection::BottomToTop: t = r.height > 0.0f ? (event.position.y - r.y) / r.height : 0.0f; break;
    case SliderDirection::TopToBottom: t = r.height > 0.0f ? 1.0f - (event.position.y - r.y) / r.height : 0.0f; break;
    }
    setNormalizedValue(t);
}

void Slider::onPointerDown(const PointerEvent& event) { follow(event); }
void Slider::onPointerDrag(const PointerEvent& event) { follow(event); }

} // namespace engine
