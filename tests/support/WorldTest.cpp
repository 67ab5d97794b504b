/*
 * Sets up and tears down process-wide state around each test, and converts game seconds to whole
 * frames.
 */
#include "tests/support/WorldTest.h"

#include <cmath>

#include "engine/core/ProcessReset.h"
#include "engine/math/Random.h"

namespace test {

WorldTest::WorldTest() : log_(std::make_shared<engine::CaptureSink>()) {
    engine::Log::clearSinks();
    engine::Log::addSink(log_);
    engine::ProcessReset::runAll();
    engine::Random::global().seed(12345);
    engine::World::setEditor(false);
    world_ = std::make_unique<engine::World>();
}

WorldTest::~WorldTest() {
    // The world is destroyed first, while the capture sink is still attached.
    world_.reset();
    engine::ProcessReset::runAll();
    engine::Log::clearSinks();
}

void WorldTest::seconds(double s, double frameTime) {
    // Rounds to the nearest frame: 0.1 s at 1/64 s gives 6.4, so 6 frames run.
    int n = static_cast<int>(std::llround(s / frameTime));
    frames(n, frameTime);
}

} // namespace test
