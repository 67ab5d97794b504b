// The game scene in a steady state: content/game.json with a game under way, flown by the
// scripted player of content/input/play.json, its ship made too tough to die so the game
// never ends. After a warm-up that brings every pool to its working size, each iteration
// is one frame of 1/60 s. Reported: frames per second and heap allocations per frame,
// counted by the global operator new of this program (tests/support/CountingAllocator.h),
// and the live enemy ships. A frame in which the world makes an object (a pool making a new
// copy) grows the world; every other one is steady: `steadyAllocs/frame` counts the
// allocations of the steady frames per steady frame, `steadyShare` their share of the frames.
// crowdedFrame/N adds N enemy ships before measuring: frame time against live enemies.
//
// KORVATH_ALLOC_SITES=1 also samples the call stacks of the allocations made while
// measuring and prints the most frequent ones at the end, as "object+offset" return
// addresses that addr2line -f -C -e OBJECT resolves.
#include <dlfcn.h>
#include <execinfo.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/core/ProcessReset.h"
#include "engine/core/World.h"
#include "engine/input/ScriptedInput.h"
#include "engine/io/DataFolder.h"
#include "engine/io/SceneManager.h"
#include "engine/log/Log.h"
#include "engine/log/SilentSink.h"
#include "engine/math/Random.h"
#include "engine/math/Rotation.h"
#include "game/Scripts/GameCore/GameControler.h"
#include "game/Scripts/GameCore/SpawnControler.h"
#include "game/Scripts/UnitsCore/SpaceShip.h"
#include "game/Scripts/UnitsCore/SpaceShipAI.h"
#include "tests/frame/GameUnderWay.h"
#include "tests/support/CountingAllocator.h"

// ---------------------------------------------------------------- counting allocator

namespace {

// Call-stack samples, kept in fixed storage so that taking one allocates nothing.
constexpr int kSampleDepth = 12;
constexpr int kMaxSamples = 4096;
struct Sample {
    void* frames[kSampleDepth];
    int depth;
};
Sample samples[kMaxSamples];
std::atomic<int> sampleCount{0};
thread_local bool insideSample = false;

void sample(std::uint64_t number) {
    // Every 61st allocation, so the samples spread over the whole measured stretch.
    if (insideSample || number % 61 != 0) return;
    const int slot = sampleCount.fetch_add(1, std::memory_order_relaxed);
    if (slot >= kMaxSamples) return;
    insideSample = true;
    samples[slot].depth = backtrace(samples[slot].frames, kSampleDepth);
    insideSample = false;
}

} // namespace

// ---------------------------------------------------------------- the game under way

