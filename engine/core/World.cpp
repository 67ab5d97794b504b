/*
 * Owns the objects, scenes and subsystems and drives them through each frame. New objects come
 * from makeObject and pass through refreshActivation, at once or when a batch ends, which settles
 * their active flags and leads behaviours through onCreate and onEnable. onStart waits in
 * pendingStart_ until runPendingStarts, and only then does updateRunning enter a behaviour in the
 * sets whose update hooks step calls. destroy queues its target with a due time for the end of a
 * step, while destroyImmediate, unloadScene and the destructor act at once. Hooks can call back
 * into the world, which is why many loops go by handle or index.
 */
#include "engine/core/World.h"

#include <algorithm>

#include "engine/core/Behaviour.h"
#include "engine/core/FrameHooks.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeOf.h"
#include "engine/log/Log.h"

namespace engine {

World* World::current_ = nullptr;

namespace {
bool editorFlag = false;

// Pre-order: parent first, then each child's subtree in child order.
void collectTree(Object& root, std::vector<Object*>& out, std::vector<Object*>& stack) {
    stack.assign(1, &root);
    while (!stack.empty()) {
        Object* o = stack.back();
        stack.pop_back();
        out.push_back(o);
        const auto& children = o->children();
        // Pushed in reverse so the first child is popped first. For a root with children A and B,
        // the stack holds B, A; A and all below it come out before B.
        for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
    }
}

void collectTree(Object& root, std::vector<Object*>& out) {
    std::vector<Object*> stack;
    collectTree(root, out, stack);
}

// The behaviour a component is, or null: read from its type, with no cast.
Behaviour* asBehaviour(Component* component) {
    return component->typeInfo().isBehaviour ? static_cast<Behaviour*>(component) : nullptr;
}
} // namespace

// The world starts with two scenes: the active one, which receives new objects that have no
// parent, and the kept one, which unloadScene refuses to unload.
World::World() : routines_(clock_), delayedCalls_(clock_) {
    current_ = this;
    scenes_.push_back(std::make_unique<Scene>(*this, "Untitled", -1, ""));
    activeScene_ = scenes_.back().get();
    scenes_.push_back(std::make_unique<Scene>(*this, "KeptAcrossLoads", -1, ""));
    keptScene_ = scenes_.back().get();
}

// Objects go first, because their hooks and destroyNow still use the routines, delayed calls and
// subsystems. Roots are held as handles, since the hooks of one may free another. Subsystems are
// then freed from the back, highest order first, and the scenes last.
World::~World() {
    std::vector<Object*> roots;
    for (Object* o : objects_)
        if (o && !o->parent()) roots.push_back(o);
    for (Object* o : templates_)
        if (o && !o->parent()) roots.push_back(o);
    std::vector<Ref<Object>> refs(roots.begin(), roots.end());
    for (auto& r : refs)
        if (r) destroyNow(*r);
    routines_.clear();
    delayedCalls_.clear();
    storage_.clear();
    while (!subsystems_.empty()) subsystems_.pop_back();
    scenes_.clear();
    if (current_ == this) current_ = nullptr;
}

World& World::current() { return *current_; }
World* World::currentOrNull() { return current_; }

void World::layerChanged(Object& object) {
    for (auto& s : subsystems_) s.subsystem->layerChanged(object);
}

void World::activationChanged(Object& object) {
    for (auto& s : subsystems_) s.subsystem->activationChanged(object);
}

bool World::isEditor() { return editorFlag; }
void World::setEditor(bool editor) { editorFlag = editor; }

// --- Objects ---

Object& World::makeObject(std::string name, Object* parent, bool isTemplate) {
    // A child of a template is a template too, whatever the caller asked for, so a subtree never
    // mixes the two below a template made here.
    if (parent && parent->isTemplate()) isTemplate = true;
    ++objectsMade_;
    storage_.push_back(std::unique_ptr<Object>(new Object(*this, std::move(name), isTemplate)));
    Object& o = *storage_.back();
    o.storageIndex_ = storage_.size() - 1;
    o.scene_ = parent ? parent->scene_ : activeScene_;
    // Holds the lifecycle back: registerComponent and refreshActivation start nothing on a pending
    // object. It must be set before the first attach and cleared once the object is complete.
    o.pending_ = true;
    o.attach(std::make_unique<Transform>(), typeInfoOf<Transform>());
    if (parent) {
        o.parent_ = parent;
        parent->children_.push_back(&o);
    }
    auto& list = isTemplate ? templates_ : objects_;
    o.listIndex_ = list.size();
    list.push_back(&o);
    return o;
}

Object& World::createObject(std::string name, Object* parent) {
    Object& o = makeObject(std::move(name), parent, false);
    if (batchDepth_ > 0) {
        // Notes only the top of each new subtree. A child made under a pending parent is reached
        // through that parent; one made under a finished parent is a root of its own.
        if (!parent || !parent->pending_) batchRoots_.push_back(&o);
        return o;
    }
    o.pending_ = false;
    refreshActivation(o);
    return o;
}

Object& World::createTemplate(std::string name, Object* parent) {
    Object& o = makeObject(std::move(name), parent, true);
    o.pending_ = false;
    return o;
}

// Behaviours on templates get neither a serial nor a lifecycle. On a pending or inactive object a
// behaviour is only listed here, and refreshActivation starts it later.
void World::registerComponent(Object& object, Component& component) {
    if (object.template_) return;
    Behaviour* b = asBehaviour(&component);
    if (!b) return;
    b->serial_ = nextSerial_++;
    behaviours_.insert(*b, b->serial_);
    // Attached to a running object: its lifecycle starts before the attach returns.
    if (!object.pending_ && object.activeInHierarchy_) createThenEnable(*b, object);
}

void World::createThenEnable(Behaviour& b, const Object& object) {
    if (!b.created_) {
        // Set before the hook, so that onCreate runs once even if it switches its own object off
        // and on again.
        b.created_ = true;
        b.onCreate();
    }
    // The creation step may have switched the behaviour or its object off.
    if (b.enabled_ && object.activeInHierarchy_) enableBehaviour(b);
}

// onDestroy reaches only behaviours that had their onCreate, and only once. Delayed calls and
// routines are dropped first, so none of them outlives the behaviour.
void World::endLife(Behaviour& b) {
    routines_.stopAll(b);
    delayedCalls_.cancel(b);
    if (b.created_ && !b.destroyed_) {
        b.destroyed_ = true;
        b.onDestroy();
    }
    routines_.stopAll(b); // onDestroy may not start routines, but be sure
}

void World::enableBehaviour(Behaviour& b) {
    // An already live behaviour is left alone, so repeated calls do not repeat onEnable; a
    // destroyed one cannot come back. onStart is queued only if it has neither run nor been
    // queued, so switching off and on within a frame still leads to a single onStart.
    if (b.live_ || b.destroyed_) return;
    b.live_ = true;
    if (!b.started_ && !b.startQueued_) {
        b.startQueued_ = true;
        pendingStart_.emplace_back(&b);
    }
    updateRunning(b);
    b.onEnable();
}

void World::disableBehaviour(Behaviour& b) {
    if (!b.live_) return;
    b.live_ = false;
    updateRunning(b);
    b.onDisable();
}

// A behaviour takes part in updates while it is both enabled and started. The sets are touched
// only when that answer changes, and only for hooks its type overrides. The serial is the key for
// both insert and erase, so it must stay the same while the behaviour is in a set.
void World::updateRunning(Behaviour& b) {
    const bool running = b.live_ && b.started_;
    if (running == b.running_) return;
    b.running_ = running;
    const unsigned hooks = b.typeInfo().frameHooks;
    auto keep = [&](OrderedSet<Behaviour>& set, unsigned hook) {
        if (!(hooks & hook)) return;
        if (running)
            set.insert(b, b.serial_);
        else
            set.erase(b.serial_);
    };
    keep(updates_, kHookUpdate);
    keep(lateUpdates_, kHookLateUpdate);
    keep(fixedUpdates_, kHookFixedUpdate);
}

void World::refreshActivation(Object& root) {
    if (root.template_ || root.pending_) return;
    // First every flag of the subtree, so each hook sees a settled hierarchy.
    ScratchLease lease(*this);
    auto& tree = lease->tree;
    auto& activated = lease->activated;
    auto& deactivated = lease->deactivated;
    collectTree(root, tree, lease->stack);
    // The tree lists parents before children, so the parent's flag is already settled when a child
    // reads it. If a root is switched off, a child with activeSelf_ still set finds its parent
    // inactive and lands in deactivated in the same pass.
    for (Object* o : tree) {
        bool parentActive = !o->parent_ || o->parent_->activeInHierarchy_;
        bool now = o->activeSelf_ && parentActive && !o->destroyPending_;
        if (now == o->activeInHierarchy_) continue;
        o->activeInHierarchy_ = now;
        (now ? activated : deactivated).emplace_back(o);
    }
    for (const auto* changed : {&deactivated, &activated})
        for (const auto& ref : *changed)
            if (Object* o = ref.get()) activationChanged(*o);
    // Deactivations are finished before any activation hook runs. The flag is read again before
    // each call because an earlier hook may have switched the object back on.
    for (auto& ref : deactivated) {
        Object* o = ref.get();
        if (!o) continue;
        // By index: a hook may add components.
        for (std::size_t i = 0; i < o->components_.size(); ++i)
            if (Behaviour* b = asBehaviour(o->components_[i].get()); b && !o->activeInHierarchy_) disableBehaviour(*b);
        // Deactivation ends the routines of every behaviour on the object.
        if (!o->activeInHierarchy_)
            for (std::size_t i = 0; i < o->components_.size(); ++i)
                if (Behaviour* b = asBehaviour(o->components_[i].get())) routines_.stopAll(*b);
    }
    for (auto& ref : activated) {
        Object* o = ref.get();
        if (!o) continue;
        for (std::size_t i = 0; i < o->components_.size() && o->activeInHierarchy_; ++i)
            if (Behaviour* b = asBehaviour(o->components_[i].get()); b && !b->destroyPending_) createThenEnable(*b, *o);
    }
    // A behaviour switched on or off by itself (setEnabled) is settled here too.
    if (activated.empty() && deactivated.empty() && root.activeInHierarchy_) {
        for (std::size_t i = 0; i < root.components_.size(); ++i) {
            Behaviour* b = asBehaviour(root.components_[i].get());
            if (!b || b->destroyPending_) continue;
            if (b->enabled_ && !b->live_ && root.activeInHierarchy_)
                createThenEnable(*b, root);
            else if (!b->enabled_ && b->live_)
                disableBehaviour(*b);
        }
    }
}

void World::clearPending(Object& root) {
    ScratchLease lease(*this);
    collectTree(root, lease->tree, lease->stack);
    for (Object* o : lease->tree) o->pending_ = false;
}

// --- Destruction ---

void World::destroy(Object& object, float delay) {
    // The due time is absolute and a negative delay counts as 0. With the clock at 2.0, a delay of
    // 0.5 is due at 2.5; until then the object goes on as before.
    pendingDestroy_.push_back({Ref<Object>(object), {}, clock_.timePrecise() + std::max(0.0f, delay)});
}

void World::destroy(Component& component, float delay) {
    if (&component == &component.object().transform()) {
        Log::error("A Transform cannot be destroyed; destroy its object instead");
        return;
    }
    pendingDestroy_.push_back({{}, Ref<Component>(component), clock_.timePrecise() + std::max(0.0f, delay)});
}

void World::destroyImmediate(Object& object) {
    destroyNow(object);
    compact();
}

// Marks the whole subtree first, so a second request for any object in it returns at once. Then
// come all onDisable calls, all onDestroy calls, the cut from the parent, the notices to
// subsystems and finally the freeing, so hooks and subsystems still meet existing components.
void World::destroyNow(Object& object) {
    if (object.destroyPending_) return;
    std::vector<Object*> tree;
    collectTree(object, tree);
    for (Object* o : tree) o->destroyPending_ = true;
    std::vector<Ref<Object>> refs(tree.begin(), tree.end());

    // onDisable for what was running, parent first, then onDestroy.
    for (auto& r : refs) {
        Object* o = r.get();
        if (!o) continue;
        if (o->activeInHierarchy_) {
            o->activeInHierarchy_ = false;
            // One object at a time: its hooks run before the next one's flag changes.
            activationChanged(*o);
        }
        for (std::size_t i = 0; i < o->components_.size(); ++i)
            if (Behaviour* b = asBehaviour(o->components_[i].get())) disableBehaviour(*b);
    }
    for (auto& r : refs) {
        Object* o = r.get();
        if (!o) continue;
        for (std::size_t i = 0; i < o->components_.size(); ++i)
            if (Behaviour* b = asBehaviour(o->components_[i].get())) endLife(*b);
    }
    if (object.parent_) {
        auto& siblings = object.parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), &object), siblings.end());
        object.parent_ = nullptr;
        // The parent link was cut without a setter, so the cached world poses below would
        // otherwise still include the old parent.
        object.transform_->forgetWorldPose();
    }
    std::vector<Subsystem*> systems;
    for (auto& s : subsystems_) systems.push_back(s.subsystem.get());
    for (Object* o : tree) {
        for (auto& c : o->components_) {
            for (Subsystem* s : systems) s->componentDestroyed(*c);
            if (Behaviour* b = asBehaviour(c.get())) behaviours_.erase(b->serial_);
        }
        (o->template_ ? templates_ : objects_)[o->listIndex_] = nullptr;
    }
    // Free the subtree now: every handle to it reads as null from here on.
    for (Object* o : tree) freeObject(*o);
    // The lists now hold null entries where the objects were. Leaving the holes keeps every other
    // listIndex_ valid until compact closes them, and is why loops over the lists test for null.
    needsCompact_ = true;
}

