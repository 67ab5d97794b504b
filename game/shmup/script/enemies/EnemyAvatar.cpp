/*
 * Sits between a collider and the Enemy above it in the hierarchy. onStart finds that owner,
 * TakeDamage forwards damage according to the owner's enemyType, and onTriggerEnter reports
 * contact with the player directly to the PlayerShip without involving the owner.
 */
#include "game/shmup/script/enemies/EnemyAvatar.h"

#include "engine/core/Object.h"
#include "engine/core/TypeOf.h"
#include "game/shmup/script/enemies/Enemy.h"
#include "game/shmup/script/enemies/Mine.h"
#include "game/shmup/script/misc/SceneManager.h"
#include "game/shmup/script/player/PlayerShip.h"

ENGINE_COMPONENT(shmup::EnemyAvatar);

namespace shmup {

void EnemyAvatar::describe(engine::Schema<EnemyAvatar>& s) {
    s.field("enemy", &EnemyAvatar::enemy).message("TakeDamage", &EnemyAvatar::TakeDamage);
}

void EnemyAvatar::onStart() { enemy = object().getComponentInParent<Enemy>(true); }

void EnemyAvatar::TakeDamage(float damage) {
    Enemy* owner = enemy.get();
    if (!owner) return;
    switch (owner->enemyType) {
    case EnemyType::ship:
        owner->TakeDamage(damage);
        break;
    // The Mine is looked up afresh from the parents; if there is none, the damage is dropped.
    case EnemyType::mine:
        if (Mine* mine = object().getComponentInParent<Mine>(true)) mine->TakeDamage(damage);
        break;
    // Damage to bosses and their elements stops here and does not reach the owner's hp.
    case EnemyType::boss:
    case EnemyType::bossElement:
        break;
    }
}

void EnemyAvatar::onTriggerEnter(engine::Collider& other) {
    if (!other.object().compareTag("Player")) return;
    SceneManager* manager = SceneManager::sceneManager;
    engine::Transform* player = manager ? manager->playerTransform.get() : nullptr;
    if (!player) return;
    if (PlayerShip* ship = player->object().getComponent<PlayerShip>()) ship->HitMe();
}

} // namespace shmup
