/*
 * Implements what a behaviour can do for itself: switch on and off, start routines, schedule calls
 * by name and be called by name. Little state is kept here. Routines and delayed calls go to
 * schedulers owned by the object's world, with the behaviour passed as the key. Names are looked
 * up in the type's schema, so a method must be declared there to be found.
 */
#include "engine/core/Behaviour.h"

#include "engine/core/Object.h"
#include "engine/core/Schema.h"
#include "engine/core/TypeInfo.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"

namespace engine {

// On a template or an inactive object only the flag changes, with no hooks; otherwise the world is
// told of the change before it refreshes the object.
void Behaviour::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    Object& o = object();
    if (o.isTemplate() || !o.activeInHierarchy()) return;
    World& w = o.world();
    w.activationChanged(o);
    // The world's helpers fire onEnable/onDisable when the state really changes.
    w.refreshActivation(o);
}

bool Behaviour::isActiveAndEnabled() const { return live_; }

RoutineHandle Behaviour::startRoutine(Routine routine) {
    Object& o = object();
    // The enabled flag is not tested: a disabled behaviour on an active object may still start
    // routines.
    if (o.isTemplate() || !o.activeInHierarchy() || o.isDestroyPending() || destroyed_) {
        Log::warning("Routine couldn't be started because the object " + o.name() + " is inactive!");
        return {};
    }
    return o.world().routines().start(*this, std::move(routine));
}

void Behaviour::stopRoutine(RoutineHandle handle) {
    if (handle) object().world().routines().stop(handle.id());
}

void Behaviour::stopAllRoutines() { object().world().routines().stopAll(*this); }

// A one-shot call is a repeating one with the rate -1.
void Behaviour::invoke(std::string_view method, float delay) { invokeRepeating(method, delay, -1.0f); }

void Behaviour::invokeRepeating(std::string_view method, float delay, float rate) {
    if (!declares(method)) {
        Log::warning("Trying to invoke method " + typeName() + "." + std::string(method) + " which does not exist");
        return;
    }
    object().world().delayedCalls().add(*this, std::string(method), delay, rate);
}

void Behaviour::cancelInvoke() { object().world().delayedCalls().cancel(*this); }
void Behaviour::cancelInvoke(std::string_view method) { object().world().delayedCalls().cancel(*this, method); }
bool Behaviour::isInvoking() const { return object().world().delayedCalls().pending(*this); }
bool Behaviour::isInvoking(std::string_view method) const {
    return object().world().delayedCalls().pending(*this, method);
}

// Runs at once, whether or not the behaviour is enabled.
bool Behaviour::call(std::string_view method, const MessageArg& arg) {
    const MessageEntry* m = typeInfo().schema->findMessage(method);
    if (!m) return false;
    m->call(this, arg);
    return true;
}

bool Behaviour::declares(std::string_view method) const { return typeInfo().schema->findMessage(method) != nullptr; }

const Clock& Behaviour::clock() const { return object().world().clock(); }

} // namespace engine
