/*
 * Fills a running game with enemy ships and asteroids, and takes registered objects out of play
 * once they leave the widened scene bound. Initialise computes that bound and starts the sweep,
 * the optional asteroid stream and the wave loop; the wave loop in turn fills the queue and starts
 * a routine for each eligible group that runs on its own. Queued and self-running groups share
 * SpawnStep, which puts out one step of ships and tells the caller whether to wait and call again.
 * StopSpawn switches the spawner's object off, and the spawning code tests that state after a
 * spawn, because a spawn can itself end the game. The routines, the queue and the registry are
 * shared state that may change during any message or spawn, so entries are copied before use and
 * erased by identity.
 */
#include "game/Scripts/GameCore/SpawnControler.h"

#include <algorithm>
#include <string>

#include "engine/core/LentList.h"
#include "engine/core/Object.h"
#include "engine/core/ProcessReset.h"
#include "engine/core/TypeOf.h"
#include "engine/log/Log.h"
#include "engine/math/Random.h"
#include "game/Scripts/ApplicationCore/KvObjectPoolManager.h"
#include "game/Scripts/GameCore/GameControler.h"
#include "game/Scripts/GameCore/GameManager.h"
#include "game/Scripts/Tools/MORVELTTools.h"
#include "game/Scripts/UnitsCore/Asteroid.h"
#include "game/Scripts/UnitsCore/SpaceShip.h"
#include "game/Scripts/UnitsCore/SpaceShipAI.h"

ENGINE_COMPONENT(SpawnControler);

engine::Ref<SpawnControler> SpawnControler::sc;

namespace {

constexpr float kSweepInterval = 0.1f;
constexpr float kDelayClear = 0.5f;
constexpr int kAsteroidCopies = 2;

bool missingReported = false;

// The spawner the registry operations act on; a scene without one is told once per run.
SpawnControler* Current() {
    SpawnControler* s = SpawnControler::sc.get();
    if (!s && !missingReported) {
        missingReported = true;
        engine::Log::warning("No SpawnControler in the scene: units and projectiles are not registered as clearable.");
    }
    return s;
}

template <typename T>
void EraseFirst(std::vector<T>& list, const T& value) {
    // Takes out the first match only, so a value listed twice keeps its second entry; a value that
    // is not there is no error.
    if (auto it = std::find(list.begin(), list.end(), value); it != list.end()) list.erase(it);
}

} // namespace

ENGINE_PROCESS_RESET([] {
    SpawnControler::sc.reset();
    missingReported = false;
});

void SpawnControler::describe(engine::Schema<SpawnControler>& s) {
    s.field("asteroidSpawnCooldownMax", &SpawnControler::asteroidSpawnCooldownMax)
        .field("asteroidSpawnCooldownGain", &SpawnControler::asteroidSpawnCooldownGain)
        .field("spawnGroupsOrder", &SpawnControler::spawnGroupsOrder)
        .field("spawnBoundOffset", &SpawnControler::spawnBoundOffset)
        .field("spawnAsteroids", &SpawnControler::spawnAsteroids)
        .field("allAIShips", &SpawnControler::allAIShips)
        .field("asteroids", &SpawnControler::asteroids)
        .message("StopSpawn", &SpawnControler::StopSpawn)
        .message("DelayClear", &SpawnControler::DelayClear);
}

void SpawnControler::onCreate() {
    sc.reset(this);
    // Once a spawner has existed, a later loss of it is worth a new warning.
    missingReported = false;
}

// Warms the pool with two copies per enemy template. An empty entry is reported but left in the
// list, since removing it would shift the index, and so the group ID, of the templates after it.
void SpawnControler::onStart() {
    for (std::size_t i = 0; i < allAIShips.size(); ++i) {
        if (SpaceShipAI* ship = allAIShips[i].get())
            KvObjectPoolManager::New(&ship->object(), 2);
        else
            engine::Log::warning(object().name() + ": allAIShips entry " + std::to_string(i) +
                                 " has no enemy ship template; groups with that ID send nothing.");
    }
}

// ---------------------------------------------------------------- game start and stop

