/*
 * Checks which shapes the stage's objects draw for the editor, with their end points, radius and
 * colour, and under which conditions. A test builds a small scene, runs a frame and reads back the
 * primitives that DebugDraw holds. Some aids wait for a selection, some for a target, and the wave
 * for its own switch, so several tests first run a frame that must stay empty. The fixture turns
 * the editor flag on before each test, and the last test turns it off to show that the flag gates
 * the drawing.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/editor/DebugDraw.h"
#include "engine/editor/Selection.h"
#include "game/shmup/script/enemies/AutoAiming.h"
#include "game/shmup/script/enemies/Mine.h"
#include "game/shmup/script/enemies/enemyWaypoint/EnemyEmitter.h"
#include "game/shmup/script/misc/Bullet.h"
#include "game/shmup/script/misc/Emitter.h"
#include "game/shmup/script/waypoint/FollowWaypoints.h"
#include "game/shmup/script/waypoint/WaypointInfo.h"
#include "tests/support/WorldTest.h"

namespace {

using engine::Color;
using engine::DebugDraw;
using engine::Vec3;
using Shape = engine::DebugDraw::Shape;

// The kit's editor aids, read from the frame's drawings.
class StageEditorAids : public test::WorldTest {
protected:
    void SetUp() override {
        // The flag belongs to World as a static setting, not to one world, so it is set afresh for
        // each test; the last test below leaves it false.
        engine::World::setEditor(true);
        world().subsystem<DebugDraw>();
    }
    engine::Object& At(const std::string& name, Vec3 position, engine::Object* parent = nullptr) {
        engine::Object& o = world().createObject(name, parent);
        o.transform().setPosition(position);
        return o;
    }
    void Select(engine::Object& o) { world().subsystem<engine::Selection>().select(o); }
    const std::vector<DebugDraw::Primitive>& Drawn() { return world().subsystem<DebugDraw>().primitives(); }
    // The small tolerance absorbs rounding from rotations and parent transforms, which exact
    // equality would not.
    static bool Near(Vec3 a, Vec3 b) { return glm::distance(a, b) < 1e-4f; }
};

TEST_F(StageEditorAids, ASelectedMineDrawsAMagentaSphereOfItsTriggerDistance) {
    engine::Object& obj = At("Mine", Vec3(2, 0, 3));
    auto& mine = obj.addComponent<shmup::Mine>();
    mine.proximityTrigger = 4.5f;
    frame();
    EXPECT_TRUE(Drawn().empty()) << "not selected";
    // The selection is the only change between the two frames, so the sphere must come from it.
    Select(obj);
    frame();
    ASSERT_EQ(Drawn().size(), 1u);
    EXPECT_EQ(Drawn()[0].shape, Shape::WireSphere);
    EXPECT_TRUE(Near(Drawn()[0].from, Vec3(2, 0, 3)));
    EXPECT_FLOAT_EQ(Drawn()[0].radius, 4.5f);
    EXPECT_EQ(Drawn()[0].color, Color(1, 0, 1, 1));
}

TEST_F(StageEditorAids, TurretsDrawAYellowLineToTheirTargetSelectedOrNot) {
    engine::Object& target = At("Player", Vec3(0, 0, 10));
    auto& turret = At("Turret", Vec3(1, 0, 0)).addComponent<shmup::AutoAiming>();
    frame();
    EXPECT_TRUE(Drawn().empty()) << "no target yet";
    turret.target = &target.transform();
    frame();
    ASSERT_EQ(Drawn().size(), 1u);
    EXPECT_TRUE(Near(Drawn()[0].from, Vec3(1, 0, 0)));
    EXPECT_TRUE(Near(Drawn()[0].to, Vec3(0, 0, 10)));
    EXPECT_EQ(Drawn()[0].color, Color(1.0f, 0.92f, 0.016f, 1.0f));
}

TEST_F(StageEditorAids, ASelectedGunDrawsARedUnitRayAlongItsForwardAxis) {
    engine::Object& gun = At("Gun", Vec3(0, 1, 0));
    // A yaw of 90 degrees turns forward from +z to +x, so the ray from (0,1,0) has to end one unit
    // along x, at (1,1,0).
    gun.transform().setEulerAngles(Vec3(0, 90, 0)); // forward turns to world right
    gun.addComponent<shmup::Emitter>();
    Select(gun);
    frame();
    ASSERT_EQ(Drawn().size(), 1u);
    EXPECT_TRUE(Near(Drawn()[0].from, Vec3(0, 1, 0)));
    EXPECT_TRUE(Near(Drawn()[0].to, Vec3(1, 1, 0)));
    EXPECT_EQ(Drawn()[0].color, Color(1, 0, 0, 1));
}

TEST_F(StageEditorAids, AnAimedBulletDrawsItsAimingLineInItsDebugColour) {
    engine::Object& target = At("Target", Vec3(0, 0, 5));
    engine::Object& obj = world().createTemplate("Bullet");
    auto& tpl = obj.addComponent<shmup::Bullet>();
    tpl.aimed = true;
    // The long delay and the zero speed keep the clone waiting to aim while the two frames run.
    // Both are set on the template before instantiate, so the clone starts with them.
    tpl.aimingDelay = 100.0f;
    tpl.speed = {0.0f};
    tpl.harm = shmup::Weapon::Harm::enemy; // a player's bullet: blue
    auto* bullet = world().instantiate(obj).getComponent<shmup::Bullet>();
    frame();
    EXPECT_TRUE(Drawn().empty()) << "no target yet";
    bullet->target = &target.transform();
    frame();
    ASSERT_EQ(Drawn().size(), 1u);
    EXPECT_TRUE(Near(Drawn()[0].to, Vec3(0, 0, 5)));
    EXPECT_EQ(Drawn()[0].color, Color(0, 0, 1, 1));
}

TEST_F(StageEditorAids, AWaveWithGizmosDrawsItsRecomputedPath) {
    engine::Object& obj = At("Wave", Vec3(0, 0, 0));
    At("wp1", Vec3(0, 0, 5), &obj);
    At("wp2", Vec3(4, 0, 5), &obj);
    auto& wave = obj.addComponent<shmup::EnemyEmitter>();
    wave.gizmosColor = Color(0, 1, 0, 1);
    frame();
    EXPECT_TRUE(Drawn().empty()) << "showGizmos is off";
    wave.showGizmos = true;
    // Moving the parent by 1 in x carries both children along: wp1 goes from (0,0,5) to (1,0,5)
    // and wp2 from (4,0,5) to (5,0,5). A path remembered from the first frame would still start at
    // x = 0.
    obj.transform().setPosition(Vec3(1, 0, 0)); // the path follows the wave object
    frame();
    ASSERT_EQ(Drawn().size(), 2u);
    EXPECT_TRUE(Near(Drawn()[0].from, Vec3(1, 0, 0)));
    EXPECT_TRUE(Near(Drawn()[0].to, Vec3(1, 0, 5)));
    EXPECT_TRUE(Near(Drawn()[1].to, Vec3(5, 0, 5)));
    EXPECT_EQ(Drawn()[1].color, Color(0, 1, 0, 1));
}

TEST_F(StageEditorAids, TheRigLinksItsWaypointsAndNamesThemOnlyWhileSelected) {
    std::vector<engine::Object*> points;
    auto& rig = At("Rig", Vec3(0)).addComponent<shmup::FollowWaypoints>();
    // Four points at z = 0, 10, 20 and 30 give three links, the last one from 20 to 30.
    for (int i = 0; i < 4; ++i) {
        points.push_back(&At("Point" + std::to_string(i), Vec3(0, 0, 10.0f * i)));
        rig.waypoints.push_back(&points.back()->addComponent<shmup::WaypointInfo>());
    }
    rig.GizmoLineColor = Color(0, 1, 1, 1);
    frame();
    ASSERT_EQ(Drawn().size(), 3u);
    EXPECT_TRUE(Near(Drawn()[2].from, Vec3(0, 0, 20)));
    EXPECT_TRUE(Near(Drawn()[2].to, Vec3(0, 0, 30)));
    EXPECT_EQ(Drawn()[0].color, Color(0, 1, 1, 1));
    EXPECT_EQ(points[0]->name(), "Point0");

    Select(rig.object());
    frame();
    // The rig renames the waypoint objects themselves, so they are reached through the stored
    // pointers and not by name. The first and last get words, those between get their index.
    std::vector<std::string> names;
    for (engine::Object* p : points) names.push_back(p->name());
    EXPECT_EQ(names, (std::vector<std::string>{"Start", "1", "2", "End"}));
}

TEST_F(StageEditorAids, NothingIsDrawnWithoutTheEditorFlag) {
    // Everything else matches a mine that would draw its sphere: the component is there and the
    // object is selected. That leaves the flag as the one reason for an empty list.
    engine::World::setEditor(false);
    engine::Object& obj = At("Mine", Vec3(0));
    obj.addComponent<shmup::Mine>();
    Select(obj);
    frame();
    EXPECT_TRUE(Drawn().empty());
}

} // namespace
