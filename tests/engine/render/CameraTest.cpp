#include <cmath>
#include <string>

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "tests/engine/math/MathTestUtil.h"
#include "tests/support/WorldTest.h"

namespace {

using engine::Camera;
using engine::Vec3;
using engine::test::near;

// A camera at height 10 looking straight down, the top of the screen towards world +z,
// on the default 1080 x 1920 screen.
class RenderCamera : public test::WorldTest {
protected:
    // The default tag makes the camera a candidate for Camera::main(). Tests pass "Untagged" for
    // one that must not be.
    Camera& makeCamera(bool orthographic, Vec3 position = Vec3(0, 10, 0), Vec3 euler = Vec3(90, 0, 0),
                       const std::string& tag = "MainCamera") {
        engine::Object& o = world().createObject("Camera");
        o.setTag(tag);
        o.transform().setPosition(position);
        o.transform().setEulerAngles(euler);
        Camera& camera = o.addComponent<Camera>();
        camera.orthographic = orthographic;
        return camera;
    }
};

// Half the view at depth 10 for a 60 degree vertical field and a 9:16 screen.
const float kHalfHeight = 10.0f * std::tan(30.0f * engine::kDeg2Rad);
// About 3.25, from a half height of 10 * tan(30), about 5.77, times 9/16. Both are for depth 10
// only and shrink in proportion nearer the camera.
const float kHalfWidth = kHalfHeight * 1080.0f / 1920.0f;

TEST_F(RenderCamera, ScreenStartsPortraitAndRefusesEmptySizes) {
    EXPECT_EQ(engine::Screen::width(), 1080);
    EXPECT_EQ(engine::Screen::height(), 1920);
    engine::Screen::setSize(800, 600);
    EXPECT_FLOAT_EQ(engine::Screen::aspect(), 800.0f / 600.0f);
    engine::Screen::setSize(0, 600);
    EXPECT_TRUE(log().contains(engine::LogLevel::Warning, "Screen size 0x600 refused"));
    EXPECT_EQ(engine::Screen::width(), 800);
    engine::World fresh;
    EXPECT_EQ(engine::Screen::width(), 1080) << "a new world starts with the default screen";
    EXPECT_EQ(engine::Screen::height(), 1920);
}

TEST_F(RenderCamera, DefaultsAndAspectFollowTheScreen) {
    Camera& camera = makeCamera(false);
    EXPECT_FLOAT_EQ(camera.fieldOfView, 60.0f);
    EXPECT_FLOAT_EQ(camera.orthographicSize, 5.0f);
    EXPECT_FLOAT_EQ(camera.nearClipPlane, 0.3f);
    EXPECT_FLOAT_EQ(camera.farClipPlane, 1000.0f);
    EXPECT_FLOAT_EQ(camera.aspect(), 1080.0f / 1920.0f);
    engine::Screen::setSize(1920, 1080);
    // The camera was made before the change and nothing was done to it: it asks for the screen's
    // size on each call instead of keeping a copy.
    EXPECT_FLOAT_EQ(camera.aspect(), 1920.0f / 1080.0f);
    EXPECT_EQ(camera.pixelWidth(), 1920);
}

TEST_F(RenderCamera, ScreenPointsAtTheGroundPlaneUnderADownwardCamera) {
    struct Case {
        bool orthographic;
        // x and y are pixels from the bottom left, z is the distance from the camera in world
        // units.
        Vec3 screen;
        Vec3 world;
    } cases[] = {
        // Centre: the point under the camera.
        {false, {540, 960, 10}, {0, 0, 0}},
        {true, {540, 960, 10}, {0, 0, 0}},
        // Top-left (0, H) lies towards -x and +z; bottom-right (W, 0) towards +x and -z.
        {false, {0, 1920, 10}, {-kHalfWidth, 0, kHalfHeight}},
        {false, {1080, 0, 10}, {kHalfWidth, 0, -kHalfHeight}},
        {false, {0, 0, 10}, {-kHalfWidth, 0, -kHalfHeight}},
        {false, {270, 1440, 10}, {-kHalfWidth / 2, 0, kHalfHeight / 2}},
        // Half the depth, half the spread.
        {false, {0, 1920, 5}, {-kHalfWidth / 2, 5, kHalfHeight / 2}},
        // Orthographic: half height 5, half width 5 * 9/16, whatever the depth.
        {true, {0, 1920, 10}, {-2.8125f, 0, 5}},
        {true, {1080, 0, 10}, {2.8125f, 0, -5}},
        {true, {1080, 0, 4}, {2.8125f, 6, -5}},
    };
    // Each row is checked in both directions, so the two conversions are held against fixed
    // numbers and not just against each other. In the row (270, 1440), a quarter across and three
    // quarters up is halfway from the centre to the edges, which gives half of each spread.
    for (const Case& c : cases) {
        Camera& camera = makeCamera(c.orthographic);
        SCOPED_TRACE(std::string(c.orthographic ? "orthographic " : "perspective ") + engine::test::text(c.screen));
        EXPECT_TRUE(near(camera.screenToWorldPoint(c.screen), c.world, 1e-4f));
        // Measured in pixels here, where values run to 1920, so the tolerance is wider than for
        // world units.
        EXPECT_TRUE(near(camera.worldToScreenPoint(c.world), c.screen, 1e-2f));
        world().destroyImmediate(camera.object());
    }
}

TEST_F(RenderCamera, ViewportIsTheScreenScaledToUnits) {
    Camera& camera = makeCamera(false);
    // 270 / 1080 = 0.25 and 1920 / 1920 = 1. Depth is passed through and not scaled.
    EXPECT_TRUE(near(camera.screenToViewportPoint(Vec3(270, 1920, 3)), Vec3(0.25f, 1.0f, 3)));
    EXPECT_TRUE(near(camera.viewportToScreenPoint(Vec3(0.5f, 0.25f, 7)), Vec3(540, 480, 7)));
    EXPECT_TRUE(near(camera.viewportToWorldPoint(Vec3(1, 1, 10)), Vec3(kHalfWidth, 0, kHalfHeight), 1e-4f));
    EXPECT_TRUE(near(camera.worldToViewportPoint(Vec3(0, 0, 0)), Vec3(0.5f, 0.5f, 10)));
}

TEST_F(RenderCamera, DepthIsMeasuredAlongTheViewAxis) {
    Camera& camera = makeCamera(false);
    // Off to the side but at the same height: the same depth as the point below.
    EXPECT_FLOAT_EQ(camera.worldToScreenPoint(Vec3(2, 0, 3)).z, 10.0f);
    // The point is at height 4 under a camera at 10, so its depth is 6. The sideways offset adds
    // nothing, as it would if the straight distance were used.
    EXPECT_FLOAT_EQ(camera.worldToViewportPoint(Vec3(2, 4, 3)).z, 6.0f);
    // Behind the camera: negative depth.
    EXPECT_FLOAT_EQ(camera.worldToViewportPoint(Vec3(0, 12, 0)).z, -2.0f);
}

TEST_F(RenderCamera, RoundTripsThroughScreenAndViewportForTiltedCameras) {
    const Vec3 points[] = {{0, 0, 0}, {3, -2, 7}, {-4, 1, 12}, {0.5f, 0.25f, 2}};
    for (bool orthographic : {false, true}) {
        // Turned about all three axes and moved off the origin, so a swapped axis or a wrong sign
        // cannot cancel out as it might in the downward view.
        Camera& camera = makeCamera(orthographic, Vec3(1, 2, -8), Vec3(20, 35, 10));
        // Each projection uses just one of these two values. Setting both keeps the loop free of a
        // branch.
        camera.orthographicSize = 3.5f;
        camera.fieldOfView = 45.0f;
        for (const Vec3& p : points) {
            SCOPED_TRACE(engine::test::text(p));
            EXPECT_TRUE(near(camera.screenToWorldPoint(camera.worldToScreenPoint(p)), p, 1e-3f));
            EXPECT_TRUE(near(camera.viewportToWorldPoint(camera.worldToViewportPoint(p)), p, 1e-4f));
        }
        const Vec3 screen(123, 456, 9);
        // The other way round, starting from a pixel. With the loop above this shows that each
        // conversion undoes the other.
        EXPECT_TRUE(near(camera.worldToScreenPoint(camera.screenToWorldPoint(screen)), screen, 1e-2f));
        world().destroyImmediate(camera.object());
    }
}

TEST_F(RenderCamera, APointOnTheCameraPlaneStaysFinite) {
    Camera& camera = makeCamera(false);
    // The point is at the camera's own height, so its depth is 0 and a plain perspective division
    // would divide by zero.
    const Vec3 v = camera.worldToViewportPoint(Vec3(1, 10, 0));
    EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y));
    EXPECT_FLOAT_EQ(v.z, 0.0f);
    camera.fieldOfView = 0.0f; // collapsed view: still no NaN
    // A field of zero makes the half height tan(0) = 0, the second divisor that can vanish.
    EXPECT_TRUE(std::isfinite(camera.worldToViewportPoint(Vec3(1, 0, 0)).x));
}

