/*
 * Forwards the demonstrations' particle calls to the scene's ParticleManager. Each call fetches
 * the manager anew through registry(), so a manager that appears or goes away later is noticed at
 * the next call. Without one, actions are skipped, counts are 0 and emitter() is null. The warned
 * flag is shared by all these functions, so whichever call fails first writes the warning.
 */
#include "game/Stravane/Example/script/DemoRegistry.h"

#include "engine/core/ProcessReset.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/particles/ParticleEmitter.h"
#include "game/Stravane/Scripts/ParticleManager.h"

namespace Stravane::DemoRegistry {

namespace {
bool warned = false;
ENGINE_PROCESS_RESET([] { warned = false; });

// The scene's registry, or null with one warning per process.
ParticleManager* registry() {
    ParticleManager* pm = ParticleManager::manager.get();
    if (!pm && !warned) {
        engine::Log::warning("No ParticleManager in the scene: the demonstration skips its particle calls");
        warned = true;
    }
    return pm;
}
} // namespace

// Reads the reference directly, not through registry(), so merely asking neither logs nor uses up
// the one warning.
bool available() { return ParticleManager::manager.get() != nullptr; }

void muzzleShot(int number, int count, const engine::Transform& muzzle) {
    ParticleManager* pm = registry();
    if (!pm) return;
    pm->Emit(number, count, muzzle.position(), muzzle.rotation());
    // emitter() checks the number, so one outside the list skips the pose reset and indexes
    // nothing.
    if (engine::ParticleEmitter* e = emitter(number)) {
        e->transform().setPosition(engine::Vec3(0.0f));
        e->transform().setRotation(engine::euler(0.0f, 0.0f, 0.0f));
    }
}

void emit(int number, int count) {
    if (ParticleManager* pm = registry()) pm->Emit(number, count);
}

void emit(int number, int count, engine::Vec3 position) {
    if (ParticleManager* pm = registry()) pm->Emit(number, count, position);
}

void emit(int number, int count, engine::Vec3 position, engine::Quat rotation) {
    if (ParticleManager* pm = registry()) pm->Emit(number, count, position, rotation);
}

void clearAll() {
    if (ParticleManager* pm = registry()) pm->ClearAllParticle();
}

// The 0 given without a registry lets a loop over the emitters simply run no pass.
int emitterCount() {
    ParticleManager* pm = registry();
    return pm ? static_cast<int>(pm->particle.size()) : 0;
}

// Counts particles, a different list from the particle list behind emitterCount(), so neither
// count may stand in for the other.
int bufferCount() {
    ParticleManager* pm = registry();
    return pm ? static_cast<int>(pm->particles.size()) : 0;
}

engine::ParticleEmitter* emitter(int number) {
    ParticleManager* pm = registry();
    // With 3 emitters, 0 to 2 pass. The negative test must precede the unsigned cast, which would
    // turn -1 into a huge index. A listed slot may still hold an empty reference, so callers have
    // to test the result.
    if (!pm || number < 0 || number >= static_cast<int>(pm->particle.size())) return nullptr;
    return pm->particle[static_cast<std::size_t>(number)].get();
}

void rotateTowards(int number, engine::Vec3 target, float maxRadians) {
    // The manager takes the angle before the target, the reverse of this function's own order.
    if (ParticleManager* pm = registry()) pm->Vector_RotateTowards(number, maxRadians, target);
}

void addSpeed(int number, float speed) {
    if (ParticleManager* pm = registry()) pm->Vector_AddSpeed(number, speed);
}

void rotate(int number, float degrees, engine::Vec3 axis) {
    if (ParticleManager* pm = registry()) pm->Vector_Rotate(number, degrees, axis);
}

void addVelocity(int number, engine::Vec3 velocity) {
    if (ParticleManager* pm = registry()) pm->Vector_AddVelocity(number, velocity);
}

void setVelocity(int number, engine::Vec3 velocity) {
    if (ParticleManager* pm = registry()) pm->Vector_SetVelocity(number, velocity);
}

void lookPosition(int number, engine::Vec3 target) {
    if (ParticleManager* pm = registry()) pm->Vector_LookPosition(number, target);
}

// Emitter and buffer come from the caller, yet the call still runs on the manager and is skipped
// without one.
void lookPosition(engine::ParticleEmitter* e, engine::Vec3 target, std::vector<engine::Particle>& buffer) {
    if (ParticleManager* pm = registry()) pm->Vector_LookPosition(e, target, buffer);
}

} // namespace Stravane::DemoRegistry