void World::freeObject(Object& object) {
    // The last object takes the freed place: storage order means nothing.
    const std::size_t at = object.storageIndex_;
    // With A, B, C stored and A freed, C moves into place 0 and takes index 0 before the last
    // place is dropped. Freeing the last object swaps it with itself.
    std::swap(storage_[at], storage_.back());
    storage_[at]->storageIndex_ = at;
    storage_.pop_back();
}

void World::destroyComponentNow(Component& component) {
    Object& o = component.object();
    if (component.destroyPending_) return;
    if (Behaviour* b = asBehaviour(&component)) {
        disableBehaviour(*b);
        endLife(*b);
    }
    component.destroyPending_ = true;
    // Subsystems are told while the component still exists, so they can let go of what they hold
    // for it; the erase from components_ below frees it.
    for (auto& s : subsystems_) s.subsystem->componentDestroyed(component);
    if (Behaviour* b = asBehaviour(&component)) behaviours_.erase(b->serial_);
    std::erase_if(o.components_, [&](const std::unique_ptr<Component>& p) { return p.get() == &component; });
    needsCompact_ = true;
}

void World::processDestroys(bool all) {
    // Destruction may queue more destruction; run until nothing due is left.
    for (int round = 0; round < 64 && !pendingDestroy_.empty(); ++round) {
        std::vector<PendingDestroy> due, later;
        for (auto& p : pendingDestroy_)
            (all || p.due <= clock_.timePrecise() + 1e-6 ? due : later).push_back(p);
        // Swapped in before the hooks run, so that what they queue lands in the new list and is
        // looked at in the next round. Whatever is left after 64 rounds waits for the next call.
        // With `all`, due times are ignored; handles that have become null are passed over.
        pendingDestroy_ = std::move(later);
        if (due.empty()) break;
        for (auto& p : due) {
            if (Object* o = p.object.get())
                destroyNow(*o);
            else if (Component* c = p.component.get())
                destroyComponentNow(*c);
        }
    }
}

