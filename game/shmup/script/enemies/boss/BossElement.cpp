/*
 * Keeps a boss part's own hit points while passing each loss on to the boss, and switches the part
 * between an idle, invulnerable state and its active one. onStart ends in the idle state;
 * ActiveteMe makes the part damageable and shows its extra objects. Both switches revive it
 * through bringBack, so a destroyed part can be used again.
 */
#include "game/shmup/script/enemies/boss/BossElement.h"

#include <algorithm>

#include "engine/core/TypeOf.h"
#include "engine/time/Clock.h"
#include "game/shmup/script/enemies/boss/Boss.h"
#include "game/shmup/script/misc/Emitter.h"

ENGINE_COMPONENT(shmup::BossElement);

namespace shmup {

void BossElement::describe(engine::Schema<BossElement>& s) {
    s.base<Enemy>()
        .field("myBoss", &BossElement::myBoss)
        .field("objToActivate", &BossElement::objToActivate)
        .message("ActiveteMe", &BossElement::ActiveteMe)
        .message("ResetMe", &BossElement::ResetMe);
}

void BossElement::onStart() {
    Enemy::onStart();
    enemyType = EnemyType::bossElement;
    deactivateMeWhenDestroyed = true;
    ResetMe();
}

void BossElement::TakeDamage(float damage) {
    // Read before the base call can lower hp, so that a later hit on an element already at zero
    // does not count it off again.
    const bool wasAlive = hp > 0.0f;
    // Caps the hit at what is left: with 3 hit points and a damage of 10, the element and a
    // vulnerable boss are both passed 3.
    const float d = std::min(hp, damage);
    Enemy::TakeDamage(d);
    Boss* boss = myBoss.get();
    if (!boss) return;
    if (vulnerable) boss->TakeDamage(d);
    // Only the hit that destroys the element counts it off.
    if (boss->nextTacticTrigger == Boss::NextTacticTrigger::bossElemetsDestroyed && wasAlive && hp <= 0.0f) {
        boss->bossElementsToDamageInThisTactic -= 1;
        boss->CheckIfChangeTactic();
    }
    if (wasAlive && hp <= 0.0f) boss->CheckIfTacticCleared();
}

bool BossElement::alive() const { return object().activeInHierarchy() && !dying && hp > 0.0f; }

void BossElement::bringBack() {
    RestoreMe();
    // An element without an avatar renderer is not brought back by the restore step.
    dying = false;
    hp = startHp;
    object().setActive(true);
}

void BossElement::ActiveteMe() {
    vulnerable = true;
    destroyable = true;
    bringBack();
    if (engine::Object* collider = avatarColliderObj.get()) collider->setActive(true);
    for (engine::Ref<engine::Object>& obj : objToActivate)
        if (obj) obj->setActive(true);
}

void BossElement::ResetMe() {
    vulnerable = false;
    destroyable = false;
    bringBack();
    const float now = clock().timeSinceSceneLoad();
    for (engine::Ref<engine::Object>& obj : objToActivate) {
        if (!obj) continue;
        obj->setActive(false);
        if (Emitter* gun = obj->getComponent<Emitter>()) {
            // A gun that can shoot waits its full first delay again, counted from this reset, and
            // a burst in progress is dropped.
            gun->nextShot = gun->canShot ? now + gun->firstShotDelay : 0.0f;
            gun->blastOngoing = false;
            gun->blastCount = 0;
        }
    }
}

} // namespace shmup
