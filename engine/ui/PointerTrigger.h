#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Schema.h"
#include "engine/ui/PointerHandler.h"

namespace engine {

// Turns the pointer events of its object into scene-bound events, so content can wire a
// press and a release to methods (a fire button's PressFire(true) and PressFire(false)).
// Down, up and click carry no value of their own (a binding's fixed argument is passed);
// onDrag carries the movement since the previous frame.
class PointerTrigger : public Behaviour, public PointerHandler {
public:
    Event onPointerDownEvent;
    Event onPointerUpEvent;
    Event onPointerClickEvent;
    Event onDragEvent;

    void onPointerDown(const PointerEvent& event) override;
    void onPointerUp(const PointerEvent& event) override;
    void onPointerClick(const PointerEvent& event) override;
    void onPointerDrag(const PointerEvent& event) override;

    static void describe(Schema<PointerTrigger>& s);

protected:
    void onEnable() override;
};

} // namespace engine
