#pragma once
// A damageable part of a boss: vulnerable and shown while its tactic runs; the hit points it
// loses pass to its boss, at most its own remaining hit points per hit.
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Schema.h"
#include "game/shmup/script/enemies/Enemy.h"

namespace shmup {

class Boss;

class BossElement : public Enemy {
public:
    engine::Ref<Boss> myBoss;
    std::vector<engine::Ref<engine::Object>> objToActivate; // shown while the element's tactic runs

    void TakeDamage(float damage) override;
    void ActiveteMe();
    void ResetMe();
    // Still standing: active, not dying, hit points left.
    bool alive() const;

    static void describe(engine::Schema<BossElement>& s);

protected:
    void onStart() override;

private:
    void bringBack();
};

} // namespace shmup
