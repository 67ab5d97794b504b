#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/OrderedSet.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/core/Subsystem.h"
#include "engine/math/Math.h"
#include "engine/time/Clock.h"
#include "engine/time/DelayedCalls.h"
#include "engine/time/RoutineScheduler.h"

namespace engine {

class Behaviour;

// Owns the scenes, their objects, the clock, the routines, the delayed calls and the
// subsystems, and steps frames. One frame:
//   1. subsystems' frameBegin (input, pending scene loads); onStart of new behaviours
//   2. fixed steps (0.02 game seconds each, catching up; none at time scale 0): onFixedUpdate,
//      then the subsystems' fixedStep (integration, trigger contacts)
//   3. onUpdate; routines waiting a frame or game seconds; delayed calls that are due
//   4. beforeLateUpdate (particles); onLateUpdate; afterLateUpdate (visibility, drawing)
//   5. routines waiting for the end of the frame; deferred destruction; frameEnd
// Within each phase behaviours run in creation order, and in component order within an object.
class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world game code runs in: the one stepping or loading a scene now, else the one
    // most recently made, stepped or loaded into. Engine calls without a world at hand
    // (Screen::width(), Camera::main(), Input, Physics, the services) reach it through this.
    static World& current();
    static World* currentOrNull();
    void makeCurrent() { current_ = this; }

    Clock& clock() { return clock_; }
    const Clock& clock() const { return clock_; }
    RoutineScheduler& routines() { return routines_; }
    DelayedCalls& delayedCalls() { return delayedCalls_; }

    // Objects. A new object is active, at the origin, in the active scene.
    Object& createObject(std::string name = "Object", Object* parent = nullptr);
    // A template: an object tree that never runs but can be cloned.
    Object& createTemplate(std::string name = "Object", Object* parent = nullptr);

    // Clones an object tree (live or template) through the schema: declared fields copied,
    // references inside the tree remapped to the copy, the rest at their defaults. A copy
    // of an active original runs its onCreate/onEnable before this returns.
    Object& instantiate(const Object& original);
    Object& instantiate(const Object& original, Vec3 position, Quat rotation, Object* parent = nullptr);
    Object& instantiate(const Object& original, Object* parent, bool keepWorldPose = false);

    // Destruction happens at the end of the frame (after `delay` game seconds if given):
    // onDisable, then onDestroy, then the object and its subtree are gone.
    void destroy(Object& object, float delay = 0.0f);
    void destroy(Component& component, float delay = 0.0f);
    // At once. Not from inside the object's own hooks or routines.
    void destroyImmediate(Object& object);

    // Look-ups over live, active objects (templates never), in creation order.
    Object* find(std::string_view nameOrPath) const;
    Object* findWithTag(std::string_view tag) const;
    std::vector<Object*> findAllWithTag(std::string_view tag) const;
    template <typename T>
    T* findObjectOfType(bool includeInactive = false) const;
    template <typename T>
    std::vector<T*> findObjectsOfType(bool includeInactive = false) const;
    const std::vector<Object*>& objects() const { return objects_; }
    const std::vector<Object*>& templates() const { return templates_; }
    // Objects made so far (live ones, templates and copies alike): a frame in which this
    // rises is one in which the world grew, not a steady one.
    std::uint64_t objectsMade() const { return objectsMade_; }

    // Scenes.
    Scene& createScene(std::string name, int buildIndex = -1, std::string path = {});
    Scene& activeScene() { return *activeScene_; }
    void setActiveScene(Scene& scene);
    // Destroys every object of the scene (kept objects live on in the kept scene).
    void unloadScene(Scene& scene);
    void keepAcrossLoads(Object& object);
    Scene& keptScene() { return *keptScene_; }
    const std::vector<std::unique_ptr<Scene>>& scenes() const { return scenes_; }

    // Loaders build many objects first and run their lifecycle afterwards, in order.
    void beginBatch();
    void endBatch();

    // One frame of `realDelta` real seconds (headless: the fixed frame time).
    void step(double realDelta);
    void stepFrames(int frames, double realDelta);

    // Quitting: every live behaviour's onApplicationQuit, then the world stops.
    void quit();
    bool quitRequested() const { return quitRequested_; }

    // The development-editor flag (false outside tests that set it).
    static bool isEditor();
    static void setEditor(bool editor);

    template <typename T>
    T& subsystem();
    template <typename T>
    T* findSubsystem() const;

