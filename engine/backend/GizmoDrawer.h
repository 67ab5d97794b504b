#pragma once

namespace engine {

class Painter;
class World;

// Draws the frame's development-editor aids (DebugDraw) over the scene and the widgets through the main
// camera: lines as thin bands, wire spheres as their three great circles. Parts behind the
// camera are left out. Without aids or a main camera it draws nothing.
class GizmoDrawer {
public:
    void draw(World& world, Painter& painter);
};

} // namespace engine