void World::compact() {
    if (!needsCompact_) return;
    // Closing the gaps keeps the order of the lists, which decides which object find and
    // findWithTag return first; the indices are then numbered anew.
    for (auto* list : {&objects_, &templates_}) {
        std::erase(*list, nullptr);
        for (std::size_t i = 0; i < list->size(); ++i) (*list)[i]->listIndex_ = i;
    }
    needsCompact_ = false;
}

// --- Look-ups ---

Object* World::find(std::string_view nameOrPath) const {
    // "Ship/Gun" splits into "Ship", matched against roots only, and "Gun", looked up below that
    // root. A plain "Gun" matches an active object at any depth. If the first root of that name
    // has no active match below it, the search goes on to the next one.
    std::string_view first = nameOrPath.substr(0, nameOrPath.find('/'));
    std::string_view rest =
        first.size() < nameOrPath.size() ? nameOrPath.substr(first.size() + 1) : std::string_view{};
    bool rooted = !rest.empty();
    for (Object* o : objects_) {
        if (!o || !o->activeInHierarchy_ || o->destroyPending_) continue;
        if (o->name_ != first || (rooted && o->parent_)) continue;
        if (!rooted) return o;
        if (Object* found = o->find(rest); found && found->activeInHierarchy_) return found;
    }
    return nullptr;
}

