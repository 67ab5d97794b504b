#pragma once
// A shield kept on the ship: its volume and renderer are on exactly while the arsenal has
// paid for it. Enemy weapons entering it destroy themselves; enemies touching it are hurt.
#include "engine/core/Ref.h"
#include "engine/core/Schema.h"
#include "engine/physics/Collider.h"
#include "engine/render/Renderer.h"
#include "game/shmup/script/player/ReusableWeapon.h"

namespace shmup {

class ForceField : public ReusableWeapon {
public:
    engine::Ref<engine::Collider> myCollider;
    engine::Ref<engine::Renderer> myRenderer;

    static void describe(engine::Schema<ForceField>& s);

protected:
    void onCreate() override;
    void onUpdate() override;
};

} // namespace shmup
