#pragma once
#include <array>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/math/Math.h"

namespace engine {

class World;

// A view into the world: its pose is the object's (looking along the local +z axis, up
// along local +y, scale ignored), its projection perspective or orthographic.
//
// Conversions use three spaces. Screen points are pixels with the origin at the bottom
// left, x in [0, width] and y in [0, height]; viewport points are the same scaled to
// [0, 1]; in both, z is the distance in world units in front of the camera, measured
// along its view axis (not along the ray). A point behind the camera gets a negative z
// and a mirrored position, as the projection gives it.
class Camera final : public Behaviour {
public:
    bool orthographic = false;
    float fieldOfView = 60.0f;     // vertical, degrees
    float orthographicSize = 5.0f; // half the view's height in world units
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    float depth = 0.0f; // drawing order: lower first
    Color backgroundColor = kColorBlack;

    // From the screen of the camera's world.
    float aspect() const;
    int pixelWidth() const;
    int pixelHeight() const;

    Vec3 worldToScreenPoint(Vec3 world) const;
    Vec3 screenToWorldPoint(Vec3 screen) const;
    Vec3 worldToViewportPoint(Vec3 world) const;
    Vec3 viewportToWorldPoint(Vec3 viewport) const;
    Vec3 screenToViewportPoint(Vec3 screen) const;
    Vec3 viewportToScreenPoint(Vec3 viewport) const;
    // Rays start on the near plane (z of the point is ignored); perspective rays spread
    // from the camera's position, orthographic ones run along its forward axis.
    Ray screenPointToRay(Vec3 screen) const;
    Ray viewportPointToRay(Vec3 viewport) const;

    // Camera space: x right, y up, z along the view axis.
    Vec3 worldToCameraPoint(Vec3 world) const;
    Vec3 cameraToWorldPoint(Vec3 local) const;

    // The view volume's six planes, facing inwards: left, right, bottom, top, near, far.
    std::array<Plane, 6> frustumPlanes() const;
    // True when the box lies at least partly inside the view volume (touching counts).
    bool canSee(const Bounds& box) const;
    // The same test against planes computed once, for many boxes in one pass.
    static bool overlaps(const std::array<Plane, 6>& planes, const Bounds& box);

    // The first enabled camera of the world on an active object tagged "MainCamera", in the
    // order the cameras first became active; nullptr when there is none. The forms without
    // a world look in World::current().
    static Camera* main();
    static Camera* main(const World& world);
    // Every enabled camera of the world on an active object, by depth (ties in activation order).
    static std::vector<Camera*> allCameras();
    static std::vector<Camera*> allCameras(const World& world);
    // The same into `out`, which is cleared first (per-frame callers keep one list).
    static void allCameras(const World& world, std::vector<Camera*>& out);

    static void describe(Schema<Camera>& s);

protected:
    void onCreate() override;
    void onDestroy() override;

private:
    // Half width and half height of the view at distance z along the view axis.
    Vec2 halfExtentAt(float z) const;
    float tanHalfFieldOfView() const;
};

} // namespace engine
