/*
 * Tests how a shoot-em-up bonus is drawn, shown, taken and removed, using small scenes built in
 * code. The fixture sets up a player ship with an arsenal, an energy bar and a floating score
 * template, and its helpers make bonuses and bullets on request. A test usually makes a bonus,
 * runs one frame so that it starts, then triggers it by a contact, a laser hit or a direct
 * GetBonus call. Results are read from the lives, the arsenal, the energy bar, the floating texts
 * and whether the bonus is gone. Steps of frames or seconds matter, because starting, removal, the
 * pick sound and the laser delay take effect over time.
 */
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/shmup/script/misc/Bullet.h"
#include "game/shmup/script/misc/FloatingScore.h"
#include "game/shmup/script/misc/PermamentElementOnMap.h"
#include "game/shmup/script/misc/Weapon.h"
#include "game/shmup/script/player/Arsenal.h"
#include "game/shmup/script/player/Bonus.h"
#include "game/shmup/script/player/PlayerShip.h"
#include "tests/game/shmup/Stage2Scene.h"

using engine::Vec3;
using shmup::Bonus;
using Kind = shmup::Bonus::BonusTypology;
using Take = shmup::Bonus::TriggerRequested;

namespace {

// Holds the player side of the scene and the bonus helpers. The numbers chosen in SetUp (3 lives,
// 3 emitter levels, 4 secondary weapons, a 1.2 second clip) are what the expected values in the
// tests are worked out from, so changing one means changing those tests too.
class Stage2BonusTest : public stage2::Stage2Scene {
protected:
    void SetUp() override {
        shmup::SceneManager& stage = Stage();
        stage.audioEffectsVolume = 0.8f;
        // The player ship: its root carries ship and arsenal; the avatar child is tagged Player.
        ship = &At("PlayerShip", Vec3(0, 2, 0));
        ship->setTag("PlayerShip");
        // The avatar is a child of the ship, so moving the ship's root also moves the collider
        // that touches bonuses.
        shipAvatar = &At("Avatar", Vec3(0, 2, 0), ship);
        shipAvatar->setTag("Player");
        avatarCollider = &shipAvatar->addComponent<engine::SphereCollider>();
        playerShip = &ship->addComponent<shmup::PlayerShip>();
        playerShip->currentLives = 3;
        arsenal = &ship->addComponent<shmup::Arsenal>();
        arsenal->fireButtonDown = shmup::Arsenal::FireButtonDown::autofire;
        energyBar = &world().createObject("Energy").addComponent<engine::Slider>();
        arsenal->energyBar = energyBar;
        arsenal->maxEnergyChargersForSecondayWeapon = 100.0f;
        arsenal->startEnergy = 50.0f;
        // Three emitters give primary fire levels 0 to 2, so level 2 is the last one an upgrade
        // can reach.
        for (int level = 0; level < 3; ++level)
            arsenal->mainEmitters.emplace_back(
                &world().createObject("Level" + std::to_string(level), ship).addComponent<shmup::PlayerEmitter>());
        // Four slots make the indexes 0 to 3 valid, which is the range the weapon bonuses select
        // from.
        arsenal->secondaryWeapons.resize(4);
        stage.playerTransform = &ship->transform();
        stage.playerShip = playerShip;
        floatingTpl = &world().createTemplate("FloatingText");
        auto& label = floatingTpl->addComponent<engine::Text>();
        floatingTpl->addComponent<shmup::FloatingScore>().myText = &label;
        stage.floatingScoreObj = floatingTpl->getComponent<shmup::FloatingScore>();
        // The fixture owns the clip and bonus entries hold only a raw pointer to it, so it has to
        // outlive the bonuses that play it.
        pick = std::make_unique<engine::AudioClip>();
        pick->setName("pick");
        pick->length = 1.2f;
    }

    engine::Object& Model(const std::string& name) {
        engine::Object& tpl = world().createTemplate(name);
        return tpl;
    }

