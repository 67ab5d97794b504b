#pragma once
#include "engine/core/Component.h"
#include "engine/core/Schema.h"
#include "engine/math/MathTypes.h"
#include "engine/math/Rect.h"

namespace engine {

// The screen rectangle of a widget, in pixels with the origin at the bottom left. Widgets
// live on a screen-space tree: the object's world position (x, y) is the rectangle's pivot
// point on the screen, so a child's position counts from its parent's in pixels, and code
// places a widget by setting its position. `size` is scaled by the object's world scale.
// With `fillParent` the rectangle is the nearest ancestor's rectangle (the whole screen
// when there is none) and position, size and pivot are not used.
// `raycastTarget`: the rectangle takes pointer presses (and so hides what lies beneath).
class UiRect : public Component {
public:
    Vec2 size{100.0f, 100.0f};
    Vec2 pivot{0.5f, 0.5f}; // (0, 0) bottom left, (1, 1) top right
    bool fillParent = false;
    bool raycastTarget = true;

    Rect screenRect() const;
    bool contains(Vec2 screenPoint) const { return screenRect().contains(screenPoint); }

    static void describe(Schema<UiRect>& s);
};

} // namespace engine
