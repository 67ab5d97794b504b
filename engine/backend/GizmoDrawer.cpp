/*
 * Projects the world's debug primitives through the main camera and paints them as straight
 * segments of one width. draw() sends lines directly to drawSegment(), while a sphere becomes
 * three circles, each cut into chords that take the same path.
 */
#include "engine/backend/GizmoDrawer.h"

#include <cmath>

#include "engine/backend/Painter.h"
#include "engine/core/World.h"
#include "engine/editor/DebugDraw.h"
#include "engine/render/Camera.h"

namespace engine {

namespace {

constexpr int kCircleSegments = 32;
constexpr float kThickness = 2.0f; // output pixels

void drawSegment(const Camera& camera, Vec3 a, Vec3 b, Color color, Painter& painter) {
    Vec3 sa = camera.worldToScreenPoint(a);
    Vec3 sb = camera.worldToScreenPoint(b);
    // A segment with either end at or behind the camera is dropped whole, not cut at the camera
    // plane. The negated tests also drop a NaN depth.
    if (!(sa.z > 0.0f) || !(sb.z > 0.0f)) return;
    painter.line(Vec2(sa), Vec2(sb), color, kThickness);
}

// u and v must be perpendicular unit vectors, or the ring is distorted. With 32 segments each
// chord spans 11.25 degrees, and the last one returns to the start and closes the ring.
void drawCircle(const Camera& camera, Vec3 center, Vec3 u, Vec3 v, float radius, Color color, Painter& painter) {
    Vec3 previous = center + u * radius;
    for (int i = 1; i <= kCircleSegments; ++i) {
        float angle = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(kCircleSegments);
        Vec3 next = center + (u * std::cos(angle) + v * std::sin(angle)) * radius;
        drawSegment(camera, previous, next, color, painter);
        previous = next;
    }
}

} // namespace

void GizmoDrawer::draw(World& world, Painter& painter) {
    const DebugDraw* aids = world.findSubsystem<DebugDraw>();
    const Camera* camera = Camera::main(world);
    if (!aids || !camera || aids->primitives().empty()) return;
    for (const DebugDraw::Primitive& p : aids->primitives()) {
        if (p.shape == DebugDraw::Shape::Line) {
            drawSegment(*camera, p.from, p.to, p.color, painter);
            continue;
        }
        const Vec3 x(1.0f, 0.0f, 0.0f), y(0.0f, 1.0f, 0.0f), z(0.0f, 0.0f, 1.0f);
        drawCircle(*camera, p.from, x, y, p.radius, p.color, painter);
        drawCircle(*camera, p.from, x, z, p.radius, p.color, painter);
        drawCircle(*camera, p.from, y, z, p.radius, p.color, painter);
    }
}

} // namespace engine
