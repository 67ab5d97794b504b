#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeOf.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "tests/support/WorldTest.h"

namespace {

using engine::Vec3;

// Watchers hold no link to the fixture and reach its list through this pointer; while it is null,
// nothing is recorded.
std::vector<std::string>* journal = nullptr;

// Writes "label:visible x" / "label:invisible x" with the object's x position.
class Watcher : public engine::Behaviour {
public:
    std::string label = "w";
    bool deactivateWhenSeen = false;
    void onBecameVisible() override {
        note("visible");
        // Noted first, so the sighting is on record before deactivation ends the delivery.
        if (deactivateWhenSeen) object().setActive(false);
    }
    void onBecameInvisible() override { note("invisible"); }

private:
    void note(const char* what) {
        if (!journal) return;
        // to_string writes six decimals: "-3.250000" becomes "-3.25", and "0.000000" becomes "0."
        // and then "0". The search stops at the point, so the zero of a 10 is kept.
        std::string x = std::to_string(transform().position().x);
        x.erase(x.find_last_not_of('0') + 1);
        if (x.back() == '.') x.pop_back();
        journal->push_back(label + ":" + what + " " + x);
    }
};
ENGINE_COMPONENT(Watcher);

// An orthographic camera at height 10 looking down: it sees x in [-2.8125, 2.8125] and
// z in [-5, 5] on the ground.
class RenderVisibility : public test::WorldTest {
protected:
    RenderVisibility() { journal = &events; }
    // Runs before events and the base class are destroyed, so a late callback finds null and not a
    // dead list.
    ~RenderVisibility() override { journal = nullptr; }