void SpawnControler::Initialise() {
    // StopSpawn is expected between two games; without it the last game's routines run on
    // beside the new ones.
    if (spawning_ && object().activeInHierarchy())
        engine::Log::warning(
            "SpawnControler.Initialise: the last game's spawning still runs (StopSpawn was not "
            "called); a second set of spawn routines starts beside it.");
    // Feeds only the warning above; whether spawning goes on is decided by the object's active
    // state.
    spawning_ = true;
    // Has to come before the routines start: SpawnStep and the asteroid stream take an inactive
    // spawner as stopped and would quit after their first spawn.
    object().setActive(true);
    // The first sweep pass runs within the start of ClearScene and tests against this bound, so
    // the bound must be set by then.
    ConfigureSpawnBound();
    startRoutine(ClearScene());
    // Later sweep passes spare nobody, so the player's ship must be out of the registry before the
    // first 0.1 s wait is over.
    ForgetOutOfPlay();
    // Undoes the level-up reductions of the last game before the asteroid stream reads its first
    // interval.
    asteroidSpawnCooldown = asteroidSpawnCooldownMax;
    if (spawnAsteroids) startRoutine(SpawnAsteroids());
    startRoutine(UpdateSpawn());
}

// Switches the object off first, so that a spawn step on the call stack, such as one whose ship
// ended the game, sees the stop and puts out nothing more. The registry is emptied afterwards.
void SpawnControler::StopSpawn() {
    spawning_ = false;
    object().setActive(false);
    spawnOrder.clear();
    // GenerateUnitSpawnOrder skips groups listed here; entries left over from this game would keep
    // those groups from starting in the next one.
    routineList.clear();
    while (!deleteableObjects.empty()) {
        // Copied, not referenced: the receiver may erase the front entry while its message is
        // being handled. Because the front goes in each round, the loop ends even when the message
        // has no receiver.
        const engine::Ref<engine::Transform> entry = deleteableObjects.front();
        if (engine::Transform* pose = entry.get(); pose && pose->object().activeInHierarchy())
            pose->object().sendMessage("CLEAROBJECT", engine::SendMode::DontRequireReceiver);
        // By identity: the receiver may have changed the list meanwhile.
        EraseEntry(entry);
    }
}

void SpawnControler::ForgetOutOfPlay() {
    // Only the player's ship (registered by its own start just before) and switched-off
    // entries go: a live object (a drop that landed after the last StopSpawn) stays
    // tracked, or nothing would ever clear it.
    engine::Transform* playerShip = nullptr;
    if (GameControler* controler = GameControler::gc.get())
        if (SpaceShip* ship = controler->mPlayerShip.get()) playerShip = &ship->transform();
    std::erase_if(deleteableObjects, [playerShip](const engine::Ref<engine::Transform>& entry) {
        const engine::Transform* pose = entry.get();
        // The null test comes first, so when no player ship was found the null playerShip matches
        // no live entry.
        return !pose || pose == playerShip || !pose->object().activeInHierarchy();
    });
}

// The cut is a fraction of the current interval, so it shrinks along with it: 10 s at a gain of
// 0.1 becomes 9 s, then 8.1 s. The stream picks the new value up at the next wait it begins.
void SpawnControler::OnLevelUp() {
    asteroidSpawnCooldown = asteroidSpawnCooldown - asteroidSpawnCooldown * asteroidSpawnCooldownGain;
}

// ---------------------------------------------------------------- registry

void SpawnControler::AddToDeleableObjects(engine::Transform* pose) {
    // Without a spawner the object simply stays unregistered, and no sweep will reach it.
    if (SpawnControler* s = Current()) s->deleteableObjects.emplace_back(pose);
}

void SpawnControler::RemoveFromDeleableObjects(engine::Transform* pose) {
    SpawnControler* s = Current();
    // A null pose is turned away because it would equal the null that a stale entry yields, and an
    // unrelated entry would be erased.
    if (!s || !pose) return;
    auto& list = s->deleteableObjects;
    auto it = std::find_if(list.begin(), list.end(),
                           [pose](const engine::Ref<engine::Transform>& e) { return e.get() == pose; });
    if (it != list.end()) list.erase(it);
}

void SpawnControler::EraseEntry(const engine::Ref<engine::Transform>& entry) {
    EraseFirst(deleteableObjects, entry);
}