TEST_F(RenderCamera, RaysStartOnTheNearPlane) {
    Camera& perspective = makeCamera(false);
    engine::Ray centre = perspective.screenPointToRay(Vec3(540, 960, 0));
    // The near plane is 0.3 from the camera: 10 - 0.3 = 9.7.
    EXPECT_TRUE(near(centre.origin, Vec3(0, 9.7f, 0)));
    EXPECT_TRUE(near(centre.direction, Vec3(0, -1, 0)));
    engine::Ray corner = perspective.screenPointToRay(Vec3(0, 1920, 0));
    EXPECT_TRUE(near(corner.direction, glm::normalize(Vec3(-kHalfWidth, -10, kHalfHeight))));
    // Followed to the ground it lands on the corner's ground point.
    float along = (corner.origin.y - 0.0f) / -corner.direction.y;
    // The corner's ray starts off centre on the near plane, but it must still pass through the
    // same ground point that the point conversions give for that corner.
    EXPECT_TRUE(near(corner.getPoint(along), Vec3(-kHalfWidth, 0, kHalfHeight), 1e-4f));
    world().destroyImmediate(perspective.object());

    Camera& ortho = makeCamera(true);
    engine::Ray parallel = ortho.viewportPointToRay(Vec3(0, 1, 0));
    // Without perspective the origin moves and the direction does not: the ray starts at the
    // view's left edge, 5 * 9/16 = 2.8125, and runs parallel to the axis.
    EXPECT_TRUE(near(parallel.origin, Vec3(-2.8125f, 9.7f, 5)));
    EXPECT_TRUE(near(parallel.direction, Vec3(0, -1, 0)));
}

