#pragma once
// The on-screen stick: the first pointer down owns it; dragging gives a full-strength
// direction from where that pointer went down, smoothed when read.
#include "engine/core/Behaviour.h"
#include "engine/core/Schema.h"
#include "engine/math/Math.h"
#include "engine/ui/PointerEvent.h"
#include "engine/ui/PointerHandler.h"

class TouchPad : public engine::Behaviour, public engine::PointerHandler {
public:
    float smoothing = 0.1f;
    engine::Vec2 origin{0.0f};
    engine::Vec2 direction{0.0f};
    engine::Vec2 smoothDirection{0.0f};
    bool touched = false;
    int pointerID = -1;

    void onPointerDown(const engine::PointerEvent& event) override;
    void onPointerDrag(const engine::PointerEvent& event) override;
    void onPointerUp(const engine::PointerEvent& event) override;
    engine::Vec2 GetDirection();

    static void describe(engine::Schema<TouchPad>& s);

protected:
    void onCreate() override;
};