void SpawnControler::SweepPass(engine::Transform* spare) {
    // A snapshot: receivers of "CLEAROBJECT" may add or remove entries while the pass runs.
    // Its room at least doubles when it grows, as the registry does with the crowd, instead
    // of fitting each larger snapshot.
    const engine::LentList<engine::Ref<engine::Transform>> lent;
    std::vector<engine::Ref<engine::Transform>>& entries = *lent;
    // With room for 40 and 41 entries to hold, this reserves 80.
    if (deleteableObjects.size() > entries.capacity())
        entries.reserve(std::max(deleteableObjects.size(), 2 * entries.capacity()));
    entries.assign(deleteableObjects.begin(), deleteableObjects.end());
    for (const engine::Ref<engine::Transform>& entry : entries) {
        engine::Transform* pose = entry.get();
        if (!pose || !pose->object().activeInHierarchy()) {
            // Already out of play, so the entry goes without a message.
            EraseEntry(entry);
            continue;
        }
        if (MORVELTTools::ContainInRect(spawnSceneBound, pose->position())) continue;
        if (pose == spare) {
            // The ship has just registered and is about to leave the registry; sweeping it
            // would leave a game running without a player.
            engine::Log::warning("The player's ship starts outside the spawn bound; it is kept in play.");
            // The entry stays for now; ForgetOutOfPlay drops it right after this pass.
            continue;
        }
        pose->object().sendMessage("CLEAROBJECT", engine::SendMode::DontRequireReceiver);
        // Does nothing if the receiver has already taken its entry off the list.
        EraseEntry(entry);
    }
}

// The first pass comes before any wait and spares the player's ship, which is looked up for that
// pass alone.
engine::Routine SpawnControler::ClearScene() {
    engine::Transform* playerShip = nullptr;
    if (GameControler* controler = GameControler::gc.get())
        if (SpaceShip* ship = controler->mPlayerShip.get()) playerShip = &ship->transform();
    SweepPass(playerShip);
    for (;;) {
        co_await engine::waitSeconds(kSweepInterval);
        SweepPass(nullptr);
    }
}

engine::Routine SpawnControler::DelayClear() {
    co_await engine::waitSeconds(kDelayClear);
}

// ---------------------------------------------------------------- bounds and poses

void SpawnControler::ConfigureSpawnBound() {
    // The origin moves out by one offset, so the size has to grow by two to widen both sides. An x
    // of -10 and a width of 20 with an offset of 2 give -12 and 24, that is -12 to 12 instead of
    // -10 to 10.
    const engine::Rect b = GameManager::GetSceneBound();
    spawnSceneBound = engine::Rect{b.x - spawnBoundOffset, b.y - spawnBoundOffset, b.width + 2.0f * spawnBoundOffset,
                                   b.height + 2.0f * spawnBoundOffset};
}

engine::Vec3 SpawnControler::GetRandomAttackPos() {
    const engine::Rect b = GameManager::GetSceneBound();
    engine::Random& random = engine::Random::global();
    // The rect's y runs along world Z. For y = -8 and height 16 the top is 8, and z is drawn
    // between 0 and 8.
    const float top = b.y + b.height;
    const float x = random.range(b.x, b.x + b.width);
    const float z = random.range(top - b.height / 2.0f, top);
    return engine::Vec3(x, GameManager::GetSceneHigh(), z);
}

engine::Vec3 SpawnControler::GenerateSpawnPosition(SpawnPosType type) {
    const float sceneHigh = GameManager::GetSceneHigh();
    // Other entry types get a fixed point above the world origin at scene height, with nothing
    // random in it.
    if (type != SpawnPosType::ScreenTop && type != SpawnPosType::ScreenBottom) return engine::Vec3(0.0f, sceneHigh, 0.0f);
    const engine::Rect b = GameManager::GetSceneBound();
    // Drawn over the scene bound rather than the wider spawn bound, so ships do not enter in the
    // side margins.
    const float x = engine::Random::global().range(b.x, b.x + b.width);
    // The same expressions the containment test compares with: an entry point counts as inside.
    const float z = type == SpawnPosType::ScreenTop ? spawnSceneBound.y + spawnSceneBound.height : spawnSceneBound.y;
    return engine::Vec3(x, sceneHigh, z);
}

engine::Quat SpawnControler::GenerateSpawnRotation(SpawnPosType type) {
    if (type == SpawnPosType::ScreenTop) return engine::euler(0.0f, 180.0f, 0.0f);
    return engine::kQuatIdentity;
}

// ---------------------------------------------------------------- enemy ships

