#pragma once
// The game scene with a game under way, as bench/bench_game plays it:
// content/game.json flown by the scripted player of content/input/play.json, its ship
// made too tough to die so the game never ends, warmed up until every pool has reached
// its working size.
#include <cstdint>
#include <string>

#include "engine/core/World.h"
#include "engine/input/ScriptedInput.h"
#include "engine/io/SceneManager.h"
#include "game/Scripts/GameCore/GameControler.h"
#include "game/Scripts/UnitsCore/SpaceShip.h"

namespace test {

constexpr double kGameFrame = 1.0 / 60.0;

// Empty when the game is under way after `warmUpSeconds`; else what went wrong.
inline std::string startGameUnderWay(engine::World& world, double warmUpSeconds = 60.0) {
    std::string error;
    if (!world.subsystem<engine::ScriptedInput>().load("content/input/play.json", error)) return error;
    const engine::SceneLoadResult loaded = world.subsystem<engine::SceneManager>().loadFileNow("content/game.json", 2);
    if (!loaded.ok) return loaded.error;
    SpaceShip* ship = nullptr;
    for (int i = 0; i < 600 && !ship; ++i) {
        world.step(kGameFrame);
        if (GameControler* c = GameControler::gc.get(); c && c->GetGameState() == GameState::Playing)
            ship = c->mPlayerShip.get();
    }
    if (!ship) return "the scripted Start did not start a game";
    ship->health = ship->curHealth = 1000000000;
    const int warmUp = static_cast<int>(warmUpSeconds / kGameFrame);
    for (int i = 0; i < warmUp; ++i) world.step(kGameFrame);
    return {};
}

// Frames sorted into steady ones and those in which the world grew (made an object: a pool
// making a copy as more enemies are in play at once), with what each kind took from the heap.
struct FrameCounts {
    int steadyFrames = 0, growthFrames = 0;
    std::uint64_t steadyAllocations = 0, growthAllocations = 0;

    // Steps the world one frame; `allocations()` reads the program's allocation count (the
    // counter lives in the program's main source, see tests/support/CountingAllocator.h).
    template <typename Allocations>
    void step(engine::World& world, double dt, Allocations allocations) {
        const std::uint64_t allocationsBefore = allocations();
        const std::uint64_t objectsBefore = world.objectsMade();
        world.step(dt);
        const std::uint64_t taken = allocations() - allocationsBefore;
        if (world.objectsMade() == objectsBefore) {
            ++steadyFrames;
            steadyAllocations += taken;
        } else {
            ++growthFrames;
            growthAllocations += taken;
        }
    }
};

} // namespace test
