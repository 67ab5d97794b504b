#pragma once

namespace engine {

class Transform;

// Told when a watched transform's world pose may have changed: a write to its position,
// rotation or scale or to a parent's, or a move to another parent. Caches of world poses
// (the physics broadphase) use it to refresh only what moved instead of rereading every pose.
class PoseWatcher {
public:
    virtual void poseChanged(Transform& transform) = 0;

protected:
    ~PoseWatcher() = default;
};

} // namespace engine
