#pragma once
#include <memory>

#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/log/Log.h"

namespace test {

// Gives each test a fresh world: process-wide state (the game's managers) reset, the random source
// seeded, the debug log captured, frames of 1/64 s (exact in binary).
class WorldTest : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 64.0;

    WorldTest();
    ~WorldTest() override;

    engine::World& world() { return *world_; }
    engine::CaptureSink& log() { return *log_; }
    void frames(int n, double frameTime = kFrame) { world_->stepFrames(n, frameTime); }
    void frame(double frameTime = kFrame) { world_->step(frameTime); }
    // Runs frames until `seconds` of game time have passed at the fixed frame time.
    void seconds(double s, double frameTime = kFrame);

private:
    std::shared_ptr<engine::CaptureSink> log_;
    std::unique_ptr<engine::World> world_;
};

} // namespace test
