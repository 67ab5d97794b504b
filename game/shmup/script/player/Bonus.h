#pragma once
// A pick-up of the stage: shows one entry drawn from its odds deck (or every entry in turn
// when it cycles) and, when taken by touch or by a player's shot, gives the player a life,
// energy, a main-fire upgrade or a secondary weapon.
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Asset.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Enum.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Schema.h"
#include "engine/physics/BoxCollider.h"

namespace shmup {

ENGINE_ENUM(BonusBonusTypology, live = 0, energy = 1, upgradePrimaryFire = 2, missile = 4, laserBeam = 5,
            forceField = 6, spear = 7)
ENGINE_ENUM(BonusTriggerRequested, GrabMe, ShotMe)

class Bonus : public engine::Behaviour {
public:
    using BonusTypology = BonusBonusTypology;
    using TriggerRequested = BonusTriggerRequested;

    struct BonusType {
        std::string name; // shown as a floating text when taken
        BonusTypology typology = BonusTypology::live;
        int odds = 0; // copies in the odds deck
        engine::Ref<engine::Object> Avatar;
        engine::Ref<engine::Asset> icon;
        engine::Ref<engine::AudioClip> pickAudioFx;

        static void describe(engine::Schema<BonusType>& s);
    };

    TriggerRequested triggerRequested = TriggerRequested::GrabMe;
    bool waitForDestroyMe = false;
    float changeBonusEachXSeconds = 0.0f;
    std::vector<engine::Ref<engine::Object>> bonusAvatars;
    std::vector<BonusType> bonuses;
    float energy = 10.0f;
    engine::Ref<engine::AudioSource> myAudioSource;
    engine::Ref<engine::Object> avatar;
    engine::Ref<engine::BoxCollider> myCollider;
    std::vector<int> bonusDeck;
    int totalOdds = 0; // declared for content; not used
    int randomBonus = -1;
    BonusTypology bonusTypologySelected = BonusTypology::live;

    void GenerateOddsDeck();
    void SelectBonus();
    void GenerateAllAvaibleBonues();
    void RefreshBonus();
    void GetBonus();
    void LaserHitMe();
    void DestroyMe();

    // Taken and not yet shown again: a second take is ignored.
    bool taken() const { return taken_; }

    void onTriggerEnter(engine::Collider& other) override;

    static void describe(engine::Schema<Bonus>& s);

protected:
    void onStart() override;

private:
    void clearModels();
    void setTakeable(bool takeable);
    const BonusType* selectedEntry() const;

    bool taken_ = false;
};

} // namespace shmup
