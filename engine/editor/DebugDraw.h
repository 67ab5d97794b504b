#pragma once
#include <vector>

#include "engine/core/Subsystem.h"
#include "engine/math/MathTypes.h"

namespace engine {

// The development editor's drawings in world space: lines, rays and wire spheres with a
// colour, for the frame being drawn. Once a frame, after the late updates, the list is
// emptied and, while the development-editor flag is set, refilled by every behaviour that
// draws aids (see Gizmos): the window backend draws the list over the scene and tests read
// it. With the flag off nothing is collected. Drawing never changes play.
class DebugDraw final : public Subsystem {
public:
    enum class Shape { Line,
                       WireSphere };
    struct Primitive {
        Shape shape = Shape::Line;
        Vec3 from{0.0f}; // a line's start, a sphere's centre
        Vec3 to{0.0f};   // a line's end
        float radius = 0.0f;
        Color color{1.0f};
    };

    explicit DebugDraw(World& world) : Subsystem(world) {}

    // After visibility and before anything that draws.
    int order() const override { return 900; }
    void afterLateUpdate() override;

    void line(Vec3 from, Vec3 to, Color color);
    // From `origin` along `direction`, as long as the direction is.
    void ray(Vec3 origin, Vec3 direction, Color color);
    void wireSphere(Vec3 center, float radius, Color color);

    // This frame's drawings, in the order they were made.
    const std::vector<Primitive>& primitives() const { return primitives_; }

private:
    std::vector<Primitive> primitives_;
};

} // namespace engine