    // Internal: used by Object and Behaviour.
    void refreshActivation(Object& root);
    void layerChanged(Object& object);
    void activationChanged(Object& object);
    void registerComponent(Object& object, Component& component);

private:
    Object& makeObject(std::string name, Object* parent, bool isTemplate);
    Object& cloneTree(const Object& original, Object* parent, bool asTemplate);
    void clearPending(Object& root);
    // A behaviour's creation step (once), then its enabling if it and its object are on.
    void createThenEnable(Behaviour& b, const Object& object);
    // Routines and delayed calls stopped, then onDestroy (once).
    void endLife(Behaviour& b);
    void enableBehaviour(Behaviour& b);
    void disableBehaviour(Behaviour& b);
    void runPendingStarts();
    void updateRunning(Behaviour& b);
    void processDestroys(bool all);
    void destroyNow(Object& object);
    void destroyComponentNow(Component& component);
    void compact();
    void freeObject(Object& object);
    Subsystem* subsystemByType(const std::type_info& type) const;
    template <typename Hook>
    void forEachSubsystem(Hook hook);

    // Reusable lists for activation walks, one set per nesting depth (hooks may
    // activate other objects), so a steady game allocates nothing per frame.
    struct Scratch {
        std::vector<Object*> tree, stack;
        std::vector<Ref<Object>> activated, deactivated;
    };
    class ScratchLease {
    public:
        explicit ScratchLease(World& w);
        ~ScratchLease();
        Scratch& operator*() { return *scratch_; }
        Scratch* operator->() { return scratch_; }

    private:
        World& world_;
        Scratch* scratch_;
    };
    std::vector<std::unique_ptr<Scratch>> scratch_;
    std::size_t scratchDepth_ = 0;
    std::vector<Subsystem*> systemList_;
    bool systemsDirty_ = false;
    void addSubsystem(const std::type_info& type, std::unique_ptr<Subsystem> subsystem);

    Clock clock_;
    RoutineScheduler routines_;
    DelayedCalls delayedCalls_;

    std::vector<std::unique_ptr<Object>> storage_;
    std::vector<Object*> objects_; // live objects, creation order
    std::vector<Object*> templates_;
    OrderedSet<Behaviour> behaviours_; // every behaviour not yet destroyed, creation order
    std::uint64_t nextSerial_ = 1;
    std::uint64_t objectsMade_ = 0;
    // The running behaviours (enabled, active, started) that override each frame hook.
    OrderedSet<Behaviour> updates_, lateUpdates_, fixedUpdates_;
    std::vector<Ref<Behaviour>> pendingStart_;
    struct PendingDestroy {
        Ref<Object> object;
        Ref<Component> component;
        double due;
    };
    std::vector<PendingDestroy> pendingDestroy_;
    bool needsCompact_ = false;

    std::vector<std::unique_ptr<Scene>> scenes_;
    Scene* activeScene_ = nullptr;
    Scene* keptScene_ = nullptr;

    int batchDepth_ = 0;
    std::vector<Ref<Object>> batchRoots_;
    bool quitRequested_ = false;

    struct SubsystemEntry {
        const std::type_info* type;
        std::unique_ptr<Subsystem> subsystem;
    };
    std::vector<SubsystemEntry> subsystems_;

    static World* current_;
};

template <typename T>
T& World::subsystem() {
    if (auto* existing = subsystemByType(typeid(T))) return static_cast<T&>(*existing);
    auto made = std::make_unique<T>(*this);
    T& ref = *made;
    addSubsystem(typeid(T), std::move(made));
    return ref;
}

template <typename T>
T* World::findSubsystem() const {
    return static_cast<T*>(subsystemByType(typeid(T)));
}

template <typename T>
T* World::findObjectOfType(bool includeInactive) const {
    for (Object* o : objects_) {
        if (!o || o->isDestroyPending()) continue;
        if (!includeInactive && !o->activeInHierarchy()) continue;
        for (const auto& c : o->components())
            if (T* t = detail::componentAs<T>(c.get())) return t;
    }
    return nullptr;
}

template <typename T>
std::vector<T*> World::findObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    for (Object* o : objects_) {
        if (!o || o->isDestroyPending()) continue;
        if (!includeInactive && !o->activeInHierarchy()) continue;
        for (const auto& c : o->components())
            if (T* t = detail::componentAs<T>(c.get())) out.push_back(t);
    }
    return out;
}

} // namespace engine
