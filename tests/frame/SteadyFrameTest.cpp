// What a steady frame of the game takes from the heap, counted over 600 frames of play.
// Allocation counts do not depend on the machine's speed, so this is a test, not a
// benchmark. The program counts through its own operator new (tests/support/CountingAllocator.h),
// which is why it is a program of its own.
//
// A frame in which the world makes an object (a pool making a new copy as more enemies are
// in play at once, with everything the copy will need) grows the world: what it takes from
// the heap is growth, counted apart. Every other frame is a steady one.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

#include "engine/core/ProcessReset.h"
#include "engine/core/World.h"
#include "engine/io/DataFolder.h"
#include "engine/log/Log.h"
#include "engine/log/SilentSink.h"
#include "engine/math/Random.h"
#include "game/Scripts/GameCore/GameControler.h"
#include "tests/frame/GameUnderWay.h"
#include "tests/support/CountingAllocator.h"

namespace {

constexpr int kFrames = 600;
// The steady frames take nothing from the heap (the frame loop, visibility, the HUD, the
// UI's input, sound, the sweep, the pools' hand-outs and returns, overlap queries, hits,
// explosions, pick-ups, log lines, notifications, routines, pose watchers, the physics grid).
constexpr std::uint64_t kSteadyCeiling = 0;
// Most frames of the stretch are steady ones, or the count above would mean little.
constexpr int kLeastSteadyFrames = kFrames * 9 / 10;
// Growth: the copies made (object trees cloned through the schema) and what they need.
constexpr std::uint64_t kGrowthCeiling = 184;

TEST(SteadyFrame, SixHundredFramesOfPlayTakeNothingFromTheHeapButForGrowth) {
    engine::ProcessReset::runAll();
    engine::Log::clearSinks();
    engine::Log::addSink(std::make_shared<engine::SilentSink>());
    engine::Random::global().seed(0);
    const std::filesystem::path data = std::filesystem::temp_directory_path() / "korvath-steady-frame-test";
    std::filesystem::remove_all(data);
    engine::DataFolder::setPath(data);
    {
        engine::World world;
        const std::string error = test::startGameUnderWay(world);
        ASSERT_TRUE(error.empty()) << error;
        test::FrameCounts n;
        for (int i = 0; i < kFrames; ++i) n.step(world, test::kGameFrame, [] { return test::allocations.load(); });
        std::printf("steady frames: %d, %llu allocations; growth frames: %d, %llu allocations\n", n.steadyFrames,
                    static_cast<unsigned long long>(n.steadyAllocations), n.growthFrames,
                    static_cast<unsigned long long>(n.growthAllocations));
        const GameControler* c = GameControler::gc.get();
        ASSERT_TRUE(c && c->GetGameState() == GameState::Playing);
        EXPECT_GT(c->killCount, 0); // shots, deaths and pick-ups happened in the stretch
        EXPECT_GE(n.steadyFrames, kLeastSteadyFrames);
        EXPECT_LE(n.steadyAllocations, kSteadyCeiling);
        EXPECT_LE(n.growthAllocations, kGrowthCeiling);
        world.quit();
    }
    engine::ProcessReset::runAll();
    std::filesystem::remove_all(data);
}

} // namespace
