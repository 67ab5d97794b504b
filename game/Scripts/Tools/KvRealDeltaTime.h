#pragma once
#include <functional>

// A clock on real time since start-up, untouched by the game's time scale. Each step hands
// out whole milliseconds (in seconds) and carries the part below a millisecond into the next
// step, so the handed-out steps add up to the real time that passed.
//
// A plain class, not a behaviour: its owner calls Reset once and UpdateTime every frame.
class KvRealDeltaTime {
public:
    // Real seconds since start-up. Read in double: after a few hours a float second count
    // no longer resolves a millisecond.
    using RealTimeSource = std::function<double()>;

    // Reads the real time of the current world's clock.
    KvRealDeltaTime();
    // Reads the given source instead (tests step it by exact amounts).
    explicit KvRealDeltaTime(RealTimeSource source);

    // Starts a measuring step now; the next UpdateTime measures from here.
    void Reset();
    // Ends the current step: delta := its real time in whole milliseconds, the rest carried.
    void UpdateTime();

    float time() const { return realTime; }
    float deltaTime() const { return delta; }

    float realTime = 0.0f;  // real time at the last UpdateTime
    float startTime = 0.0f; // real time at which the current step began
    float delta = 0.0f;     // last step in whole milliseconds, in seconds
    float actual = 0.0f;    // real time not yet handed out, below half a millisecond either way
    bool started = false;

private:
    static double worldRealTime();

    RealTimeSource source_;
    double startPrecise_ = 0.0; // startTime at full precision, for the step difference
};
