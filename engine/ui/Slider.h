#pragma once
#include "engine/core/Enum.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Schema.h"
#include "engine/ui/Control.h"
#include "engine/ui/Image.h"

namespace engine {

ENGINE_ENUM(SliderDirection, LeftToRight, RightToLeft, BottomToTop, TopToBottom)

// A value between minValue and maxValue, set by dragging along the widget's rectangle or by
// code. Every write of the value or of the range keeps the value in range (rounded to a
// whole number with wholeNumbers) and raises onValueChanged with the new value whenever, and
// only when, the value changes, whether the player or code changed it. A value that is not a
// number is ignored (an infinite one lands on an end of the range). The optional `fill` image
// shows the fraction through its fillAmount.
class Slider : public Control {
public:
    SliderDirection direction = SliderDirection::LeftToRight;
    Ref<Image> fill;
    Event onValueChanged;

    float value() const;
    void setValue(float value);
    void setValueWithoutNotify(float value);
    float minValue() const { return minValue_; }
    float maxValue() const { return maxValue_; }
    void setMinValue(float minimum);
    void setMaxValue(float maximum);
    bool wholeNumbers() const { return wholeNumbers_; }
    void setWholeNumbers(bool whole);
    // Where the value lies in the range, 0 to 1 (0 for an empty range).
    float normalizedValue() const;
    void setNormalizedValue(float fraction);

    void onPointerDown(const PointerEvent& event) override;
    void onPointerDrag(const PointerEvent& event) override;

    static void describe(Schema<Slider>& s);

protected:
    void onCreate() override;

private:
    float constrain(float value) const;
    void store(float value, bool notify);
    void follow(const PointerEvent& event);
    void updateFill() const;

    float minValue_ = 0.0f;
    float maxValue_ = 1.0f;
    bool wholeNumbers_ = false;
    float value_ = 0.0f;
};

} // namespace engine
