// Overlap, ray and sphere-cast queries: filters, shapes under pose and scale, order of results,
// and freshness of poses written in the same frame.
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "engine/core/Schema.h"
#include "engine/core/TypeInfo.h"
#include "engine/core/TypeOf.h"
#include "engine/core/World.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace {

using engine::LayerMask;
using engine::QueryTriggers;
using engine::Vec3;
using Names = std::vector<std::string>;

class PhysicsQuery : public test::PhysicsTest {};

// Writes down what is within reach of the origin each time it is switched on.
class Looker : public engine::Behaviour {
public:
    Names seen;

protected:
    void onEnable() override {
        // The list must hold only the latest activation, or colliders seen on an earlier one would
        // pass for found again.
        seen.clear();
        for (engine::Collider* c : engine::Physics::overlapSphere({0, 0, 0}, 1.0f)) seen.push_back(c->object().name());
    }
};
ENGINE_COMPONENT(Looker);

TEST_F(PhysicsQuery, OverlapSphereFiltersByLayerMask) {
    // All three spheres lie within reach of the query, so the mask alone decides who is found. The
    // expected names follow the order of creation.
    sphere("L0", {0, 0, 0}, 0.5f, 0);
    sphere("L8", {0.5f, 0, 0}, 0.5f, 8);
    sphere("L9", {-0.5f, 0, 0}, 0.5f, 9);
    struct Case {
        const char* label;
        LayerMask mask;
        Names expected;
    };
    const Case cases[] = {
        {"all", LayerMask::all(), {"L0", "L8", "L9"}},
        {"none", LayerMask::none(), {}},
        {"one layer", LayerMask::of({8}), {"L8"}},
        {"two layers", LayerMask::of({8, 9}), {"L8", "L9"}},
        {"all but default", LayerMask::all().without(0), {"L8", "L9"}},
        {"unused layer", LayerMask::of({31}), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(names(engine::Physics::overlapSphere({0, 0, 0}, 1.0f, c.mask)), c.expected);
        // checkSphere must agree with the list for each mask: true exactly when the list has an
        // entry.
        EXPECT_EQ(engine::Physics::checkSphere({0, 0, 0}, 1.0f, c.mask), !c.expected.empty());
    }
}

TEST_F(PhysicsQuery, TriggerVolumesAreFoundUnlessAskedNot) {
    sphere("solid", {0, 0, 0});
    // The trigger is 0.2 further along the ray than the solid sphere. From z -5 the ray enters the
    // solid at z -0.5 and the trigger at -0.3, so the solid comes first with or without triggers.
    sphere("trigger", {0, 0, 0.2f}, 0.5f, 0, true);
    struct Case {
        bool globalHits;
        QueryTriggers triggers;
        Names expected;
    };
    const Case cases[] = {
        {true, QueryTriggers::UseGlobal, {"solid", "trigger"}},
        {true, QueryTriggers::Ignore, {"solid"}},
        {true, QueryTriggers::Collide, {"solid", "trigger"}},
        {false, QueryTriggers::UseGlobal, {"solid"}},
        {false, QueryTriggers::Collide, {"solid", "trigger"}},
        {false, QueryTriggers::Ignore, {"solid"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.globalHits << " " << engine::enumName(c.triggers));
        // The global setting stays until the next change, so each case sets it before its queries.
        // It matters only for UseGlobal; the other two values override it in both directions.
        engine::Physics::setQueriesHitTriggers(c.globalHits);
        EXPECT_EQ(names(engine::Physics::overlapSphere({0, 0, 0}, 1.0f, LayerMask::all(), c.triggers)), c.expected);
        engine::RaycastHit hit;
        ASSERT_TRUE(engine::Physics::raycast({0, 0, -5}, {0, 0, 1}, hit, 100.0f, LayerMask::all(), c.triggers));
        EXPECT_EQ(hit.collider->object().name(), "solid"); // nearer, whatever the filter
        auto all = engine::Physics::raycastAll({0, 0, -5}, {0, 0, 1}, 100.0f, LayerMask::all(), c.triggers);
        EXPECT_EQ(all.size(), c.expected.size());
    }
}

TEST_F(PhysicsQuery, SwitchedOffCollidersAndInactiveObjectsAreNeverFound) {
    struct Case {
        const char* label;
        // All toggles share one signature so that the same checks serve the collider, its object
        // and its parent. Each case uses the argument it needs and leaves the rest alone.
        std::function<void(engine::Collider&, engine::Object& parent, bool on)> toggle;
    };
    const Case cases[] = {
        {"collider switched off", [](engine::Collider& c, engine::Object&, bool on) { c.setEnabled(on); }},
        {"object inactive", [](engine::Collider& c, engine::Object&, bool on) { c.object().setActive(on); }},
        {"parent inactive", [](engine::Collider&, engine::Object& parent, bool on) { parent.setActive(on); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        engine::Object& parent = object("parent");
        engine::Object& child = object("child", {0, 0, 0}, 0, &parent);
        auto& collider = child.addComponent<engine::SphereCollider>();
        frame();
        c.toggle(collider, parent, false);
        // No frame passes between the toggle and the queries, so the change has to take effect at
        // once, both off and on again.
        EXPECT_TRUE(engine::Physics::overlapSphere({0, 0, 0}, 1.0f).empty());
        EXPECT_FALSE(engine::Physics::checkSphere({0, 0, 0}, 1.0f));
        engine::RaycastHit hit;
        EXPECT_FALSE(engine::Physics::raycast({0, 0, -5}, {0, 0, 1}, hit));
        EXPECT_FALSE(engine::Physics::sphereCast({0, 0, -5}, 0.2f, {0, 0, 1}, hit));
        EXPECT_TRUE(engine::Physics::raycastAll({0, 0, -5}, {0, 0, 1}).empty());
        c.toggle(collider, parent, true);
        EXPECT_EQ(names(engine::Physics::overlapSphere({0, 0, 0}, 1.0f)), Names{"child"});
        // Destroying the parent takes the child along, so the next case starts without a collider
        // at the origin.
        world().destroyImmediate(parent);
    }
}

// Colliders of inactive objects are kept out of the grid (idle pooled copies gather where they
// were last used); one whose object comes alive is back before any behaviour can look for it.
TEST_F(PhysicsQuery, AReactivatedColliderIsFoundByTheFirstBehaviourToLook) {
    struct Case {
        const char* label;
        bool onChild;        // the collider on a child of the looker's object
        bool movedWhileAway; // the object moved while inactive
    };
    const Case cases[] = {
        {"the looker before the collider on one object", false, false},
        {"the collider on a child", true, false},
        {"moved while inactive", false, true},
        {"on a child, moved while inactive", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A ship that is to move starts at x 5, out of the looker's reach of 1, and is brought to
        // the origin while inactive.
        engine::Object& ship = object("ship", c.movedWhileAway ? Vec3(5, 0, 0) : Vec3(0, 0, 0));
        // The looker is added before the collider, so its hook cannot rely on a collider that was
        // enabled earlier on the same object.
        auto& looker = ship.addComponent<Looker>();
        engine::Object& holder = c.onChild ? object("hull", {0, 0, 0}, 0, &ship) : ship;
        holder.addComponent<engine::SphereCollider>();
        frame();
        ship.setActive(false);
        EXPECT_TRUE(engine::Physics::overlapSphere({0, 0, 0}, 1.0f).empty());
        // With a mask only colliders on active objects count, while the call without arguments
        // still counts the idle one.
        EXPECT_EQ(physics().colliderCount(LayerMask::all()), 0u); // counted while active only
        EXPECT_EQ(physics().colliderCount(), 1u);
        if (c.movedWhileAway) {
            ship.transform().setPosition({0, 0, 0});
            EXPECT_TRUE(engine::Physics::overlapSphere({0, 0, 0}, 1.0f).empty()); // still away
        }
        ship.setActive(true);
        // seen was filled inside setActive, by the looker's hook. A collider filed only after the
        // hooks had run would be missing here, even if later queries found it.
        EXPECT_EQ(looker.seen, Names{holder.name()});
        // Nothing may remain at the place where the ship was switched off, which matters in the
        // cases that moved it.
        EXPECT_TRUE(engine::Physics::overlapSphere({5, 0, 0}, 1.0f).empty());
        EXPECT_EQ(physics().colliderCount(LayerMask::all()), 1u);
        world().destroyImmediate(ship);
    }
}

TEST_F(PhysicsQuery, ObjectCreatedInactiveIsFoundOnceActivated) {
    // The object is built by hand because it has to be inactive before it gets its collider.
    engine::Object& o = world().createObject("late");
    o.setActive(false);
    o.addComponent<engine::SphereCollider>();
    sphere("early", {0.5f, 0, 0});
    EXPECT_EQ(names(engine::Physics::overlapSphere({0, 0, 0}, 1.0f)), Names{"early"});
    o.setActive(true);
    // Listed by when the collider was made, not when it was first active.
    EXPECT_EQ(names(engine::Physics::overlapSphere({0, 0, 0}, 1.0f)), (Names{"late", "early"}));
}

TEST_F(PhysicsQuery, TemplatesAreNeverFoundButTheirClonesAre) {
    engine::Object& tmpl = world().createTemplate("shot");
    tmpl.addComponent<engine::SphereCollider>().setRadius(2.0f);
    EXPECT_TRUE(engine::Physics::overlapSphere({0, 0, 0}, 0.1f).empty());
    world().instantiate(tmpl, {10, 0, 0}, engine::kQuatIdentity);
    EXPECT_TRUE(engine::Physics::overlapSphere({0, 0, 0}, 0.1f).empty());
    // The probe is 1.5 from the clone's centre at x 10. Even with its own 0.1 it would miss a
    // sphere of radius 1, so a hit shows that the radius came along from the template.
    auto found = engine::Physics::overlapSphere({8.5f, 0, 0}, 0.1f); // within the copied radius 2
    ASSERT_EQ(found.size(), 1u);
    EXPECT_NE(&found[0]->object(), &tmpl);
}

TEST_F(PhysicsQuery, DestroyedCollidersAreDropped) {
    auto& a = sphere("a", {0, 0, 0});
    sphere("b", {0.2f, 0, 0});
    auto& c = sphere("c", {0.4f, 0, 0});
    EXPECT_EQ(physics().colliderCount(), 3u);
    // A deferred destroy leaves the collider in place until the frame ends, so the query right
    // after it still lists a. destroyImmediate further down acts at once.
    world().destroy(a); // the component, at the end of the frame
    EXPECT_EQ(names(engine::Physics::overlapSphere({0, 0, 0}, 1.0f)), (Names{"a", "b", "c"}));
    frame();
    EXPECT_EQ(names(engine::Physics::overlapSphere({0, 0, 0}, 1.0f)), (Names{"b", "c"}));
    world().destroyImmediate(c.object());
    EXPECT_EQ(names(engine::Physics::overlapSphere({0, 0, 0}, 1.0f)), Names{"b"});
    EXPECT_EQ(physics().colliderCount(), 1u);
    sphere("d", {0, 0, 0}); // reuses a freed slot, yet comes after b
    EXPECT_EQ(names(engine::Physics::overlapSphere({0, 0, 0}, 1.0f)), (Names{"b", "d"}));
}

TEST_F(PhysicsQuery, ResultsComeInCreationOrderOncePerCollider) {
    // Spread over many cells, plus one too big for the grid, created in no spatial order.
    sphere("far", {3.0f, 0, 0}, 0.5f);
    // The top of the floor is at y -0.5, well within the query's radius of 3, so it takes its
    // place by creation order although its centre is off to the side.
    box("floor", {0, -1, 0}, {200, 1, 200});
    auto& two = sphere("two", {-2.5f, 0, 0}, 0.5f);
    // A second collider on the same object gives the name a second entry. The pointers are
    // compared at the end to show that these are two colliders and not one listed twice.
    two.object().addComponent<engine::BoxCollider>().setSize({6, 6, 6});
    sphere("near", {0, 0, 0}, 3.0f);
    auto found = engine::Physics::overlapSphere({0, 0, 0}, 3.0f);
    EXPECT_EQ(names(found), (Names{"far", "floor", "two", "two", "near"}));
    EXPECT_NE(found[2], found[3]);
}

// No frame or step runs in this test. Each write is followed directly by a query, so a pose or
// shape kept from before the write would give a wrong answer.
TEST_F(PhysicsQuery, QueriesSeePosesAndShapesWrittenThisFrame) {
    auto& c = sphere("mover", {10, 0, 0});
    EXPECT_TRUE(engine::Physics::overlapSphere({0, 0, 0}, 0.6f).empty());
    c.transform().setPosition({0, 0, 0});
    EXPECT_EQ(engine::Physics::overlapSphere({0, 0, 0}, 0.6f).size(), 1u);
    // Through the parent.
    engine::Object& rig = object("rig");
    // By default the world pose is kept, and the rig is still at the origin, so the ball does not
    // move until the rig does.
    c.object().setParent(&rig);
    rig.transform().setPosition({0, 0, 20});
    EXPECT_TRUE(engine::Physics::overlapSphere({0, 0, 0}, 0.6f).empty());
    EXPECT_EQ(engine::Physics::overlapSphere({0, 0, 20}, 0.6f).size(), 1u);
    // The inherited scale turns the radius 0.5 into 4, so the sphere now spans z 16 to 24 and
    // holds the probe at 23.5.
    rig.transform().setLocalScale({8, 8, 8});
    EXPECT_EQ(engine::Physics::overlapSphere({0, 0, 23.5f}, 0.1f).size(), 1u);
    // A move to another parent without keeping the world pose.
    engine::Object& other = object("other", {0, 50, 0});
    // Passing false keeps the local pose instead, which is zero here, so the ball jumps to its new
    // parent at y 50 and loses the rig's scale.
    c.object().setParent(&other, false);
    EXPECT_EQ(engine::Physics::overlapSphere({0, 50, 0}, 0.1f).size(), 1u);
    EXPECT_TRUE(engine::Physics::overlapSphere({0, 0, 20}, 0.6f).empty());
    // Shape fields.
    c.setRadius(5.0f);
    // The probe is 4 above the centre, inside the new radius 5 but far outside the old 0.5.
    EXPECT_EQ(engine::Physics::overlapSphere({0, 54, 0}, 0.1f).size(), 1u);
    // The centre is an offset in the object's space. It moves the sphere to z 10, and the probe at
    // z 14 is again 4 from the middle; from the object's own position it would be 14.
    c.setCenter({0, 0, 10});
    EXPECT_EQ(engine::Physics::overlapSphere({0, 50, 14}, 0.1f).size(), 1u);
    // Layers are read at query time.
    c.object().setLayer(5);
    EXPECT_TRUE(engine::Physics::overlapSphere({0, 50, 10}, 0.1f, LayerMask::of({0})).empty());
}

TEST_F(PhysicsQuery, SphereRadiusScalesByTheLargestScaleComponent) {
    struct Case {
        Vec3 scale;
        float worldRadius;
    };
    // The world radius is 0.5 times the largest scale component by size, ignoring the sign. For
    // (-4, 1, 2) that is 4 * 0.5 = 2, and for (0.5, 0.2, 0.1) it is 0.25.
    const Case cases[] = {{{1, 1, 1}, 0.5f}, {{1, 3, 1}, 1.5f}, {{-4, 1, 2}, 2.0f}, {{0.5f, 0.2f, 0.1f}, 0.25f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.scale.x << "," << c.scale.y << "," << c.scale.z);
        auto& s = sphere("s", {0, 0, 0});
        s.transform().setLocalScale(c.scale);
        // A query of radius 0 tests a single point. Points at 98 and 102 percent of the expected
        // radius pin the surface from both sides.
        EXPECT_EQ(engine::Physics::overlapSphere({0, 0, c.worldRadius * 0.98f}, 0.0f).size(), 1u);
        EXPECT_TRUE(engine::Physics::overlapSphere({0, 0, c.worldRadius * 1.02f}, 0.0f).empty());
        EXPECT_NEAR(s.bounds().extents.x, c.worldRadius, 1e-5f);
        world().destroyImmediate(s.object());
    }
}

TEST_F(PhysicsQuery, BoxesTurnWithTheObjectAndScalePerAxis) {
    struct Case {
        const char* label;
        Vec3 euler, scale, size, center;
        Vec3 probe;
        bool inside;
    };
    // At 45 degrees the box of half size 1 reaches sqrt(2), about 1.414, along x, so 1.35 is
    // inside; (0.9, 0, 0.9) is 1.27 out towards a face at 1, so it is outside. An offset centre is
    // scaled too: 1 * 2 = 2 with half size 1 gives x 1 to 3. A yaw of 90 degrees takes +x to -z,
    // which puts the offset box at z -1.5 to -0.5.
    const Case cases[] = {
        {"plain inside", {0, 0, 0}, {1, 1, 1}, {2, 1, 1}, {0, 0, 0}, {0.95f, 0, 0}, true},
        {"plain outside", {0, 0, 0}, {1, 1, 1}, {2, 1, 1}, {0, 0, 0}, {0, 0, 0.6f}, false},
        {"yawed: long axis on z", {0, 90, 0}, {1, 1, 1}, {2, 1, 1}, {0, 0, 0}, {0, 0, 0.95f}, true},
        {"yawed: short on x", {0, 90, 0}, {1, 1, 1}, {2, 1, 1}, {0, 0, 0}, {0.6f, 0, 0}, false},
        {"45 degrees: corner pulled in", {0, 45, 0}, {1, 1, 1}, {2, 2, 2}, {0, 0, 0}, {0.9f, 0, 0.9f}, false},
        {"45 degrees: along the diagonal", {0, 45, 0}, {1, 1, 1}, {2, 2, 2}, {0, 0, 0}, {1.35f, 0, 0}, true},
        {"scaled per axis", {0, 0, 0}, {3, 1, 0.5f}, {1, 1, 1}, {0, 0, 0}, {1.45f, 0, 0}, true},
        {"scaled per axis, thin side", {0, 0, 0}, {3, 1, 0.5f}, {1, 1, 1}, {0, 0, 0}, {0, 0, 0.3f}, false},
        {"negative scale", {0, 0, 0}, {-2, 1, 1}, {1, 1, 1}, {0, 0, 0}, {0.95f, 0, 0}, true},
        {"offset centre scaled", {0, 0, 0}, {2, 2, 2}, {1, 1, 1}, {1, 0, 0}, {2.9f, 0, 0}, true},
        {"offset centre turned", {0, 90, 0}, {1, 1, 1}, {1, 1, 1}, {1, 0, 0}, {0, 0, -1.4f}, true},
        {"offset centre turned, old side", {0, 90, 0}, {1, 1, 1}, {1, 1, 1}, {1, 0, 0}, {1, 0, 0}, false},
        {"pitched and scaled", {90, 0, 0}, {1, 4, 1}, {1, 1, 1}, {0, 0, 0}, {0, 0, -1.9f}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto& b = box("b", {0, 0, 0}, c.size);
        b.setCenter(c.center);
        b.transform().setRotation(engine::euler(c.euler));
        // Scale applies along the box's own axes, before the rotation. In the pitched case the y
        // scale of 4 therefore gives a half length of 2 along world z, and the probe at -1.9 is
        // inside.
        b.transform().setLocalScale(c.scale);
        EXPECT_EQ(engine::Physics::checkSphere(c.probe, 0.0f), c.inside);
        // closestPoint must hand back a point inside the box unchanged, to the bit, so this exact
        // comparison is a second inside test that has to agree with the query.
        EXPECT_EQ(b.closestPoint(c.probe) == c.probe, c.inside);
        world().destroyImmediate(b.object());
    }
}

TEST_F(PhysicsQuery, CapsulesLieAlongTheirDirection) {
    struct Case {
        int direction;
        Vec3 alongAxis, across;
    };
    const Case cases[] = {{0, {1, 0, 0}, {0, 1, 0}}, {1, {0, 1, 0}, {0, 0, 1}}, {2, {0, 0, 1}, {1, 0, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direction);
        auto& cap = object("cap").addComponent<engine::CapsuleCollider>();
        cap.setDirection(c.direction);
        cap.setHeight(4.0f);
        cap.setRadius(0.5f);
        // The height includes the round ends, so a capsule of height 4 ends 2 from its centre. The
        // straight part stops at 1.5, which is why the later point, 1.9 along and 0.4 across, is
        // outside: it is sqrt(0.4 * 0.4 + 0.4 * 0.4), about 0.57, from the end of the segment,
        // more than the radius 0.5.
        EXPECT_TRUE(engine::Physics::checkSphere(c.alongAxis * 1.95f, 0.0f));
        EXPECT_FALSE(engine::Physics::checkSphere(c.alongAxis * 2.05f, 0.0f));
        EXPECT_TRUE(engine::Physics::checkSphere(c.across * 0.45f, 0.0f));
        EXPECT_FALSE(engine::Physics::checkSphere(c.across * 0.55f, 0.0f));
        // Rounded ends: a point off the axis near the tip is outside.
        EXPECT_FALSE(engine::Physics::checkSphere(c.alongAxis * 1.9f + c.across * 0.4f, 0.0f));
        // Scaled: height with the axis, radius with the wider side.
        cap.transform().setLocalScale(c.alongAxis * 1.0f + (engine::kVec3One - c.alongAxis) * 2.0f);
        // The scale is 1 along the axis and 2 across it. The radius doubles to 1, so 0.95 across
        // is now inside, while the height stays 4 and the tip does not move beyond 2.
        EXPECT_TRUE(engine::Physics::checkSphere(c.across * 0.95f, 0.0f));
        EXPECT_FALSE(engine::Physics::checkSphere(c.alongAxis * 2.05f, 0.0f));
        world().destroyImmediate(cap.object());
    }
}

TEST_F(PhysicsQuery, CapsuleWithABadDirectionReadsAsUpright) {
    auto& cap = object("cap").addComponent<engine::CapsuleCollider>();
    // A direction outside 0 to 2 is not an error for the caller: the capsule stands along y and a
    // warning naming the value is logged.
    cap.setDirection(7);
    cap.setHeight(4.0f);
    EXPECT_TRUE(engine::Physics::checkSphere({0, 1.9f, 0}, 0.0f));
    EXPECT_TRUE(log().contains(engine::LogLevel::Warning, "direction 7"));
}

TEST_F(PhysicsQuery, RaycastTakesTheNearestHitWithItsRecord) {
    // Created from far to near, so neither the first nor the last collider tested can pass for the
    // nearest by its position in the list alone without the distances being compared.
    auto& far = box("far", {0, 0, 15});
    auto& mid = sphere("mid", {0, 0, 10}, 0.5f, 8);
    auto& nearOne = sphere("near", {0, 0, 5}, 0.5f, 9);
    engine::RaycastHit hit;
    // The distance is measured in world units and not in lengths of the given vector: it is 4.5
    // here, not 1.5.
    ASSERT_TRUE(engine::Physics::raycast({0, 0, 0}, {0, 0, 3}, hit)); // direction need not be unit
    EXPECT_EQ(hit.collider, &nearOne);
    EXPECT_EQ(hit.object, &nearOne.object());
    EXPECT_EQ(hit.rigidBody, nullptr);
    EXPECT_NEAR(hit.distance, 4.5f, 1e-5f);
    EXPECT_NEAR(glm::length(hit.point - Vec3(0, 0, 4.5f)), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::length(hit.normal - Vec3(0, 0, -1)), 0.0f, 1e-5f);

    // Each mask removes the collider that won before, so the ray goes on to the next: mid without
    // layer 9, then far when only layer 0 is left.
    ASSERT_TRUE(engine::Physics::raycast({0, 0, 0}, {0, 0, 1}, hit, engine::kInfinity, LayerMask::all().without(9)));
    EXPECT_EQ(hit.collider, &mid);
    ASSERT_TRUE(engine::Physics::raycast({0, 0, 0}, {0, 0, 1}, hit, engine::kInfinity, LayerMask::of({0})));
    EXPECT_EQ(hit.collider, &far);
    EXPECT_NEAR(hit.distance, 14.5f, 1e-5f);
    // The reach includes its end. The surface is at 4.5, so 4.4 falls short and 4.5 itself hits.
    EXPECT_FALSE(engine::Physics::raycast({0, 0, 0}, {0, 0, 1}, hit, 4.4f));
    EXPECT_TRUE(engine::Physics::raycast({0, 0, 0}, {0, 0, 1}, hit, 4.5f));
    // A zero direction gives no ray and a negative reach finds nothing; the ray along -z simply
    // points away from all three.
    EXPECT_FALSE(engine::Physics::raycast({0, 0, 0}, {0, 0, 0}, hit));
    EXPECT_FALSE(engine::Physics::raycast({0, 0, 0}, {0, 0, -1}, hit));
    EXPECT_FALSE(engine::Physics::raycast({0, 0, 0}, {0, 0, 1}, hit, -1.0f));
}

TEST_F(PhysicsQuery, HitOnAChildColliderNamesTheBodysObject) {
    engine::Object& ship = object("ship", {0, 0, 5});
    auto& b = body(ship);
    // The collider sits on a child without a body of its own, so its body has to be found further
    // up, on the ship.
    engine::Object& hull = object("hull", {0, 0, 0}, 0, &ship);
    auto& c = hull.addComponent<engine::SphereCollider>();
    engine::RaycastHit hit;
    ASSERT_TRUE(engine::Physics::raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider, &c);
    EXPECT_EQ(hit.rigidBody, &b);
    // object is the body's object, not the collider's. Code that needs the exact part that was hit
    // has to go through hit.collider.
    EXPECT_EQ(hit.object, &ship);
    EXPECT_EQ(c.attachedRigidBody(), &b);
}

TEST_F(PhysicsQuery, RayStartingInsideAVolumeDoesNotHitIt) {
    struct Case {
        const char* label;
        std::function<engine::Collider&()> make;
    };
    const Case cases[] = {
        {"sphere", [this]() -> engine::Collider& { return sphere("inside", {0, 0, 0}, 2.0f); }},
        {"box", [this]() -> engine::Collider& { return box("inside", {0, 0, 0}, {4, 4, 4}); }},
        {"capsule",
         [this]() -> engine::Collider& {
             auto& cap = object("inside").addComponent<engine::CapsuleCollider>();
             // Laid along z, the capsule holds the start of the ray and has its round ends ahead
             // of and behind it, so the ray leaves through an end.
             cap.setDirection(2);
             cap.setHeight(6.0f);
             return cap;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        engine::Collider& inside = c.make();
        auto& beyond = sphere("beyond", {0, 0, 10});
        engine::RaycastHit hit;
        ASSERT_TRUE(engine::Physics::raycast({0, 0, 0}, {0, 0, 1}, hit));
        // The ray does cross the far wall of the volume on its way out, but that must not count:
        // the first hit is the sphere beyond.
        EXPECT_EQ(hit.collider, &beyond);
        auto all = engine::Physics::raycastAll({0, 0, 0}, {0, 0, 1});
        ASSERT_EQ(all.size(), 1u);
        // From outside, the same volume is hit.
        ASSERT_TRUE(engine::Physics::raycast({0, 0, -20}, {0, 0, 1}, hit));
        // This shows that the volume was skipped because of where the ray began, not because it
        // cannot be hit.
        EXPECT_EQ(hit.collider, &inside);
        world().destroyImmediate(inside.object());
        world().destroyImmediate(beyond.object());
    }
}

TEST_F(PhysicsQuery, RaycastAllListsEveryHitNearestFirst) {
    // Created out of order along the ray, so the expected list comes from sorting by distance and
    // not from creation. The sphere off lies 5 to the side and must be missing.
    box("c", {0, 0, 30}, {2, 2, 2});
    sphere("a", {0, 0, 10});
    box("wall", {0, 0, 20}, {100, 100, 1}); // big enough for the grid's large list
    sphere("off", {5, 0, 15});
    sphere("b", {0, 0, 15});
    auto hits = engine::Physics::raycastAll({0, 0, 0}, {0, 0, 1});
    std::vector<std::string> order;
    std::vector<float> distances;
    for (auto& h : hits) {
        order.push_back(h.collider->object().name());
        distances.push_back(h.distance);
    }
    EXPECT_EQ(order, (Names{"a", "b", "wall", "c"}));
    EXPECT_THAT(distances, testing::ElementsAre(testing::FloatNear(9.5f, 1e-4f), testing::FloatNear(14.5f, 1e-4f),
                                                testing::FloatNear(19.5f, 1e-4f), testing::FloatNear(29.0f, 1e-4f)));
    // A reach of 15 takes in the hits at 9.5 and 14.5 and leaves out the wall at 19.5.
    EXPECT_EQ(engine::Physics::raycastAll({0, 0, 0}, {0, 0, 1}, 15.0f).size(), 2u);
}

TEST_F(PhysicsQuery, SphereCastFindsTheFirstSurfaceAlongTheSweep) {
    auto& target = sphere("target", {0, 0, 5}, 0.5f);
    engine::RaycastHit hit;
    ASSERT_TRUE(engine::Physics::sphereCast({0, 0, 0}, 1.0f, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider, &target);
    // The sphere's centre travels until it is 1 + 0.5 = 1.5 from the target's centre at z 5, which
    // is a distance of 3.5. The point reported is on the target's surface at z 4.5, not the centre
    // of the moving sphere.
    EXPECT_NEAR(hit.distance, 3.5f, 1e-4f);
    EXPECT_NEAR(glm::length(hit.point - Vec3(0, 0, 4.5f)), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::length(hit.normal - Vec3(0, 0, -1)), 0.0f, 1e-4f);
    EXPECT_FALSE(engine::Physics::sphereCast({0, 0, 0}, 1.0f, {0, 0, 1}, hit, 3.4f));
    // Passing beside it: a ray misses, the fat sphere grazes.
    EXPECT_FALSE(engine::Physics::raycast({1.2f, 0, 0}, {0, 0, 1}, hit));
    // The paths are 1.2 apart: more than the target's radius 0.5, so the ray misses, but less than
    // the 1.5 of both radii together.
    EXPECT_TRUE(engine::Physics::sphereCast({1.2f, 0, 0}, 1.0f, {0, 0, 1}, hit));
}

TEST_F(PhysicsQuery, SphereCastTouchesABoxEdge) {
    // Box x 0.7..1.7, z 4.5..5.5: a sphere of radius 1 along the z axis first touches the
    // edge at x 0.7, z 4.5.
    auto& b = box("b", {1.2f, 0, 5});
    engine::RaycastHit hit;
    ASSERT_TRUE(engine::Physics::sphereCast({0, 0, 0}, 1.0f, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider, &b);
    // At contact the centre is 1 from the edge and 0.7 to its side, so it is sqrt(1 - 0.49) =
    // sqrt(0.51), about 0.714, short of z 4.5, and the distance is about 3.786.
    EXPECT_NEAR(hit.distance, 4.5f - std::sqrt(0.51f), 1e-4f);
    EXPECT_NEAR(glm::length(hit.point - Vec3(0.7f, 0, 4.5f)), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::length(hit.normal), 1.0f, 1e-4f);
    // The normal points from the edge back to the sphere's centre, so it leans towards -x as well
    // as -z instead of being the normal of either face.
    EXPECT_LT(hit.normal.x, 0.0f);
    EXPECT_LT(hit.normal.z, 0.0f);
    // A face hit on a turned box.
    world().destroyImmediate(b.object());
    auto& turned = box("turned", {0, 0, 5}, {2, 2, 2});
    turned.transform().setRotation(engine::euler(0, 45, 0));
    ASSERT_TRUE(engine::Physics::sphereCast({0, 0, 0}, 0.5f, {0, 0, 1}, hit));
    // Turned by 45 degrees, the box of half size 1 points an upright edge at the sphere, at z 5 -
    // 1.414 = 3.586. Less the radius 0.5 the distance is about 3.086.
    EXPECT_NEAR(hit.distance, 5.0f - std::sqrt(2.0f) - 0.5f, 1e-3f); // meets the corner edge
}

TEST_F(PhysicsQuery, SphereCastIgnoresWhatAlreadyOverlapsItsStart) {
    // The centres are 0.8 apart and the radii add up to 1.5, so this sphere overlaps the start of
    // the cast.
    sphere("start", {0, 0, 0.8f}, 0.5f);
    auto& next = sphere("next", {0, 0, 6}, 0.5f);
    engine::RaycastHit hit;
    ASSERT_TRUE(engine::Physics::sphereCast({0, 0, 0}, 1.0f, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider, &next);
    auto& cap = object("cap", {0, 0, 12}).addComponent<engine::CapsuleCollider>();
    cap.setDirection(0);
    // With next gone, the cast must pass on to the capsule and still not fall back on the
    // overlapping sphere.
    world().destroyImmediate(next.object());
    ASSERT_TRUE(engine::Physics::sphereCast({0, 0, 0}, 1.0f, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider, &cap);
    // The capsule lies across the path, so the sphere meets its side: 12 less the radii 0.5 and 1
    // gives 10.5.
    EXPECT_NEAR(hit.distance, 10.5f, 1e-4f);
}

TEST_F(PhysicsQuery, FacadeReachesTheCurrentWorldsSettings) {
    EXPECT_EQ(engine::Physics::gravity(), Vec3(0, -9.81f, 0));
    engine::Physics::setGravity({0, -1, 0});
    // Written through the static functions and read from the world's own subsystem, which shows
    // that both use the same settings.
    EXPECT_EQ(physics().gravity(), Vec3(0, -1, 0));
    EXPECT_FALSE(engine::Physics::getIgnoreLayerCollision(8, 9));
    engine::Physics::ignoreLayerCollision(8, 9);
    // Asked with the layers swapped, since a pair has no order.
    EXPECT_TRUE(engine::Physics::getIgnoreLayerCollision(9, 8));
    // A layer outside the range only logs a warning; the call returns normally and the test goes
    // on.
    engine::Physics::ignoreLayerCollision(8, 40);
    EXPECT_TRUE(log().contains(engine::LogLevel::Warning, "layers must be 0 to 31"));
    EXPECT_EQ(engine::Physics::defaultLayers(), LayerMask::all());
}

TEST_F(PhysicsQuery, BadQueryInputFindsNothing) {
    sphere("s", {0, 0, 0});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    engine::RaycastHit hit;
    // A negative radius, a NaN in the position, radius or direction, and a negative cast radius
    // all count as finding nothing, although the sphere s is well within reach each time.
    EXPECT_TRUE(engine::Physics::overlapSphere({0, 0, 0}, -1.0f).empty());
    EXPECT_TRUE(engine::Physics::overlapSphere({nan, 0, 0}, 1.0f).empty());
    EXPECT_TRUE(engine::Physics::overlapSphere({0, 0, 0}, nan).empty());
    EXPECT_FALSE(engine::Physics::raycast({0, 0, -5}, {nan, 0, 1}, hit));
    EXPECT_FALSE(engine::Physics::sphereCast({0, 0, -5}, -1.0f, {0, 0, 1}, hit));
    // A collider with a broken pose does not spoil the others.
    auto& broken = sphere("broken", {0, 0, 0});
    broken.transform().setPosition({nan, 0, 0});
    EXPECT_EQ(names(engine::Physics::overlapSphere({0, 0, 0}, 1.0f)), Names{"s"});
    ASSERT_TRUE(engine::Physics::raycast({0, 0, -5}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider->object().name(), "s");
}

TEST_F(PhysicsQuery, SceneFieldNamesAndTypeNames) {
    struct Case {
        const char* type;
        Names fields;
    };
    const Case cases[] = {
        {"SphereCollider", {"isTrigger", "center", "radius"}},
        {"BoxCollider", {"isTrigger", "center", "size"}},
        {"CapsuleCollider", {"isTrigger", "center", "radius", "height", "direction"}},
        {"RigidBody", {"mass", "drag", "angularDrag", "useGravity", "isKinematic", "constraints", "velocity", "angularVelocity"}},
    };
    // One object takes all four components, so none of these types may refuse to share an object
    // with the others.
    engine::Object& o = object("o");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // Created from the type's name as text, so the name must be registered; the assertion
        // stops the test before a null result is used.
        engine::Component* made = o.addComponent(c.type);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->typeName(), c.type);
        // Only the presence of each field is checked. An added field passes, while a renamed or
        // removed one fails with its name in the message.
        for (const std::string& f : c.fields) EXPECT_NE(made->typeInfo().schema->findField(f), nullptr) << f;
    }
}

} // namespace