void SpawnControler::SpawnUnit(int ID, engine::Vec3 position, engine::Quat rotation) {
    // The range is tested before the lookup, so a negative or too large ID ends up on the same
    // path as an empty entry.
    SpaceShipAI* ship = ID >= 0 && static_cast<std::size_t>(ID) < allAIShips.size()
                            ? allAIShips[static_cast<std::size_t>(ID)].get()
                            : nullptr;
    if (!ship) {
        // Groups come round again and again, so a bad ID is logged once per spawner and then
        // passed over in silence.
        if (std::find(reportedIDs_.begin(), reportedIDs_.end(), ID) == reportedIDs_.end()) {
            reportedIDs_.push_back(ID);
            engine::Log::error(object().name() + ": spawn group ID " + std::to_string(ID) +
                               " names no enemy ship template in allAIShips; nothing is spawned for it.");
        }
        return;
    }
    engine::Object* copy = KvObjectPoolManager::Spawn(&ship->object(), position, rotation);
    // Init may run game code that ends the game; callers must check for a stop after this call.
    if (SpaceShipAI* spawned = copy ? copy->getComponent<SpaceShipAI>() : nullptr) spawned->Init(Team::Enemy);
}

// With a minimum of 3 and a maximum of 5, level 4 passes the "equal or greater" and "between"
// options but not the "current level only" one; level 6 passes only "equal or greater" of these
// three.
bool SpawnControler::IsEligible(const AIShipSpawnGroup& group, int L) const {
    switch (group.spawnOption) {
    case SpawnOption::Always: return true;
    case SpawnOption::HardLevelEqualNGreaterThan: return L >= group.minHardLevel;
    case SpawnOption::CurrentHardLevelOnly: return L == group.minHardLevel;
    case SpawnOption::BetweenHardLevel: return group.minHardLevel <= L && L <= group.maxHardLevel;
    default: return false;
    }
}

// The level is read once for the whole pass, so a wave is chosen for one level. Groups already
// queued are not tested again if the level rises while they wait.
void SpawnControler::GenerateUnitSpawnOrder() {
    const int L = GameControler::GetCurHardLevel();
    // By index: a group routine's first step adds to routineList while this runs.
    for (std::size_t i = 0; i < spawnGroupsOrder.size(); ++i) {
        const std::shared_ptr<AIShipSpawnGroup> group = spawnGroupsOrder[i];
        if (!group || !IsEligible(*group, L)) continue;
        if (group->asyncRoutine) {
            // This runs whenever the queue is empty, so routineList is what keeps a group from
            // getting a second routine. SpawnRoutine enters the group itself and removes it when
            // its level range has passed.
            if (std::find(routineList.begin(), routineList.end(), group) == routineList.end())
                startRoutine(SpawnRoutine(group));
        } else {
            spawnOrder.push_back(group);
        }
    }
}

// For a spawnNumber of 3, RandomPos puts out three ships, one per step. BothSide puts out five:
// one in the middle, then two pairs. With the middle at x = 0, TSDistStart 2 and TSDistGain 1, the
// pairs stand at -2 and 2, then at -3 and 3. In both cases a wait also follows the last ships, and
// the next call returns false.
bool SpawnControler::SpawnStep(GroupSpawn& spawn) {
    const AIShipSpawnGroup& g = *spawn.group;
    // Counted up before anything is spawned, so each return path leaves the next step ready.
    const int step = spawn.step++;
    // A ship's first ram test may end the game, and the game-over list may stop spawning
    // inside this step: nothing more may come out after that.
    auto stopped = [this] { return !object().activeInHierarchy(); };
    switch (g.teamOption) {
    case TeamSpawnOption::Disable:
        if (step == 0) SpawnUnit(g.ID, GenerateSpawnPosition(g.spawnPosType), GenerateSpawnRotation(g.spawnPosType));
        return false;
    case TeamSpawnOption::RandomPos:
        if (step >= g.spawnNumber) return false;
        SpawnUnit(g.ID, GenerateSpawnPosition(g.spawnPosType), GenerateSpawnRotation(g.spawnPosType));
        return !stopped();
    case TeamSpawnOption::BothSide: {
        const engine::Quat rotation = GenerateSpawnRotation(g.spawnPosType);
        if (step == 0) {
            // Both sides start from one random point; later steps move them apart from it, which
            // keeps the formation centred there.
            spawn.left = spawn.right = GenerateSpawnPosition(g.spawnPosType);
            SpawnUnit(g.ID, spawn.left, rotation);
            return !stopped();
        }
        if (step >= g.spawnNumber) return false;
        const float d = step == 1 ? g.TSDistStart : g.TSDistGain;
        spawn.left.x -= d;
        spawn.right.x += d;
        SpawnUnit(g.ID, spawn.left, rotation);
        // The left ship alone can end the game, so the stop is tested between the two ships of a
        // pair as well.
        if (stopped()) return false;
        SpawnUnit(g.ID, spawn.right, rotation);
        return !stopped();
    }
    default:
        return false;
    }
}