    // A pitch of 90 looks straight down, with world z as the view's up axis. The half width
    // follows from the half height: 5 * 0.5625 = 2.8125.
    engine::Camera& makeCamera(Vec3 position = Vec3(0, 10, 0), bool orthographic = true) {
        engine::Object& o = world().createObject("Camera");
        o.setTag("MainCamera");
        o.transform().setPosition(position);
        o.transform().setEulerAngles(Vec3(90, 0, 0));
        auto& camera = o.addComponent<engine::Camera>();
        camera.orthographic = orthographic;
        return camera;
    }
    engine::MeshRenderer& makeBox(Vec3 position, const std::string& label = "w") {
        engine::Object& o = world().createObject("Box");
        o.transform().setPosition(position);
        auto& renderer = o.addComponent<engine::MeshRenderer>();
        o.addComponent<Watcher>().label = label;
        return renderer;
    }
    std::vector<std::string> take() { return std::exchange(events, {}); }
    std::vector<std::string> events;
};

using Events = std::vector<std::string>;

TEST_F(RenderVisibility, CrossingTheViewRaisesEachEventExactlyOnce) {
    makeCamera();
    engine::MeshRenderer& box = makeBox(Vec3(-10, 0, 0)); // a unit cube
    frames(3);
    EXPECT_EQ(take(), Events{});
    EXPECT_FALSE(box.isVisible());
    // Step right a quarter unit a frame. The cube's right face reaches the left edge
    // (-2.8125) at x = -3.3125; its left face leaves the right edge once x > 3.3125.
    for (float x = -10.0f; x <= 10.0f; x += 0.25f) {
        box.transform().setPosition(Vec3(x, 0, 0));
        frame();
        // Quarter steps are exact in float. -3.3125 lies between -3.5 and -3.25, so the first
        // sighting is at -3.25; past 3.3125 the next step is 3.5.
        EXPECT_EQ(box.isVisible(), x >= -3.3125f && x <= 3.3125f) << x;
    }
    EXPECT_EQ(take(), (Events{"w:visible -3.25", "w:invisible 3.5"}));
}

TEST_F(RenderVisibility, StartsUnseenSoARendererInViewAtCreationIsReportedInTheFirstPass) {
    makeCamera();
    engine::MeshRenderer& box = makeBox(Vec3(0));
    EXPECT_FALSE(box.isVisible());
    EXPECT_EQ(take(), Events{});
    frame();
    EXPECT_TRUE(box.isVisible());
    EXPECT_EQ(take(), (Events{"w:visible 0"}));
    frames(5);
    EXPECT_EQ(take(), Events{});
}

TEST_F(RenderVisibility, EveryBehaviourOfTheObjectHearsItEvenWhenSwitchedOff) {
    makeCamera();
    engine::MeshRenderer& box = makeBox(Vec3(0), "first");
    auto& second = box.object().addComponent<Watcher>();
    second.label = "second";
    // Being disabled does not keep a behaviour from these events, which arrive in the order the
    // components were added.
    second.setEnabled(false);
    frame();
    EXPECT_EQ(take(), (Events{"first:visible 0", "second:visible 0"}));
}

TEST_F(RenderVisibility, DeactivationIsSilentAndReactivationInViewIsANewSighting) {
    makeCamera();
    engine::MeshRenderer& box = makeBox(Vec3(0));
    frame();
    take();
    // The state drops at once, before a frame runs, and no invisible event follows even after two
    // frames.
    box.object().setActive(false);
    EXPECT_FALSE(box.isVisible());
    frames(2);
    EXPECT_EQ(take(), Events{});
    box.object().setActive(true);
    frame();
    EXPECT_EQ(take(), (Events{"w:visible 0"}));
    EXPECT_TRUE(box.isVisible());
}

TEST_F(RenderVisibility, ASwitchedOffRendererIsNotSeenAndTheObjectIsTold) {
    makeCamera();
    engine::MeshRenderer& box = makeBox(Vec3(0));
    frame();
    // Unlike in a deactivation, the object stays active, so it hears the invisible event in the
    // next frame.
    box.setEnabled(false);
    frame();
    EXPECT_FALSE(box.isVisible());
    box.setEnabled(true);
    frame();
    EXPECT_EQ(take(), (Events{"w:visible 0", "w:invisible 0", "w:visible 0"}));
}

TEST_F(RenderVisibility, ASwitchedOffRendererStillSeenWhenItsObjectGoesIsUnseenSilently) {
    makeCamera();
    engine::MeshRenderer& box = makeBox(Vec3(0));
    frame();
    box.setEnabled(false); // still seen until the next pass
    box.object().setActive(false);
    frame();
    EXPECT_FALSE(box.isVisible());
    box.setEnabled(true);
    box.object().setActive(true);
    frame();
    EXPECT_EQ(take(), (Events{"w:visible 0", "w:visible 0"}));
}

TEST_F(RenderVisibility, ACameraSwitchedOffOrMissingSeesNothing) {
    engine::MeshRenderer& box = makeBox(Vec3(0));
    frames(2);
    EXPECT_FALSE(box.isVisible());
    engine::Camera& camera = makeCamera();
    frame();
    camera.setEnabled(false);
    frame();
    EXPECT_EQ(take(), (Events{"w:visible 0", "w:invisible 0"}));
}

TEST_F(RenderVisibility, LeavingOneViewForAnotherIsNoChange) {
    makeCamera(Vec3(0, 10, 0));
    makeCamera(Vec3(4, 10, 0)).object().setTag("Untagged"); // sees x in [1.1875, 6.8125]
    engine::MeshRenderer& box = makeBox(Vec3(0));
    // The views overlap from 1.1875 to 2.8125, so one of them holds the box until its left face
    // passes 6.8125, at x > 7.3125; the first half step beyond is 7.5.
    for (float x = 0.0f; x <= 10.0f; x += 0.5f) {
        box.transform().setPosition(Vec3(x, 0, 0));
        frame();
    }
    EXPECT_EQ(take(), (Events{"w:visible 0", "w:invisible 7.5"}));
}

TEST_F(RenderVisibility, PerspectiveViewEndsAtItsNearAndFarPlanes) {
    engine::Camera& camera = makeCamera(Vec3(0, 10, 0), false);
    camera.farClipPlane = 20.0f;
    engine::MeshRenderer& box = makeBox(Vec3(0, 0, 0));
    frame();
    EXPECT_TRUE(box.isVisible());
    // Even the cube's nearest face is 24.5 away, past the far plane at 20.
    box.transform().setPosition(Vec3(0, -15, 0)); // 25 below the camera
    frame();
    EXPECT_FALSE(box.isVisible());
    // The cube spans heights 10.5 to 11.5, above the camera at 10. It was unseen before too, so no
    // event is added.
    box.transform().setPosition(Vec3(0, 11, 0)); // behind it
    frame();
    EXPECT_FALSE(box.isVisible());
    // The edge is at 10 * tan 30 = 5.77, and the cube covers z from 5.1 to 6.1, so it is partly
    // inside.
    box.transform().setPosition(Vec3(0, 0, 5.6f)); // near the top edge (5.77 at this depth)
    frame();
    EXPECT_TRUE(box.isVisible());
    EXPECT_EQ(take(), (Events{"w:visible 0", "w:invisible 0", "w:visible 0"}));
}

TEST_F(RenderVisibility, LinesNeedTwoPointsToBeSeen) {
    makeCamera();
    engine::Object& o = world().createObject("Beam");
    auto& line = o.addComponent<engine::LineRenderer>();
    o.addComponent<Watcher>();
    line.startWidth = line.endWidth = 0.1f;
    frame();
    line.setPositionCount(1);
    frame();
    EXPECT_FALSE(line.isVisible());
    // One end in view is enough, though the middle at x = -10 is far outside. The next line ends
    // at -10, left of the view's edge at -2.8125. The journal shows 0 both times, as it notes the
    // object's position and not the points.
    line.setPositions({Vec3(-20, 0, 0), Vec3(0, 0, 0)});
    frame();
    EXPECT_TRUE(line.isVisible());
    line.setPositions({Vec3(-20, 0, 0), Vec3(-10, 0, 0)});
    frame();
    EXPECT_FALSE(line.isVisible());
    EXPECT_EQ(take(), (Events{"w:visible 0", "w:invisible 0"}));
}

TEST_F(RenderVisibility, AHandlerThatDeactivatesItsObjectEndsTheDelivery) {
    makeCamera();
    engine::MeshRenderer& box = makeBox(Vec3(0), "first");
    // The second Watcher is not added yet, so this can only be the first.
    box.object().getComponent<Watcher>()->deactivateWhenSeen = true;
    box.object().addComponent<Watcher>().label = "second";
    frame();
    EXPECT_EQ(take(), (Events{"first:visible 0"}));
    EXPECT_FALSE(box.isVisible()); // deactivation drops the state at once
    frames(2);
    EXPECT_EQ(take(), Events{});
}

TEST_F(RenderVisibility, ADestroyedRendererLeavesQuietly) {
    makeCamera();
    engine::MeshRenderer& box = makeBox(Vec3(0));
    engine::MeshRenderer& other = makeBox(Vec3(1, 0, 0), "other");
    frame();
    take();
    // Destroying just the renderer leaves its object and Watcher in place, and still nothing is
    // sent; the other box goes as a whole.
    world().destroy(box);
    world().destroy(other.object());
    frames(2);
    EXPECT_EQ(take(), Events{});
}

TEST_F(RenderVisibility, TheBoxFollowsParentsReparentingAndSizeChanges) {
    makeCamera();
    engine::Object& rig = world().createObject("Rig");
    engine::MeshRenderer& box = makeBox(Vec3(0));
    box.object().setParent(&rig, false);
    frame();
    rig.transform().setPosition(Vec3(10, 0, 0)); // only the parent moves
    frame();
    engine::Object& home = world().createObject("Home");
    box.object().setParent(&home, false); // a new parent at the origin
    frame();
    box.transform().setLocalPosition(Vec3(3.5f, 0, 0)); // just out of view ...
    frame();
    box.size = Vec3(2); // ... until it grows
    frame();
    EXPECT_EQ(take(), (Events{"w:visible 0", "w:invisible 10", "w:visible 0", "w:invisible 3.5", "w:visible 3.5"}));
}

TEST_F(RenderVisibility, RenderersKeepTheirFirstPlaceWhenSwitchedOnAgain) {
    makeCamera();
    engine::MeshRenderer& a = makeBox(Vec3(0), "a");
    engine::MeshRenderer& b = makeBox(Vec3(1, 0, 0), "b");
    frame();
    a.object().setActive(false);
    frame();
    a.object().setActive(true);
    frame();
    b.transform().setPosition(Vec3(11, 0, 0));
    a.transform().setPosition(Vec3(10, 0, 0));
    frame();
    EXPECT_EQ(take(), (Events{"a:visible 0", "b:visible 1", "a:visible 0", "a:invisible 10", "b:invisible 11"}));
}

} // namespace
