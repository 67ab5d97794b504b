#include "game/Stravane/Example/script/exampleEnemyHealth.h"

#include "engine/core/Object.h"
#include "engine/core/TypeOf.h"
#include "engine/core/World.h"
#include "game/Stravane/Example/script/DemoMath.h"
#include "game/Stravane/Example/script/LevelMessage.h"

ENGINE_COMPONENT(Stravane::exampleEnemyHealth);

namespace Stravane {

void exampleEnemyHealth::describe(engine::Schema<exampleEnemyHealth>& s) {
    s.field("health", &exampleEnemyHealth::health)
        .field("message", &exampleEnemyHealth::message)
        .field("messageTaret", &exampleEnemyHealth::messageTaret)
        .message("Damage", &exampleEnemyHealth::Damage);
}

void exampleEnemyHealth::Damage(float power) { health = DemoMath::subtract(health, DemoMath::truncate(power)); }

void exampleEnemyHealth::onStart() {
    if (!messageTaret) messageTaret = object().world().findWithTag("GameController");
}

void exampleEnemyHealth::onUpdate() {
    if (health > 0) return;
    // Deactivating stops this update, so the message goes once; a missing receiver object
    // must not keep the enemy alive.
    LevelMessage::to(messageTaret.get(), message);
    object().setActive(false);
}

} // namespace Stravane