    // Odds is the number of times the entry goes into the draw deck, so 0 keeps it out. Without a
    // sound, a taken bonus has no clip to wait for and goes within a frame, which keeps the
    // simpler tests short.
    Bonus::BonusType Entry(const std::string& name, Kind kind, int odds, bool withSound = true) {
        Bonus::BonusType entry;
        entry.name = name;
        entry.typology = kind;
        entry.odds = odds;
        entry.Avatar = &Model(name + "Model");
        if (withSound) entry.pickAudioFx = pick.get();
        return entry;
    }

    // A bonus at (x, 0, z) with the given entries; not started until the next frame.
    Bonus& MakeBonus(std::vector<Bonus::BonusType> entries, Take take = Take::GrabMe, bool permanent = false,
                     float cycle = 0.0f) {
        // The counter gives each bonus its own object name. The height of 0 differs from the
        // player's 2, so a test can see the bonus move to the player's height when it starts.
        engine::Object& obj = At("Bonus" + std::to_string(++made_), Vec3(3, 0, 4));
        obj.setTag("Bonus");
        obj.addComponent<engine::BoxCollider>().isTrigger = true;
        obj.addComponent<engine::AudioSource>();
        if (permanent) obj.addComponent<shmup::PermamentElementOnMap>();
        auto& bonus = obj.addComponent<Bonus>();
        // The settings are filled in after the component is added but before any frame runs,
        // because the bonus reads them when it starts.
        bonus.bonuses = std::move(entries);
        bonus.triggerRequested = take;
        bonus.changeBonusEachXSeconds = cycle;
        // The address serves only as a key, while the Ref stored with it turns empty once the
        // bonus is destroyed. That lets Gone be asked about a bonus that no longer exists.
        made[&bonus] = &bonus;
        return bonus;
    }

    // Only the given kind, so the draw is known.
    Bonus& Single(Kind kind, Take take = Take::GrabMe, bool withSound = false) {
        // One entry with odds 1 gives a deck of just index 0. The name "thing" is also the
        // floating text that tests look for after a pick-up.
        return MakeBonus({Entry("thing", kind, 1, withSound)}, take);
    }

    // Harm names the side the bullet hurts, so Harm::enemy is a shot fired by the player. The
    // collider is meant to be handed straight to onTriggerEnter, without going through the
    // physics.
    engine::Collider& Bullet(shmup::Weapon::Harm harm, bool withWeapon = true) {
        engine::Object& obj = world().createObject("Bullet");
        obj.setTag("Bullet");
        auto& collider = obj.addComponent<engine::SphereCollider>();
        if (withWeapon) {
            auto& w = obj.addComponent<shmup::Weapon>();
            w.harm = harm;
        }
        return collider;
    }

    // Removed: destroyed (the bonus may be freed, so it is looked up by the reference kept
    // when it was made) or deactivated.
    bool Gone(const Bonus& b) {
        const Bonus* live = made[&b].get();
        // Both endings count as gone: an ordinary bonus is destroyed, while a permanent one is
        // only switched off and keeps its Ref.
        return !live || !live->object().activeInHierarchy() || live->object().isDestroyPending();
    }

    int FloatingTexts(const std::string& text) {
        int n = 0;
        // The template carries a FloatingScore as well, so it is skipped to count only texts that
        // were really spawned.
        for (auto* f : world().findObjectsOfType<shmup::FloatingScore>(true))
            if (!f->object().isTemplate() && f->myText && f->myText->text == text) ++n;
        return n;
    }

