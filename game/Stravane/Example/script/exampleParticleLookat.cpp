/*
 * Looks up the target and its own emitter once at start, then each frame hands both, with a buffer
 * it owns, to the registry's aiming call.
 */
#include "game/Stravane/Example/script/exampleParticleLookat.h"

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeOf.h"
#include "engine/core/World.h"
#include "engine/particles/ParticleEmitter.h"
#include "game/Stravane/Example/script/DemoRegistry.h"

ENGINE_COMPONENT(Stravane::exampleParticleLookat);

namespace Stravane {

void exampleParticleLookat::describe(engine::Schema<exampleParticleLookat>& s) {
    s.field("particle", &exampleParticleLookat::particle).field("target", &exampleParticleLookat::target);
}

void exampleParticleLookat::onStart() {
    engine::Object* player = object().world().findWithTag("Player");
    // Without a tagged object the target is null and onUpdate does nothing.
    target = player ? &player->transform() : nullptr;
    particle = object().getComponent<engine::ParticleEmitter>();
    // Room for the emitter's full capacity; no emitter or a negative capacity gives an empty
    // buffer.
    particles.assign(particle ? static_cast<std::size_t>(std::max(0, particle->capacity)) : 0u, engine::Particle{});
}

void exampleParticleLookat::onUpdate() {
    if (particle && target) DemoRegistry::lookPosition(particle.get(), target->position(), particles);
}

} // namespace Stravane
