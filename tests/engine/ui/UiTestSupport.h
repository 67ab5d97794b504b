/*
 * Test support for UI input: it builds a world with one canvas, places widget rectangles on it and
 * drives them with a simulated mouse. Probes write the pointer events they get into the fixture's
 * events list, and tests may push lines of their own there, so one list holds the order across
 * widgets and listeners. A test builds its widgets, clicks or sets input and runs frames, then
 * compares the list and empties it before the next step.
 */
#pragma once
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/UiRect.h"
#include "tests/support/WorldTest.h"

namespace uitest {

// Writes every pointer event it receives as "name:kind:id" (drags with their movement).
class PointerProbe : public engine::Behaviour, public engine::PointerHandler {
public:
    // Not owned. While it is null, events are received but dropped.
    std::vector<std::string>* journal = nullptr;

    void onPointerDown(const engine::PointerEvent& e) override { note("down", e); }
    void onPointerDrag(const engine::PointerEvent& e) override {
        // The casts cut towards zero, so a movement of (2.7, -0.5) is written as "2,0".
        note("drag", e, ":" + std::to_string(static_cast<int>(e.delta.x)) + "," + std::to_string(static_cast<int>(e.delta.y)));
    }
    void onPointerUp(const engine::PointerEvent& e) override { note("up", e); }
    void onPointerClick(const engine::PointerEvent& e) override { note("click", e); }

private:
    // A drag of pointer 1 by (5, -3) on an object named A gives "A:drag:1:5,-3".
    void note(const char* kind, const engine::PointerEvent& e, const std::string& extra = {}) {
        if (journal) journal->push_back(name() + ":" + kind + ":" + std::to_string(e.pointerId) + extra);
    }
};

// Receives scene-bound events by method name.
class Journal : public engine::Behaviour {
public:
    std::vector<std::string> lines;
    void Clicked() { lines.push_back("clicked"); }
    // std::to_string writes floats with six decimals, so 0.5 becomes "got 0.500000".
    void Got(float v) { lines.push_back("got " + std::to_string(v)); }
    void Flag(bool b) { lines.push_back(b ? "flag True" : "flag False"); }
    static void describe(engine::Schema<Journal>& s) {
        // These strings are the names a scene binding uses to find a method, so they must match
        // what the tests bind.
        s.message("Clicked", &Journal::Clicked).message("Got", &Journal::Got).message("Flag", &Journal::Flag);
    }
};

class UiTest : public test::WorldTest {
protected:
    UiTest() {
        root_ = &world().createObject("Canvas");
        root_->addComponent<engine::Canvas>();
    }

    engine::Object& canvas() { return *root_; }

    // An object with a widget rectangle centred on (x, y).
    engine::Object& widget(const std::string& name, float x, float y, float w = 100, float h = 100,
                           engine::Object* parent = nullptr) {
        // Without a parent the widget goes directly under the canvas.
        engine::Object& o = world().createObject(name, parent ? parent : root_);
        o.transform().setPosition({x, y, 0});
        auto& rect = o.addComponent<engine::UiRect>();
        rect.size = {w, h};
        return o;
    }
    PointerProbe& probe(const std::string& name, float x, float y, float w = 100, float h = 100) {
        auto& p = widget(name, x, y, w, h).addComponent<PointerProbe>();
        p.journal = &events;
        return p;
    }
    engine::InputState& input() { return engine::Input::state(); }
    // A left-button click of the mouse at (x, y): press in one frame, release in the next.
    void click(float x, float y) {
        // The position is set before the button, so the press lands at (x, y). The pointer stays
        // there afterwards.
        input().setMousePosition({x, y});
        input().setMouseButton(0, true);
        input().setMouseButton(0, false);
        frames(2);
    }
    // Hands over the lines and leaves the list empty, so the next check sees only what happened
    // since this one.
    std::vector<std::string> take() { return std::exchange(events, {}); }

    std::vector<std::string> events;

private:
    engine::Object* root_ = nullptr;
};

using Lines = std::vector<std::string>;

} // namespace uitest
