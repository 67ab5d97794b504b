#pragma once
// The stage's boss: an enemy that loses hit points only through its elements and fights in a
// sequence of tactics, each with a loop clip, an optional transformation clip and its own
// elements. It moves on by hit-point percentage or when the tactic's elements are destroyed.
#include <string>
#include <vector>

#include "engine/core/Enum.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Schema.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"
#include "engine/render/Animation.h"
#include "engine/render/AnimationClip.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/shmup/script/enemies/Enemy.h"
#include "game/shmup/script/enemies/boss/BossElement.h"

namespace shmup {

ENGINE_ENUM(BossNextTacticTrigger, percentualHp, bossElemetsDestroyed)

class Boss : public Enemy {
public:
    using NextTacticTrigger = BossNextTacticTrigger;

    struct tactic {
        float hpTrigger = 0.0f; // percent of the starting hit points at which it begins
        engine::Ref<engine::AnimationClip> transformationAnim;
        float tacticAnimTransitionDuration = 0.0f;
        engine::Ref<engine::AnimationClip> tacticAnim;
        std::vector<engine::Ref<BossElement>> bossElements;

        static void describe(engine::Schema<tactic>& s);
    };

    struct damageFx {
        float hpTrigger = 0.0f;
        bool triggred = false;
        std::vector<engine::Ref<engine::Object>> objFx;

        static void describe(engine::Schema<damageFx>& s);
    };

    std::string bossName;
    engine::Ref<engine::Text> bossNameText;
    engine::Ref<engine::Animation> secondaryAnim;
    engine::Ref<engine::AnimationClip> introAnimation;
    engine::Ref<engine::AnimationClip> dieAnimation;
    NextTacticTrigger nextTacticTrigger = NextTacticTrigger::percentualHp;
    int bossElementsToDamageInThisTactic = 0;
    std::vector<tactic> tactics;
    int currentTactic = 0;
    std::vector<damageFx> damageFxs;
    bool tranformationIsPlaying = false;
    engine::Ref<engine::Animation> anim;
    engine::Vec3 startPosition{0.0f};
    std::vector<engine::Ref<engine::Transform>> movableElements;
    std::vector<engine::Vec3> originalPositions;
    std::vector<engine::Quat> originalRotations;
    engine::Ref<engine::Slider> hpSlider;
    engine::Ref<engine::Object> hpGui;

    void TakeDamage(float damage) override;
    void DestroyMe() override;

    void ActivateMe();
    void PlayIntro();
    void PlayTransformationAnim();
    void EndTranformation();
    void ActivateCurrentTactic();
    void CheckIfChangeTactic();
    // After an element is destroyed: a tactic with no element left moves on to the next one.
    void CheckIfTacticCleared();
    void FxCheck(float percentage);
    void PlayDie();
    void ResetMe();

    static void describe(engine::Schema<Boss>& s);

protected:
    void onStart() override;
    void onUpdate() override;

private:
    tactic* current();
};

} // namespace shmup
