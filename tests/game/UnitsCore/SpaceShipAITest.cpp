/*
 * Runs enemy ships through steering, arming, ramming and removal one 1/64 s frame at a time, and
 * compares each pose with a path worked out beforehand. The fixture supplies a player's ship, a
 * spawner and a silent-by-default setting; a test adjusts a template, launches a pooled copy from
 * it and then advances frames. Launching already performs the first steering pass, so after f
 * frames a ship has taken f + 1 steps. Expected paths come either from a closed formula or from a
 * small pose model stepped beside the real ship. Attack points are random, so tests that need them
 * copy the global generator before the launch and read the same draws ahead of the ship.
 */
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/math/Math.h"
#include "engine/math/Random.h"
#include "game/Scripts/GameCore/ShootObject.h"
#include "game/Scripts/GameCore/SpawnControler.h"
#include "game/Scripts/GameCore/Weapon.h"
#include "game/Scripts/UnitsCore/SpaceShip.h"
#include "game/Scripts/UnitsCore/SpaceShipAI.h"
#include "tests/game/UnitsCore/UnitTestScene.h"

using engine::LogLevel;
using engine::Quat;
using engine::Vec3;
using unittest::kEnemyLayer;
using unittest::kPickerLayer;
using unittest::kPlayerLayer;
using unittest::kSceneHigh;

namespace {

// Must equal the time one frame() advances. As a power of two it is exact in a float, so a step at
// speed 4 is exactly 0.0625 units.
constexpr float kDt = 1.0f / 64.0f;

// The steering steps written out on a bare pose, to predict a ship's path frame by frame.
struct Model {
    // These defaults repeat the values EnemyTemplate gives a ship; changing speed, turn rate or
    // radius in one place only makes the predicted paths drift from the real ones.
    Vec3 p{0.0f};
    Quat q{1.0f, 0.0f, 0.0f, 0.0f};
    float speed = 4.0f;
    float turn = 3.0f;
    float radis = 0.8f;

    // Returns true on arrival without touching the pose. The order matters: the step uses the old
    // heading, and the new heading is then taken from the position after the step. Turning first
    // would bend the path differently.
    bool moveTo(Vec3 point) {
        if (glm::distance(p, point) <= radis) return true;
        p = p + engine::rotate(q, Vec3(0, 0, 1)) * (speed * kDt);
        p.y = kSceneHigh;
        q = engine::slerp(q, engine::lookRotation(point - p), turn * kDt);
        return false;
    }
    // Leaves the pose alone once within 2 degrees. Otherwise each call closes turn * kDt = 3/64 of
    // the remaining angle, so turning slows as it nears the target: 10 degrees becomes about 9.53,
    // then about 9.08.
    bool rotateLookAt(Vec3 point) {
        const Quat wanted = engine::lookRotation(point - p);
        if (engine::angle(q, wanted) < 2.0f) return true;
        q = engine::slerp(q, wanted, turn * kDt);
        return false;
    }
    void forward() { p = p + engine::rotate(q, Vec3(0, 0, 1)) * (speed * kDt); }
};

// Holds the scene and the helpers shared by the tests. Ships are made in two stages, first a
// template whose fields a test may still change, then a launched copy that is already running.
class SpaceShipAITest : public unittest::UnitScene {
protected:
    SpaceShipAITest() {
        // The bound spans x from -5 to 5 and z from -10 to 10. With the spawner's offset of 2 the
        // z range widens to 12 either way, which is why ships enter at z = 12.
        GameManager::gm->sceneBound = engine::Rect{-5.0f, -10.0f, 10.0f, 20.0f};
        spawnerObject = &world().createObject("Spawner");
        spawner = &spawnerObject->addComponent<SpawnControler>();
        spawner->spawnBoundOffset = 2.0f;
        engine::Object& b = world().createTemplate("Bullet");
        bullet = &b.addComponent<ShootObject>();
        bullet->bulletType = ShootObjectType::Straight;
        pew = Clip("pew", 0.05f);
        SpaceShip& shipTemplate = UnitTemplate<SpaceShip>("Player", 100);
        KvObjectPoolManager::New(&shipTemplate.object(), 1);
        player = &Take<SpaceShip>(shipTemplate.object(), Vec3(0.0f, kSceneHigh, -8.0f));
        player->Init(Team::Player);
        // Has to be set before an enemy starts: with no player's ship registered here, the steered
        // patterns fall back to flying down unarmed.
        controler->mPlayerShip = player;
        frame();
    }

