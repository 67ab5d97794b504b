/*
 * Converts points between world, viewport and screen space, builds view rays and frustum planes,
 * and finds the cameras of a world. The conversions go through camera space, where z runs forward
 * from the camera, and share halfExtentAt for the size of the view at a depth. Viewport x and y
 * run from 0 to 1 across the view, screen x and y are in pixels, and z stays the depth in world
 * units throughout. Cameras enter a per-world registry in onCreate and leave it in onDestroy; main
 * and allCameras filter that list on each call.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Subsystem.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeOf.h"
#include "engine/core/World.h"
#include "engine/render/Screen.h"

namespace engine {

ENGINE_COMPONENT(Camera);

namespace {

// A world's cameras in the order they first became active. Small, so look-ups scan it
// instead of walking every object of the world, which main() would otherwise do many times
// a frame.
struct CameraRegistry final : Subsystem {
    using Subsystem::Subsystem;
    // Disabled cameras stay listed and a reference may be empty, so readers must check each entry.
    std::vector<Ref<Camera>> cameras;
};

// A world without a registry yields the shared empty list, so callers can loop without a null
// check. The reference points into the registry itself, so cameras must not be created or
// destroyed while looping over it.
const std::vector<Ref<Camera>>& camerasOf(const World& world) {
    static const std::vector<Ref<Camera>> none;
    const auto* registry = world.findSubsystem<CameraRegistry>();
    return registry ? registry->cameras : none;
}

// Keeps divisions finite for a point on the camera plane or a zero-sized view.
float awayFromZero(float value) {
    // The sign survives, so a point just behind the camera stays on the negative side; exactly
    // zero counts as positive.
    if (std::fabs(value) >= kEpsilon) return value;
    return value < 0.0f ? -kEpsilon : kEpsilon;
}

} // namespace

void Camera::describe(Schema<Camera>& s) {
    s.field("orthographic", &Camera::orthographic)
        .field("fieldOfView", &Camera::fieldOfView)
        .field("orthographicSize", &Camera::orthographicSize)
        .field("nearClipPlane", &Camera::nearClipPlane)
        .field("farClipPlane", &Camera::farClipPlane)
        .field("depth", &Camera::depth)
        .field("backgroundColor", &Camera::backgroundColor);
}

void Camera::onCreate() { world().subsystem<CameraRegistry>().cameras.emplace_back(this); }

void Camera::onDestroy() {
    // Drops empty references along with this camera, and does nothing if the registry is not
    // found.
    if (auto* registry = world().findSubsystem<CameraRegistry>())
        std::erase_if(registry->cameras, [this](const Ref<Camera>& c) { return !c || c.get() == this; });
}

float Camera::aspect() const { return Screen::aspect(world()); }
int Camera::pixelWidth() const { return Screen::width(world()); }
int Camera::pixelHeight() const { return Screen::height(world()); }

float Camera::tanHalfFieldOfView() const {
    // Outside this range the projection folds over or collapses to a line.
    const float degrees = std::clamp(fieldOfView, 0.01f, 179.0f);
    // Half the angle, because the view spreads equally above and below the axis: 90 degrees gives
    // tan 45 = 1, a half height equal to the depth.
    return std::tan(degrees * 0.5f * kDeg2Rad);
}

// Half width and half height of the view at depth z. In perspective, 90 degrees and an aspect of 2
// give (20, 10) at z = 10, and a negative z gives negative extents. An orthographic view ignores
// z.
Vec2 Camera::halfExtentAt(float z) const {
    const float halfHeight = orthographic ? orthographicSize : z * tanHalfFieldOfView();
    return Vec2(halfHeight * aspect(), halfHeight);
}

// Undoes position and rotation only; the transform's scale plays no part, matching
// cameraToWorldPoint, its inverse.
Vec3 Camera::worldToCameraPoint(Vec3 world) const {
    const Transform& t = transform();
    return glm::inverse(t.rotation()) * (world - t.position());
}

Vec3 Camera::cameraToWorldPoint(Vec3 local) const {
    const Transform& t = transform();
    return t.position() + t.rotation() * local;
}

Vec3 Camera::worldToViewportPoint(Vec3 world) const {
    const Vec3 local = worldToCameraPoint(world);
    // Only the divisor uses the adjusted depth; the result carries the true local.z, so a caller
    // can recognise a point behind the camera by its negative z. With half extents (20, 10), a
    // local point (5, 0, 10) becomes (0.625, 0.5, 10).
    const Vec2 half = halfExtentAt(orthographic ? local.z : awayFromZero(local.z));
    return Vec3(0.5f + 0.5f * local.x / awayFromZero(half.x), 0.5f + 0.5f * local.y / awayFromZero(half.y),
                local.z);
}

// The inverse of worldToViewportPoint: 2v - 1 maps 0..1 to -1..1, so x = 0.625 with a half width
// of 20 gives 5. z is depth along the view axis, not distance from the camera; at z = 0 a
// perspective view maps every x and y to the camera's position.
Vec3 Camera::viewportToWorldPoint(Vec3 viewport) const {
    const Vec2 half = halfExtentAt(viewport.z);
    return cameraToWorldPoint(
        Vec3((2.0f * viewport.x - 1.0f) * half.x, (2.0f * viewport.y - 1.0f) * half.y, viewport.z));
}

Vec3 Camera::screenToViewportPoint(Vec3 screen) const {
    return Vec3(screen.x / static_cast<float>(pixelWidth()), screen.y / static_cast<float>(pixelHeight()), screen.z);
}

Vec3 Camera::viewportToScreenPoint(Vec3 viewport) const {
    return Vec3(viewport.x * static_cast<float>(pixelWidth()), viewport.y * static_cast<float>(pixelHeight()),
                viewport.z);
}

Vec3 Camera::worldToScreenPoint(Vec3 world) const { return viewportToScreenPoint(worldToViewportPoint(world)); }
Vec3 Camera::screenToWorldPoint(Vec3 screen) const { return viewportToWorldPoint(screenToViewportPoint(screen)); }

Ray Camera::viewportPointToRay(Vec3 viewport) const {
    // The ray starts on the near plane, and the z passed in is ignored.
    const Vec3 origin = viewportToWorldPoint(Vec3(viewport.x, viewport.y, nearClipPlane));
    // Orthographic rays are parallel, so only the origin depends on the viewport point.
    if (orthographic) return Ray(origin, transform().forward());
    // The direction at unit depth, so a near plane at 0 still gives a ray.
    const Vec2 half = halfExtentAt(1.0f);
    const Vec3 local((2.0f * viewport.x - 1.0f) * half.x, (2.0f * viewport.y - 1.0f) * half.y, 1.0f);
    return Ray(origin, transform().rotation() * local);
}

Ray Camera::screenPointToRay(Vec3 screen) const { return viewportPointToRay(screenToViewportPoint(screen)); }

// Planes come in the order left, right, bottom, top, near, far, with normals pointing into the
// view. They are set up in camera space and then moved to world space.
std::array<Plane, 6> Camera::frustumPlanes() const {
    struct LocalPlane {
        Vec3 normal;
        Vec3 point;
    };
    std::array<LocalPlane, 6> local;
    if (orthographic) {
        // The depth argument has no effect here, since orthographic extents are the same at every
        // depth.
        const Vec2 half = halfExtentAt(0.0f);
        local[0] = {Vec3(1, 0, 0), Vec3(-half.x, 0, 0)};
        local[1] = {Vec3(-1, 0, 0), Vec3(half.x, 0, 0)};
        local[2] = {Vec3(0, 1, 0), Vec3(0, -half.y, 0)};
        local[3] = {Vec3(0, -1, 0), Vec3(0, half.y, 0)};
    } else {
        // The side planes pass through the camera; x = z * tan * aspect on the right edge.
        const Vec2 slope = halfExtentAt(1.0f);
        // Inside the left edge x >= -z * slope.x, that is x + z * slope.x >= 0, which gives the
        // normal (1, 0, slope.x). With a slope of 2, the point (-15, 0, 10) gives 5 and is inside,
        // while (-25, 0, 10) gives -5 and is outside.
        local[0] = {Vec3(1, 0, slope.x), kVec3Zero};
        local[1] = {Vec3(-1, 0, slope.x), kVec3Zero};
        local[2] = {Vec3(0, 1, slope.y), kVec3Zero};
        local[3] = {Vec3(0, -1, slope.y), kVec3Zero};
    }
    local[4] = {Vec3(0, 0, 1), Vec3(0, 0, nearClipPlane)};
    local[5] = {Vec3(0, 0, -1), Vec3(0, 0, farClipPlane)};

    const Quat rotation = transform().rotation();
    std::array<Plane, 6> planes;
    for (std::size_t i = 0; i < planes.size(); ++i)
        planes[i] = Plane(rotation * local[i].normal, cameraToWorldPoint(local[i].point));
    return planes;
}

// Builds the planes on every call; to test many boxes against one view, fetch frustumPlanes once
// and call overlaps directly.
bool Camera::canSee(const Bounds& box) const { return overlaps(frustumPlanes(), box); }

// False means the box is surely outside. True can also come for a box beyond a corner of the
// frustum that no single plane excludes, so it suits culling rather than an exact test. Touching a
// plane counts as inside.
bool Camera::overlaps(const std::array<Plane, 6>& planes, const Bounds& box) {
    for (const Plane& plane : planes) {
        // The corner farthest along the inward normal: if even it is outside, all are.
        const Vec3 n = plane.normal();
        // Each axis takes the side the normal points to. For a plane at x = 5 facing -x, a box
        // centred at x = 6 with extent 2 is tested at x = 4, which is inside, so this plane does
        // not reject it.
        const Vec3 corner = box.center + Vec3(n.x >= 0.0f ? box.extents.x : -box.extents.x,
                                              n.y >= 0.0f ? box.extents.y : -box.extents.y,
                                              n.z >= 0.0f ? box.extents.z : -box.extents.z);
        if (plane.getDistanceToPoint(corner) < 0.0f) return false;
    }
    return true;
}

Camera* Camera::main() {
    const World* world = World::currentOrNull();
    return world ? main(*world) : nullptr;
}

// The first match in registry order wins; depth plays no part. Null when no active camera carries
// the tag.
Camera* Camera::main(const World& world) {
    for (const Ref<Camera>& ref : camerasOf(world)) {
        Camera* camera = ref.get();
        if (camera && camera->isActiveAndEnabled() && !camera->object().isDestroyPending() &&
            camera->object().compareTag("MainCamera"))
            return camera;
    }
    return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
    const World* world = World::currentOrNull();
    return world ? allCameras(*world) : std::vector<Camera*>{};
}

std::vector<Camera*> Camera::allCameras(const World& world) {
    std::vector<Camera*> out;
    allCameras(world, out);
    return out;
}

// Replaces the contents of out but keeps its capacity, so a caller that reuses one vector each
// frame avoids fresh allocations. Depths 2, 0, 2 come out as 0, 2, 2, lowest first.
void Camera::allCameras(const World& world, std::vector<Camera*>& out) {
    out.clear();
    for (const Ref<Camera>& ref : camerasOf(world)) {
        Camera* camera = ref.get();
        if (camera && camera->isActiveAndEnabled() && !camera->object().isDestroyPending())
            out.push_back(camera);
    }
    // By depth, keeping creation order among equals; an insertion sort, since stable_sort
    // would take a buffer from the heap for a list this short.
    for (std::size_t i = 1; i < out.size(); ++i)
        for (std::size_t j = i; j > 0 && out[j]->depth < out[j - 1]->depth; --j) std::swap(out[j], out[j - 1]);
}

} // namespace engine
