#pragma once
#include "engine/core/Behaviour.h"
#include "engine/time/Routine.h"

// An idle timer loop: from before its first frame it ticks every 0.2 game seconds for as long
// as its object stays active. It shows and changes nothing.
class KvFPSCounter : public engine::Behaviour {
public:
    static constexpr float kTickSeconds = 0.2f;

    // Number of ticks so far (for inspection only).
    int ticks() const { return ticks_; }

protected:
    void onStart() override;

private:
    engine::Routine Tick();

    int ticks_ = 0;
};
