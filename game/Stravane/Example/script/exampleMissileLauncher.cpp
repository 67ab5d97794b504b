/*
 * Spawns a copy of the missile template at the launch transform when "Fire1" is pressed, then
 * sends it a message to finish its setup. The message carries this behaviour's own object, and the
 * missile reads both pasters from the launcher component it finds there. A late step resets the
 * rotation of emitter 0 after the frame's updates.
 */
#include "game/Stravane/Example/script/exampleMissileLauncher.h"

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeOf.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/particles/ParticleEmitter.h"
#include "game/Stravane/Example/script/DemoRegistry.h"
#include "game/Stravane/Scripts/particlePaster.h"

ENGINE_COMPONENT(Stravane::exampleMissileLauncher);

namespace Stravane {

void exampleMissileLauncher::describe(engine::Schema<exampleMissileLauncher>& s) {
    s.field("missileTemplate", &exampleMissileLauncher::missileTemplate)
        .field("launcher", &exampleMissileLauncher::launcher)
        .field("missilePaster", &exampleMissileLauncher::missilePaster)
        .field("sightPaster", &exampleMissileLauncher::sightPaster);
}

void exampleMissileLauncher::onUpdate() {
    // A press with no template or launch transform is ignored, not remembered for later.
    if (!engine::Input::getButtonDown("Fire1") || !missileTemplate || !launcher) return;
    engine::Object& missile =
        object().world().instantiate(*missileTemplate, launcher->position(), launcher->rotation());
    // A template without a missile behaviour is reported by the dispatch.
    missile.sendMessage("SetData", &object(), engine::SendMode::RequireReceiver);
}

// Emitter 0 also carries the missiles' smoke, which turns it; put it straight again.
void exampleMissileLauncher::onLateUpdate() {
    // The count is tested first so that index 0 is not requested from an empty registry.
    if (DemoRegistry::emitterCount() == 0) return;
    // The quaternion's first number is its w part, so this is the identity, meaning no rotation.
    if (engine::ParticleEmitter* e = DemoRegistry::emitter(0)) e->transform().setRotation(engine::Quat(1, 0, 0, 0));
}

} // namespace Stravane