    engine::Object* ship = nullptr;
    engine::Object* shipAvatar = nullptr;
    engine::SphereCollider* avatarCollider = nullptr;
    shmup::PlayerShip* playerShip = nullptr;
    shmup::Arsenal* arsenal = nullptr;
    engine::Slider* energyBar = nullptr;
    engine::Object* floatingTpl = nullptr;
    std::unique_ptr<engine::AudioClip> pick;
    int made_ = 0;
    std::map<const Bonus*, engine::Ref<Bonus>> made;
};

// Odds 3, 1 and 0 give the deck 0, 0, 0, 1: entry a has three chances in four, b has one and c
// none.
TEST_F(Stage2BonusTest, OddsDeckRepeatsEachEntryByItsOdds) {
    Bonus& b = MakeBonus({Entry("a", Kind::live, 3), Entry("b", Kind::energy, 1), Entry("c", Kind::spear, 0)});
    frame();
    EXPECT_EQ(b.bonusDeck, (std::vector<int>{0, 0, 0, 1}));
    std::map<int, int> drawn;
    for (int i = 0; i < 400; ++i) {
        b.SelectBonus();
        drawn[b.randomBonus] += 1;
    }
    EXPECT_EQ(drawn.count(2), 0u);
    // About 300 draws of a and 100 of b are expected out of 400. Together the two bounds accept 51
    // to 133 draws of b, wide enough for normal random spread.
    EXPECT_GT(drawn[0], drawn[1] * 2);
    EXPECT_GT(drawn[1], 50);
    // Replaced models are removed through deferred destruction, so a frame passes before the
    // children are counted, and those still pending are left out.
    frame();
    // Each draw shows one model: the previous one is removed.
    int models = 0;
    for (engine::Object* child : b.object().children())
        if (!child->isDestroyPending()) ++models;
    EXPECT_EQ(models, 1);
    EXPECT_EQ(b.avatar->parent(), &b.object());
}

TEST_F(Stage2BonusTest, StartsAtThePlayersHeightShowingItsEntry) {
    Bonus& b = Single(Kind::energy);
    frame();
    // Only the height changes, from 0 to the avatar's 2; x and z stay where the bonus was placed.
    EXPECT_EQ(b.transform().position(), Vec3(3, 2, 4));
    EXPECT_EQ(b.randomBonus, 0);
    EXPECT_EQ(b.bonusTypologySelected, Kind::energy);
    ASSERT_TRUE(b.avatar);
    EXPECT_TRUE(b.avatar->activeInHierarchy());
    EXPECT_TRUE(b.myCollider->enabled());
    EXPECT_FALSE(b.waitForDestroyMe);
}

TEST_F(Stage2BonusTest, WithoutAPlayerItKeepsItsHeight) {
    // The ship's root keeps its PlayerShip tag, so this shows that the height comes from the
    // object tagged Player and not from the ship.
    shipAvatar->setTag("Untagged");
    Bonus& b = Single(Kind::energy);
    frame();
    EXPECT_EQ(b.transform().position(), Vec3(3, 0, 4));
    EXPECT_TRUE(log().contains(engine::LogLevel::Warning, "no object tagged Player"));
}

// One contact to try: how the bonus may be taken, what touches it and whether that should take it.
struct ContactCase {
    const char* label;
    Take take;
    int other; // 0 player avatar, 1 player bullet, 2 enemy bullet, 3 tagged bullet without weapon
    bool taken;
};

class Stage2BonusContact : public Stage2BonusTest, public ::testing::WithParamInterface<ContactCase> {};

TEST_P(Stage2BonusContact, OnlyTheRightContactTakesIt) {
    const ContactCase& c = GetParam();
    Bonus& b = Single(Kind::live, c.take);
    frame();
    engine::Collider* other = nullptr;
    switch (c.other) {
    case 0: other = avatarCollider; break;
    // A player's bullet is the one that harms enemies, hence the apparent swap between this case
    // and the next.
    case 1: other = &Bullet(shmup::Weapon::Harm::enemy); break;
    case 2: other = &Bullet(shmup::Weapon::Harm::player); break;
    default: other = &Bullet(shmup::Weapon::Harm::enemy, false); break;
    }
    b.onTriggerEnter(*other);
    frame();
    EXPECT_EQ(Gone(b), c.taken);
    // Lives are checked along with removal, so a bonus that vanishes without its effect, or gives
    // a life while staying, fails too.
    EXPECT_EQ(playerShip->currentLives, c.taken ? 4 : 3);
}

// The labels become part of the test names, so they must be unique and use only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Contacts, Stage2BonusContact,
                         ::testing::Values(ContactCase{"grab_by_player", Take::GrabMe, 0, true},
                                           ContactCase{"grab_ignores_bullet", Take::GrabMe, 1, false},
                                           ContactCase{"shot_by_player_bullet", Take::ShotMe, 1, true},
                                           ContactCase{"shot_ignores_player", Take::ShotMe, 0, false},
                                           ContactCase{"shot_ignores_enemy_bullet", Take::ShotMe, 2, false},
                                           ContactCase{"shot_ignores_bare_bullet", Take::ShotMe, 3, false}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(Stage2BonusTest, TouchingTheTriggerVolumeTakesIt) {
    Bonus& b = Single(Kind::live);
    frame();
    // The ship flies into the bonus: the physics reports the contact.
    ship->addComponent<engine::RigidBody>().isKinematic = true;
    // The bonus rose to height 2 in the frame before, so the ship has to be moved to (3, 2, 4) and
    // not to the height the bonus was made at.
    ship->transform().setPosition(Vec3(3, 2, 4));
    frames(3);
    EXPECT_TRUE(Gone(b));
    EXPECT_EQ(playerShip->currentLives, 4);
}

// A shot flies into a shoot-to-take bonus through the physics: it takes the bonus and is
// spent on it, as on anything else that is not a bullet, whichever of the two is older.
class Stage2BonusShot : public Stage2BonusTest, public ::testing::WithParamInterface<bool> {};

TEST_P(Stage2BonusShot, TheShotThatTakesTheBonusIsSpentOnIt) {
    const bool shotFirst = GetParam();
    // Builds a shot 8 units away from the bonus along z, with speed 0 so that it moves only when
    // the test places it. It returns a Ref so the test can see the shot being destroyed.
    auto fire = [&] {
        engine::Object& obj = At("Shot", Vec3(3, 2, -4));
        obj.setTag("Bullet");
        obj.addComponent<engine::SphereCollider>().isTrigger = true;
        obj.addComponent<engine::RigidBody>().isKinematic = true;
        auto& shot = obj.addComponent<shmup::Bullet>();
        shot.harm = shmup::Weapon::Harm::enemy;
        shot.speed = {0.0f};
        return engine::Ref<engine::Object>(&obj);
    };
    // The two creation orders are both run, because the order in which the bonus and the shot
    // handle their shared contact may depend on which was made first.
    engine::Ref<engine::Object> shot = shotFirst ? fire() : engine::Ref<engine::Object>();
    Bonus& b = Single(Kind::live, Take::ShotMe);
    if (!shotFirst) shot = fire();
    frame();
    // Confirms that nothing was taken while the two were apart, so the later result can only come
    // from the contact.
    ASSERT_FALSE(Gone(b));
    shot->transform().setPosition(b.transform().position());
    frames(3);
    EXPECT_TRUE(Gone(b));
    EXPECT_EQ(playerShip->currentLives, 4);
    EXPECT_FALSE(shot) << "the shot does not fly on through the bonus it took";
}

INSTANTIATE_TEST_SUITE_P(Order, Stage2BonusShot, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "shot_older" : "bonus_older"); });

