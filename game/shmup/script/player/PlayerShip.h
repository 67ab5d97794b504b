#pragma once
// The player's lives, hits, invulnerability and the respawn glide from the respawn point
// to the start point. HitMe is the one way the rest of the stage hurts the player.
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Schema.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"
#include "engine/physics/Collider.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Text.h"

namespace shmup {

class PlayerController;
class Arsenal;

class PlayerShip : public engine::Behaviour {
public:
    int startLives = 3;
    int currentLives = 3;
    engine::Ref<engine::Text> livesUI;
    float invulnerabilityDuration = 2.0f;
    bool invulnerable = false;
    engine::Ref<engine::Collider> avatarCollider;
    engine::Ref<engine::Collider> boundCollider;
    engine::Ref<engine::Renderer> avatarRenderer;
    engine::Color avatarOriginalColor{1.0f};
    engine::Color invulnerableColor{1.0f, 1.0f, 1.0f, 0.5f};
    float respawnSpeed = 5.0f;
    engine::Ref<engine::Transform> respawnPoint;
    engine::Ref<engine::Transform> myTransform;
    bool respawnAnimationOn = false;
    engine::Ref<engine::Transform> startPoint;
    engine::Ref<engine::Object> explosionFx;
    engine::Ref<PlayerController> playerController;
    engine::Ref<Arsenal> arsenal;

    void HitMe();
    void RestartMe();
    void Respawn();
    void InvulnerabilityOff();
    void GameOver();
    void GainLives(int lives);
    void UpdateUI();

    static void describe(engine::Schema<PlayerShip>& s);

protected:
    void onStart() override;
    void onUpdate() override;

private:
    void setColor(engine::Color color);
};

} // namespace shmup
