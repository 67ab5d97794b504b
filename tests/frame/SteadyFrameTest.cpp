// What a steady frame of the game takes from the heap, counted over 600 frames of play.
// Allocation counts do not depend on the machine's speed, so this is a test, not a
// benchmark. The program counts through its own operator new (tests/support/CountingAllocator.h),
// which is why it is a program of its own.
#include <cstdint>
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

// The frame loop, visibility, the HUD, the UI's input, sound, the sweep, the pools'
// hand-outs, the overlap queries, the score's and settings' log lines, hits, notifications
// and the routines of new copies take nothing, nor do the grid's new layouts. What is left
// comes from growth: grid cells that take their first colliders, and pools that make new
// copies (object trees cloned through the schema) as more enemies are in play at once. The
// ceiling only comes down.
constexpr std::uint64_t kCeiling = 325;

TEST(SteadyFrame, SixHundredFramesOfPlayStayUnderTheAllocationCeiling) {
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
        const std::uint64_t before = test::allocations.load();
        for (int i = 0; i < 600; ++i) world.step(test::kGameFrame);
        const std::uint64_t made = test::allocations.load() - before;
        const GameControler* c = GameControler::gc.get();
        ASSERT_TRUE(c && c->GetGameState() == GameState::Playing);
        EXPECT_GT(c->killCount, 0); // shots, deaths and pick-ups happened in the stretch
        EXPECT_LE(made, kCeiling);
        world.quit();
    }
    engine::ProcessReset::runAll();
    std::filesystem::remove_all(data);
}

} // namespace
