#pragma once

namespace engine {

class World;

// What plays a world frame by frame: the headless backend with a fixed frame time, the
// window backend in real time. A runner drives either through the same loop.
class Backend {
public:
    virtual ~Backend() = default;
    // One frame. False once the backend cannot go on (its window was closed); the world has
    // then been told to quit.
    virtual bool frame(World& world) = 0;
};

} // namespace engine
