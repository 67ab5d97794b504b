/*
 * Measures the real time between UpdateTime calls in double and hands it out rounded, with the
 * rounding error kept in `actual` for the next call.
 */
#include "game/Scripts/Tools/KvRealDeltaTime.h"

#include <cmath>
#include <utility>

#include "engine/core/World.h"

KvRealDeltaTime::KvRealDeltaTime() : source_(&KvRealDeltaTime::worldRealTime) {}

KvRealDeltaTime::KvRealDeltaTime(RealTimeSource source) : source_(std::move(source)) {
    if (!source_) source_ = &KvRealDeltaTime::worldRealTime;
}

double KvRealDeltaTime::worldRealTime() {
    engine::World* world = engine::World::currentOrNull();
    return world ? world->clock().realtimePrecise() : 0.0;
}

void KvRealDeltaTime::Reset() {
    started = true;
    delta = 0.0f;
    startPrecise_ = source_();
    startTime = static_cast<float>(startPrecise_);
}

void KvRealDeltaTime::UpdateTime() {
    const double now = source_();
    realTime = static_cast<float>(now);
    // Without a Reset beforehand, the first call only sets the starting point, so the time since
    // start-up is not handed out as one huge step.
    if (!started) {
        startPrecise_ = now;
        startTime = realTime;
        started = true;
        delta = 0.0f;
        return;
    }
    const double elapsed = now - startPrecise_;
    if (elapsed > 0.0) actual += static_cast<float>(elapsed);
    // nearbyint in the default rounding mode sends halves to the even neighbour.
    const float ms = std::nearbyint(actual * 1000.0f);
    // Two steps of 16.6 ms give 17 and then 16: the first leaves -0.4 ms, the second rounds 16.2
    // and leaves 0.2.
    delta = ms / 1000.0f;
    actual -= ms / 1000.0f;
    startPrecise_ = now;
    startTime = realTime;
}