// Works the queue off group by group and refills it only when it is empty, so a change of hard
// level shows in this loop from the next wave on.
engine::Routine SpawnControler::UpdateSpawn() {
    for (;;) {
        if (spawnOrder.empty()) {
            GenerateUnitSpawnOrder();
            co_await engine::nextFrame();
        } else {
            // A shared copy keeps the group alive across the waits and when StopSpawn empties the
            // queue in the middle of a step.
            const std::shared_ptr<AIShipSpawnGroup> group = spawnOrder.front();
            GroupSpawn spawn{group};
            while (SpawnStep(spawn)) co_await engine::waitSeconds(group->perSpawnDelay);
            // SpawnStep returns false both for a finished group and for a stop; this tells them
            // apart and ends the routine before it waits again.
            if (!object().activeInHierarchy()) co_return;
            EraseFirst(spawnOrder, group);
            co_await engine::waitSeconds(group->nextSpawnDelay);
        }
        // A round that goes on passes this wait, so a level with no eligible group costs a look
        // per round instead of a loop that never yields.
        co_await engine::nextFrame();
    }
}

// The group is taken by value so that the routine owns a share of it while suspended; a reference
// could outlive what it refers to.
engine::Routine SpawnControler::SpawnRoutine(std::shared_ptr<AIShipSpawnGroup> group) {
    routineList.push_back(group);
    for (;;) {
        const int L = GameControler::GetCurHardLevel();
        // Tested between rounds, so a round under way is finished even if the level rises. With a
        // maximum of 5, the first test at level 6 ends the routine. The other two options have no
        // upper end and go on until spawning stops.
        if ((group->spawnOption == SpawnOption::CurrentHardLevelOnly && L != group->minHardLevel) ||
            (group->spawnOption == SpawnOption::BetweenHardLevel && L > group->maxHardLevel)) {
            // Makes room for a new routine should the group become eligible again, for instance in
            // the next game.
            EraseFirst(routineList, group);
            co_return;
        }
        GroupSpawn spawn{group};
        while (SpawnStep(spawn)) co_await engine::waitSeconds(group->perSpawnDelay);
        if (!object().activeInHierarchy()) co_return;
        co_await engine::waitSeconds(group->nextSpawnDelay);
    }
}

// ---------------------------------------------------------------- asteroids

engine::Routine SpawnControler::SpawnAsteroids() {
    // Topped up, not grown: every game's stream start would otherwise add two more copies
    // of each template (and each new copy its own effects and drops), without end.
    for (const engine::Ref<Asteroid>& rock : asteroids)
        if (Asteroid* t = rock.get()) KvObjectPoolManager::New(&t->object(), kAsteroidCopies, false);
    const engine::Quat rotation = engine::euler(180.0f, 0.0f, 0.0f);
    for (;;) {
        if (asteroids.empty()) {
            if (!reportedNoAsteroid_) {
                reportedNoAsteroid_ = true;
                engine::Log::error(object().name() +
                                   ": spawnAsteroids is set but the asteroids list is empty; "
                                   "no asteroid is sent.");
            }
        } else {
            const int pick = engine::Random::global().range(0, static_cast<int>(asteroids.size()));
            // An empty entry costs its turn: nothing is sent and the usual interval passes before
            // the next pick.
            if (Asteroid* t = asteroids[static_cast<std::size_t>(pick)].get()) {
                engine::Object* copy =
                    KvObjectPoolManager::Spawn(&t->object(), GenerateSpawnPosition(SpawnPosType::ScreenTop), rotation);
                if (Asteroid* rock = copy ? copy->getComponent<Asteroid>() : nullptr) rock->Init();
                // Init can end the game as a ship's start can, so the stream checks for a stop
                // before it waits.
                if (!object().activeInHierarchy()) co_return;
            }
        }
        co_await engine::waitSeconds(asteroidSpawnCooldown);
    }
}
