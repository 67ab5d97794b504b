// What a steady frame of the game takes from the heap, counted over 600 frames of play.
// Allocation counts do not depend on the machine's speed, so this is a test, not a
// benchmark. The program counts through its own operator new, which is why it is a
// program of its own.
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>

#include <gtest/gtest.h>

#include "engine/core/ProcessReset.h"
#include "engine/core/World.h"
#include "engine/io/DataFolder.h"
#include "engine/log/Log.h"
#include "engine/math/Random.h"
#include "game/Scripts/GameCore/GameControler.h"
#include "tests/frame/GameUnderWay.h"

namespace {
std::atomic<std::uint64_t> allocations{0};

void* allocate(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

void* allocateAligned(std::size_t size, std::align_val_t align) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    const auto a = static_cast<std::size_t>(align);
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a + (size ? 0 : a))) return p;
    throw std::bad_alloc();
}
} // namespace

// Every form, so that nothing is taken by one allocator and given back to another.
void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
void* operator new(std::size_t size, std::align_val_t align) { return allocateAligned(size, align); }
void* operator new[](std::size_t size, std::align_val_t align) { return allocateAligned(size, align); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

// The frame loop, visibility, the HUD, the UI's input, sound, the sweep and the pools'
// hand-outs take nothing. What is left comes with kills and hits: the lists of colliders
// the overlap queries return, the score's log lines, the hit list of an exploding shot,
// and pools that still grow on demand. The ceiling only comes down.
constexpr std::uint64_t kCeiling = 1546;

class Quiet final : public engine::LogSink {
public:
    void write(const engine::LogLine&) override {}
};

TEST(SteadyFrame, SixHundredFramesOfPlayStayUnderTheAllocationCeiling) {
    engine::ProcessReset::runAll();
    engine::Log::clearSinks();
    engine::Log::addSink(std::make_shared<Quiet>());
    engine::Random::global().seed(0);
    const std::filesystem::path data = std::filesystem::temp_directory_path() / "korvath-steady-frame-test";
    std::filesystem::remove_all(data);
    engine::DataFolder::setPath(data);
    {
        engine::World world;
        const std::string error = test::startGameUnderWay(world);
        ASSERT_TRUE(error.empty()) << error;
        const std::uint64_t before = allocations.load();
        for (int i = 0; i < 600; ++i) world.step(test::kGameFrame);
        const std::uint64_t made = allocations.load() - before;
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
