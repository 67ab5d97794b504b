#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Schema.h"

namespace engine {

// An optional root of a widget tree. Widgets draw, and take pointers, in tree order (a later
// sibling over an earlier one, children over their parent); a canvas with a higher
// sortingOrder lies over one with a lower, and widgets outside any canvas count as order 0.
// A disabled canvas hides its widgets from pointers.
class Canvas : public Behaviour {
public:
    int sortingOrder = 0;

    static void describe(Schema<Canvas>& s) { s.field("sortingOrder", &Canvas::sortingOrder); }

protected:
    void onEnable() override;
};

} // namespace engine