TEST_F(Stage2BonusTest, LaserTakesAShootableBonusOnceAfterAQuarterSecond) {
    Bonus& b = Single(Kind::live, Take::ShotMe);
    frame();
    // The laser has to keep reporting hits. After 15 frames the countdown is running, shown by
    // waitForDestroyMe, but the life has not been given yet.
    for (int i = 0; i < 15; ++i) {
        b.LaserHitMe();
        frame();
    }
    EXPECT_TRUE(b.waitForDestroyMe);
    EXPECT_EQ(playerShip->currentLives, 3);
    for (int i = 0; i < 3; ++i) {
        // Gone is asked before each hit because the bonus may be destroyed during this loop, and
        // calling a method on it then would be invalid.
        if (!Gone(b)) b.LaserHitMe(); // the beam rests on it while it is there
        frame();
    }
    EXPECT_TRUE(Gone(b));
    EXPECT_EQ(playerShip->currentLives, 4);
    // A grab-only bonus ignores lasers.
    Bonus& grab = Single(Kind::live, Take::GrabMe);
    frame();
    grab.LaserHitMe();
    // Half a second is twice the laser delay, so a countdown started by mistake would have
    // finished by now.
    seconds(0.5);
    EXPECT_FALSE(grab.waitForDestroyMe);
    EXPECT_FALSE(Gone(grab));
}

