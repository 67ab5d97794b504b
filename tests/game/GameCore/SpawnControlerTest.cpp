/*
 * Checks the spawner that sends enemy ships and asteroids into play and sweeps out objects that
 * leave the widened scene bound. A fixture builds a scene with one spawner; tests fill its lists
 * with templates and groups, usually call Begin to start a game, then advance the world by frames.
 * Ship and rock templates carry a probe that writes a record into the fixture's journal when a
 * pooled copy is switched on, and expectations read that journal by label, as frames counted from
 * Initialise. The clock runs at 64 frames per second, so 0.25 s is 16 frames, and the expected
 * frame numbers rest on that.
 */
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Behaviour.h"
#include "engine/core/TypeOf.h"
#include "engine/math/Math.h"
#include "game/Scripts/ApplicationCore/KvObjectPoolManager.h"
#include "game/Scripts/GameCore/ShootObject.h"
#include "game/Scripts/GameCore/SpawnControler.h"
#include "game/Scripts/Tools/KvPickerSelfInit.h"
#include "game/Scripts/Tools/MORVELTTools.h"
#include "game/Scripts/UnitsCore/Asteroid.h"
#include "game/Scripts/UnitsCore/Picker.h"
#include "game/Scripts/UnitsCore/SpaceShip.h"
#include "game/Scripts/UnitsCore/SpaceShipAI.h"
#include "tests/game/UnitsCore/UnitTestScene.h"

using engine::LogLevel;
using engine::Quat;
using engine::Vec3;

namespace {

// One hand-out of a watched template: which template, in which frame, at which pose.
struct SpawnRecord {
    std::string label;
    int frame = 0;
    Vec3 position{0.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};
// Points at the running fixture's spawns vector; while it is null, probes record nothing. It is
// global because pooled copies are made from a template and hold no link to the fixture.
std::vector<SpawnRecord>* spawnJournal = nullptr;

// Writes every hand-out of its object (not the pool's own fills) into the journal.
class SpawnerProbe : public engine::Behaviour {
public:
    // Set on the template but read on its pooled copies, so the value has to travel with a copy;
    // describe below lists it as a field of the component.
    std::string label;
    static void describe(engine::Schema<SpawnerProbe>& s) { s.field("label", &SpawnerProbe::label); }

protected:
    void onEnable() override {
        // A copy switched on while a pool is being filled is not a hand-out; without this check it
        // would be counted as a spawned unit.
        if (!spawnJournal || KvObjectPoolManager::IsFilling()) return;
        // The pose is read at the moment of enabling, so the entry-point expectations also require
        // a copy to be placed before it is switched on. A pose set afterwards would not reach the
        // record.
        spawnJournal->push_back({label, static_cast<int>(clock().frameCount()), transform().position(),
                                 transform().rotation()});
    }
};
ENGINE_COMPONENT(SpawnerProbe);

// Counts the clearing messages it receives and stays where it is.
class ClearCounter : public engine::Behaviour {
public:
    int cleared = 0;
    // Neither switches the object off nor unregisters it, so a repeated message shows up as a
    // count of 2.
    void CLEAROBJECT() { ++cleared; }
    static void describe(engine::Schema<ClearCounter>& s) { s.message("CLEAROBJECT", &ClearCounter::CLEAROBJECT); }
};
ENGINE_COMPONENT(ClearCounter);

constexpr float kSceneHigh = unittest::kSceneHigh;
// Enemy gives its ships this type so that they stay at their entry point. Ships that moved on
// could leave the spawn bound, be swept, and change the active-copy counts.
constexpr AIType kStandStill = static_cast<AIType>(7);

class SpawnerTest : public unittest::UnitScene {
protected:
    SpawnerTest() {
        spawnJournal = &spawns;
        // The rect is x, y, width, height, and its y stands for world z: the scene spans x -5..5
        // and z -10..10. With the offset of 2 below, Initialise turns this into a spawn bound of x
        // -7..7 and z -12..12.
        GameManager::gm->sceneBound = engine::Rect{-5.0f, -10.0f, 10.0f, 20.0f};
        // Matches the level range 1..1 that Group fills in, so groups are eligible from the start
        // unless a test changes either side.
        controler->curHardLevel = 1;
        spawnerObject = &world().createObject("Spawner");
        spawner = &spawnerObject->addComponent<SpawnControler>();
        spawner->spawnBoundOffset = 2.0f;
    }
    // Runs before the spawns member and the base scene are destroyed, so a probe enabled during
    // teardown finds null rather than a dead vector.
    ~SpawnerTest() override { spawnJournal = nullptr; }

    // An enemy ship template that stands still where it is spawned, listed in allAIShips.
    SpaceShipAI& Enemy(const std::string& label) {
        SpaceShipAI& ship = UnitTemplate<SpaceShipAI>(label, 10);
        ship.type = kStandStill;
        ship.object().addComponent<SpawnerProbe>().label = label;
        // The index in this list is the ID a group refers to: the first Enemy call gets 0, the
        // second 1. Call it before Begin, since pooled copies are registered in the spawner's
        // first frame.
        spawner->allAIShips.push_back(&ship);
        return ship;
    }
    Asteroid& Rock(const std::string& label) {
        Asteroid& rock = UnitTemplate<Asteroid>(label, 10);
        rock.object().addComponent<SpawnerProbe>().label = label;
        // Rocks are drawn from this list at random, so no ID is involved. Their pools are topped
        // up when the asteroid stream starts.
        spawner->asteroids.push_back(&rock);
        return rock;
    }
    // With async true the group runs a routine of its own once a build finds it eligible; with
    // false it waits its turn in the wave queue. Ship number, per-spawn delay and formation
    // distances keep their defaults until a test sets them.
    std::shared_ptr<AIShipSpawnGroup> Group(int id, SpawnOption option, TeamSpawnOption team, bool async,
                                            float nextSpawnDelay = 0.5f) {
        auto g = std::make_shared<AIShipSpawnGroup>();
        g->ID = id;
        g->spawnOption = option;
        g->teamOption = team;
        g->asyncRoutine = async;
        g->nextSpawnDelay = nextSpawnDelay;
        g->minHardLevel = 1;
        g->maxHardLevel = 1;
        return g;
    }
    // Hands the same shared pointer back, so a test can go on changing the group after listing it.
    // Adding one pointer twice gives two entries for the same group.
    std::shared_ptr<AIShipSpawnGroup> Add(std::shared_ptr<AIShipSpawnGroup> g) {
        spawner->spawnGroupsOrder.push_back(g);
        return g;
    }
    // Lets the spawner's first frame pass (template registration), then starts a game.
    void Begin() {
        frame();
        spawns.clear();
        // Own-routine groups and the asteroid stream send their first unit inside this call; the
        // wave queue is built here but sends nothing until two frames later.
        spawner->Initialise();
        // No frame passes between Initialise and this reading, so units sent out inside the call
        // get frame 0.
        start = static_cast<int>(world().clock().frameCount());
    }
    // Frames since Initialise at which `label` came out.
    std::vector<int> FramesOf(const std::string& label) const {
        std::vector<int> out;
        for (const SpawnRecord& r : spawns)
            if (r.label == label) out.push_back(r.frame - start);
        return out;
    }
    std::vector<SpawnRecord> Of(const std::string& label) const {
        std::vector<SpawnRecord> out;
        for (const SpawnRecord& r : spawns)
            if (r.label == label) out.push_back(r);
        return out;
    }
    // A started unit of its own pool, registered by its Init, at a position.
    Unit& Registered(Vec3 position) { return UnitOn(unittest::kEnemyLayer, position); }
    ClearCounter& Counter(Vec3 position) {
        engine::Object& o = world().createObject("Counter" + std::to_string(counters_++));
        o.transform().setPosition(position);
        return o.addComponent<ClearCounter>();
    }
    // Reads the bound that Initialise computes, so it is meaningful only after Begin: -12 + 24 =
    // 12 with the fixture's values.
    float Top() const { return spawner->spawnSceneBound.y + spawner->spawnSceneBound.height; }
    float Bottom() const { return spawner->spawnSceneBound.y; }

