/*
 * Computes a widget's rectangle afresh at each call, from its transform or, when it fills its
 * parent, by asking up the tree until an ancestor with a rectangle of its own answers.
 */
#include "engine/ui/UiRect.h"

#include <cmath>

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeOf.h"
#include "engine/render/Screen.h"

namespace engine {

ENGINE_COMPONENT(UiRect);

void UiRect::describe(Schema<UiRect>& s) {
    s.field("size", &UiRect::size)
        .field("pivot", &UiRect::pivot)
        .field("fillParent", &UiRect::fillParent)
        .field("raycastTarget", &UiRect::raycastTarget);
}

Rect UiRect::screenRect() const {
    if (fillParent) {
        for (Object* up = object().parent(); up; up = up->parent())
            if (auto* rect = up->getComponent<UiRect>()) return rect->screenRect();
        return Rect{0.0f, 0.0f, static_cast<float>(Screen::width(world())), static_cast<float>(Screen::height(world()))};
    }
    Vec3 at = transform().position();
    Vec3 scale = transform().lossyScale();
    float w = size.x * std::fabs(scale.x);
    float h = size.y * std::fabs(scale.y);
    // The pivot is a fraction of the scaled size: position (400, 300), size 100 by 100, scale 2
    // and pivot (0.5, 0.5) give x 300, y 200, 200 wide and 200 high.
    return Rect{at.x - pivot.x * w, at.y - pivot.y * h, w, h};
}

} // namespace engine
