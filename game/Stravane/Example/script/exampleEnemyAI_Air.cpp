/*
 * Runs a boss fight as two cooperating parts that share `health`. The MyUpdate routine turns the
 * body, fires volleys and moves on to the next phase as health falls, while onUpdate steers the
 * missile emitters and reacts to health changes. Damage only lowers the number; the slider and the
 * defeat are handled in the next onUpdate, which compares it with `previousHealth`.
 */
#include "game/Stravane/Example/script/exampleEnemyAI_Air.h"

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeOf.h"
#include "engine/core/World.h"
#include "engine/math/Random.h"
#include "engine/render/Animation.h"
#include "engine/time/Clock.h"
#include "engine/ui/Slider.h"
#include "game/Stravane/Example/script/DemoMath.h"
#include "game/Stravane/Example/script/DemoRegistry.h"
#include "game/Stravane/Example/script/LevelMessage.h"

ENGINE_COMPONENT(Stravane::exampleEnemyAI_Air);

namespace Stravane {

void exampleEnemyAI_Air::describe(engine::Schema<exampleEnemyAI_Air>& s) {
    s.field("health", &exampleEnemyAI_Air::health)
        .field("healthSlider", &exampleEnemyAI_Air::healthSlider)
        .field("target", &exampleEnemyAI_Air::target)
        .field("shotGunNumber", &exampleEnemyAI_Air::shotGunNumber)
        .field("reflectionLaserNumber", &exampleEnemyAI_Air::reflectionLaserNumber)
        .field("clusterNumber1", &exampleEnemyAI_Air::clusterNumber1)
        .field("missileNumber1", &exampleEnemyAI_Air::missileNumber1)
        .field("clusterNumber2", &exampleEnemyAI_Air::clusterNumber2)
        .field("missileNumber2", &exampleEnemyAI_Air::missileNumber2)
        .field("muzzule", &exampleEnemyAI_Air::muzzule)
        .field("anim", &exampleEnemyAI_Air::anim)
        .field("previousHealth", &exampleEnemyAI_Air::previousHealth)
        .message("Damage", &exampleEnemyAI_Air::Damage);
}

void exampleEnemyAI_Air::Damage() { health = DemoMath::subtract(health, 1); }

void exampleEnemyAI_Air::onStart() {
    previousHealth = health;
    anim = object().getComponent<engine::Animation>();
    if (healthSlider) {
        healthSlider->object().setActive(true);
        // The starting health becomes the slider's maximum, so onUpdate can pass the raw health
        // without scaling it.
        healthSlider->setMaxValue(static_cast<float>(health));
    }
    if (!target) {
        if (engine::Object* player = object().world().findWithTag("Player")) target = &player->transform();
    }
    // Started last because the routine uses the animation and the target that are filled in above.
    startRoutine(MyUpdate());
}

void exampleEnemyAI_Air::onUpdate() {
    const float dt = clock().deltaTime();
    if (target) {
        // The turns are per frame; only the speed-up follows the frame time.
        DemoRegistry::rotateTowards(missileNumber1, target->position(), 0.02f);
        DemoRegistry::addSpeed(missileNumber1, 5.0f * dt);
        DemoRegistry::rotateTowards(missileNumber2, target->position(), 0.05f);
        DemoRegistry::addSpeed(missileNumber2, 30.0f * dt);
    }
    // Acting only on a change means several hits between two updates are handled as one, and
    // defeat is not handled again while health stays the same.
    if (health != previousHealth) {
        if (healthSlider) healthSlider->setValue(static_cast<float>(health));
        if (health <= 0) {
            // Must come before the emit at the end of this block, or that last particle would be
            // cleared with the rest.
            DemoRegistry::clearAll();
            // Switching the object off does not leave this method, so the "Clear" message and the
            // final emit still follow.
            object().setActive(false);
            LevelMessage::toGameController("Clear");
            DemoRegistry::emit(8, 1, transform().position());
        }
    }
    previousHealth = health;
}

void exampleEnemyAI_Air::lookAtTarget() {
    if (target) transform().lookAt(*target);
}

void exampleEnemyAI_Air::setAnimationSpeed(float speed) {
    if (anim) anim->speed = speed;
}

void exampleEnemyAI_Air::fire(int number, int count) {
    // Without a muzzle nothing is fired, but the routine keeps its timing and its phases.
    if (muzzule) DemoRegistry::muzzleShot(number, count, *muzzule);
}

void exampleEnemyAI_Air::Shot1() {
    lookAtTarget();
    fire(shotGunNumber, 20);
}

void exampleEnemyAI_Air::Shot2() {
    // Turns the whole body to a random orientation before firing; the next attack that calls
    // lookAtTarget turns it back.
    transform().setRotation(engine::Random::global().rotation());
    fire(shotGunNumber, 20);
}

void exampleEnemyAI_Air::Laser() {
    lookAtTarget();
    fire(reflectionLaserNumber, 3);
}

void exampleEnemyAI_Air::ClusterMissile() {
    lookAtTarget();
    fire(clusterNumber1, 1);
}

void exampleEnemyAI_Air::ClusterMissileRandom() {
    transform().setRotation(engine::Random::global().rotation());
    fire(clusterNumber2, 1);
}

// Each phase tests health only at the top of its outer loop, so a cycle that has begun is played
// to its end. If health falls from 700 to 250 during a first-phase cycle, that cycle finishes, the
// second loop is skipped and the third begins. Phases only move forward: health that rises again
// does not bring an earlier one back.
engine::Routine exampleEnemyAI_Air::MyUpdate() {
    setAnimationSpeed(0.3f);
    // One cycle asks for 3 x 1.0 + 7 x 0.3 + 100 x 0.01 + 1.0 = 7.1 seconds of waiting, which is
    // how long a phase change can be held back. The first ten shots are aimed and the next hundred
    // go in random directions.
    while (health > 600) {
        for (int i = 0; i < 3; ++i) {
            Shot1();
            co_await engine::waitSeconds(1.0f);
        }
        for (int i = 0; i < 7; ++i) {
            Shot1();
            co_await engine::waitSeconds(0.3f);
        }
        for (int i = 0; i < 100; ++i) {
            Shot2();
            co_await engine::waitSeconds(0.01f);
        }
        co_await engine::waitSeconds(1.0f);
    }
    setAnimationSpeed(0.5f);
    // Ten slow lasers, ten quick ones and a pause: 5 + 1 + 1 = 7 seconds of waits per cycle.
    // Lasers are aimed anew at each shot.
    while (health > 300) {
        for (int i = 0; i < 10; ++i) {
            Laser();
            co_await engine::waitSeconds(0.5f);
        }
        for (int i = 0; i < 10; ++i) {
            Laser();
            co_await engine::waitSeconds(0.1f);
        }
        co_await engine::waitSeconds(1.0f);
    }
    setAnimationSpeed(1.0f);
    // Five aimed cluster shots, then ten in random directions, with 2.5 + 1 + 1 = 4.5 seconds of
    // waits per cycle. The routine ends once this test finds health at 0 or below.
    while (health > 0) {
        for (int i = 0; i < 5; ++i) {
            ClusterMissile();
            co_await engine::waitSeconds(0.5f);
        }
        for (int i = 0; i < 10; ++i) {
            ClusterMissileRandom();
            co_await engine::waitSeconds(0.1f);
        }
        co_await engine::waitSeconds(1.0f);
    }
}

} // namespace Stravane
