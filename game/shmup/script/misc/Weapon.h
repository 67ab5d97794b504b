#pragma once
// Base of everything that hurts: a side (harm) and a damage per hit, with the contact rules
// shared by bullets, beams, shields and blades.
#include "engine/core/Behaviour.h"
#include "engine/core/Enum.h"
#include "engine/core/Object.h"
#include "engine/core/Schema.h"
#include "engine/physics/Collider.h"

namespace shmup {

ENGINE_ENUM(WeaponHarm, enemy, player)

class Weapon : public engine::Behaviour {
public:
    using Harm = WeaponHarm;

    Harm harm = Harm::enemy;
    float damage = 1.0f;
    bool destroyMeAtContact = true;

    // Overridable slots, in order: the contact handler, then DestroyMe.
    void onTriggerEnter(engine::Collider& other) override;
    virtual void DestroyMe();

    // Damages the enemy part that the hit object belongs to, by the enemy's type.
    void IdentificateEnemy(engine::Object& thisEnemy);

    static void describe(engine::Schema<Weapon>& s);
};

} // namespace shmup
