/*
 * Decides what a touch does: whom it hurts and whether the weapon survives it. onTriggerEnter
 * looks at harm, passes the damage to the player's ship or through IdentificateEnemy to an enemy,
 * and then calls the virtual DestroyMe, which derived weapons can replace.
 */
#include "game/shmup/script/misc/Weapon.h"

#include "engine/core/TypeOf.h"
#include "engine/core/World.h"
#include "game/shmup/script/enemies/Enemy.h"
#include "game/shmup/script/enemies/Mine.h"
#include "game/shmup/script/enemies/boss/BossElement.h"
#include "game/shmup/script/misc/Bullet.h"
#include "game/shmup/script/player/PlayerShip.h"

ENGINE_COMPONENT(shmup::Weapon);

namespace shmup {

void Weapon::describe(engine::Schema<Weapon>& s) {
    s.field("harm", &Weapon::harm)
        .field("damage", &Weapon::damage)
        .field("destroyMeAtContact", &Weapon::destroyMeAtContact)
        .message("DestroyMe", static_cast<void (Weapon::*)()>(&Weapon::DestroyMe));
}

void Weapon::onTriggerEnter(engine::Collider& other) {
    engine::Object& hit = other.object();
    if (harm == Harm::player) {
        // A force field takes the hit in the ship's place, so HitMe is not reached.
        if (hit.compareTag("ForceField")) {
            DestroyMe();
            return;
        }
        if (PlayerShip* ship = hit.getComponentInParent<PlayerShip>()) ship->HitMe();
    }
    if (harm == Harm::enemy) IdentificateEnemy(hit);
    // Weapons do not end on touching a bullet, but anything else, scenery included, counts as a
    // contact.
    if (!hit.getComponentInParent<Bullet>()) DestroyMe();
}

void Weapon::DestroyMe() {
    // Several contacts can arrive before the object is gone; the pending check keeps destruction
    // from being requested twice.
    if (destroyMeAtContact && !object().isDestroyPending()) object().world().destroy(object());
}

void Weapon::IdentificateEnemy(engine::Object& thisEnemy) {
    Enemy* enemy = thisEnemy.getComponentInParent<Enemy>();
    if (!enemy) return;
    switch (enemy->enemyType) {
    case EnemyType::ship:
        enemy->TakeDamage(damage);
        break;
    case EnemyType::mine: {
        // A plain enemy set to the mine type in the scene takes the damage itself.
        Mine* mine = thisEnemy.getComponentInParent<Mine>();
        (mine ? static_cast<Enemy*>(mine) : enemy)->TakeDamage(damage);
        break;
    }
    case EnemyType::bossElement:
        // Looked up on the hit object itself, not its parents, so only the struck element takes
        // damage.
        if (BossElement* element = thisEnemy.getComponent<BossElement>()) element->TakeDamage(damage);
        break;
    // The boss type takes no damage here; its elements do.
    case EnemyType::boss:
        break;
    }
}

} // namespace shmup