Object* World::findWithTag(std::string_view tag) const {
    for (Object* o : objects_)
        if (o && o->activeInHierarchy_ && !o->destroyPending_ && o->tag_ == tag) return o;
    return nullptr;
}

std::vector<Object*> World::findAllWithTag(std::string_view tag) const {
    std::vector<Object*> out;
    for (Object* o : objects_)
        if (o && o->activeInHierarchy_ && !o->destroyPending_ && o->tag_ == tag) out.push_back(o);
    return out;
}

// --- Scenes ---

Scene& World::createScene(std::string name, int buildIndex, std::string path) {
    scenes_.push_back(std::make_unique<Scene>(*this, std::move(name), buildIndex, std::move(path)));
    return *scenes_.back();
}

void World::setActiveScene(Scene& scene) { activeScene_ = &scene; }

// Objects go before the scene's assets are released. Unless it is the active one, the scene itself
// is freed at the end, so the reference must not be used after the call.
void World::unloadScene(Scene& scene) {
    if (&scene == keptScene_) return;
    std::vector<Ref<Object>> roots;
    for (Object* o : objects_)
        if (o && !o->parent_ && o->scene_ == &scene) roots.emplace_back(o);
    for (Object* o : templates_)
        if (o && !o->parent_ && o->scene_ == &scene) roots.emplace_back(o);
    for (auto& r : roots)
        if (r) destroyNow(*r);
    compact();
    scene.loaded_ = false;
    scene.assets_.clear();
    // The active scene stays listed (unloaded) until a load replaces it.
    std::erase_if(scenes_, [&](const std::unique_ptr<Scene>& s) {
        return s.get() == &scene && s.get() != activeScene_;
    });
}

