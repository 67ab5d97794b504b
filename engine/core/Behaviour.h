#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/MessageArg.h"
#include "engine/time/Routine.h"

namespace engine {

class Clock;
class Collider;
struct RoutineRecord;

// A component with an enabled flag and lifecycle hooks. The world calls the hooks:
//
//   onCreate        once, when the object is first active (at once on creation if it is)
//   onEnable        each time the behaviour becomes enabled and active in the hierarchy
//   onStart         once, before its first update, after every object of its scene exists
//   onUpdate        every frame          onLateUpdate   after every frame's updates
//   onFixedUpdate   every physics step   onDisable      when it stops being enabled/active
//   onDestroy       when destroyed (only if onCreate ran)
//   onTriggerEnter, onBecameVisible, onBecameInvisible, onParticleCollision: by their systems,
//   also while the behaviour itself is disabled
//   onApplicationQuit  on every live behaviour when the application quits
//
// On creation each behaviour gets onCreate immediately followed by onEnable, one
// behaviour after the other in component order.
class Behaviour : public Component {
public:
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    // Where it was made among its world's behaviours, counting from 1 (0 on a template).
    std::uint64_t creationSerial() const { return serial_; }

    // Routines. Starting on an inactive object is refused with a warning and an empty handle.
    RoutineHandle startRoutine(Routine routine);
    void stopRoutine(RoutineHandle handle);
    void stopAllRoutines();

    // Delayed calls of a declared method by name, on game seconds.
    void invoke(std::string_view method, float delay);
    void invokeRepeating(std::string_view method, float delay, float rate);
    void cancelInvoke();
    void cancelInvoke(std::string_view method);
    bool isInvoking() const;
    bool isInvoking(std::string_view method) const;

    // Calls a declared method of this component by name. False when it declares none.
    bool call(std::string_view method, const MessageArg& arg = {});
    bool declares(std::string_view method) const;

    // The clock of this behaviour's world.
    const Clock& clock() const;

protected:
    virtual void onCreate() {}
    virtual void onEnable() {}
    virtual void onStart() {}
    virtual void onUpdate() {}
    virtual void onLateUpdate() {}
    virtual void onFixedUpdate() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onApplicationQuit() {}

public:
    // Event hooks: public so that the systems that raise them can reach them.
    virtual void onTriggerEnter(Collider& other) { (void)other; }
    virtual void onBecameVisible() {}
    virtual void onBecameInvisible() {}
    virtual void onParticleCollision(Object& other) { (void)other; }

private:
    friend class World;
    friend class RoutineScheduler;
    bool enabled_ = true;
    bool created_ = false;
    bool live_ = false; // onEnable ran and onDisable has not since
    bool started_ = false;
    bool startQueued_ = false;
    bool destroyed_ = false;   // onDestroy ran
    bool running_ = false;     // live and started: in the world's lists of its frame hooks
    std::uint64_t serial_ = 0; // creation order in its world
    // Its live routines in start order, linked through their records: a new copy's first
    // routine takes nothing from the heap.
    RoutineRecord* firstRoutine_ = nullptr;
    RoutineRecord* lastRoutine_ = nullptr;
};

} // namespace engine
