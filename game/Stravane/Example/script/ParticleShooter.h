#pragma once
#include <memory>

#include "engine/core/Behaviour.h"
#include "game/Stravane/Scripts/ParticleManager.h"

namespace Stravane {

// Fires one configured pattern through the registry after `startDeley`, then every
// `repeatDelay` game seconds, optionally aimed at the object tagged "Player". Every field but
// `startDeley` is read anew at each shot, so an editor can change them while it runs.
class ParticleShooter : public engine::Behaviour {
public:
    shotType type = shotType::OneShot;
    std::shared_ptr<ShotParameter> parameter = std::make_shared<ShotParameter>();
    float repeatDelay = 1.0f;
    float startDeley = 0.5f;
    bool aim = false;

    engine::Routine DoShot();

    static void describe(engine::Schema<ParticleShooter>& s);

protected:
    void onStart() override;

private:
    void shoot(engine::Transform& self, engine::Object* target);
    bool warnedNoRegistry_ = false;
};

} // namespace Stravane
