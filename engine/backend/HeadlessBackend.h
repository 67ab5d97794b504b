#pragma once
#include "engine/backend/Backend.h"

namespace engine {

// Plays a world without a window: each frame is the fixed frame time on the world's clock
// (its real clock too), so a run is the same every time for a given seed and input script.
// Input comes from the world's scripted input; nothing is drawn or heard.
class HeadlessBackend final : public Backend {
public:
    static constexpr int kDefaultFramesPerSecond = 60;

    explicit HeadlessBackend(int framesPerSecond = kDefaultFramesPerSecond);

    bool frame(World& world) override;
    double frameTime() const { return frameTime_; }

private:
    double frameTime_;
};

} // namespace engine
