/*
 * Copies figures out of a world's particle registry and first level controller into plain fields,
 * so that writing and summing later need neither.
 */
#include "apps/korvath/DemoSummary.h"

#include <ostream>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/particles/ParticleEmitter.h"
#include "game/Stravane/Example/script/exampleLevelController.h"
#include "game/Stravane/Scripts/ParticleManager.h"

namespace korvath {

DemoSummary DemoSummary::collect(const engine::World& world) {
    DemoSummary s;
    if (const Stravane::ParticleManager* registry = Stravane::ParticleManager::manager.get()) {
        s.hasRegistry = true;
        // A slot whose emitter no longer exists still gets an entry with 0 live, so the numbers
        // printed by write match the registry's own indices.
        for (const auto& e : registry->particle)
            s.emitters.push_back(e ? Emitter{e->object().name(), e->particleCount()} : Emitter{"(gone)", 0});
    }
    const auto levels = world.findObjectsOfType<Stravane::exampleLevelController>();
    if (!levels.empty()) {
        s.hasLevel = true;
        // With several controllers in the scene, the first one found stands for the level.
        s.kills = levels.front()->count;
        s.cleared = levels.front()->cleared();
    }
    return s;
}

int DemoSummary::liveParticles() const {
    int sum = 0;
    for (const Emitter& e : emitters) sum += e.live;
    return sum;
}

// With no registry and no level this prints nothing, not even a heading.
void DemoSummary::write(std::ostream& out) const {
    if (hasRegistry) {
        out << "== particles\n";
        for (std::size_t i = 0; i < emitters.size(); ++i)
            out << "emitter " << i << " " << emitters[i].name << ": " << emitters[i].live << " live\n";
        out << "live particles: " << liveParticles() << "\n";
    }
    if (hasLevel) {
        out << "== level\n"
            << "kills: " << kills << "\n"
            << "cleared: " << (cleared ? "True" : "False") << "\n";
    }
}

} // namespace korvath