TEST_F(RenderCamera, MainIsTheFirstEnabledTaggedCameraOnAnActiveObject) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera& untagged = makeCamera(false, Vec3(0), Vec3(0), "Untagged");
    EXPECT_EQ(Camera::main(), nullptr);
    Camera& first = makeCamera(false);
    Camera& second = makeCamera(true);
    // Both tagged cameras qualify, and the one made first wins.
    EXPECT_EQ(Camera::main(), &first);

    first.setEnabled(false);
    EXPECT_EQ(Camera::main(), &second);
    first.setEnabled(true);
    // The component is enabled again here, so it is the inactive object alone that rules the
    // camera out.
    first.object().setActive(false);
    EXPECT_EQ(Camera::main(), &second);
    first.object().setActive(true);
    EXPECT_EQ(Camera::main(), &first);

    first.object().setTag("Untagged");
    EXPECT_EQ(Camera::main(), &second);
    untagged.object().setTag("MainCamera");
    // This camera was tagged last but made first, so the age of the camera decides and not when it
    // got its tag.
    EXPECT_EQ(Camera::main(), &untagged);

    world().destroy(untagged.object());
    EXPECT_EQ(Camera::main(), &untagged); // destruction waits for the end of the frame
    frame();
    // The first camera lost its tag above, so only the second is left to take over.
    EXPECT_EQ(Camera::main(), &second);
    world().destroy(second.object());
    frame();
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(RenderCamera, AllCamerasAreTheEnabledOnesByDepth) {
    Camera& a = makeCamera(false, Vec3(0), Vec3(0), "Untagged");
    Camera& b = makeCamera(false);
    Camera& c = makeCamera(false);
    a.depth = 2;
    b.depth = -1;
    c.depth = 2;
    // Sorted by rising depth, and the two cameras at depth 2 keep the order they were made in.
    // Tags play no part: the untagged one is listed too.
    EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{&b, &a, &c}));
    a.setEnabled(false);
    EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{&b, &c}));
}

TEST_F(RenderCamera, FrustumPlanesFaceInwards) {
    for (bool orthographic : {false, true}) {
        Camera& camera = makeCamera(orthographic);
        for (const engine::Plane& plane : camera.frustumPlanes())
            EXPECT_GT(plane.getDistanceToPoint(Vec3(0, 0, 0)), 0.0f); // the ground under the camera
        EXPECT_TRUE(camera.canSee(engine::Bounds{Vec3(0), Vec3(0.5f)}));
        EXPECT_FALSE(camera.canSee(engine::Bounds{Vec3(0, 20, 0), Vec3(0.5f)}));    // behind
        EXPECT_FALSE(camera.canSee(engine::Bounds{Vec3(0, -1000, 0), Vec3(0.5f)})); // past the far plane
        EXPECT_FALSE(camera.canSee(engine::Bounds{Vec3(0, 9.9f, 0), Vec3(0.05f)})); // before the near plane
        EXPECT_FALSE(camera.canSee(engine::Bounds{Vec3(20, 0, 0), Vec3(0.5f)}));    // beside
        world().destroyImmediate(camera.object());
    }
}

} // namespace