    engine::Object* spawnerObject = nullptr;
    SpawnControler* spawner = nullptr;
    std::vector<SpawnRecord> spawns;
    int start = 0;

private:
    int counters_ = 0;
};

// ---------------------------------------------------------------- creation and start

TEST_F(SpawnerTest, TheLastSpawnerCreatedIsTheOneTheClassOperationsUse) {
    // Creation alone moves sc to the newest component; neither spawner has been initialised here.
    EXPECT_EQ(SpawnControler::sc.get(), spawner);
    SpawnControler& second = world().createObject("Spawner 2").addComponent<SpawnControler>();
    EXPECT_EQ(SpawnControler::sc.get(), &second);
}

TEST_F(SpawnerTest, EveryEnemyTemplateGetsTwoPooledCopiesBeforeTheFirstFrame) {
    SpaceShipAI& a = Enemy("A");
    SpaceShipAI& b = Enemy("B");
    // The empty entry sits at index 2, behind A and B. It yields a warning that names the index
    // and does not keep A and B from getting their copies.
    spawner->allAIShips.push_back(nullptr);
    EXPECT_EQ(KvObjectPoolManager::GetList(&a.object()).size(), 0u);
    frame();
    EXPECT_EQ(KvObjectPoolManager::GetList(&a.object()).size(), 2u);
    EXPECT_EQ(KvObjectPoolManager::GetList(&b.object()).size(), 2u);
    EXPECT_EQ(ActiveCopies(a.object()), 0);
    EXPECT_TRUE(log().contains(LogLevel::Warning, "allAIShips entry 2 has no enemy ship template"));
    // A stopped spawner started again does not register them again.
    spawner->StopSpawn();
    spawner->Initialise();
    frame();
    EXPECT_EQ(KvObjectPoolManager::GetList(&a.object()).size(), 2u);
}

TEST_F(SpawnerTest, InitialiseWidensTheSceneBoundByTheOffsetOnEverySide) {
    spawner->spawnBoundOffset = 1.5f;
    Begin();
    // The origin moves out by the offset and the size grows by twice the offset: -5 - 1.5 = -6.5
    // and 10 + 2 * 1.5 = 13, likewise -11.5 and 23.
    EXPECT_EQ(spawner->spawnSceneBound, (engine::Rect{-6.5f, -11.5f, 13.0f, 23.0f}));
    EXPECT_TRUE(spawnerObject->activeSelf());
}

TEST_F(SpawnerTest, InitialiseActivatesAStoppedSpawnerAndResetsTheAsteroidInterval) {
    spawner->asteroidSpawnCooldownMax = 2.0f;
    spawner->asteroidSpawnCooldownGain = 0.5f;
    Begin();
    spawner->OnLevelUp();
    EXPECT_FLOAT_EQ(spawner->asteroidSpawnCooldown, 1.0f);
    spawner->StopSpawn();
    EXPECT_FALSE(spawnerObject->activeSelf());
    spawner->Initialise();
    EXPECT_TRUE(spawnerObject->activeSelf());
    // Initialise reloads the interval from its maximum, so the halving by the level-up above does
    // not carry over into the next game.
    EXPECT_FLOAT_EQ(spawner->asteroidSpawnCooldown, 2.0f);
}

// ---------------------------------------------------------------- entry points

struct EntryCase {
    SpawnPosType type;
    bool top;         // on the top edge (else the bottom edge)
    float yawDegrees; // 180: facing down the play area
};

class SpawnerEntryTest : public SpawnerTest, public ::testing::WithParamInterface<EntryCase> {};

TEST_P(SpawnerEntryTest, ShipsEnterOnTheEdgeOfTheSpawnBoundAnywhereAcrossTheScene) {
    const EntryCase c = GetParam();
    Begin();
    float xMin = 100.0f, xMax = -100.0f;
    for (int i = 0; i < 400; ++i) {
        const Vec3 p = spawner->GenerateSpawnPosition(c.type);
        // x is limited to the scene's own width, while z lies on the widened bound at 12 or -12.
        // Ships therefore start outside the scene in depth but not in width.
        EXPECT_GE(p.x, -5.0f);
        EXPECT_LE(p.x, 5.0f);
        xMin = std::min(xMin, p.x);
        xMax = std::max(xMax, p.x);
        EXPECT_EQ(p.y, kSceneHigh);
        EXPECT_EQ(p.z, c.top ? Top() : Bottom());
        // On the edge counts as inside, so a new ship is not swept at once.
        EXPECT_TRUE(MORVELTTools::ContainInRect(spawner->spawnSceneBound, p));
    }
    // If points are uniform over the 10 unit width, one sample misses the outer 0.5 at a side with
    // probability 0.95. 400 misses in a row have a chance of about 1e-9, so luck practically
    // cannot fail these checks.
    EXPECT_LT(xMin, -4.5f);
    EXPECT_GT(xMax, 4.5f);
    const Quat r = spawner->GenerateSpawnRotation(c.type);
    EXPECT_NEAR(engine::angle(r, engine::euler(0.0f, c.yawDegrees, 0.0f)), 0.0f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Edges, SpawnerEntryTest,
                         ::testing::Values(EntryCase{SpawnPosType::ScreenTop, true, 180.0f},
                                           EntryCase{SpawnPosType::ScreenBottom, false, 0.0f}));

TEST_F(SpawnerTest, AnUnknownEntryEdgeGivesTheOriginOfThePlayPlane) {
    Begin();
    const SpawnPosType odd = static_cast<SpawnPosType>(5);
    EXPECT_EQ(spawner->GenerateSpawnPosition(odd), Vec3(0.0f, kSceneHigh, 0.0f));
    EXPECT_NEAR(engine::angle(spawner->GenerateSpawnRotation(odd), engine::kQuatIdentity), 0.0f, 1e-3f);
}

TEST_F(SpawnerTest, AttackPointsLieInTheUpperHalfOfTheSceneBound) {
    float zMin = 100.0f, zMax = -100.0f;
    for (int i = 0; i < 400; ++i) {
        // Called without Begin: the expected range fits the scene bound, not the spawn bound,
        // which Initialise has not computed yet. The upper half of z -10..10 is 0..10.
        const Vec3 p = SpawnControler::GetRandomAttackPos();
        EXPECT_GE(p.x, -5.0f);
        EXPECT_LE(p.x, 5.0f);
        EXPECT_EQ(p.y, kSceneHigh);
        EXPECT_GE(p.z, 0.0f);
        EXPECT_LE(p.z, 10.0f);
        zMin = std::min(zMin, p.z);
        zMax = std::max(zMax, p.z);
    }
    EXPECT_LT(zMin, 0.5f);
    EXPECT_GT(zMax, 9.5f);
}

TEST_F(SpawnerTest, SpawnUnitStartsTheCopyForTheEnemyTeam) {
    SpaceShipAI& a = Enemy("A");
    Begin();
    spawner->SpawnUnit(0, Vec3(1.0f, kSceneHigh, 3.0f), engine::euler(0.0f, 180.0f, 0.0f));
    ASSERT_EQ(ActiveCopies(a.object()), 1);
    SpaceShipAI* ship = ActiveCopyList(a.object())[0]->getComponent<SpaceShipAI>();
    EXPECT_TRUE(ship->isAlive());
    EXPECT_EQ(ship->team, Team::Enemy);
    EXPECT_EQ(ship->object().layer(), unittest::kEnemyLayer);
    EXPECT_EQ(ship->transform().position(), Vec3(1.0f, kSceneHigh, 3.0f));
    ASSERT_FALSE(spawner->deleteableObjects.empty());
    // The ship's transform is the newest registry entry, which is how the sweep and StopSpawn can
    // find the ship later.
    EXPECT_EQ(spawner->deleteableObjects.back().get(), &ship->transform());
}

TEST_F(SpawnerTest, AGroupIdOutsideTheListIsReportedOnceAndSendsNothing) {
    SpaceShipAI& a = Enemy("A");
    // With one template the only valid ID is 0. At 0.25 s per cycle the routine comes round about
    // five times in the second below, yet the error is logged once.
    Add(Group(3, SpawnOption::Always, TeamSpawnOption::Disable, true, 0.25f));
    Begin();
    seconds(1.0);
    EXPECT_EQ(ActiveCopies(a.object()), 0);
    EXPECT_EQ(log().texts(LogLevel::Error).size(), 1u);
    EXPECT_TRUE(log().contains(LogLevel::Error, "spawn group ID 3 names no enemy ship template"));
    EXPECT_EQ(spawner->routineList.size(), 1u) << "the group routine keeps cycling on its waits";
}

// ---------------------------------------------------------------- eligibility

struct EligibilityCase {
    SpawnOption option;
    int minHardLevel;
    int maxHardLevel;
    int hardLevel;
    bool eligible;
};

class SpawnerEligibilityTest : public SpawnerTest, public ::testing::WithParamInterface<EligibilityCase> {};

TEST_P(SpawnerEligibilityTest, AGroupIsQueuedOnlyAtTheHardLevelsItsOptionAllows) {
    const EligibilityCase c = GetParam();
    Enemy("A");
    auto g = Add(Group(0, c.option, TeamSpawnOption::Disable, false));
    g->minHardLevel = c.minHardLevel;
    g->maxHardLevel = c.maxHardLevel;
    controler->curHardLevel = c.hardLevel;
    // Called directly instead of through Begin, which separates the level rule from the queue's
    // timing. An eligible queued group shows up in spawnOrder, an eligible own-routine group in
    // routineList.
    spawner->GenerateUnitSpawnOrder();
    EXPECT_EQ(spawner->spawnOrder.size(), c.eligible ? 1u : 0u);
    // The same rule starts a group routine for a group of its own.
    spawner->spawnOrder.clear();
    g->asyncRoutine = true;
    spawner->GenerateUnitSpawnOrder();
    EXPECT_TRUE(spawner->spawnOrder.empty());
    EXPECT_EQ(spawner->routineList.size(), c.eligible ? 1u : 0u);
}

// The range 3..5 tells the options apart: Always ignores both limits, HardLevelEqualNGreaterThan
// uses the minimum alone (9 passes), CurrentHardLevelOnly needs the level to equal the minimum (4
// fails), and BetweenHardLevel includes both ends (5 passes, 6 fails). The cast value is refused
// even at level 3.
INSTANTIATE_TEST_SUITE_P(
    Options, SpawnerEligibilityTest,
    ::testing::Values(
        EligibilityCase{SpawnOption::Always, 3, 5, 1, true}, EligibilityCase{SpawnOption::Always, 3, 5, 9, true},
        EligibilityCase{SpawnOption::HardLevelEqualNGreaterThan, 3, 5, 2, false},
        EligibilityCase{SpawnOption::HardLevelEqualNGreaterThan, 3, 5, 3, true},
        EligibilityCase{SpawnOption::HardLevelEqualNGreaterThan, 3, 5, 4, true},
        EligibilityCase{SpawnOption::HardLevelEqualNGreaterThan, 3, 5, 9, true},
        EligibilityCase{SpawnOption::CurrentHardLevelOnly, 3, 5, 2, false},
        EligibilityCase{SpawnOption::CurrentHardLevelOnly, 3, 5, 3, true},
        EligibilityCase{SpawnOption::CurrentHardLevelOnly, 3, 5, 4, false},
        EligibilityCase{SpawnOption::CurrentHardLevelOnly, 3, 5, 9, false},
        EligibilityCase{SpawnOption::BetweenHardLevel, 3, 5, 2, false},
        EligibilityCase{SpawnOption::BetweenHardLevel, 3, 5, 3, true},
        EligibilityCase{SpawnOption::BetweenHardLevel, 3, 5, 4, true},
        EligibilityCase{SpawnOption::BetweenHardLevel, 3, 5, 5, true},
        EligibilityCase{SpawnOption::BetweenHardLevel, 3, 5, 6, false},
        EligibilityCase{static_cast<SpawnOption>(4), 3, 5, 3, false}));

TEST_F(SpawnerTest, AGroupListedTwiceIsQueuedTwiceButRunsOneRoutine) {
    Enemy("A");
    auto queued = Group(0, SpawnOption::Always, TeamSpawnOption::Disable, false);
    auto own = Group(0, SpawnOption::Always, TeamSpawnOption::Disable, true);
    // spawnOrder keeps one entry per listing, whereas an own-routine group already in routineList
    // is skipped. Without that, each rebuild of the queue would add another parallel routine for
    // the same group.
    for (auto g : {queued, own, queued, own}) Add(g);
    spawner->GenerateUnitSpawnOrder();
    EXPECT_EQ(spawner->spawnOrder, (std::vector<std::shared_ptr<AIShipSpawnGroup>>{queued, queued}));
    EXPECT_EQ(spawner->routineList, (std::vector<std::shared_ptr<AIShipSpawnGroup>>{own}));
    // A rebuild while the routine runs starts no second one.
    spawner->GenerateUnitSpawnOrder();
    EXPECT_EQ(spawner->routineList.size(), 1u);
}

// ---------------------------------------------------------------- formations

struct FormationCase {
    const char* name;
    TeamSpawnOption team;
    // Counts ships for RandomPos but steps for BothSide, where 3 means the centre and two pairs,
    // five ships in all. Disable sends one ship whatever the number.
    int spawnNumber;
    std::vector<int> frames;    // hand-out frames after Initialise, over the first 100 frames
    std::vector<float> offsets; // x of each ship of the first cycle, relative to the first ship
};

class SpawnerFormationTest : public SpawnerTest, public ::testing::WithParamInterface<FormationCase> {};

// A group with its own routine: per-spawn delay 0.25 s (16 frames), next-spawn delay 0.5 s (32).
TEST_P(SpawnerFormationTest, ShipsComeOutInTheFormationsOrderAndTiming) {
    const FormationCase c = GetParam();
    Enemy("A");
    auto g = Add(Group(0, SpawnOption::Always, c.team, true, 0.5f));
    g->spawnNumber = c.spawnNumber;
    g->perSpawnDelay = 0.25f;
    // The first pair stands TSDistStart = 2.0 to either side of the centre, and each further pair
    // adds TSDistGain: 2.0 + 1.5 = 3.5 for the second.
    g->TSDistStart = 2.0f;
    g->TSDistGain = 1.5f;
    Begin();
    frames(100);
    std::vector<int> firstFrames;
    for (int f : FramesOf("A"))
        if (f <= 100) firstFrames.push_back(f);
    EXPECT_EQ(firstFrames, c.frames);
    const std::vector<SpawnRecord> ships = Of("A");
    ASSERT_GE(ships.size(), c.offsets.size());
    for (std::size_t i = 0; i < c.offsets.size(); ++i) {
        // Compared with the first ship because the entry x is random and cannot be predicted.
        // Cases with an empty offset list skip this loop and check timing alone.
        EXPECT_NEAR(ships[i].position.x - ships[0].position.x, c.offsets[i], 1e-5f) << "ship " << i;
        EXPECT_EQ(ships[i].position.y, kSceneHigh);
        EXPECT_EQ(ships[i].position.z, Top());
    }
}

// BothSide3 traced: centre at 0, pairs at 16 and 32, the wait after the last step ends at 48, and
// the next-spawn delay adds 32, so the next centre comes at 80 and its first pair at 96. BothSide1
// takes 16 + 32 = 48 per cycle. With a number of 0, BothSide still sends its centre ship while
// RandomPos sends nothing.
INSTANTIATE_TEST_SUITE_P(
    Teams, SpawnerFormationTest,
    ::testing::Values(
        // One ship, no per-spawn wait: a cycle is the next-spawn delay.
        FormationCase{"Disable", TeamSpawnOption::Disable, 5, {0, 32, 64, 96}, {0.0f}},
        // Three ships at their own x, a wait after each, then the next-spawn delay.
        FormationCase{"RandomPos3", TeamSpawnOption::RandomPos, 3, {0, 16, 32, 80, 96}, {}},
        FormationCase{"RandomPos0", TeamSpawnOption::RandomPos, 0, {}, {}},
        // Centre, then pairs at -+2 and -+3.5, left first; each step followed by a wait.
        FormationCase{"BothSide3",
                      TeamSpawnOption::BothSide,
                      3,
                      {0, 16, 16, 32, 32, 80, 96, 96},
                      {0.0f, -2.0f, 2.0f, -3.5f, 3.5f}},
        FormationCase{"BothSide1", TeamSpawnOption::BothSide, 1, {0, 48, 96}, {0.0f}},
        FormationCase{"BothSide0", TeamSpawnOption::BothSide, 0, {0, 48, 96}, {0.0f}},
        FormationCase{"Unknown", static_cast<TeamSpawnOption>(3), 3, {}, {}}),
    [](const ::testing::TestParamInfo<FormationCase>& info) { return std::string(info.param.name); });

TEST_F(SpawnerTest, RandomFormationShipsEachDrawTheirOwnPoint) {
    Enemy("A");
    auto g = Add(Group(0, SpawnOption::Always, TeamSpawnOption::RandomPos, true));
    g->spawnNumber = 4;
    g->perSpawnDelay = 0.125f;
    Begin();
    // 0.125 s is 8 frames, so ships leave at 0, 8, 16 and 24. The last per-spawn wait runs until
    // frame 32, so 30 frames hold exactly one formation.
    frames(30);
    const std::vector<SpawnRecord> ships = Of("A");
    ASSERT_EQ(ships.size(), 4u);
    for (std::size_t i = 1; i < ships.size(); ++i) EXPECT_NE(ships[i].position.x, ships[0].position.x);
}

TEST_F(SpawnerTest, BottomGroupsEnterAtTheBottomEdgeFacingUp) {
    Enemy("A");
    auto g = Add(Group(0, SpawnOption::Always, TeamSpawnOption::Disable, true));
    g->spawnPosType = SpawnPosType::ScreenBottom;
    Begin();
    const std::vector<SpawnRecord> ships = Of("A");
    ASSERT_EQ(ships.size(), 1u);
    EXPECT_EQ(ships[0].position.z, Bottom());
    EXPECT_NEAR(engine::angle(ships[0].rotation, engine::kQuatIdentity), 0.0f, 1e-3f);
}

// ---------------------------------------------------------------- wave queue

TEST_F(SpawnerTest, TheWaveQueueWorksItsGroupsOffOneAfterAnotherAndRebuilds) {
    Enemy("A");
    Enemy("B");
    Add(Group(0, SpawnOption::Always, TeamSpawnOption::Disable, false, 0.25f));
    Add(Group(1, SpawnOption::Always, TeamSpawnOption::Disable, false, 0.125f));
    Begin();
    // Built at once; each group: spawn, its next-spawn delay, one frame; an empty queue is
    // rebuilt and then waits two frames.
    EXPECT_EQ(spawner->spawnOrder.size(), 2u);
    // A leaves at 2. Its 16 frames of delay plus one give 19 for B; B's 8 plus one reach 28, where
    // the empty queue is rebuilt, and two more frames give 30 for the next A. A full cycle is 28
    // frames, hence 47 and 58.
    frames(60);
    EXPECT_EQ(FramesOf("A"), (std::vector<int>{2, 30, 58}));
    EXPECT_EQ(FramesOf("B"), (std::vector<int>{19, 47}));
}

TEST_F(SpawnerTest, AQueueBuiltAtOneLevelIsWorkedOffToItsEndAfterALevelUp) {
    Enemy("A");
    Enemy("B");
    Enemy("C");
    Add(Group(0, SpawnOption::CurrentHardLevelOnly, TeamSpawnOption::Disable, false, 0.25f));
    Add(Group(1, SpawnOption::CurrentHardLevelOnly, TeamSpawnOption::Disable, false, 0.25f));
    auto c = Add(Group(2, SpawnOption::CurrentHardLevelOnly, TeamSpawnOption::Disable, false, 0.25f));
    // Makes C ineligible at level 1 and the sole eligible group at level 2. The maximum stays at
    // 1, which does not matter for CurrentHardLevelOnly.
    c->minHardLevel = 2;
    Begin();
    frames(3);
    EXPECT_EQ(FramesOf("A"), (std::vector<int>{2}));
    // The level changes while B is still queued. Eligibility is decided when the queue is built,
    // not when a group is taken from it, so B is still sent.
    controler->curHardLevel = 2;
    frames(60);
    EXPECT_EQ(FramesOf("B"), (std::vector<int>{19})) << "queued at level 1, still sent at level 2";
    // B's delay and the extra frame end at 19 + 17 = 36, where the rebuild finds C; two frames
    // later is 38. The next rebuild falls at 38 + 17 = 55, followed by 57.
    EXPECT_EQ(FramesOf("C"), (std::vector<int>{38, 57})) << "found by the rebuild after B";
    EXPECT_EQ(FramesOf("A"), (std::vector<int>{2}));
}

TEST_F(SpawnerTest, WithNothingQueuedTheQueueIsRebuiltEverySecondFrame) {
    Enemy("A");
    auto later = Add(Group(0, SpawnOption::HardLevelEqualNGreaterThan, TeamSpawnOption::Disable, false));
    later->minHardLevel = 2;
    Begin();
    // Stops between the rebuilds at frames 8 and 10, so the level change below is first seen at
    // 10.
    frames(9);
    EXPECT_TRUE(spawns.empty());
    controler->curHardLevel = 2;
    frames(2);
    // Frame 10 rebuilds (after 0, 2, 4, 6, 8); the group comes out two frames later.
    EXPECT_TRUE(spawns.empty());
    EXPECT_EQ(spawner->spawnOrder.size(), 1u);
    frames(1);
    EXPECT_EQ(FramesOf("A"), (std::vector<int>{12}));
}

TEST_F(SpawnerTest, AnOwnRoutineGroupEligibleAfterALevelUpStartsWithinTwoFrames) {
    Enemy("A");
    auto g = Add(Group(0, SpawnOption::CurrentHardLevelOnly, TeamSpawnOption::Disable, true, 1.0f));
    g->minHardLevel = 2;
    Begin();
    frames(5);
    EXPECT_TRUE(spawner->routineList.empty());
    controler->curHardLevel = 2;
    // The rebuild at frame 6 finds the group and starts its routine, which sends a ship without
    // the two-frame wait of queued groups. The 1 s delay keeps a second ship out of these frames.
    frames(2);
    EXPECT_EQ(spawner->routineList.size(), 1u);
    EXPECT_EQ(spawns.size(), 1u);
}

struct RoutineEndCase {
    SpawnOption option;
    int maxHardLevel;
    int newLevel;
    bool ends;
};

class SpawnerRoutineEndTest : public SpawnerTest, public ::testing::WithParamInterface<RoutineEndCase> {};

TEST_P(SpawnerRoutineEndTest, AGroupRoutineEndsAtItsFirstCycleOutsideItsLevels) {
    const RoutineEndCase c = GetParam();
    Enemy("A");
    auto g = Add(Group(0, c.option, TeamSpawnOption::Disable, true, 0.25f));
    g->minHardLevel = 1;
    g->maxHardLevel = c.maxHardLevel;
    Begin();
    EXPECT_EQ(spawner->routineList.size(), 1u);
    frames(4);
    // The change falls inside the 16-frame wait. The level is tested when a cycle begins, so the
    // routine stays listed through frame 15 and, if the level no longer fits, ends at 16 without
    // sending a ship.
    controler->curHardLevel = c.newLevel;
    frames(11); // the next cycle begins at frame 16
    EXPECT_EQ(spawner->routineList.size(), 1u);
    frame();
    EXPECT_EQ(spawner->routineList.size(), c.ends ? 0u : 1u);
    EXPECT_EQ(FramesOf("A"), (c.ends ? std::vector<int>{0} : std::vector<int>{0, 16}));
}

INSTANTIATE_TEST_SUITE_P(Options, SpawnerRoutineEndTest,
                         ::testing::Values(RoutineEndCase{SpawnOption::CurrentHardLevelOnly, 1, 2, true},
                                           RoutineEndCase{SpawnOption::BetweenHardLevel, 2, 2, false},
                                           RoutineEndCase{SpawnOption::BetweenHardLevel, 2, 3, true},
                                           RoutineEndCase{SpawnOption::Always, 1, 9, false},
                                           RoutineEndCase{SpawnOption::HardLevelEqualNGreaterThan, 1, 9, false}));

// ---------------------------------------------------------------- asteroids

TEST_F(SpawnerTest, TheAsteroidStreamRegistersCopiesAndSendsTheFirstRockAtOnce) {
    Asteroid& a = Rock("Rock A");
    Asteroid& b = Rock("Rock B");
    spawner->spawnAsteroids = true;
    spawner->asteroidSpawnCooldownMax = 0.5f;
    Begin();
    // Each template's pool is topped up to two copies (one may already be out).
    EXPECT_EQ(KvObjectPoolManager::GetList(&a.object()).size(), 2u);
    EXPECT_EQ(KvObjectPoolManager::GetList(&b.object()).size(), 2u);
    ASSERT_EQ(spawns.size(), 1u);
    const SpawnRecord& first = spawns[0];
    EXPECT_EQ(first.frame - start, 0);
    EXPECT_EQ(first.position.z, Top());
    EXPECT_EQ(first.position.y, kSceneHigh);
    EXPECT_NEAR(engine::angle(first.rotation, engine::euler(180.0f, 0.0f, 0.0f)), 0.0f, 1e-3f);
    // Which rock comes first is random, so the label in the journal decides which pool to look in.
    Asteroid* rock = (first.label == "Rock A" ? ActiveCopyList(a.object()) : ActiveCopyList(b.object()))[0]
                         ->getComponent<Asteroid>();
    EXPECT_TRUE(rock->isAlive()) << "started with Init";
    EXPECT_EQ(rock->object().layer(), unittest::kEnemyLayer);
    // Both templates are drawn over a few seconds.
    seconds(10.0);
    EXPECT_FALSE(Of("Rock A").empty());
    EXPECT_FALSE(Of("Rock B").empty());
}

TEST_F(SpawnerTest, LevelUpsShortenTheAsteroidIntervalByItsGainFraction) {
    Rock("Rock");
    spawner->spawnAsteroids = true;
    spawner->asteroidSpawnCooldownMax = 2.0f;
    spawner->asteroidSpawnCooldownGain = 0.1f;
    Begin();
    for (int i = 0; i < 3; ++i) spawner->OnLevelUp();
    // Each level-up shortens the current interval, not the maximum, so three of them compound to
    // 2.0 * 0.729 = 1.458 rather than 2.0 * 0.7 = 1.4.
    EXPECT_NEAR(spawner->asteroidSpawnCooldown, 2.0f * 0.9f * 0.9f * 0.9f, 1e-5f);
    // The wait that began at the start still runs its 2 s; the next uses the new interval.
    seconds(6.0);
    // 1.458 s * 64 = 93.3 frames, rounded up to 94 because a wait ends in the first frame at or
    // past its time. Rocks are therefore due at 0, 128, 222 and 316, within the 384 frames run.
    const std::vector<int> f = FramesOf("Rock");
    ASSERT_GE(f.size(), 4u);
    EXPECT_EQ(f[0], 0);
    EXPECT_EQ(f[1], 128);
    EXPECT_EQ(f[2] - f[1], static_cast<int>(std::ceil(1.458f * 64.0f)));
    EXPECT_EQ(f[3] - f[2], f[2] - f[1]);
}

TEST_F(SpawnerTest, NoStreamWithoutTheSwitchAndAnEmptyListIsReportedOnce) {
    spawner->asteroidSpawnCooldownMax = 0.25f;
    Begin();
    seconds(1.0);
    EXPECT_TRUE(spawns.empty());
    // The asteroid list is empty in this first game too, so the missing error shows that the
    // stream did not start at all.
    EXPECT_TRUE(log().texts(LogLevel::Error).empty());
    spawner->StopSpawn();
    spawner->spawnAsteroids = true;
    spawner->Initialise();
    seconds(1.0);
    EXPECT_EQ(log().texts(LogLevel::Error).size(), 1u);
    EXPECT_TRUE(log().contains(LogLevel::Error, "the asteroids list is empty"));
}

// ---------------------------------------------------------------- registry

TEST_F(SpawnerTest, RegistryAddsEveryCallAndRemovesTheFirstEntryOnly) {
    engine::Object& a = world().createObject("A");
    engine::Object& b = world().createObject("B");
    SpawnControler::AddToDeleableObjects(&a.transform());
    SpawnControler::AddToDeleableObjects(&b.transform());
    // The second entry for A is kept, as the registry accepts duplicates. Removal then takes out
    // the front one and leaves the others in order: B, A.
    SpawnControler::AddToDeleableObjects(&a.transform());
    ASSERT_EQ(spawner->deleteableObjects.size(), 3u);
    SpawnControler::RemoveFromDeleableObjects(&a.transform());
    ASSERT_EQ(spawner->deleteableObjects.size(), 2u);
    EXPECT_EQ(spawner->deleteableObjects[0].get(), &b.transform());
    EXPECT_EQ(spawner->deleteableObjects[1].get(), &a.transform());
    engine::Object& c = world().createObject("C");
    SpawnControler::RemoveFromDeleableObjects(&c.transform());
    EXPECT_EQ(spawner->deleteableObjects.size(), 2u);
}

TEST_F(SpawnerTest, WithoutASpawnerRegistrationIsSkippedWithOneWarning) {
    // The two unit registrations and the removal below are three calls that find no spawner; all
    // are skipped, and together they log one warning.
    world().destroyImmediate(*spawnerObject);
    Unit& one = Registered(Vec3(0.0f));
    Unit& two = Registered(Vec3(1.0f, 0.0f, 0.0f));
    SpawnControler::RemoveFromDeleableObjects(&one.transform());
    EXPECT_TRUE(one.isAlive());
    EXPECT_TRUE(two.isAlive());
    EXPECT_EQ(log().texts(LogLevel::Warning).size(), 1u);
    EXPECT_TRUE(log().contains(LogLevel::Warning, "No SpawnControler in the scene"));
}

TEST_F(SpawnerTest, InitialiseSweepsTheOldEntriesOnceAndKeepsTrackOfLiveOnes) {
    ClearCounter& outside = Counter(Vec3(0.0f, 0.0f, 50.0f));
    ClearCounter& inside = Counter(Vec3(0.0f));
    ClearCounter& off = Counter(Vec3(1.0f, 0.0f, 0.0f));
    SpawnControler::AddToDeleableObjects(&outside.transform());
    SpawnControler::AddToDeleableObjects(&inside.transform());
    SpawnControler::AddToDeleableObjects(&off.transform());
    off.object().setActive(false);
    Begin();
    // Initialise sweeps the registry within the call, so the result can be checked without running
    // a frame.
    EXPECT_EQ(outside.cleared, 1);
    EXPECT_EQ(inside.cleared, 0);
    // Still in play (a drop that landed after the last game's StopSpawn): still tracked.
    ASSERT_EQ(spawner->deleteableObjects.size(), 1u);
    EXPECT_EQ(spawner->deleteableObjects[0].get(), &inside.transform());
    inside.transform().setPosition(Vec3(0.0f, 0.0f, 50.0f));
    seconds(1.0);
    EXPECT_EQ(inside.cleared, 1) << "swept once it leaves the spawn bound";
    EXPECT_TRUE(spawner->deleteableObjects.empty());
}

TEST_F(SpawnerTest, ADropLandingAfterTheGameEndedIsStillTrackedInTheNextGame) {
    Picker& drop = UnitTemplate<Picker>("Drop", 1);
    drop.object().addComponent<KvPickerSelfInit>();
    Unit& tpl = UnitTemplate<Unit>("Carrier", 1);
    // The pair 2, 2 fixes the number of drops at two, which the counts below depend on.
    tpl.pickersOnDead.push_back(PickerSpawnInfo{2, 2, &drop});
    KvObjectPoolManager::New(&tpl.object(), 1);
    Begin();
    // Killed in the frame the game ends: one drop now, cleared with the rest, and one
    // 0.1 s later, after spawning has stopped.
    Start<Unit>(tpl.object(), Vec3(0.0f)).Dead(true);
    spawner->StopSpawn();
    EXPECT_EQ(ActiveCopies(drop.object()), 0);
    seconds(0.25);
    ASSERT_EQ(ActiveCopies(drop.object()), 1);
    spawner->Initialise();
    frames(2);
    EXPECT_EQ(ActiveCopies(drop.object()), 1);
    // StopSpawn reaches objects through the registry, so had Initialise forgotten the drop, its
    // copy would stay active here.
    spawner->StopSpawn();
    EXPECT_EQ(ActiveCopies(drop.object()), 0) << "the next game's end clears it like any other";
}

TEST_F(SpawnerTest, AnObjectLeavingTheSpawnBoundGetsExactlyOneClearingAtTheNextPass) {
    Begin();
    ClearCounter& c = Counter(Vec3(0.0f));
    SpawnControler::AddToDeleableObjects(&c.transform());
    frames(2);
    // Just past the widened edge at 5 + 2 = 7; being outside the scene's own edge at 5 would not
    // be enough.
    c.transform().setPosition(Vec3(7.01f, 0.0f, 0.0f));
    // Passes run at 0.1 s steps from the start: the next one in frame 7 (0.109 s).
    frames(4);
    EXPECT_EQ(c.cleared, 0);
    // 0.1 s is 6.4 frames: frame 6 (0.094 s) is still too early, and frame 7 is the first one past
    // it.
    frame();
    EXPECT_EQ(c.cleared, 1);
    EXPECT_TRUE(spawner->deleteableObjects.empty());
    seconds(1.0);
    // The entry leaves the registry when it is cleared, so later passes do not message the object
    // again although it still stands outside.
    EXPECT_EQ(c.cleared, 1);
}

struct EdgeCase {
    Vec3 position;
    bool cleared;
};

class SpawnerEdgeTest : public SpawnerTest, public ::testing::WithParamInterface<EdgeCase> {};

// The spawn bound is x -7..7 and z -12..12; its edges count as inside.
TEST_P(SpawnerEdgeTest, OnlyObjectsOutsideTheWidenedBoundAreCleared) {
    const EdgeCase c = GetParam();
    Begin();
    ClearCounter& counter = Counter(c.position);
    SpawnControler::AddToDeleableObjects(&counter.transform());
    // Long enough for the passes at 0.1 s and 0.2 s; an entry cleared by the first must not be
    // cleared again by the second.
    seconds(0.25);
    EXPECT_EQ(counter.cleared, c.cleared ? 1 : 0);
    EXPECT_EQ(spawner->deleteableObjects.size(), c.cleared ? 0u : 1u);
}

// The case at height 99 shows that y plays no part in the test. The pairs at 7 and 7.001, and at
// 12 and 12.001, pin down that the comparison includes the edge itself.
INSTANTIATE_TEST_SUITE_P(
    Positions, SpawnerEdgeTest,
    ::testing::Values(EdgeCase{Vec3(-7.0f, 0.0f, 0.0f), false}, EdgeCase{Vec3(7.0f, 0.0f, 12.0f), false},
                      EdgeCase{Vec3(0.0f, 0.0f, -12.0f), false}, EdgeCase{Vec3(0.0f, 99.0f, 0.0f), false},
                      EdgeCase{Vec3(-7.001f, 0.0f, 0.0f), true}, EdgeCase{Vec3(7.001f, 0.0f, 0.0f), true},
                      EdgeCase{Vec3(0.0f, 0.0f, 12.001f), true}, EdgeCase{Vec3(0.0f, 0.0f, -12.001f), true}));

TEST_F(SpawnerTest, NeighboursThatBothLeaveAreClearedInTheSamePass) {
    Begin();
    ClearCounter& a = Counter(Vec3(0.0f));
    ClearCounter& b = Counter(Vec3(0.0f));
    ClearCounter& stays = Counter(Vec3(0.0f));
    for (ClearCounter* c : {&a, &b, &stays}) SpawnControler::AddToDeleableObjects(&c->transform());
    a.transform().setPosition(Vec3(0.0f, 0.0f, 40.0f));
    b.transform().setPosition(Vec3(0.0f, 0.0f, -40.0f));
    // Runs up to the first pass after the start. A and B are neighbours in the list: a loop that
    // removed A and then stepped forward would skip B and leave it for a later pass.
    frames(7);
    EXPECT_EQ(a.cleared, 1);
    EXPECT_EQ(b.cleared, 1);
    EXPECT_EQ(stays.cleared, 0);
    ASSERT_EQ(spawner->deleteableObjects.size(), 1u);
    EXPECT_EQ(spawner->deleteableObjects[0].get(), &stays.transform());
}

TEST_F(SpawnerTest, SwitchedOffAndDestroyedEntriesAreDroppedWithoutAMessage) {
    Begin();
    ClearCounter& off = Counter(Vec3(0.0f, 0.0f, 40.0f));
    ClearCounter& gone = Counter(Vec3(0.0f));
    SpawnControler::AddToDeleableObjects(&off.transform());
    SpawnControler::AddToDeleableObjects(&gone.transform());
    // This object stands outside the bound and would get the message if it were active. The one
    // destroyed below leaves an entry whose target no longer exists; both must go silently.
    off.object().setActive(false);
    world().destroyImmediate(gone.object());
    frames(7);
    EXPECT_TRUE(spawner->deleteableObjects.empty());
    off.object().setActive(true);
    EXPECT_EQ(off.cleared, 0);
}

TEST_F(SpawnerTest, UnitsOutsideTheBoundGoBackToThePoolWithoutEffectsOrScore) {
    engine::Object& boom = EffectTemplate("Boom");
    Unit& tpl = UnitTemplate<Unit>("Drifter", 10);
    // The effect and the score are set up so that an ordinary death would leave traces; the zeros
    // checked below tell a clearing from a kill.
    tpl.deadEffect = &boom;
    tpl.gainScore = true;
    tpl.scoreGainValue = 7;
    KvObjectPoolManager::New(&tpl.object(), 1);
    Begin();
    Unit& unit = Start<Unit>(tpl.object(), Vec3(0.0f));
    unit.transform().setPosition(Vec3(20.0f, 0.0f, 0.0f));
    frames(7);
    EXPECT_FALSE(unit.object().activeSelf());
    EXPECT_EQ(unit.transform().position(), Vec3(0.0f)) << "idle copies wait at the origin";
    EXPECT_EQ(ActiveCopies(boom), 0);
    EXPECT_EQ(controler->currentScore, 0);
    EXPECT_EQ(controler->killCount, 0);
}

// A receiver that changes the registry while the pass runs.
class RegistryMeddler : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> removes;
    engine::Ref<engine::Transform> adds;
    int cleared = 0;
    void CLEAROBJECT() {
        ++cleared;
        // An empty reference skips its step, so a test can ask for a removal, an addition or both.
        if (removes) SpawnControler::RemoveFromDeleableObjects(removes.get());
        if (adds) SpawnControler::AddToDeleableObjects(adds.get());
    }
    static void describe(engine::Schema<RegistryMeddler>& s) {
        s.message("CLEAROBJECT", &RegistryMeddler::CLEAROBJECT);
    }
};
ENGINE_COMPONENT(RegistryMeddler);

TEST_F(SpawnerTest, AReceiverMayChangeTheRegistryDuringThePass) {
    Begin();
    engine::Object& m = world().createObject("Meddler");
    m.transform().setPosition(Vec3(0.0f, 0.0f, 40.0f));
    RegistryMeddler& meddler = m.addComponent<RegistryMeddler>();
    ClearCounter& next = Counter(Vec3(0.0f, 0.0f, 40.0f));
    ClearCounter& added = Counter(Vec3(0.0f, 0.0f, 40.0f));
    // Both targets stand at z = 40, outside the bound, so their different results come from when
    // they were registered, not from where they are.
    meddler.removes = &next.transform();
    meddler.adds = &added.transform();
    SpawnControler::AddToDeleableObjects(&m.transform());
    SpawnControler::AddToDeleableObjects(&next.transform());
    frames(7);
    EXPECT_EQ(meddler.cleared, 1);
    // `next` was still examined in that pass; `added` waits for the next one.
    EXPECT_EQ(next.cleared, 1);
    EXPECT_EQ(added.cleared, 0);
    // Brings the clock to frame 14, past the second pass at 0.2 s, which falls in frame 13.
    frames(7);
    EXPECT_EQ(added.cleared, 1);
    EXPECT_TRUE(spawner->deleteableObjects.empty());
}

TEST_F(SpawnerTest, ThePlayersShipOutsideTheBoundAtTheStartIsKeptWithAWarning) {
    SpaceShip& shipTemplate = UnitTemplate<SpaceShip>("Player", 100);
    KvObjectPoolManager::New(&shipTemplate.object(), 1);
    frame();
    engine::Object& bornPoint = world().createObject("Born");
    bornPoint.transform().setPosition(Vec3(0.0f, kSceneHigh, -30.0f));
    // The fixture does not link the controller to the spawner, so tests that go through
    // GameControler set this themselves.
    controler->spawnControler = spawner;
    SpaceShip* ship = GameControler::StartGame(&shipTemplate, &bornPoint.transform(), 0);
    ASSERT_NE(ship, nullptr);
    EXPECT_TRUE(ship->object().activeSelf());
    EXPECT_TRUE(ship->isAlive());
    EXPECT_TRUE(log().contains(LogLevel::Warning, "The player's ship starts outside the spawn bound"));
    // An entry at z = -30 lies beyond the lower edge at -12 and would be swept like any other, so
    // the ship survives by not being listed.
    EXPECT_TRUE(spawner->deleteableObjects.empty()) << "the ship is never in the registry during a game";
}

TEST_F(SpawnerTest, ProjectilesStandInTheRegistryFromTheirLaunchAndAreSweptOffScreen) {
    engine::Object& t = world().createTemplate("Bullet");
    t.addComponent<ShootObject>().bulletType = ShootObjectType::Straight;
    KvObjectPoolManager::New(&t, 1);
    Begin();
    ShootObject& shot = Take<ShootObject>(t, Vec3(0.0f, kSceneHigh, 0.0f));
    // 64 units per second is one unit per frame: in frame 7 the shot is near z = 7 and is kept, it
    // reaches 12 around frame 12, and the pass in frame 13 clears it.
    shot.Shoot(64.0f, 1, false, engine::LayerMask::of({unittest::kPlayerLayer}));
    ASSERT_EQ(spawner->deleteableObjects.size(), 1u);
    EXPECT_EQ(spawner->deleteableObjects[0].get(), &shot.transform());
    seconds(0.3); // past z = 12 after 0.19 s, taken by the pass at 0.2 s
    EXPECT_FALSE(shot.object().activeSelf());
    EXPECT_TRUE(spawner->deleteableObjects.empty());
}

TEST_F(SpawnerTest, TheControllersLevelUpShortensTheAsteroidInterval) {
    controler->spawnControler = spawner;
    spawner->asteroidSpawnCooldownMax = 2.0f;
    spawner->asteroidSpawnCooldownGain = 0.25f;
    Begin();
    controler->levelUpKCCurrent = 1;
    GameControler::AddKillCount();
    GameControler::AddScore(1);
    EXPECT_EQ(controler->curHardLevel, 2);
    // The controller's level-up from 1 to 2 reaches the spawner once: 2.0 * (1 - 0.25) = 1.5.
    EXPECT_FLOAT_EQ(spawner->asteroidSpawnCooldown, 1.5f);
}

TEST_F(SpawnerTest, EveryStreamStartTopsTheAsteroidPoolsUpInsteadOfGrowingThem) {
    // A rock with an effect and a drop: each new rock copy would bring copies of both.
    Asteroid& rock = Rock("Rock");
    engine::Object& boom = EffectTemplate("Boom");
    Picker& drop = UnitTemplate<Picker>("Drop", 1);
    rock.deadEffect = &boom;
    rock.pickersOnDead.push_back(PickerSpawnInfo{1, 1, &drop});
    spawner->spawnAsteroids = true;
    spawner->asteroidSpawnCooldownMax = 30.0f; // one rock a game: no copy is made on demand
    Begin();
    // The lists hold copies in play as well as idle ones, so the sizes can be compared whether or
    // not a rock is out.
    auto counts = [&] {
        return std::vector<std::size_t>{KvObjectPoolManager::GetList(&rock.object()).size(),
                                        KvObjectPoolManager::GetList(&boom).size(),
                                        KvObjectPoolManager::GetList(&drop.object()).size()};
    };
    const std::vector<std::size_t> firstGame = counts();
    EXPECT_EQ(firstGame[0], 2u);
    for (int game = 2; game <= 5; ++game) {
        frames(4);
        // Sends the rock back to its pool for the next game to reuse. A start that added two
        // copies each time would take the rock pool from 2 to 4, and the effect and drop pools
        // would grow with it.
        spawner->StopSpawn();
        frame();
        spawner->Initialise();
        frame();
        EXPECT_EQ(counts(), firstGame) << "game " << game << " added copies";
    }
    EXPECT_EQ(Of("Rock").size(), 5u) << "each game still sends its first rock at once";
}

// ---------------------------------------------------------------- stopping

TEST_F(SpawnerTest, StopSpawnClearsEveryRegisteredObjectAndEndsAllSpawning) {
    SpaceShipAI& a = Enemy("A");
    Rock("Rock");
    spawner->spawnAsteroids = true;
    spawner->asteroidSpawnCooldownMax = 0.25f;
    Add(Group(0, SpawnOption::Always, TeamSpawnOption::Disable, false, 0.25f));
    // The same template now goes out through the queue and through a routine of its own, so
    // StopSpawn has to end both kinds besides the asteroid stream.
    Add(Group(0, SpawnOption::Always, TeamSpawnOption::Disable, true, 0.25f));
    Begin();
    frames(40);
    // Stands in the middle of the bound, where the regular sweep leaves it alone; StopSpawn clears
    // it regardless of position.
    ClearCounter& live = Counter(Vec3(0.0f));
    ClearCounter& off = Counter(Vec3(0.0f));
    SpawnControler::AddToDeleableObjects(&live.transform());
    SpawnControler::AddToDeleableObjects(&off.transform());
    off.object().setActive(false);
    ASSERT_GT(ActiveCopies(a.object()), 0);
    spawner->StopSpawn();
    EXPECT_FALSE(spawnerObject->activeSelf());
    EXPECT_TRUE(spawner->spawnOrder.empty());
    EXPECT_TRUE(spawner->routineList.empty());
    EXPECT_TRUE(spawner->deleteableObjects.empty());
    EXPECT_EQ(ActiveCopies(a.object()), 0);
    EXPECT_EQ(live.cleared, 1);
    off.object().setActive(true);
    EXPECT_EQ(off.cleared, 0);
    const std::size_t sent = spawns.size();
    // Two seconds would fit several 0.25 s cycles, so a surviving routine would add records.
    seconds(2.0);
    EXPECT_EQ(spawns.size(), sent) << "no routine survives";
}

TEST_F(SpawnerTest, StopSpawnThenInitialiseGivesACleanStart) {
    Enemy("A");
    Add(Group(0, SpawnOption::Always, TeamSpawnOption::Disable, false, 0.25f));
    Add(Group(0, SpawnOption::Always, TeamSpawnOption::Disable, true, 0.25f));
    Begin();
    frames(40);
    spawner->StopSpawn();
    frames(3);
    spawns.clear();
    spawner->Initialise();
    // Templates are already registered from the first game, so this repeats the steps of Begin
    // without its leading frame. The start must be read again, or frames would count from the
    // first game.
    start = static_cast<int>(world().clock().frameCount());
    frames(40);
    // The own routine at 0, 16, 32; the queue at 2, 21, 40: one set, as in a first game.
    EXPECT_EQ(FramesOf("A"), (std::vector<int>{0, 2, 16, 21, 32, 40}));
    EXPECT_TRUE(log().texts(LogLevel::Warning).empty());
}

TEST_F(SpawnerTest, InitialiseWithoutStopSpawnWarnsThatASecondSetStarts) {
    Enemy("A");
    Add(Group(0, SpawnOption::Always, TeamSpawnOption::Disable, true, 0.25f));
    Begin();
    frames(5);
    spawner->Initialise();
    EXPECT_TRUE(log().contains(LogLevel::Warning, "StopSpawn was not called"));
}

TEST_F(SpawnerTest, NoShipComesOutAfterAnEarlierShipOfTheSameStepEndedTheGame) {
    // A bound without width puts every entry point at x = 0: the pair stands at -2 and +2.
    GameManager::gm->sceneBound = engine::Rect{0.0f, -10.0f, 0.0f, 20.0f};
    SpaceShipAI& a = Enemy("A");
    a.radis = 0.8f;
    // More than the 50 the player gets below, so one ram kills. The centre ship at x = 0 is 2
    // units away from the player and does not touch it; the left one appears right on top of it.
    a.explodeHitHoint = 100;
    auto g = Add(Group(0, SpawnOption::Always, TeamSpawnOption::BothSide, true));
    g->spawnNumber = 2;
    g->TSDistStart = 2.0f;
    g->perSpawnDelay = 0.25f;
    // Game over sends this message while the left ship's spawn step is still running, so the
    // formation has to notice the stop before it sends the right ship.
    controler->gameOverMessage.push_back({spawnerObject, "StopSpawn"});
    Begin();
    // Created after Begin because Top needs the bound that Initialise computes.
    Unit& player = PlayerTarget(Vec3(-2.0f, kSceneHigh, Top()), 50);
    player.gameOverOnDead = true;
    // 16 frames are the per-spawn delay of 0.25 s, so the last of them is the one in which the
    // pair is due.
    frames(16);
    EXPECT_FALSE(player.object().activeSelf());
    EXPECT_EQ(controler->GetGameState(), GameState::GameOver);
    ASSERT_EQ(spawns.size(), 2u) << "the centre ship and the rammer, not the right one";
    EXPECT_NEAR(spawns[1].position.x, -2.0f, 1e-6f);
    // The centre ship never met the player; it is gone because StopSpawn clears the registered
    // ships.
    EXPECT_EQ(ActiveCopies(a.object()), 0);
    EXPECT_FALSE(spawnerObject->activeSelf());
}

TEST_F(SpawnerTest, DelayClearOnlyWaits) {
    Enemy("A");
    Begin();
    // A true result shows that the name is registered as a message, and the spawner staying active
    // a second later shows that it stops nothing.
    EXPECT_TRUE(spawnerObject->sendMessage("DelayClear", engine::SendMode::RequireReceiver));
    seconds(1.0);
    EXPECT_TRUE(spawnerObject->activeSelf());
    EXPECT_TRUE(log().texts(LogLevel::Error).empty());
}

TEST_F(SpawnerTest, TheGameOverListReachesStopSpawnByName) {
    Begin();
    // Uses the same text that a gameOverMessage entry carries, so changing the registered name
    // would cut the link between game over and the spawner.
    EXPECT_TRUE(spawnerObject->sendMessage("StopSpawn", engine::SendMode::RequireReceiver));
    EXPECT_FALSE(spawnerObject->activeSelf());
}

} // namespace
