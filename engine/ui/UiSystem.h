#pragma once
#include <map>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Subsystem.h"
#include "engine/input/InputSystem.h"
#include "engine/input/PointerSample.h"
#include "engine/math/MathTypes.h"
#include "engine/ui/PointerEvent.h"

namespace engine {

class Component;
class Dropdown;
class Object;
class Panel;

// Runs the widgets each frame, right after the input sample: moves panel animations on
// (real time), then hands every pointer of the frame (each finger by its id, and the mouse's
// left button) to the widgets, as PointerHandler describes. Fingers come first, in the order
// they went down, then the mouse.
class UiSystem final : public Subsystem {
public:
    static constexpr int kOrder = InputSystem::kOrder + 10;

    explicit UiSystem(World& world);
    int order() const override { return kOrder; }
    void frameBegin() override;

    // Every live widget rectangle in drawing order, the topmost last: tree order, canvases
    // by their sortingOrder. Only objects active in the hierarchy.
    std::vector<Object*> drawOrder() const;
    // The topmost rectangle under the point that takes pointers (an open drop-down lies over
    // everything), or nullptr.
    Object* hit(Vec2 screenPoint) const;
    // The object that a press at the point reaches: from hit() upward, the first one with an
    // enabled pointer handler; nullptr when none.
    Object* pick(Vec2 screenPoint) const;
    // The object holding the pointer with that id, or nullptr.
    Object* holder(int pointerId) const;

    // Widgets' helpers.
    void animate(Panel& panel);
    void setExpanded(Dropdown* dropdown, Dropdown* closing = nullptr);

private:
    struct Hold {
        Ref<Object> target;
        Vec2 pressPosition{0.0f};
    };

    void route(const PointerSample& pointer);
    // The handlers on an object; with `enabledOnly`, only those that are enabled and active.
    static std::vector<Ref<Component>> handlers(const Object& object, bool enabledOnly);

    std::map<int, Hold> holds_;
    std::vector<Ref<Panel>> animating_;
    std::vector<Ref<Panel>> advancing_;   // this frame's panels, while they advance
    std::vector<PointerSample> pointers_; // this frame's input, while it is routed
    Ref<Dropdown> expanded_;
    double lastRealTime_ = 0.0;
};

} // namespace engine
