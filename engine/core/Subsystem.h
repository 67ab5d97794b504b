#pragma once

namespace engine {

class Component;
class Object;
class World;

// A part of the engine that takes part in the frame (physics, input, audio, particles,
// visibility, scene loading). The world makes one of each kind on first use and calls
// the hooks at their places in the frame, lower `order` first.
class Subsystem {
public:
    explicit Subsystem(World& world) : world_(world) {}
    virtual ~Subsystem() = default;
    Subsystem(const Subsystem&) = delete;
    Subsystem& operator=(const Subsystem&) = delete;

    virtual int order() const { return 0; }
    virtual void frameBegin() {}       // before onStart: input sampling, pending scene loads
    virtual void fixedStep() {}        // after each fixed step's onFixedUpdate: integration, contacts
    virtual void beforeLateUpdate() {} // after updates, routines and delayed calls: particles
    virtual void afterLateUpdate() {}  // after onLateUpdate: visibility, drawing
    virtual void frameEnd() {}         // after end-of-frame routines and destruction
    // Called for every component just before it is freed.
    virtual void componentDestroyed(Component& component) { (void)component; }
    // Called when an object's layer changes.
    virtual void layerChanged(Object& object) { (void)object; }
    // Called when an object becomes active or inactive in the hierarchy, or one of its
    // behaviours is switched on or off, before any behaviour hears of it.
    virtual void activationChanged(Object& object) { (void)object; }

protected:
    World& world() const { return world_; }

private:
    World& world_;
};

} // namespace engine
