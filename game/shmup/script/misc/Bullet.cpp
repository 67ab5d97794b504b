/*
 * Drives a shot from creation to removal: it moves forward each frame at the speed of its current
 * stage, may turn toward a target, and is destroyed on contact, at the end of its lifetime or
 * through ExitFromScreen. The harm setting decides the aiming. A shot that harms the player turns
 * once, in AimNow, toward the ship taken in onCreate; one that harms enemies gets its target from
 * FindEnemies, which sets targetAcquired so that onUpdate homes on it.
 */
#include "game/shmup/script/misc/Bullet.h"

#include <algorithm>

#include "engine/core/TypeOf.h"
#include "engine/core/World.h"
#include "engine/editor/DebugDraw.h"
#include "engine/log/Log.h"
#include "engine/log/TextFormat.h"
#include "engine/time/Clock.h"
#include "game/shmup/script/enemies/Enemy.h"
#include "game/shmup/script/enemies/EnemyAvatar.h"
#include "game/shmup/script/enemies/boss/Boss.h"
#include "game/shmup/script/enemies/boss/BossElement.h"
#include "game/shmup/script/misc/SceneManager.h"
#include "game/shmup/script/misc/Spark.h"

ENGINE_COMPONENT(shmup::Bullet);

namespace shmup {

void Bullet::describe(engine::Schema<Bullet>& s) {
    s.base<Weapon>()
        .field("speed", &Bullet::speed)
        .field("speedDuration", &Bullet::speedDuration)
        .field("acceleration", &Bullet::acceleration)
        .field("aimed", &Bullet::aimed)
        .field("aimingDelay", &Bullet::aimingDelay)
        .field("maneuverability", &Bullet::maneuverability)
        .field("maneuverabilityIncrement", &Bullet::maneuverabilityIncrement)
        .field("sparkFX", &Bullet::sparkFX)
        .field("maxLifeTime", &Bullet::maxLifeTime)
        .message("AimNow", &Bullet::AimNow)
        .message("ChangeSpeed", &Bullet::ChangeSpeed)
        .message("FindEnemies", &Bullet::FindEnemies)
        .message("ExitFromScreen", &Bullet::ExitFromScreen);
}

void Bullet::onCreate() {
    speedSelected = 0;
    targetAcquired = false;
    destroyMeAtContact = true;
    target = nullptr;
    myTransform = &transform();
    // Unaimed shots stop here, with no target and without moving under the bullets' parent.
    if (!aimed) return;
    if (harm == Harm::enemy) {
        debugColor = engine::Color(0.0f, 0.0f, 1.0f, 1.0f);
        enemyTargets.clear();
    } else {
        debugColor = engine::Color(1.0f, 0.92f, 0.016f, 1.0f);
        SceneManager* manager = SceneManager::sceneManager;
        if (manager) {
            // targetAcquired stays false on this branch, so the per-frame homing does not run and
            // AimNow uses the target once.
            target = manager->playerTransform;
            if (engine::Transform* parent = manager->bulletsParent.get()) object().setParent(&parent->object(), true);
        }
    }
}

void Bullet::onStart() {
    if (acceleration > 0.0f) {
        // The factor on the stage speed grows by a fixed step per frame. An acceleration of 0.5
        // becomes 0.05, and MoveForward adds it before each use: the first frame moves at 0.10 of
        // the stage speed, the tenth at 0.55, the nineteenth at full speed, and later ones faster.
        acceleration *= 0.1f;
        currentAcceleration = acceleration;
    }
    if (speed.size() > 1) {
        if (!speedDuration.empty()) invoke("ChangeSpeed", speedDuration[0]);
        else engine::Log::warning("Bullet: speed stages without durations");
    }
    if (aimed) invoke("AimNow", aimingDelay);
    if (maxLifeTime > 0.0f) object().world().destroy(object(), maxLifeTime);
}

void Bullet::onUpdate() {
    if (targetAcquired) AimTarget(maneuverability);
    MoveForward();
}

// Each stage schedules the end of the next. Speeds 5, 10, 2 with durations 1, 2 give 5 for the
// first second, 10 for two more, then 2 until the bullet is gone.
void Bullet::ChangeSpeed() {
    if (speedSelected + 1 >= static_cast<int>(speed.size())) return;
    speedSelected += 1;
    if (speedSelected + 1 < static_cast<int>(speed.size())) {
        // A stage without its duration lasts for the rest of the bullet's life.
        if (speedSelected < static_cast<int>(speedDuration.size()))
            invoke("ChangeSpeed", speedDuration[static_cast<std::size_t>(speedSelected)]);
        else engine::Log::warning("Bullet: speed stage without a duration");
    }
}

void Bullet::MoveForward() {
    if (speedSelected < 0 || speedSelected >= static_cast<int>(speed.size())) return;
    float step = speed[static_cast<std::size_t>(speedSelected)] * clock().deltaTime();
    if (acceleration > 0.0f) {
        currentAcceleration += acceleration;
        step *= currentAcceleration;
    }
    transform().setPosition(transform().position() + transform().forward() * step);
}

void Bullet::AimNow() {
    if (harm == Harm::player) {
        // The one-time aim turns fully toward the ship, whatever the frame time.
        engine::Transform* aim = target.get();
        // With the ship gone or inactive, the shot keeps its present heading.
        if (!aim || !aim->object().activeInHierarchy()) {
            targetAcquired = false;
            target = nullptr;
            return;
        }
        const engine::Vec3 toTarget = aim->position() - transform().position();
        transform().setRotation(engine::lookRotation(toTarget));
        maneuverability += maneuverabilityIncrement;
        return;
    }
    FindEnemies();
}

void Bullet::AimTarget(float rotationSpeed) {
    engine::Transform* aim = target.get();
    if (!aim || !aim->object().activeInHierarchy()) {
        // The old target must be cleared before the search, because FindEnemies does not replace
        // one that is set. If nothing is found, homing stays off and the shot flies straight on.
        targetAcquired = false;
        target = nullptr;
        if (harm == Harm::enemy) FindEnemies();
        return;
    }
    const engine::Quat look = engine::lookRotation(aim->position() - transform().position());
    // Turns by a share of the remaining angle: a frame time of 0.02 and a rotationSpeed of 5 give
    // a tenth. The clamp keeps a long frame from turning past the target, and the increment below
    // makes the turn tighter frame by frame.
    transform().setRotation(engine::slerp(transform().rotation(), look, engine::clamp01(clock().deltaTime() * rotationSpeed)));
    maneuverability += maneuverabilityIncrement;
}

void Bullet::FindEnemies() {
    engine::Log::log("FindEnemies");
    enemyTargets.clear();
    for (engine::Object* obj : object().world().findAllWithTag("Enemy")) {
        bool candidate = false;
        if (EnemyAvatar* avatar = obj->getComponent<EnemyAvatar>()) {
            // An avatar whose enemy has not been found yet is no candidate.
            Enemy* enemy = avatar->enemy.get();
            candidate = enemy && enemy->enabled() && enemy->vulnerable;
        }
        // An object that does not qualify through its avatar can still do so as a boss element, if
        // its boss is vulnerable.
        if (!candidate) {
            if (BossElement* element = obj->getComponent<BossElement>()) {
                Boss* boss = element->myBoss.get();
                candidate = boss && boss->vulnerable;
            }
        }
        if (candidate) enemyTargets.emplace_back(&obj->transform());
    }
    // The list is refreshed even while a target is held, but that target is kept.
    if (target || enemyTargets.empty()) return;
    engine::Log::log(engine::str("enemyTargets.Count: ", static_cast<int>(enemyTargets.size())));
    const engine::Vec3 here = transform().position();
    std::sort(enemyTargets.begin(), enemyTargets.end(),
              [here](const engine::Ref<engine::Transform>& a, const engine::Ref<engine::Transform>& b) {
                  return glm::distance(a->position(), here) < glm::distance(b->position(), here);
              });
    target = enemyTargets.front();
    targetAcquired = true;
}

void Bullet::onTriggerEnter(engine::Collider& other) {
    Weapon::onTriggerEnter(other);
    // Bullets do not destroy each other on contact; the parent search also recognises a collider
    // on a bullet's child object.
    if (!other.object().getComponentInParent<Bullet>()) DestroyMe(true);
}

void Bullet::DestroyMe(bool showFX) {
    // A further contact while removal is pending must not produce a second spark.
    if (object().isDestroyPending()) return;
    if (showFX && sparkFX) {
        const engine::Vec3 here = transform().position();
        SceneManager* manager = SceneManager::sceneManager;
        engine::Transform* holder = manager ? manager->sparksGarbage.get() : nullptr;
        // A spark waiting under sparksGarbage is reused first; without a manager, a holder or a
        // child there, a new one is cloned.
        Spark* idle = holder && holder->childCount() > 0 ? holder->child(0)->object().getComponent<Spark>() : nullptr;
        if (idle) idle->RecycleMe(here);
        else object().world().instantiate(*sparkFX, here, engine::kQuatIdentity);
    }
    object().world().destroy(object());
}

void Bullet::ExitFromScreen() { DestroyMe(false); }

void Bullet::onDrawGizmos(engine::DebugDraw& draw) {
    if (!aimed) return;
    if (engine::Transform* aim = target.get()) draw.line(transform().position(), aim->position(), debugColor);
}

} // namespace shmup