    // Sets every value the tests' arithmetic relies on. Ramming costs the player 30 of 100 health,
    // the re-aim pause is 1 s (64 frames) and the pause before a new attack point is 2 s (128
    // frames). Scoring is switched on so that a score of 0 after a ram or an exit is a real result
    // and not just a ship worth nothing.
    SpaceShipAI& EnemyTemplate(AIType type, float cooldown = 0.5f) {
        SpaceShipAI& e = UnitTemplate<SpaceShipAI>("Enemy" + std::to_string(templates_++), 20);
        e.type = type;
        e.moveSpeed = 4.0f;
        e.movingRotSpeed = 3.0f;
        e.radis = 0.8f;
        e.explodeHitHoint = 30;
        e.updateRotToTarDelay = 1.0f;
        e.FindNewRanAttPosDelay = 2.0f;
        e.gainScore = true;
        e.scoreGainValue = 10;
        engine::Object& mount = world().createTemplate("Mount", &e.object());
        mount.transform().setLocalPosition(Vec3(0.0f, 0.0f, 0.6f));
        Weapon& gun = GunOn(mount, bullet, "enemy gun", 1, cooldown);
        gun.shootSound = pew;
        // The gun's mount is the first carrier, the index Gun() reads; carriers that tests add
        // come after it.
        e.weaponCarriers.push_back({&mount.transform(), WeaponCarrierType::Main, &gun});
        return e;
    }
    // A new pooled copy entering at the top of the screen, facing down the play area, started
    // as an enemy. The copy takes the template's values as they are now.
    SpaceShipAI& Launch(SpaceShipAI& tpl, Vec3 at = Vec3(0.0f, kSceneHigh, 12.0f),
                        Quat rotation = engine::euler(0.0f, 180.0f, 0.0f), Team team = Team::Enemy) {
        // Template edits must come before this call. The returned ship is already one pass into
        // its pattern, because Init steers at once: a Straight ship launched at z = 12 comes back
        // at z = 11.9375.
        KvObjectPoolManager::New(&tpl.object(), 1);
        SpaceShipAI& ship = Take<SpaceShipAI>(tpl.object(), at, rotation);
        ship.Init(team);
        return ship;
    }
    SpaceShipAI& Enemy(AIType type, float cooldown = 0.5f) { return Launch(EnemyTemplate(type, cooldown)); }
    Weapon& Gun(SpaceShipAI& ship) { return *ship.weaponCarriers[0].weapon; }
    // Counts plays of the gun's sound instead of bullets, so shots still count after their bullets
    // are gone.
    std::size_t ShotsFired() { return Played("pew"); }
    // The attack points the ship will draw, read from a copy of the random source.
    std::vector<Vec3> AttackPoints(const engine::Random& saved, int n) {
        // The live generator is put back afterwards, so looking ahead consumes nothing and the
        // ship later draws these same points. This holds only if nothing else draws between taking
        // the saved copy and the ship's own draw.
        const engine::Random live = engine::Random::global();
        engine::Random::global() = saved;
        std::vector<Vec3> points;
        for (int i = 0; i < n; ++i) points.push_back(SpawnControler::GetRandomAttackPos());
        engine::Random::global() = live;
        return points;
    }
    void ExpectNear(Vec3 actual, Vec3 expected, float tolerance, const std::string& what) {
        EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
        EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
        EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
    }

