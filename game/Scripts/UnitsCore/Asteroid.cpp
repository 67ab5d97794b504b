/*
 * Moves a rock by values drawn once: Init picks a fall speed and per-axis tumble rates, and
 * onUpdate applies them every frame while the UpdateExplode routine runs beside it.
 */
#include "game/Scripts/UnitsCore/Asteroid.h"

#include "engine/core/TypeOf.h"
#include "engine/math/Random.h"
#include "engine/time/Clock.h"
#include "game/Scripts/GameCore/GameManager.h"

ENGINE_COMPONENT(Asteroid);

void Asteroid::describe(engine::Schema<Asteroid>& s) {
    s.base<Unit>()
        .field("moveSpeedMin", &Asteroid::moveSpeedMin)
        .field("moveSpeedMax", &Asteroid::moveSpeedMax)
        .field("rotMin", &Asteroid::rotMin)
        .field("rotMax", &Asteroid::rotMax)
        .field("radis", &Asteroid::radis)
        .field("explodeHitHoint", &Asteroid::explodeHitHoint);
}

void Asteroid::Init() {
    Unit::Init();
    object().setLayer(GameManager::GetEnemyUnitsLayer());
    // Negated so that NaN falls back to 0.5 too; it comes before UpdateExplode is handed the
    // radius.
    if (!(radis > 0.0f)) radis = 0.5f;
    engine::Random& random = engine::Random::global();
    moveSpeed = random.range(moveSpeedMin, moveSpeedMax);
    rotateDir.x = random.range(rotMin.x, rotMax.x);
    rotateDir.y = random.range(rotMin.y, rotMax.y);
    rotateDir.z = random.range(rotMin.z, rotMax.z);
    startRoutine(UpdateExplode(radis, explodeHitHoint));
}

void Asteroid::CLEAROBJECT() { Unit::CLEAROBJECT(); }

void Asteroid::onUpdate() {
    const float dt = clock().deltaTime();
    // Down the play area in world axes, whatever the tumble has done to its own axes.
    thisT->setPosition(thisT->position() + engine::Vec3(0.0f, 0.0f, -moveSpeed * dt));
    // The turn is multiplied on the right, so it acts about the rock's own axes. A rate of 90 at
    // dt 0.02 adds 1.8 degrees.
    thisT->setRotation(thisT->rotation() * engine::euler(rotateDir * dt));
}