// The whole tree moves, from the root down, even when a child is passed in: unloadScene picks
// roots by scene and takes everything under them.
void World::keepAcrossLoads(Object& object) {
    Object* root = object.root();
    std::vector<Object*> tree;
    collectTree(*root, tree);
    for (Object* o : tree) o->scene_ = keptScene_;
}

// --- Batches ---

void World::beginBatch() { ++batchDepth_; }

void World::endBatch() {
    // Batches nest: with two open, the first end only lowers the depth to 1 and the second does
    // the work. An end without a begin does nothing.
    if (batchDepth_ == 0 || --batchDepth_ > 0) return;
    // Taken out of the member first, as hooks run below may open batches of their own. Every
    // pending flag is cleared before any activation, so the first hook already finds all objects
    // of the batch complete.
    auto roots = std::move(batchRoots_);
    batchRoots_.clear();
    for (auto& r : roots)
        if (Object* o = r.get()) {
            std::vector<Object*> tree;
            collectTree(*o, tree);
            for (Object* t : tree) t->pending_ = false;
        }
    for (auto& r : roots)
        if (Object* o = r.get()) refreshActivation(*o);
}

// --- Frame ---

void World::runPendingStarts() {
    // By index, since an onStart may enable more behaviours, which then join the end and start in
    // this same pass. One switched off before its turn is only unqueued; enabling it later queues
    // it again.
    for (std::size_t i = 0; i < pendingStart_.size(); ++i) {
        Behaviour* b = pendingStart_[i].get();
        if (!b) continue;
        b->startQueued_ = false;
        if (b->live_ && !b->started_) {
            b->started_ = true;
            updateRunning(*b);
            b->onStart();
        }
    }
    pendingStart_.clear();
}