TEST_F(Stage2BonusTest, ALaserAndABulletTakeItOnlyOnce) {
    // The pick sound matters here: it keeps the taken bonus in the scene for 1.2 seconds, so the
    // laser countdown started earlier runs out while the bonus still exists and must not give a
    // second life.
    Bonus& b = Single(Kind::live, Take::ShotMe, true);
    frame();
    b.LaserHitMe();
    seconds(0.1);
    b.onTriggerEnter(Bullet(shmup::Weapon::Harm::enemy));
    // A second bullet arriving in the same frame tests that the first one already marked the bonus
    // as taken.
    b.onTriggerEnter(Bullet(shmup::Weapon::Harm::enemy));
    seconds(0.5);
    EXPECT_EQ(playerShip->currentLives, 4);
    EXPECT_EQ(FloatingTexts("thing"), 1);
}

struct KindCase {
    const char* label;
    Kind kind;
    int weapon; // expected selected secondary weapon
};

class Stage2BonusKind : public Stage2BonusTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(Stage2BonusKind, SecondaryWeaponKindsSelectTheirWeapon) {
    const KindCase& c = GetParam();
    Bonus& b = Single(c.kind);
    frame();
    // Calling GetBonus directly skips contact rules, leaving only the effect of the kind under
    // test.
    b.GetBonus();
    EXPECT_EQ(arsenal->secondaryWeaponSelected, c.weapon);
}

