#pragma once
// The spawner: the single scene object that fills a game with enemies and keeps the play
// area clean. It sends enemy ships in spawn groups chosen by the hard level (groups worked
// off one after another through a wave queue, and groups that each run in a routine of
// their own), sends a stream of asteroids whose interval shrinks at every level-up, and
// keeps the clearable-object registry: the live units and projectiles of a game, swept
// every 0.1 s, where everything that has left the spawn bound (the scene bound widened by
// spawnBoundOffset) is sent "CLEAROBJECT" and so goes back to the pool.
//
// The game controller starts it at every game start (Initialise) and shortens the asteroid
// interval at every level-up (OnLevelUp); the scene's game-over list stops it (StopSpawn).
// The registry operations and GetRandomAttackPos are class operations on `sc`.
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"
#include "engine/math/Rect.h"
#include "engine/time/Routine.h"
#include "game/Scripts/ApplicationCore/GlobalTypes.h"

namespace engine {
template <typename T>
class Schema;
} // namespace engine

class Asteroid;
class SpaceShipAI;

class SpawnControler : public engine::Behaviour {
public:
    // Scene values.
    float asteroidSpawnCooldownMax = 0.0f;  // asteroid interval at the start of a game, seconds
    float asteroidSpawnCooldownGain = 0.0f; // fraction of the interval removed at every level-up
    // Groups are held by pointer: one record listed twice is one group (one own routine).
    std::vector<std::shared_ptr<AIShipSpawnGroup>> spawnGroupsOrder;
    float spawnBoundOffset = 0.0f; // margin on all four sides of the scene bound
    bool spawnAsteroids = false;

    // Run-time state.
    engine::Rect spawnSceneBound; // x along world X, y along world Z; set by Initialise
    float asteroidSpawnCooldown = 0.0f;

    // Scene values: a group's ID indexes allAIShips.
    std::vector<engine::Ref<SpaceShipAI>> allAIShips;
    std::vector<engine::Ref<Asteroid>> asteroids;

    // Run-time state.
    std::vector<std::shared_ptr<AIShipSpawnGroup>> spawnOrder;     // the wave queue
    std::vector<engine::Ref<engine::Transform>> deleteableObjects; // the clearable-object registry
    std::vector<std::shared_ptr<AIShipSpawnGroup>> routineList;    // groups whose own routine runs

    // The spawner the class operations act on; the last one created.
    static engine::Ref<SpawnControler> sc;

    // Start of a game: active again, spawn bound recomputed, sweep (first pass now),
    // registry cleared of the player's ship and of switched-off objects, asteroid interval
    // reset, asteroid stream and wave routine started.
    void Initialise();
    // End of spawning: inactive (every routine ends), queue and routine list emptied,
    // every registered object cleared.
    void StopSpawn();
    // asteroidSpawnCooldown -= asteroidSpawnCooldown * asteroidSpawnCooldownGain.
    void OnLevelUp();

    // Registry operations on `sc`. Add appends (no duplicate test); Remove drops the first
    // entry for the pose, if any.
    static void AddToDeleableObjects(engine::Transform* pose);
    static void RemoveFromDeleableObjects(engine::Transform* pose);
    // A random point of the play plane in the upper half of the scene bound, edges included.
    static engine::Vec3 GetRandomAttackPos();

    // Where and how a ship enters: on the top or bottom edge of the spawn bound, x anywhere
    // over the scene bound; top entries face down the play area.
    engine::Vec3 GenerateSpawnPosition(SpawnPosType type);
    engine::Quat GenerateSpawnRotation(SpawnPosType type);
    // A copy of allAIShips[ID] from the pool at the pose, started for the Enemy team.
    void SpawnUnit(int ID, engine::Vec3 position, engine::Quat rotation);
    void ConfigureSpawnBound();
    // Queues the groups eligible at the current hard level and starts the routines of the
    // eligible groups that run on their own.
    void GenerateUnitSpawnOrder();

    static void describe(engine::Schema<SpawnControler>& s);

protected:
    void onCreate() override;
    void onStart() override;

    engine::Routine ClearScene();
    engine::Routine UpdateSpawn();
    engine::Routine SpawnRoutine(std::shared_ptr<AIShipSpawnGroup> group);
    engine::Routine SpawnAsteroids();
    // Waits 0.5 game seconds; nothing else.
    engine::Routine DelayClear();

private:
    // Where one group's spawning stands between its steps.
    struct GroupSpawn {
        std::shared_ptr<AIShipSpawnGroup> group;
        int step = 0;
        engine::Vec3 left{0.0f};
        engine::Vec3 right{0.0f};
    };
    // Does the next spawning step of a group; true when a perSpawnDelay wait follows it,
    // false when the group is out (or spawning was stopped inside the step).
    bool SpawnStep(GroupSpawn& spawn);
    bool IsEligible(const AIShipSpawnGroup& group, int hardLevel) const;
    // One pass of the sweep; `spare` (the player's ship at a game start) is left alone.
    void SweepPass(engine::Transform* spare);
    // At a game start: drops the player's ship and switched-off objects from the registry.
    void ForgetOutOfPlay();
    // Drops the first registry entry that names the same object as `entry` (or a stale one).
    void EraseEntry(const engine::Ref<engine::Transform>& entry);

    std::vector<int> reportedIDs_; // bad group IDs already reported
    bool reportedNoAsteroid_ = false;
    bool spawning_ = false; // from Initialise to StopSpawn
};
