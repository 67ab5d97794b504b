/*
 * Offers a pickup and pays it out once. The bonus is either one entry drawn by odds or, with a
 * positive change interval, a cycle through all entries. A player's touch, a shot or a laser leads
 * to GetBonus, which applies the effect, hides the model and ends in DestroyMe, after the pick
 * sound if there is one. The selected index, its kind and the shown model describe the same entry
 * and must change together. SelectBonus also renews a bonus that was already taken.
 */
#include "game/shmup/script/player/Bonus.h"

#include "engine/core/TypeOf.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/math/Random.h"
#include "game/shmup/script/misc/Bullet.h"
#include "game/shmup/script/misc/PermamentElementOnMap.h"
#include "game/shmup/script/misc/SceneManager.h"
#include "game/shmup/script/misc/Weapon.h"
#include "game/shmup/script/player/Arsenal.h"
#include "game/shmup/script/player/PlayerShip.h"

ENGINE_COMPONENT(shmup::Bonus);
ENGINE_RECORD(shmup::Bonus::BonusType);

namespace shmup {

void Bonus::BonusType::describe(engine::Schema<BonusType>& s) {
    s.field("name", &BonusType::name)
        .field("typology", &BonusType::typology)
        .field("odds", &BonusType::odds)
        .field("Avatar", &BonusType::Avatar)
        .field("icon", &BonusType::icon)
        .field("pickAudioFx", &BonusType::pickAudioFx);
}

void Bonus::describe(engine::Schema<Bonus>& s) {
    s.field("triggerRequested", &Bonus::triggerRequested)
        .field("waitForDestroyMe", &Bonus::waitForDestroyMe)
        .field("changeBonusEachXSeconds", &Bonus::changeBonusEachXSeconds)
        .field("bonusAvatars", &Bonus::bonusAvatars)
        .field("bonuses", &Bonus::bonuses)
        .field("energy", &Bonus::energy)
        .field("myAudioSource", &Bonus::myAudioSource)
        .field("avatar", &Bonus::avatar)
        .field("myCollider", &Bonus::myCollider)
        .field("bonusDeck", &Bonus::bonusDeck)
        .field("totalOdds", &Bonus::totalOdds)
        .field("randomBonus", &Bonus::randomBonus)
        .field("bonusTypologySelected", &Bonus::bonusTypologySelected)
        .message("GenerateOddsDeck", &Bonus::GenerateOddsDeck)
        .message("SelectBonus", &Bonus::SelectBonus)
        .message("GenerateAllAvaibleBonues", &Bonus::GenerateAllAvaibleBonues)
        .message("RefreshBonus", &Bonus::RefreshBonus)
        .message("GetBonus", &Bonus::GetBonus)
        .message("LaserHitMe", &Bonus::LaserHitMe)
        .message("DestroyMe", &Bonus::DestroyMe);
}

void Bonus::onStart() {
    myAudioSource = object().getComponent<engine::AudioSource>();
    myCollider = object().getComponent<engine::BoxCollider>();
    // Minus one means nothing is selected, and selectedEntry then returns null.
    randomBonus = -1;
    // Must come before SelectBonus, which draws from this deck.
    GenerateOddsDeck();
    if (changeBonusEachXSeconds > 0.0f)
        GenerateAllAvaibleBonues();
    else
        SelectBonus();
    if (engine::Object* player = world().findWithTag("Player")) {
        engine::Vec3 position = transform().position();
        position.y = player->transform().position().y;
        transform().setPosition(position);
    } else {
        engine::Log::warning("Bonus " + object().name() + ": no object tagged Player; keeping its height");
    }
    waitForDestroyMe = false;
}

void Bonus::GenerateOddsDeck() {
    bonusDeck.clear();
    // Each entry's index goes in as many times as its odds. Odds of 3, 0 and 1 give the deck 0, 0,
    // 0, 2, so the first entry comes up three times in four and the second never does.
    for (std::size_t i = 0; i < bonuses.size(); ++i)
        for (int copy = 0; copy < bonuses[i].odds; ++copy) bonusDeck.push_back(static_cast<int>(i));
}

const Bonus::BonusType* Bonus::selectedEntry() const {
    if (randomBonus < 0 || randomBonus >= static_cast<int>(bonuses.size())) return nullptr;
    return &bonuses[static_cast<std::size_t>(randomBonus)];
}

void Bonus::clearModels() {
    if (engine::Object* shown = avatar.get()) world().destroy(*shown);
    for (engine::Ref<engine::Object>& model : bonusAvatars)
        if (engine::Object* m = model.get()) world().destroy(*m);
    avatar = nullptr;
    bonusAvatars.clear();
}

void Bonus::setTakeable(bool takeable) {
    if (engine::BoxCollider* volume = myCollider.get()) volume->setEnabled(takeable);
}

void Bonus::SelectBonus() {
    // A take still pending from before a restart must not remove the renewed bonus.
    cancelInvoke();
    taken_ = false;
    waitForDestroyMe = false;
    // Old models go first, because GenerateAllAvaibleBonues appends to the list and relies on it
    // being empty.
    clearModels();
    object().setActive(true);
    if (changeBonusEachXSeconds > 0.0f) {
        GenerateAllAvaibleBonues();
        return;
    }
    if (bonusDeck.empty()) {
        engine::Log::warning("Bonus " + object().name() + ": no entry can be drawn (odds deck empty)");
        randomBonus = -1;
        setTakeable(false);
        return;
    }
    const int position = engine::Random::global().range(0, static_cast<int>(bonusDeck.size()));
    randomBonus = bonusDeck[static_cast<std::size_t>(position)];
    const BonusType& entry = bonuses[static_cast<std::size_t>(randomBonus)];
    bonusTypologySelected = entry.typology;
    if (engine::Object* model = entry.Avatar.get()) {
        engine::Object& clone = world().instantiate(*model, transform().position(), engine::kQuatIdentity);
        clone.setParent(&object(), true);
        avatar = &clone;
    }
    setTakeable(true);
}

void Bonus::GenerateAllAvaibleBonues() {
    for (const BonusType& entry : bonuses) {
        engine::Object* model = entry.Avatar.get();
        if (!model) {
            // An entry without a model still takes a slot, which keeps both lists matched index by
            // index.
            bonusAvatars.emplace_back();
            continue;
        }
        engine::Object& clone = world().instantiate(*model, transform().position(), engine::kQuatIdentity);
        clone.setParent(&object(), true);
        // Every model is created once and hidden; the cycle then just switches them on and off.
        clone.setActive(false);
        bonusAvatars.emplace_back(&clone);
    }
    if (bonuses.empty()) {
        engine::Log::warning("Bonus " + object().name() + ": no entries to cycle through");
        randomBonus = -1;
        setTakeable(false);
        return;
    }
    // The start is drawn evenly among the entries. Odds play no part in cycling mode.
    randomBonus = engine::Random::global().range(0, static_cast<int>(bonuses.size()));
    bonusTypologySelected = bonuses[static_cast<std::size_t>(randomBonus)].typology;
    avatar = bonusAvatars[static_cast<std::size_t>(randomBonus)];
    if (engine::Object* shown = avatar.get()) shown->setActive(true);
    setTakeable(true);
    invoke("RefreshBonus", changeBonusEachXSeconds);
}

void Bonus::RefreshBonus() {
    // The index found below is used on both lists, so they must be filled and of equal length.
    if (bonuses.empty() || bonusAvatars.size() != bonuses.size()) return;
    engine::Quat rotation = engine::kQuatIdentity;
    if (engine::Object* shown = avatar.get()) {
        shown->setActive(false);
        // The next model takes over the rotation of the one being hidden, so a turning bonus does
        // not jump at the change. After an empty slot it starts from no rotation.
        rotation = shown->transform().rotation();
    }
    // Steps in list order and wraps round: with three entries, 2 is followed by 0.
    randomBonus = (randomBonus + 1) % static_cast<int>(bonuses.size());
    bonusTypologySelected = bonuses[static_cast<std::size_t>(randomBonus)].typology;
    avatar = bonusAvatars[static_cast<std::size_t>(randomBonus)];
    if (engine::Object* next = avatar.get()) {
        next->transform().setRotation(rotation);
        next->setActive(true);
    }
    // Schedules the next change itself, which keeps the cycle going until the pending calls are
    // cancelled.
    invoke("RefreshBonus", changeBonusEachXSeconds);
}

void Bonus::onTriggerEnter(engine::Collider& other) {
    engine::Object& hit = other.object();
    if (triggerRequested == TriggerRequested::GrabMe) {
        if (hit.compareTag("Player")) GetBonus();
        return;
    }
    if (!hit.compareTag("Bullet")) return;
    Weapon* weapon = hit.getComponentInParent<Weapon>();
    // Only weapons set to harm enemies can take the bonus. The check of taken_ keeps a second shot
    // from being spent on a bonus that is already gone.
    if (!weapon || weapon->harm != Weapon::Harm::enemy || taken_) return;
    GetBonus();
    // Taking switches the volume off, which ends this contact before the shot may have
    // heard of it: the shot is spent here, as its own contact rule spends it on anything
    // that is not a bullet (its spark included). A shot that heard first is gone already.
    if (Bullet* bullet = dynamic_cast<Bullet*>(weapon)) bullet->DestroyMe(true);
    else weapon->DestroyMe();
}

void Bonus::LaserHitMe() {
    // A beam may report its hit again and again. The first report starts the quarter-second delay
    // and the flag makes the later ones do nothing.
    if (triggerRequested != TriggerRequested::ShotMe || waitForDestroyMe) return;
    waitForDestroyMe = true;
    invoke("GetBonus", 0.25f);
}

void Bonus::GetBonus() {
    if (taken_) return;
    // Set before anything is paid out, so that a repeated contact or a delayed call cannot pay
    // twice.
    taken_ = true;
    // A shot may arrive while the laser's delayed take is still waiting, and that call is no
    // longer needed.
    cancelInvoke("GetBonus");
    SceneManager* manager = SceneManager::sceneManager;
    engine::Object* player = manager && manager->playerTransform ? &manager->playerTransform->object() : nullptr;
    const int kind = static_cast<int>(bonusTypologySelected);
    Arsenal* arsenal = player ? player->getComponent<Arsenal>() : nullptr;
    switch (bonusTypologySelected) {
    case BonusTypology::upgradePrimaryFire:
        if (arsenal) arsenal->UpgradePrimaryFire();
        break;
    case BonusTypology::energy:
        if (arsenal && arsenal->energyBar) arsenal->energyBar->setValue(arsenal->energyBar->value() + energy);
        break;
    case BonusTypology::live:
        if (PlayerShip* ship = player ? player->getComponent<PlayerShip>() : nullptr) {
            ship->currentLives += 1;
            ship->UpdateUI();
        }
        break;
    default:
        // Kinds 4 to 7 stand for secondary weapons 0 to 3, so kind 6 selects index 2.
        // ChangeSecondaryWeapon turns down an index the ship has no weapon for.
        if (kind >= 4 && kind <= 7) {
            if (arsenal) arsenal->ChangeSecondaryWeapon(kind - 4);
        } else {
            engine::Log::warning("Bonus " + object().name() + ": unknown bonus kind " + std::to_string(kind));
        }
        break;
    }
    // The object may live on while the sound plays, so it stops taking contacts and its model
    // disappears right away.
    setTakeable(false);
    if (engine::Object* shown = avatar.get()) shown->setActive(false);
    const BonusType* entry = selectedEntry();
    if (manager) manager->ShowFloatingText(entry ? entry->name : std::string(), transform().position());
    engine::AudioClip* pick = entry ? entry->pickAudioFx.get() : nullptr;
    engine::AudioSource* source = myAudioSource.get();
    if (source && pick) {
        source->playOneShot(pick, manager ? manager->audioEffectsVolume : 1.0f);
        // Waits out the clip, because the audio source sits on this object and would go with it.
        invoke("DestroyMe", pick->playLength());
    } else {
        DestroyMe();
    }
}

void Bonus::DestroyMe() {
    // Drops calls still waiting, such as the next change of a cycling bonus. An object marked with
    // PermamentElementOnMap is then switched off instead of destroyed, which lets SelectBonus
    // bring it back.
    cancelInvoke();
    if (object().getComponent<PermamentElementOnMap>())
        object().setActive(false);
    else
        world().destroy(object());
}

} // namespace shmup