World::ScratchLease::ScratchLease(World& w) : world_(w) {
    // Each nested refresh takes the next set of buffers, so a hook that triggers another refresh
    // does not overwrite the lists of the outer one. The sets sit behind pointers and stay in
    // place when scratch_ grows.
    if (w.scratchDepth_ == w.scratch_.size()) w.scratch_.push_back(std::make_unique<Scratch>());
    scratch_ = w.scratch_[w.scratchDepth_++].get();
}

World::ScratchLease::~ScratchLease() {
    scratch_->tree.clear();
    scratch_->stack.clear();
    scratch_->activated.clear();
    scratch_->deactivated.clear();
    --world_.scratchDepth_;
}

template <typename Hook>
void World::forEachSubsystem(Hook hook) {
    // The plain list is rebuilt only between hooks, so a subsystem added during the loop below
    // cannot invalidate it.
    if (systemsDirty_) {
        systemList_.clear();
        for (auto& e : subsystems_) systemList_.push_back(e.subsystem.get());
        systemsDirty_ = false;
    }
    // A subsystem made inside a hook joins from the next hook on.
    std::size_t n = systemList_.size();
    for (std::size_t i = 0; i < n; ++i) hook(*systemList_[i]);
}

// The order is a contract with behaviours and subsystems. Starts come before the fixed steps, so
// onStart precedes a behaviour's first onFixedUpdate, and a frame may hold no fixed step or
// several. Destruction follows the end-of-frame routines, so an object destroyed without delay in
// onUpdate still gets its late update. compact comes after it, when the update loops are over.
void World::step(double realDelta) {
    makeCurrent();
    clock_.beginFrame(realDelta);

    forEachSubsystem([](Subsystem& s) { s.frameBegin(); });
    runPendingStarts();

    while (clock_.nextFixedStep()) {
        fixedUpdates_.forEach([](Behaviour& b) { b.onFixedUpdate(); });
        forEachSubsystem([](Subsystem& s) { s.fixedStep(); });
    }
    clock_.endFixedSteps();

    updates_.forEach([](Behaviour& b) { b.onUpdate(); });
    routines_.resumeUpdatePass();
    delayedCalls_.run();

    forEachSubsystem([](Subsystem& s) { s.beforeLateUpdate(); });
    lateUpdates_.forEach([](Behaviour& b) { b.onLateUpdate(); });
    forEachSubsystem([](Subsystem& s) { s.afterLateUpdate(); });

    routines_.resumeEndOfFramePass();
    processDestroys(false);
    routines_.collect();
    compact();
    forEachSubsystem([](Subsystem& s) { s.frameEnd(); });
}

// A quit during a frame lets that frame finish and stops before the next.
void World::stepFrames(int frames, double realDelta) {
    for (int i = 0; i < frames && !quitRequested_; ++i) step(realDelta);
}

void World::quit() {
    if (quitRequested_) return;
    quitRequested_ = true;
    // The test is on created_, not on live_, so behaviours that are switched off at the moment
    // hear of the quit too.
    behaviours_.forEach(
        [](Behaviour& b) {
            if (b.created_ && !b.destroyed_) b.onApplicationQuit();
        },
        nextSerial_);
}

// --- Subsystems ---

Subsystem* World::subsystemByType(const std::type_info& type) const {
    // A type's typeid is nearly always one object: addresses first, which spares the name
    // comparison every mismatch costs; names settle the rare rest.
    for (const auto& e : subsystems_)
        if (e.type == &type) return e.subsystem.get();
    for (const auto& e : subsystems_)
        if (*e.type == type) return e.subsystem.get();
    return nullptr;
}

// Goes in before the first entry of higher order, so equal orders keep the order they were added
// in: with 0 and 10 present, a new 0 lands between them.
void World::addSubsystem(const std::type_info& type, std::unique_ptr<Subsystem> subsystem) {
    int order = subsystem->order();
    auto at = std::find_if(subsystems_.begin(), subsystems_.end(),
                           [&](const SubsystemEntry& e) { return e.subsystem->order() > order; });
    subsystems_.insert(at, SubsystemEntry{&type, std::move(subsystem)});
    systemsDirty_ = true;
}

} // namespace engine
