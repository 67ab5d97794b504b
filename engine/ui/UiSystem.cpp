/*
 * Moves the running panel animations on each frame, then turns pointer samples into handler calls.
 * A press finds its target by going through the draw order from the top and then up the parents,
 * and a hold remembers that target, so drags and the release go to it wherever the pointer has
 * moved. Handlers are kept as Ref and fetched again before each call, because an earlier handler
 * may have destroyed them.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <optional>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/input/ScriptedInput.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Panel.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/UiRect.h"

namespace engine {

namespace {

std::optional<Vec2> rectCentre(const Object& target) {
    if (const auto* rect = target.getComponent<UiRect>()) return rect->screenRect().center();
    return std::nullopt;
}

// Scripted clicks land on widget rectangles.
const bool clickLocatorRegistered [[maybe_unused]] = [] {
    ScriptedInput::setClickLocator(&rectCentre);
    return true;
}();

struct Placed {
    Object* object;
    int sortingOrder;
};

// Depth first, a parent before its children, so children draw over their parent and later siblings
// over earlier ones. The order is passed by value: a canvas replaces it for its own subtree and
// leaves its siblings alone.
void collect(Object& o, int sortingOrder, std::vector<Placed>& out) {
    if (!o.activeInHierarchy() || o.isDestroyPending()) return;
    if (const auto* canvas = o.getComponent<Canvas>()) {
        // A disabled canvas takes its whole subtree out of drawing and of hit tests.
        if (!canvas->enabled()) return;
        sortingOrder = canvas->sortingOrder;
    }
    if (o.getComponent<UiRect>()) out.push_back({&o, sortingOrder});
    for (Object* child : o.children())
        if (child) collect(*child, sortingOrder, out);
}

} // namespace

// The clock is read here so that the first frame's step counts from construction, not from 0.
UiSystem::UiSystem(World& world) : Subsystem(world), lastRealTime_(world.clock().realtimePrecise()) {
    // Made first, so the input is sampled before the widgets read it in the same frame.
    world.subsystem<InputSystem>();
}

void UiSystem::frameBegin() {
    double now = world().clock().realtimePrecise();
    double delta = std::max(0.0, now - lastRealTime_);
    lastRealTime_ = now;

    // Panels still moving join animating_ again; both lists keep their room across frames.
    advancing_.swap(animating_);
    // animate() adds to animating_, which is empty after the swap, so the list being walked here
    // does not change under the loop.
    for (const Ref<Panel>& p : advancing_)
        if (Panel* panel = p.get(); panel && panel->advance(delta)) animate(*panel);
    advancing_.clear();

    // A copy: handlers may make or destroy widgets, which does not touch the input.
    const auto& input = world().subsystem<InputSystem>().pointers();
    pointers_.assign(input.begin(), input.end());
    for (const PointerSample& p : pointers_) route(p);
}

std::vector<Object*> UiSystem::drawOrder() const {
    std::vector<Placed> placed;
    for (Object* o : world().objects())
        if (o && !o->parent()) collect(*o, 0, placed);
    // The sort must be stable to keep tree order between equal values: A(0), B(1), C(0) become A,
    // C, B.
    std::stable_sort(placed.begin(), placed.end(),
                     [](const Placed& a, const Placed& b) { return a.sortingOrder < b.sortingOrder; });
    std::vector<Object*> out;
    out.reserve(placed.size());
    for (const Placed& p : placed) out.push_back(p.object);
    return out;
}

Object* UiSystem::hit(Vec2 screenPoint) const {
    // No rectangle is tested here: an open drop-down is hit by every point, also by one outside
    // it.
    if (Dropdown* open = expanded_.get(); open && open->isActiveAndEnabled()) return &open->object();
    auto order = drawOrder();
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        const auto* rect = (*it)->getComponent<UiRect>();
        if (rect && rect->raycastTarget && rect->contains(screenPoint)) return *it;
    }
    return nullptr;
}

Object* UiSystem::pick(Vec2 screenPoint) const {
    // A rectangle without an enabled handler passes the press up to its ancestors, not to whatever
    // lies beneath it on the screen.
    for (Object* o = hit(screenPoint); o; o = o->parent())
        if (!handlers(*o, true).empty()) return o;
    return nullptr;
}

Object* UiSystem::holder(int pointerId) const {
    auto it = holds_.find(pointerId);
    return it == holds_.end() ? nullptr : it->second.target.get();
}

std::vector<Ref<Component>> UiSystem::handlers(const Object& object, bool enabledOnly) {
    std::vector<Ref<Component>> out;
    for (const auto& c : object.components()) {
        if (!dynamic_cast<PointerHandler*>(c.get())) continue;
        if (enabledOnly) {
            auto* b = dynamic_cast<Behaviour*>(c.get());
            // A handler that is not a Behaviour has no enabled state to test and is kept.
            if (b && !b->isActiveAndEnabled()) continue;
        }
        out.emplace_back(c.get());
    }
    return out;
}

void UiSystem::route(const PointerSample& p) {
    using Hook = void (PointerHandler::*)(const PointerEvent&);
    auto deliver = [](const std::vector<Ref<Component>>& to, Hook hook, const PointerEvent& e) {
        for (const Ref<Component>& ref : to)
            if (auto* h = dynamic_cast<PointerHandler*>(ref.get())) (h->*hook)(e);
    };

    if (p.pressed) {
        // A fresh press replaces a hold left under the same id, and the old target gets no
        // onPointerUp.
        holds_.erase(p.id);
        Object* target = pick(p.position);
        if (!target) return;
        // Stored before the handlers run, so holder() already answers for this pointer inside
        // onPointerDown.
        holds_[p.id] = Hold{Ref<Object>(target), p.position};
        deliver(handlers(*target, true), &PointerHandler::onPointerDown, PointerEvent{p.id, p.position, Vec2(0.0f), p.position});
        return;
    }

    auto it = holds_.find(p.id);
    if (it == holds_.end()) return;
    // A copy, because the map entry is erased before the release is delivered and the target is
    // needed after that.
    Hold hold = it->second;
    Object* target = hold.target.get();
    if (!target) {
        holds_.erase(it);
        return;
    }
    PointerEvent e{p.id, p.position, p.delta, hold.pressPosition};
    if (p.held) {
        if (p.delta != Vec2(0.0f)) deliver(handlers(*target, true), &PointerHandler::onPointerDrag, e);
        return;
    }
    if (!p.released) return;
    holds_.erase(it);
    // Handlers disabled since the press still hear the release, unlike drags and clicks.
    deliver(handlers(*target, false), &PointerHandler::onPointerUp, e);
    // onPointerUp may have destroyed the target, so it is fetched again before the click.
    target = hold.target.get();
    if (!p.canceled && target && pick(p.position) == target)
        deliver(handlers(*target, true), &PointerHandler::onPointerClick, e);
}

void UiSystem::animate(Panel& panel) {
    // A panel listed twice would advance twice in one frame.
    for (const Ref<Panel>& p : animating_)
        if (p.get() == &panel) return;
    animating_.emplace_back(&panel);
}

void UiSystem::setExpanded(Dropdown* dropdown, Dropdown* closing) {
    if (dropdown) {
        Dropdown* before = expanded_.get();
        // Replaced before hide() is called: should the old drop-down report itself as closing from
        // there, it no longer matches and cannot clear the new one.
        expanded_ = dropdown;
        if (before && before != dropdown) before->hide();
    } else if (expanded_.get() == closing) {
        expanded_.reset();
    }
}

} // namespace engine