namespace {

// The game under way, as tests/frame plays it too.
using test::kGameFrame;
using test::startGameUnderWay;

constexpr double kWarmUpSeconds = 60.0;
constexpr int kMeasuredFrames = 6000; // 100 game seconds

// Prints the most frequent sampled call stacks (the allocator's own frame left out).
void printSites() {
    const int n = std::min(sampleCount.load(), kMaxSamples);
    std::map<std::vector<void*>, int> stacks;
    for (int i = 0; i < n; ++i) {
        const Sample& s = samples[i];
        stacks[std::vector<void*>(s.frames + std::min(1, s.depth), s.frames + s.depth)]++;
    }
    std::vector<std::pair<int, std::vector<void*>>> ranked;
    for (const auto& [stack, hits] : stacks) ranked.emplace_back(hits, stack);
    std::sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::printf("allocation sites: %d samples, %zu distinct stacks\n", n, ranked.size());
    for (std::size_t r = 0; r < ranked.size() && r < 60; ++r) {
        std::printf("%6d x", ranked[r].first);
        for (void* frame : ranked[r].second) {
            Dl_info info{};
            if (dladdr(frame, &info) && info.dli_fname) {
                const auto offset =
                    reinterpret_cast<std::uintptr_t>(frame) - reinterpret_cast<std::uintptr_t>(info.dli_fbase);
                std::printf(" %s+0x%zx", std::filesystem::path(info.dli_fname).filename().c_str(),
                            static_cast<std::size_t>(offset - 1));
            } else {
                std::printf(" %p", frame);
            }
        }
        std::printf("\n");
    }
}

// Counts the enemy ships in play.
int liveEnemies(const engine::World& world) {
    int n = 0;
    for (const SpaceShipAI* ship : world.findObjectsOfType<SpaceShipAI>())
        if (ship->team == Team::Enemy) ++n;
    return n;
}

// Runs the measured frames of a game under way; `prepare` runs once before them.
template <typename Prepare>
void measureGame(benchmark::State& state, Prepare prepare) {
    const bool wantSites = std::getenv("KORVATH_ALLOC_SITES") != nullptr;
    if (wantSites) {
        void* warm[1];
        backtrace(warm, 1); // loads the unwinder now, not inside a sampled allocation
    }
    engine::ProcessReset::runAll();
    engine::Log::clearSinks();
    engine::Log::addSink(std::make_shared<engine::SilentSink>());
    engine::Random::global().seed(0);
    const std::filesystem::path data = std::filesystem::temp_directory_path() / "korvath-bench-game";
    std::filesystem::remove_all(data);
    engine::DataFolder::setPath(data);
    {
        engine::World world;
        if (const std::string error = startGameUnderWay(world, kWarmUpSeconds); !error.empty()) {
            state.SkipWithError(error.c_str());
            return;
        }
        prepare(world);
        const int enemiesBefore = liveEnemies(world);

        if (wantSites) test::onAllocation = sample;
        const std::uint64_t before = test::allocations.load();
        test::FrameCounts n;
        for (auto _ : state)
            n.step(world, kGameFrame, [] { return test::allocations.load(std::memory_order_relaxed); });
        const std::uint64_t made = test::allocations.load() - before;
        test::onAllocation = nullptr;

        const GameControler* c = GameControler::gc.get();
        const auto frames = static_cast<double>(state.iterations());
        state.counters["fps"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
        state.counters["allocs/frame"] = static_cast<double>(made) / frames;
        state.counters["steadyAllocs/frame"] =
            n.steadyFrames ? static_cast<double>(n.steadyAllocations) / static_cast<double>(n.steadyFrames) : 0.0;
        state.counters["steadyShare"] = static_cast<double>(n.steadyFrames) / frames;
        state.counters["hardLevel"] = c ? c->curHardLevel : 0;
        state.counters["kills"] = c ? c->killCount : 0;
        state.counters["playing"] = c && c->GetGameState() == GameState::Playing ? 1 : 0;
        state.counters["enemies"] = (enemiesBefore + liveEnemies(world)) / 2.0; // at the start and end
        world.quit();
    }
    engine::ProcessReset::runAll();
    std::filesystem::remove_all(data);
    if (wantSites) printSites();
}

void gameFrame(benchmark::State& state) {
    measureGame(state, [](engine::World&) {});
}

// The same frame with the argument's number of extra enemy ships, spawned at random attack
// points, where they stay and keep turning to the player: frame time against live enemies.
void crowdedFrame(benchmark::State& state) {
    measureGame(state, [&](engine::World&) {
        SpawnControler* spawner = SpawnControler::sc.get();
        if (!spawner) return;
        int id = -1;
        for (std::size_t i = 0; i < spawner->allAIShips.size(); ++i)
            if (const SpaceShipAI* t = spawner->allAIShips[i].get(); t && t->type == AIType::RandomPos)
                id = static_cast<int>(i);
        if (id < 0) return;
        const engine::Quat facingDown = engine::euler(engine::Vec3(0.0f, 180.0f, 0.0f));
        for (std::int64_t i = 0; i < state.range(0); ++i)
            spawner->SpawnUnit(id, SpawnControler::GetRandomAttackPos(), facingDown);
    });
}

} // namespace

BENCHMARK(gameFrame)->Iterations(kMeasuredFrames)->Unit(benchmark::kMicrosecond);
BENCHMARK(crowdedFrame)->Arg(0)->Arg(125)->Arg(250)->Arg(500)->Arg(1000)->Iterations(600)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
