/*
 * Sends its agent towards the target's current position on each update and fires on a separate
 * countdown. Movement needs an agent and a target, while firing needs only a muzzle, so either can
 * work without the other.
 */
#include "game/Stravane/Example/script/exampleEnemyAI.h"

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeOf.h"
#include "engine/core/World.h"
#include "engine/time/Clock.h"
#include "game/Stravane/Example/script/DemoRegistry.h"
#include "game/Stravane/Example/script/NavAgent.h"

ENGINE_COMPONENT(Stravane::exampleEnemyAI);

namespace Stravane {

void exampleEnemyAI::describe(engine::Schema<exampleEnemyAI>& s) {
    s.field("agent", &exampleEnemyAI::agent)
        .field("target", &exampleEnemyAI::target)
        .field("number", &exampleEnemyAI::number)
        .field("count", &exampleEnemyAI::count)
        .field("muzzule", &exampleEnemyAI::muzzule)
        .field("repeatTimer", &exampleEnemyAI::repeatTimer)
        .field("timerCount", &exampleEnemyAI::timerCount);
}

void exampleEnemyAI::onStart() {
    agent = object().getComponent<NavAgent>();
    // A target set beforehand wins. The player is looked up only once, so one that appears later
    // is not picked up.
    if (!target) {
        if (engine::Object* player = object().world().findWithTag("Player")) target = &player->transform();
    }
}

void exampleEnemyAI::onUpdate() {
    if (agent && target) agent->setDestination(target->position());
    timerCount -= clock().deltaTime();
    if (timerCount <= 0.0f) {
        Shot();
        // Reloaded even when Shot did nothing for lack of a muzzle, so the rhythm does not depend
        // on it.
        timerCount = repeatTimer;
    }
}

void exampleEnemyAI::Shot() {
    if (muzzule) DemoRegistry::muzzleShot(number, count, *muzzule);
}

} // namespace Stravane