// The numbers are indexes into the arsenal's secondary weapons, so the order of that list has to
// match them.
INSTANTIATE_TEST_SUITE_P(Weapons, Stage2BonusKind,
                         ::testing::Values(KindCase{"missile", Kind::missile, 0}, KindCase{"laserBeam", Kind::laserBeam, 1},
                                           KindCase{"forceField", Kind::forceField, 2}, KindCase{"spear", Kind::spear, 3}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(Stage2BonusTest, TheWeaponAlreadySelectedChangesNothing) {
    arsenal->secondaryWeaponSelected = 0;
    Bonus& b = Single(Kind::missile);
    frame();
    // Set after the starting frame, so that GetBonus is the only call left that could change the
    // fire time before it is checked.
    arsenal->nextSecondaryFire = 0.0f;
    b.GetBonus();
    EXPECT_EQ(arsenal->secondaryWeaponSelected, 0);
    EXPECT_FLOAT_EQ(arsenal->nextSecondaryFire, 0.0f);
}

TEST_F(Stage2BonusTest, AStageWithFewerWeaponsKeepsItsWeapon) {
    // Two weapons leave only indexes 0 and 1, while spear asks for 3. The selection must stay as
    // it was, and the bonus is still used up.
    arsenal->secondaryWeapons.resize(2);
    Bonus& b = Single(Kind::spear);
    frame();
    b.GetBonus();
    frame();
    EXPECT_EQ(arsenal->secondaryWeaponSelected, 0);
    EXPECT_TRUE(log().contains(engine::LogLevel::Warning, "secondary weapon 3"));
    EXPECT_TRUE(Gone(b));
}

TEST_F(Stage2BonusTest, EnergyLifeAndUpgrade) {
    frame();
    // The range and value are set after a first frame, so that start-up work done in that frame
    // does not replace them. The maximum goes first because the bar limits its value to its range.
    energyBar->setMaxValue(100.0f);
    energyBar->setValue(95.0f);
    Bonus& e = Single(Kind::energy);
    Bonus& l = Single(Kind::live);
    Bonus& u = Single(Kind::upgradePrimaryFire);
    frame();
    e.GetBonus();
    EXPECT_FLOAT_EQ(energyBar->value(), 100.0f); // the bar keeps it in range
    l.GetBonus();
    EXPECT_EQ(playerShip->currentLives, 4);
    // Starting from level 1 leaves exactly one step to the last level, 2.
    arsenal->currentMainEmitterLevel = 1;
    u.GetBonus();
    EXPECT_EQ(arsenal->currentMainEmitterLevel, 2);
}

TEST_F(Stage2BonusTest, UpgradeAtTheLastLevelStillShowsAndSounds) {
    Bonus& b = Single(Kind::upgradePrimaryFire, Take::GrabMe, true);
    frame();
    arsenal->currentMainEmitterLevel = 2;
    b.GetBonus();
    EXPECT_EQ(arsenal->currentMainEmitterLevel, 2);
    EXPECT_EQ(FloatingTexts("thing"), 1);
    EXPECT_EQ(b.myAudioSource->oneShotCount(), 1u);
}

// The clip lasts 1.2 seconds, so the bonus must still exist at 1.1 and be gone at 1.3. In between
// it is hidden and its collider is off, so it cannot be taken again.
TEST_F(Stage2BonusTest, TakenBonusWaitsForItsPickSoundThenGoes) {
    Bonus& b = Single(Kind::energy, Take::GrabMe, true);
    frame();
    b.GetBonus();
    EXPECT_FALSE(b.myCollider->enabled());
    EXPECT_FALSE(b.avatar->activeSelf());
    EXPECT_TRUE(b.taken());
    seconds(1.1);
    EXPECT_FALSE(Gone(b));
    seconds(0.2);
    EXPECT_TRUE(Gone(b));
}

TEST_F(Stage2BonusTest, PermanentBonusComesBackAtRestartOthersDoNot) {
    Bonus& keep = MakeBonus({Entry("a", Kind::live, 1, false), Entry("b", Kind::energy, 1, false)}, Take::GrabMe, true);
    Bonus& once = Single(Kind::live);
    // The object is destroyed after being taken, so it is watched through a Ref instead of the
    // plain reference.
    engine::Ref<engine::Object> onceObj = &once.object();
    frame();
    keep.GetBonus();
    once.GetBonus();
    frame();
    EXPECT_FALSE(keep.object().activeSelf());
    EXPECT_FALSE(onceObj);
    // Selecting again is what renews a permanent bonus: it switches the object and its collider
    // back on, clears the taken state and shows a model.
    keep.SelectBonus();
    EXPECT_TRUE(keep.object().activeSelf());
    EXPECT_TRUE(keep.myCollider->enabled());
    EXPECT_FALSE(keep.taken());
    ASSERT_TRUE(keep.avatar);
    EXPECT_TRUE(keep.avatar->activeSelf());
    keep.GetBonus();
    EXPECT_EQ(playerShip->currentLives, keep.bonusTypologySelected == Kind::live ? 6 : 5);
}

TEST_F(Stage2BonusTest, RestartDuringThePickSoundKeepsTheRenewedBonus) {
    Bonus& keep = MakeBonus({Entry("a", Kind::live, 1)}, Take::GrabMe, true);
    frame();
    keep.GetBonus();
    seconds(0.5);
    // The renewal comes 0.5 seconds into the 1.2 second sound. The test then runs on to 2.0
    // seconds, past the time of the old removal, which must no longer switch the bonus off.
    keep.SelectBonus();
    seconds(1.5);
    EXPECT_TRUE(keep.object().activeSelf());
    EXPECT_TRUE(keep.myCollider->enabled());
}

TEST_F(Stage2BonusTest, StageRestartRenewsPermanentBonusesAndDropsTheRest) {
    Bonus& keep = MakeBonus({Entry("a", Kind::live, 1, false)}, Take::GrabMe, true);
    // This one is never taken, so its disappearance below comes from the restart alone.
    Bonus& once = Single(Kind::energy);
    frame();
    keep.GetBonus();
    frame();
    ASSERT_FALSE(keep.object().activeSelf());
    Stage().Restart();
    frame();
    EXPECT_TRUE(keep.object().activeSelf());
    EXPECT_TRUE(keep.myCollider->enabled());
    EXPECT_TRUE(Gone(once));
}

TEST_F(Stage2BonusTest, CyclingShowsEveryEntryInTurn) {
    // Entries b and c have odds 0 yet still take their turn, because cycling steps through the
    // list of entries and not through the deck.
    Bonus& b = MakeBonus({Entry("a", Kind::live, 1, false), Entry("b", Kind::energy, 0, false),
                          Entry("c", Kind::spear, 0, false)},
                         Take::GrabMe, false, 1.5f);
    frame();
    ASSERT_EQ(b.bonusAvatars.size(), 3u);
    const int first = b.randomBonus;
    int shown = 0;
    for (auto& m : b.bonusAvatars) shown += m->activeSelf() ? 1 : 0;
    EXPECT_EQ(shown, 1);
    // A turn of 30 degrees marks the current model. The next one must take over that rotation, so
    // the bonus does not jump when its model changes.
    b.avatar->transform().setRotation(engine::euler(0, 30, 0));
    // The small extra time puts the check just after the change at 1.5 seconds. The following 1.5
    // seconds then land just after the second change.
    seconds(1.5 + 1.0 / 64.0);
    EXPECT_EQ(b.randomBonus, (first + 1) % 3);
    EXPECT_EQ(b.avatar.get(), b.bonusAvatars[static_cast<std::size_t>(b.randomBonus)].get());
    EXPECT_TRUE(b.avatar->activeSelf());
    EXPECT_LT(engine::angle(b.avatar->transform().rotation(), engine::euler(0, 30, 0)), 0.5f);
    seconds(1.5);
    EXPECT_EQ(b.randomBonus, (first + 2) % 3);
    // The kind taken is the one shown; the cycle stops.
    const Kind shownKind = b.bonusTypologySelected;
    b.GetBonus();
    EXPECT_EQ(shownKind, b.bonuses[static_cast<std::size_t>(b.randomBonus)].typology);
    EXPECT_FALSE(b.isInvoking("RefreshBonus"));
}

TEST_F(Stage2BonusTest, ContentFaultsGiveAWarningNotACrash) {
    Bonus& empty = MakeBonus({Entry("none", Kind::live, 0)});
    // The value 3 matches no kind the bonus handles, so taking it must log a warning and leave the
    // arsenal alone.
    Bonus& odd = Single(static_cast<Kind>(3));
    frame();
    EXPECT_TRUE(log().contains(engine::LogLevel::Warning, "odds deck empty"));
    // With nothing to draw, the bonus has no model and its collider is switched off, so an
    // invisible bonus cannot be picked up.
    EXPECT_FALSE(empty.myCollider->enabled());
    EXPECT_FALSE(empty.avatar);
    odd.GetBonus();
    EXPECT_TRUE(log().contains(engine::LogLevel::Warning, "unknown bonus kind 3"));
    EXPECT_EQ(arsenal->secondaryWeaponSelected, 0);
}

} // namespace