    engine::Object* spawnerObject = nullptr;
    SpawnControler* spawner = nullptr;
    ShootObject* bullet = nullptr;
    engine::AudioClip* pew = nullptr;
    SpaceShip* player = nullptr;

private:
    int templates_ = 0;
};

// ---------------------------------------------------------------- start

struct AITeamCase {
    Team team;
    int layer;
    engine::LayerMask mask;
};

class SpaceShipAITeamTest : public SpaceShipAITest, public ::testing::WithParamInterface<AITeamCase> {};

TEST_P(SpaceShipAITeamTest, InitSetsTheLayerAndTargetLayersPickUpsIncluded) {
    // The template sits on layer 3 before launch, so the unknown team 4 can be seen to leave the
    // layer alone, while the two real teams replace it. Whatever the team, the mask includes the
    // pick-up layer, and the gun receives the same mask as its ship.
    const AITeamCase c = GetParam();
    SpaceShipAI& tpl = EnemyTemplate(AIType::Straight);
    tpl.object().setLayer(3);
    SpaceShipAI& ship = Launch(tpl, Vec3(0.0f, kSceneHigh, 12.0f), engine::euler(0.0f, 180.0f, 0.0f), c.team);
    EXPECT_EQ(ship.team, c.team);
    EXPECT_EQ(ship.object().layer(), c.layer);
    EXPECT_EQ(ship.mTargetLayer, c.mask);
    EXPECT_EQ(Gun(ship).mTargetLayer, c.mask);
}

INSTANTIATE_TEST_SUITE_P(
    Teams, SpaceShipAITeamTest,
    ::testing::Values(AITeamCase{Team::Enemy, kEnemyLayer, engine::LayerMask::of({kPlayerLayer, kPickerLayer})},
                      AITeamCase{Team::Player, kPlayerLayer, engine::LayerMask::of({kEnemyLayer, kPickerLayer})},
                      AITeamCase{static_cast<Team>(4), 3, engine::LayerMask::of({kPickerLayer})}));

TEST_F(SpaceShipAITest, InitStartsTheUnitAndGivesAnUnsetRadiusHalfAUnit) {
    SpaceShipAI& tpl = EnemyTemplate(AIType::Straight);
    tpl.radis = 0.0f;
    SpaceShipAI& ship = Launch(tpl);
    EXPECT_FLOAT_EQ(ship.radis, 0.5f);
    EXPECT_TRUE(ship.isAlive());
    EXPECT_EQ(ship.curHealth, 20);
    // Checked before the second launch, since the newest registered transform must be this ship's.
    EXPECT_EQ(SpawnControler::sc->deleteableObjects.back().get(), &ship.transform());
    SpaceShipAI& tpl2 = EnemyTemplate(AIType::Straight);
    // A negative radius counts as unset just as zero does.
    tpl2.radis = -3.0f;
    EXPECT_FLOAT_EQ(Launch(tpl2).radis, 0.5f);
}

// ---------------------------------------------------------------- steering steps

TEST_F(SpaceShipAITest, MoveToArrivesWithinItsRadiusAndOtherwiseAlwaysSteps) {
    // Type 7 matches no pattern, so the ship never steers itself and the test alone drives the
    // steps.
    SpaceShipAI& ship = Enemy(static_cast<AIType>(7));
    ship.transform().setPosition(Vec3(0.0f, kSceneHigh, 0.0f));
    ship.transform().setRotation(engine::kQuatIdentity);
    // Exactly on the radius (three dimensions) counts as there: nothing moves.
    EXPECT_TRUE(ship.MoveTo(Vec3(0.0f, kSceneHigh + 0.48f, 0.64f)));
    // 0.48 up and 0.64 ahead give sqrt(0.2304 + 0.4096) = 0.8, the radius itself, so the
    // comparison has to include equality and the height difference.
    EXPECT_EQ(ship.transform().position(), Vec3(0.0f, kSceneHigh, 0.0f));
    // Just outside: one step along the heading at the play-plane height, even though it
    // then ends within the radius.
    ship.transform().setPosition(Vec3(0.0f, 4.0f, 0.0f));
    EXPECT_FALSE(ship.MoveTo(Vec3(0.0f, 4.0f, 0.81f)));
    // The ship began at height 4 and ends at the play-plane height, so a step overwrites the
    // height instead of approaching it gradually.
    ExpectNear(ship.transform().position(), Vec3(0.0f, kSceneHigh, 4.0f * kDt), 1e-6f, "one step");
    // The heading turns toward the point by movingRotSpeed x frame time.
    ship.transform().setPosition(Vec3(0.0f, kSceneHigh, 0.0f));
    ship.transform().setRotation(engine::kQuatIdentity);
    EXPECT_FALSE(ship.MoveTo(Vec3(10.0f, kSceneHigh, 0.0f)));
    const Vec3 stepped(0.0f, kSceneHigh, 4.0f * kDt);
    // The expected turn is measured from the position after the step, matching the order in which
    // MoveTo moves and then turns.
    const Quat expected =
        engine::slerp(engine::kQuatIdentity, engine::lookRotation(Vec3(10.0f, kSceneHigh, 0.0f) - stepped), 3.0f * kDt);
    EXPECT_NEAR(engine::angle(ship.transform().rotation(), expected), 0.0f, 0.2f);
    EXPECT_GT(ship.transform().forward().x, 0.0f);
}

TEST_F(SpaceShipAITest, RotateLookAtTurnsUntilWithinTwoDegreesWithoutMoving) {
    SpaceShipAI& ship = Enemy(static_cast<AIType>(7));
    ship.transform().setPosition(Vec3(0.0f, kSceneHigh, 0.0f));
    const Vec3 target(0.0f, kSceneHigh, 10.0f);
    ship.transform().setRotation(engine::euler(0.0f, 1.5f, 0.0f));
    EXPECT_TRUE(ship.RotateLookAt(target));
    EXPECT_NEAR(engine::angle(ship.transform().rotation(), engine::euler(0.0f, 1.5f, 0.0f)), 0.0f, 1e-3f);
    ship.transform().setRotation(engine::euler(0.0f, 2.5f, 0.0f));
    EXPECT_FALSE(ship.RotateLookAt(target));
    // One call shrinks 2.5 degrees by 3/64 to about 2.38, still outside the 2 degree limit, hence
    // the false result above.
    EXPECT_NEAR(engine::eulerAngles(ship.transform().rotation()).y, 2.5f * (1.0f - 3.0f * kDt), 0.02f);
    EXPECT_EQ(ship.transform().position(), Vec3(0.0f, kSceneHigh, 0.0f));
    // Standing on the point gives no direction: done, and the pose stays sound.
    ship.transform().setRotation(engine::euler(0.0f, 90.0f, 0.0f));
    EXPECT_TRUE(ship.RotateLookAt(Vec3(0.0f, kSceneHigh, 0.0f)));
    EXPECT_FALSE(std::isnan(ship.transform().rotation().w));
    EXPECT_NEAR(engine::angle(ship.transform().rotation(), engine::euler(0.0f, 90.0f, 0.0f)), 0.0f, 1e-3f);
}

// ---------------------------------------------------------------- movement patterns

TEST_F(SpaceShipAITest, StraightFliesDownTheWorldKeepingHeadingAndHeightArmedFromTheStart) {
    // A heading of 150 degrees points away from straight down, and height 3 is off the usual
    // plane. Both must survive, which shows that this pattern moves along world z and not along
    // its nose.
    const Quat heading = engine::euler(0.0f, 150.0f, 0.0f);
    SpaceShipAI& ship = Launch(EnemyTemplate(AIType::Straight), Vec3(2.0f, 3.0f, 12.0f), heading);
    // The first pass moves at once.
    ExpectNear(ship.transform().position(), Vec3(2.0f, 3.0f, 12.0f - 4.0f * kDt), 1e-5f, "first pass");
    EXPECT_TRUE(Gun(ship).automaticShoot);
    for (int f = 1; f <= 128; ++f) {
        frame();
        // The extra 1 is the step made inside Init: at frame 128 the ship has made 129 steps and
        // stands at z = 12 - 8.0625 = 3.9375.
        if (f % 16 == 0)
            ExpectNear(ship.transform().position(), Vec3(2.0f, 3.0f, 12.0f - 4.0f * kDt * (f + 1)), 1e-4f,
                       "frame " + std::to_string(f));
    }
    EXPECT_NEAR(engine::angle(ship.transform().rotation(), heading), 0.0f, 1e-3f);
}

TEST_F(SpaceShipAITest, StraightShipsFireOnTheirCooldown) {
    SpaceShipAI& ship = Enemy(AIType::Straight, 0.5f);
    std::vector<int> shotFrames;
    std::size_t seen = ShotsFired();
    for (int f = 1; f <= 140; ++f) {
        frame();
        if (ShotsFired() != seen) {
            shotFrames.push_back(f);
            seen = ShotsFired();
        }
    }
    // Ready after each cooldown of 0.5 s, counted from the burst's start.
    EXPECT_EQ(shotFrames, (std::vector<int>{32, 65, 98, 131}));
    EXPECT_TRUE(ship.isAlive());
}

TEST_F(SpaceShipAITest, RandomPosFacingItsPointFliesStraightThereArmsAndAimsAtThePlayer) {
    // Copied before the template and ship exist, so that the first point read ahead is the one the
    // ship draws in Init.
    const engine::Random saved = engine::Random::global();
    const Vec3 attack = AttackPoints(saved, 1)[0];
    // Starting at the attack point's own x and already facing it means the turn in each step
    // changes nothing, so the path stays a straight line that a formula can give.
    const Vec3 start(attack.x, kSceneHigh, 12.0f);
    SpaceShipAI& tpl = EnemyTemplate(AIType::RandomPos);
    SpaceShipAI& ship = Launch(tpl, start, engine::lookRotation(attack - start));
    // A straight line at 4 per second until within radis 0.8 of the point.
    const float distance = glm::distance(start, attack);
    // A distance of 8 gives 7.2 / 0.0625 = 115.2, so 116 steps. Init makes the first, frames 1 to
    // 115 make the rest, and frame 116 finds the ship inside the radius and arms it without
    // moving.
    const int arrival = static_cast<int>(std::ceil((distance - 0.8f) / (4.0f * kDt))); // frames of steps
    EXPECT_FALSE(Gun(ship).automaticShoot);
    for (int f = 1; f < arrival; ++f) {
        frame();
        const float travelled = 4.0f * kDt * static_cast<float>(f + 1);
        ExpectNear(ship.transform().position(), start + glm::normalize(attack - start) * travelled, 2e-3f,
                   "frame " + std::to_string(f));
    }
    EXPECT_FALSE(Gun(ship).automaticShoot) << "the last step still moves";
    frame();
    EXPECT_TRUE(Gun(ship).automaticShoot) << "armed in the frame of arrival";
    EXPECT_TRUE(ship.rotatingToPlayer);
    const Vec3 there = ship.transform().position();
    EXPECT_LE(glm::distance(there, attack), 0.8f);
    seconds(3.0);
    ExpectNear(ship.transform().position(), there, 1e-6f, "stays at its attack point");
    const Quat towardPlayer = engine::lookRotation(player->transform().position() - there);
    // Aiming ends once within 2 degrees, so the heading is not expected to match the player's
    // direction exactly.
    EXPECT_LT(engine::angle(ship.transform().rotation(), towardPlayer), 2.0f);
    EXPECT_GT(ShotsFired(), 0u);
}

struct PathCase {
    const char* name;
    AIType type;
};

class SpaceShipAIPathTest : public SpaceShipAITest, public ::testing::WithParamInterface<PathCase> {};

// Each pattern against its steps written out frame by frame: 4 s from a top entry facing down.
TEST_P(SpaceShipAIPathTest, ThePathFollowsThePatternsSteps) {
    const PathCase c = GetParam();
    // The player is about 20.6 units from the start, and 257 steps cover at most 16.1, so even a
    // ship flying straight at the player cannot ram it during the run.
    player->transform().setPosition(Vec3(3.0f, kSceneHigh, -8.0f));
    const Vec3 playerAt = player->transform().position();
    const Vec3 start(-2.0f, kSceneHigh, 12.0f);
    const Quat down = engine::euler(0.0f, 180.0f, 0.0f);
    const engine::Random saved = engine::Random::global();
    // Four points are enough. A new one is taken only when an aim completes, and pauses of 128
    // frames allow at most three completions between frames 0 and 256.
    const std::vector<Vec3> attack = AttackPoints(saved, 4);
    // The first shot comes only after a full cooldown, so 100 s keeps the gun silent and the
    // player unharmed for the whole run.
    SpaceShipAI& ship = Launch(EnemyTemplate(c.type, 100.0f), start, down);

    Model m;
    m.p = start;
    m.q = down;
    std::size_t nextAttack = 0;
    Vec3 target = attack[nextAttack++];
    enum class Phase { Fly,
                       Aim,
                       Wait,
                       Straight } phase = Phase::Fly;
    int resumeAt = 0;
    // One frame of the pattern; f = 0 is the pass inside Init.
    auto step = [&](int f) {
        switch (c.type) {
        case AIType::MoveToPlayer: m.moveTo(playerAt); return;
        case AIType::AimPlayerStraight:
            // For this pattern Fly means still turning on the spot. Once the aim is good the phase
            // changes for good, and the first forward step happens in that same frame.
            if (phase == Phase::Fly && m.rotateLookAt(playerAt)) phase = Phase::Straight;
            if (phase == Phase::Straight) m.forward();
            return;
        default: break;
        }
        for (;;) {
            // Phases fall through within one frame: a pause that ends goes straight on to turning
            // or flying, and an arrival starts aiming at once. Returning between them would put
            // the model one frame behind the ship at each change.
            if (phase == Phase::Wait) {
                if (f < resumeAt) return;
                phase = c.type == AIType::RandomPos ? Phase::Aim : Phase::Fly;
            }
            if (phase == Phase::Fly) {
                if (!m.moveTo(target)) return;
                phase = Phase::Aim;
            }
            if (!m.rotateLookAt(playerAt)) return;
            phase = Phase::Wait;
            // The pause runs from the frame the aim completes: for RandomPos, aiming done at frame
            // 100 resumes at 164, for RandomPosUpdate at 228.
            resumeAt = f + 64 * (c.type == AIType::RandomPos ? 1 : 2);
            // The next point is taken as the pause begins, though the ship flies to it only when
            // the pause ends.
            if (c.type == AIType::RandomPosUpdate) target = attack[nextAttack++];
            return;
        }
    };
    step(0);
    for (int f = 1; f <= 256; ++f) {
        frame();
        step(f);
        // The model steps on every frame and only the comparison is thinned out. The tolerance
        // leaves room for rounding that builds up through the repeated turns.
        if (f % 8 == 0) ExpectNear(ship.transform().position(), m.p, 0.02f, std::string(c.name) + " frame " + std::to_string(f));
    }
    EXPECT_TRUE(ship.isAlive());
    EXPECT_LT(engine::angle(ship.transform().rotation(), m.q), 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Patterns, SpaceShipAIPathTest,
                         ::testing::Values(PathCase{"RandomPos", AIType::RandomPos},
                                           PathCase{"RandomPosUpdate", AIType::RandomPosUpdate},
                                           PathCase{"MoveToPlayer", AIType::MoveToPlayer},
                                           PathCase{"AimPlayerStraight", AIType::AimPlayerStraight}),
                         [](const ::testing::TestParamInfo<PathCase>& info) { return std::string(info.param.name); });

TEST_F(SpaceShipAITest, RandomPosUpdateMovesOnToNewAttackPointsAfterEachPause) {
    const engine::Random saved = engine::Random::global();
    const std::vector<Vec3> attack = AttackPoints(saved, 3);
    SpaceShipAI& ship = Enemy(AIType::RandomPosUpdate, 100.0f);
    std::vector<Vec3> stops;
    Vec3 last = ship.transform().position();
    for (int f = 0; f < 64 * 12 && stops.size() < 3; ++f) {
        frame();
        const Vec3 now = ship.transform().position();
        // A ship that has stopped moving sits at one of its attack points.
        if (now == last && (stops.empty() || glm::distance(stops.back(), now) > 1e-3f)) stops.push_back(now);
        last = now;
    }
    ASSERT_EQ(stops.size(), 3u);
    // A ship stops on entering the radius, not on the point itself, so 0.8 is the most it may be
    // off.
    for (std::size_t i = 0; i < 3; ++i) EXPECT_LE(glm::distance(stops[i], attack[i]), 0.8f + 1e-4f) << i;
}

TEST_F(SpaceShipAITest, ARandomPosShipReAimsAtAMovingPlayerAfterEachPause) {
    SpaceShipAI& ship = Enemy(AIType::RandomPos, 100.0f);
    seconds(8.0);
    // The flag is false only once the turn has finished, so this confirms that the player is moved
    // during a pause and not in the middle of a turn.
    ASSERT_FALSE(ship.rotatingToPlayer) << "at its point, pausing";
    const Vec3 at = ship.transform().position();
    auto facing = [&](Vec3 point) {
        return engine::angle(ship.transform().rotation(), engine::lookRotation(point - at));
    };
    EXPECT_LT(facing(player->transform().position()), 2.0f);
    const Vec3 moved(-4.0f, kSceneHigh, -2.0f);
    player->transform().setPosition(moved);
    EXPECT_GT(facing(moved), 10.0f);
    // Up to 1 s of pause may remain. Turning from nearly 180 degrees to under 2 takes about 94
    // frames, or 1.47 s, so 2.5 s covers the slowest case.
    seconds(2.5);
    EXPECT_LT(facing(moved), 2.0f) << "turned to where the player is now";
    ExpectNear(ship.transform().position(), at, 1e-6f, "without moving");
}

TEST_F(SpaceShipAITest, AnAimPlayerStraightShipFacingThePlayerFliesOffAtOnceAndNeverCorrects) {
    const Vec3 start(0.0f, kSceneHigh, 12.0f);
    const Vec3 playerAt = player->transform().position();
    const Vec3 dir = glm::normalize(playerAt - start);
    SpaceShipAI& ship = Launch(EnemyTemplate(AIType::AimPlayerStraight), start, engine::lookRotation(dir));
    ExpectNear(ship.transform().position(), start + dir * (4.0f * kDt), 1e-5f, "first pass");
    // Moved only after the first pass, when the course is already fixed; the ship must keep to the
    // old direction for all 65 steps, or 4.0625 units.
    player->transform().setPosition(Vec3(-4.0f, kSceneHigh, -8.0f));
    frames(64);
    ExpectNear(ship.transform().position(), start + dir * (4.0f * kDt * 65.0f), 1e-3f, "one second on");
    EXPECT_FALSE(Gun(ship).automaticShoot) << "never armed";
    seconds(1.0);
    EXPECT_EQ(ShotsFired(), 0u);
}

TEST_F(SpaceShipAITest, MoveToPlayerRamsThePlayerAndDiesWithoutScore) {
    player->transform().setPosition(Vec3(0.0f, kSceneHigh, 0.0f));
    SpaceShipAI& tpl = EnemyTemplate(AIType::MoveToPlayer);
    engine::Object& boom = EffectTemplate("Boom");
    tpl.deadEffect = &boom;
    SpaceShipAI& ship = Launch(tpl, Vec3(0.0f, kSceneHigh, 6.0f));
    int frames = 0;
    // The frame limit ends the loop if the ship never makes contact, and the assertion after it
    // then reports the failure.
    while (ship.object().activeSelf() && frames < 64 * 5) {
        frame();
        ++frames;
    }
    ASSERT_FALSE(ship.object().activeSelf());
    // 6 - 0.8 (radius) - 0.5 (the player's shape) = 4.7 to cover at 4 per second.
    EXPECT_NEAR(frames, 4.7f * 64.0f / 4.0f, 2.0f);
    // The 30 points of ram damage come off the player's 100, while the enemy's death counts
    // neither as a kill nor as score.
    EXPECT_EQ(player->curHealth, 70);
    EXPECT_EQ(controler->killCount, 0);
    EXPECT_EQ(controler->currentScore, 0);
    EXPECT_EQ(ActiveCopies(boom), 1) << "its death effect still shows";
    EXPECT_FALSE(Gun(ship).automaticShoot);
}

TEST_F(SpaceShipAITest, AnUnknownPatternStandsStillButStillRams) {
    SpaceShipAI& ship = Launch(EnemyTemplate(static_cast<AIType>(7)), Vec3(3.0f, kSceneHigh, 4.0f));
    frames(64);
    EXPECT_EQ(ship.transform().position(), Vec3(3.0f, kSceneHigh, 4.0f));
    // Now 1 unit apart, less than the ship's radius of 0.8 plus the 0.5 of the player's shape, so
    // they touch although the ship never moved.
    player->transform().setPosition(Vec3(3.0f, kSceneHigh, 3.0f));
    frame();
    EXPECT_FALSE(ship.object().activeSelf());
    EXPECT_EQ(player->curHealth, 70);
}

TEST_F(SpaceShipAITest, WithoutAPlayersShipTheSteeredPatternsFlyDownUnarmed) {
    // Cleared before any launch, because each ship makes its first pass, and so its choice of
    // pattern, inside Init.
    controler->mPlayerShip.reset();
    for (AIType type : {AIType::RandomPos, AIType::RandomPosUpdate, AIType::MoveToPlayer, AIType::AimPlayerStraight}) {
        SpaceShipAI& ship = Enemy(type);
        frames(64);
        ExpectNear(ship.transform().position(), Vec3(0.0f, kSceneHigh, 12.0f - 4.0f * kDt * 65.0f), 1e-3f,
                   "type " + std::to_string(static_cast<int>(type)));
        EXPECT_FALSE(Gun(ship).automaticShoot);
        // Sends the ship away before the next type is launched from the same place.
        ship.CLEAROBJECT();
    }
}

TEST_F(SpaceShipAITest, AShipThatLeavesTheWidenedBoundGoesBackToThePool) {
    // Called after the fixture has set the scene bound and offset, since this test depends on the
    // widened bound built from them.
    spawner->Initialise();
    SpaceShipAI& tpl = EnemyTemplate(AIType::Straight);
    tpl.moveSpeed = 16.0f;
    // x = -4 keeps the ship well clear of the player at x = 0, so leaving the bound is the only
    // thing that can remove it.
    SpaceShipAI& ship = Launch(tpl, Vec3(-4.0f, kSceneHigh, 12.0f));
    // The spawn bound ends at z = -12: 24 units at 16 per second, then the next 0.1 s pass.
    seconds(1.45);
    EXPECT_TRUE(ship.object().activeSelf());
    // The edge is crossed at about 1.5 s and the next pass may come 0.1 s later, so the ship is
    // still active at 1.45 s and must be gone by 1.65 s.
    seconds(0.2);
    EXPECT_FALSE(ship.object().activeSelf());
    EXPECT_EQ(ship.transform().position(), Vec3(0.0f));
    EXPECT_EQ(controler->killCount, 0);
    EXPECT_EQ(controler->currentScore, 0);
}

// ---------------------------------------------------------------- weapons

TEST_F(SpaceShipAITest, EnableWeaponsArmsEveryMountedWeaponForAutomaticFire) {
    SpaceShipAI& tpl = EnemyTemplate(static_cast<AIType>(7));
    // A carrier with neither transform nor weapon must be passed over by both Init and
    // EnableWeapons.
    tpl.weaponCarriers.push_back({nullptr, WeaponCarrierType::Back, nullptr});
    SpaceShipAI& ship = Launch(tpl);
    EXPECT_FALSE(Gun(ship).automaticShoot);
    ship.EnableWeapons();
    EXPECT_TRUE(Gun(ship).automaticShoot);
    EXPECT_EQ(Gun(ship).mTargetLayer, ship.mTargetLayer);
    seconds(0.5);
    EXPECT_EQ(ShotsFired(), 1u);
}

TEST_F(SpaceShipAITest, InstallAndUninstallWeaponOnAMount) {
    SpaceShipAI& ship = Enemy(static_cast<AIType>(7));
    engine::Object& t = world().createTemplate("Other gun");
    Weapon& other = t.addComponent<Weapon>();
    other.weaponName = "other";
    other.numPerShoot = 2;
    other.cooldown = 3.0f;
    Weapon* before = ship.weaponCarriers[0].weapon.get();
    ship.InstallWeapon(&other, 0);
    // Installing copies the settings into the component already on the mount, so pointers to that
    // weapon stay valid and the gun passed in is not attached itself.
    EXPECT_EQ(ship.weaponCarriers[0].weapon.get(), before) << "the behaviour already on the mount takes the values";
    EXPECT_EQ(before->weaponName, "other");
    EXPECT_EQ(before->numPerShoot, 2);
    EXPECT_EQ(before->shootPoint.get(), ship.weaponCarriers[0].transform.get());
    engine::Object& mountObject = ship.weaponCarriers[0].transform->object();
    ship.UninstallWeapon(0);
    EXPECT_EQ(ship.weaponCarriers[0].weapon.get(), nullptr);
    // A frame passes before the check so that a removal put off until later in the frame would
    // also show.
    frame();
    EXPECT_EQ(mountObject.getComponent<Weapon>(), before) << "the behaviour stays on the mount's object";
    // The ship has a single mount, index 0, so index 1 is out of range and must end in a logged
    // error.
    ship.UninstallWeapon(1);
    EXPECT_TRUE(log().contains(LogLevel::Error, "UninstallWeapon on mount 1"));
}

TEST_F(SpaceShipAITest, AShipLaunchingWeaponStartsItsShipForTheEnemyTeam) {
    SpaceShipAI& launched = EnemyTemplate(static_cast<AIType>(7));
    engine::Object& t = world().createTemplate("Launcher");
    Weapon& launcherTemplate = t.addComponent<Weapon>();
    launcherTemplate.weaponType = WeaponType::AIShip;
    launcherTemplate.aiShip = &launched;
    launcherTemplate.numPerShoot = 1;
    launcherTemplate.perShootDelay = 0.1f;
    launcherTemplate.cooldown = 0.25f;
    Weapon& launcher = *world().instantiate(t, Vec3(1.0f, kSceneHigh, 5.0f), engine::kQuatIdentity).getComponent<Weapon>();
    launcher.automaticShoot = true;
    launcher.WeaponEnable(engine::LayerMask::of({kPlayerLayer}));
    // One cooldown lets exactly one launch happen; a longer wait could put a second ship into the
    // list.
    seconds(0.25);
    const std::vector<engine::Object*> out = ActiveCopyList(launched.object());
    ASSERT_EQ(out.size(), 1u);
    SpaceShipAI* ship = out[0]->getComponent<SpaceShipAI>();
    EXPECT_TRUE(ship->isAlive());
    EXPECT_EQ(ship->team, Team::Enemy);
    EXPECT_EQ(ship->object().layer(), kEnemyLayer);
}

} // namespace
