// Rigid bodies: integration, forces, explosions, constraints and push-out from static colliders.
#include <cmath>
#include <functional>
#include <string>

#include "tests/engine/physics/PhysicsFixture.h"

namespace {

using engine::ForceMode;
using engine::Vec3;

// Adds nothing to PhysicsTest but a suite name. GoogleTest builds a fresh fixture object for each
// TEST_F, but table-driven tests run their cases in one fixture, so those loops destroy their
// objects before the next case.
class PhysicsBody : public test::PhysicsTest {};

// Compares per component with an absolute tolerance, so a failure names the axis that is off. The
// checks are non-fatal: a wrong x still lets y and z be reported.
void expectNear(Vec3 actual, Vec3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST_F(PhysicsBody, FallsUnderGravityStepByStep) {
    engine::Object& o = object("o", {0, 100, 0});
    auto& b = body(o, false, true);
    const int n = 10;
    steps(n);
    // Has to equal the fixture's physics step, since both expectations are built from it. Ten
    // steps give a velocity of -1.962 and a drop of 9.81 * 0.0004 * 55 = 0.2158; updating position
    // before velocity would give 45 in place of 55 and miss the tolerance.
    const float dt = 0.02f;
    EXPECT_NEAR(b.velocity.y, -9.81f * dt * n, 1e-4f);
    // Semi-implicit: each step moves by the velocity after that step's gravity.
    EXPECT_NEAR(o.transform().position().y, 100.0f - 9.81f * dt * dt * n * (n + 1) / 2.0f, 1e-3f);
}

TEST_F(PhysicsBody, GravityIsAWorldSetting) {
    engine::Object& o = object("o");
    auto& b = body(o, false, true);
    // A gravity of 1 along x gives exactly one step's worth of speed, 1 * 0.02, and shows that the
    // direction is not tied to y.
    physics().setGravity({1, 0, 0});
    steps(1);
    EXPECT_NEAR(b.velocity.x, 0.02f, 1e-6f);
    b.useGravity = false;
    // Clears the speed gained above, so anything left after five steps could only come from
    // gravity still being applied.
    b.velocity = {};
    steps(5);
    EXPECT_EQ(b.velocity, engine::kVec3Zero);
}

TEST_F(PhysicsBody, DragDividesTheVelocityEachStep) {
    engine::Object& o = object("o");
    auto& b = body(o);
    b.velocity = {10, 0, 0};
    b.drag = 1.0f;
    steps(1);
    // Drag acts as v / (1 + drag * dt), here 10 / 1.02 = 9.804. Multiplying by (1 - drag * dt)
    // would give 9.8, which this tolerance tells apart; the second step compounds to 9.612.
    EXPECT_NEAR(b.velocity.x, 10.0f / 1.02f, 1e-4f);
    steps(1);
    EXPECT_NEAR(b.velocity.x, 10.0f / (1.02f * 1.02f), 1e-4f);
    // Without drag or gravity the velocity is kept.
    b.drag = 0.0f;
    // Read after the two dragged steps, so the reference is about 9.61 and not the initial 10.
    float kept = b.velocity.x;
    steps(20);
    EXPECT_FLOAT_EQ(b.velocity.x, kept);
}

TEST_F(PhysicsBody, NothingMovesAtTimeScaleZero) {
    engine::Object& o = object("o", {0, 5, 0});
    auto& b = body(o, false, true);
    b.velocity = {3, 0, 0};
    world().clock().setTimeScale(0.0f);
    b.addForce({0, 100, 0});
    // Goes through frames rather than steps because the time scale acts on the clock that decides
    // how many physics steps a frame gets. The force added above must not reach the velocity while
    // time stands still.
    frames(30);
    EXPECT_EQ(o.transform().position(), Vec3(0, 5, 0));
    EXPECT_EQ(b.velocity, Vec3(3, 0, 0));
    world().clock().setTimeScale(1.0f);
    steps(1);
    EXPECT_GT(o.transform().position().x, 0.0f);
}

TEST_F(PhysicsBody, ForceModesTable) {
    struct Case {
        ForceMode mode;
        float velocityAtOnce; // from a push of 10 on mass 2
        float velocityAfterStep;
    };
    // With mass 2, a push of 10 gives 10 / 2 * 0.02 = 0.1 for Force and 0.2 for Acceleration,
    // which ignores mass. Impulse gives 5 and VelocityChange 10 immediately, and the following
    // step must not add them again.
    const Case cases[] = {
        {ForceMode::Force, 0.0f, 10.0f / 2.0f * 0.02f},
        {ForceMode::Acceleration, 0.0f, 10.0f * 0.02f},
        {ForceMode::Impulse, 5.0f, 5.0f},
        {ForceMode::VelocityChange, 10.0f, 10.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(engine::enumName(c.mode));
        engine::Object& o = object("o");
        auto& b = body(o);
        b.mass = 2.0f;
        b.addForce({10, 0, 0}, c.mode);
        EXPECT_NEAR(b.velocity.x, c.velocityAtOnce, 1e-5f);
        steps(1);
        EXPECT_NEAR(b.velocity.x, c.velocityAfterStep, 1e-5f);
        steps(1); // a force lasts one step
        EXPECT_NEAR(b.velocity.x, c.velocityAfterStep, 1e-5f);
        b.angularVelocity = {};
        // Angular drag would shave the spin during the step and break the exact comparison below.
        b.angularDrag = 0.0f;
        // The same expected numbers serve for torque, so torque is divided by plain mass, with no
        // inertia derived from shape: 10 / 2 * 0.02 = 0.1 for Force.
        b.addTorque({0, 10, 0}, c.mode);
        EXPECT_NEAR(b.angularVelocity.y, c.velocityAtOnce, 1e-5f);
        steps(1);
        EXPECT_NEAR(b.angularVelocity.y, c.velocityAfterStep, 1e-5f);
        world().destroyImmediate(o);
    }
}

TEST_F(PhysicsBody, BadMassReadsAsOneWithAWarning) {
    engine::Object& o = object("heavy");
    auto& b = body(o);
    b.mass = 0.0f;
    // An impulse is divided by mass, so a raw 0 would give an infinite speed. Reading it as 1
    // gives 1 / 1 = 1.
    b.addForce({1, 0, 0}, ForceMode::Impulse);
    EXPECT_FLOAT_EQ(b.velocity.x, 1.0f);
    EXPECT_TRUE(log().contains(engine::LogLevel::Warning, "RigidBody on heavy: mass must be above 0"));
}

TEST_F(PhysicsBody, SpinTurnsInRadiansPerSecond) {
    engine::Object& o = object("o");
    auto& b = body(o);
    // With drag the spin would decay and fall short of the half turn: pi radians per second for
    // one second takes forward from +z to -z.
    b.angularDrag = 0.0f;
    b.angularVelocity = {0, engine::kPi, 0};
    steps(50); // one second
    expectNear(o.transform().forward(), {0, 0, -1}, 1e-3f);
}

TEST_F(PhysicsBody, FrozenRotationAxesDoNotTurn) {
    const Vec3 axes[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int frozen = 0; frozen < 3; ++frozen) {
        SCOPED_TRACE(frozen);
        engine::Object& o = object("o");
        auto& b = body(o);
        b.constraints.freezeRotation[frozen] = true;
        b.addTorque(axes[frozen] * 5.0f, ForceMode::VelocityChange);
        steps(10);
        EXPECT_EQ(b.angularVelocity[frozen], 0.0f);
        // Checked besides the velocity, because a freeze applied only after integration could
        // still let the first step turn the body.
        EXPECT_FLOAT_EQ(engine::angle(o.transform().rotation(), engine::kQuatIdentity), 0.0f);
        // The other axes still turn.
        int free = (frozen + 1) % 3;
        // The next axis, wrapping round: frozen 0, 1, 2 test 1, 2, 0. A push of 5 radians per
        // second over ten steps is up to one radian, about 57 degrees, well clear of the
        // threshold.
        b.addTorque(axes[free] * 5.0f, ForceMode::VelocityChange);
        steps(10);
        EXPECT_GT(engine::angle(o.transform().rotation(), engine::kQuatIdentity), 1.0f);
        world().destroyImmediate(o);
    }
    engine::Object& o = object("all");
    auto& b = body(o);
    b.constraints = engine::RigidBodyConstraints::frozenRotation();
    EXPECT_TRUE(b.constraints.rotationFrozen());
    // Pushes all three axes at once; the rotation must stay exactly the identity, not merely close
    // to it.
    b.addTorque({3, 4, 5}, ForceMode::VelocityChange);
    steps(10);
    EXPECT_EQ(o.transform().rotation(), engine::kQuatIdentity);
}

TEST_F(PhysicsBody, FrozenPositionAxesDoNotMove) {
    engine::Object& o = object("o", {0, 5, 0});
    auto& b = body(o, false, true);
    b.constraints.freezePosition[1] = true;
    b.velocity = {1, 0, 0};
    // Ten steps last 0.2 s, so x moves 1 * 0.2 = 0.2 while gravity leaves y at 5.
    steps(10);
    expectNear(o.transform().position(), {0.2f, 5, 0});
}

TEST_F(PhysicsBody, ExplosionFallsOffWithDistanceToTheNearestPoint) {
    // Sphere colliders of radius 0.5 centred d along x from the blast: the nearest point is
    // d - 0.5 from it. Radius 10, force 100, read as a velocity change on mass 1.
    struct Case {
        float d;
        float expectedSpeed;
    };
    // Speed is 100 * (1 - distance / 10): a body at 3 is 2.5 away and gets 75. At 10.5 the
    // distance is exactly the radius and gives 0; at 10.6 the bare formula would give -1, a pull
    // inwards, so it must stop at zero. At 0.5 the surface touches the blast centre, so the
    // nearest point gives no direction, yet the push must still go along +x.
    const Case cases[] = {{0.5f, 100.0f}, {3.0f, 75.0f}, {5.5f, 50.0f}, {10.5f, 0.0f}, {10.6f, 0.0f}, {50.0f, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.d);
        auto& s = sphere("target", {c.d, 0, 0});
        auto& b = body(s.object());
        b.addExplosionForce(100.0f, {0, 0, 0}, 10.0f, 0.0f, ForceMode::VelocityChange);
        expectNear(b.velocity, {c.expectedSpeed, 0, 0}, 1e-3f);
        world().destroyImmediate(s.object());
    }
}

TEST_F(PhysicsBody, ExplosionDirectionAndSpecialCases) {
    struct Case {
        const char* label;
        Vec3 bodyAt;
        bool collider;
        float upwards;
        Vec3 expected;
    };
    const float s2 = std::sqrt(0.5f);
    // In the upwards case the direction comes from the lowered centre (0, -4, 0), giving 45
    // degrees, but the falloff still uses the true centre: distance 4 gives 60. Measuring from the
    // lowered centre would give about 43. In the last case the body is 0.2 from the blast, yet
    // gets 100 and not 98, because the blast lies inside its collider.
    const Case cases[] = {
        {"no collider: distance to the position", {4, 0, 0}, false, 0.0f, {60, 0, 0}},
        {"upwards modifier lowers the centre", {4, 0, 0}, false, 4.0f, {60 * s2, 60 * s2, 0}},
        {"at the centre: straight up", {0, 0, 0}, false, 0.0f, {0, 100, 0}},
        {"centre inside the collider: full force", {0.2f, 0, 0}, true, 0.0f, {100, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        engine::Object& o = object("o", c.bodyAt);
        if (c.collider) o.addComponent<engine::SphereCollider>();
        auto& b = body(o);
        b.addExplosionForce(100.0f, {0, 0, 0}, 10.0f, c.upwards, ForceMode::VelocityChange);
        expectNear(b.velocity, c.expected, 1e-3f);
        world().destroyImmediate(o);
    }
}

TEST_F(PhysicsBody, ExplosionSpreadsOverTheNextStepAndSkipsBodiesThatCannotMove) {
    engine::Object& o = object("o", {1, 0, 0});
    auto& b = body(o);
    b.mass = 2.0f;
    b.addExplosionForce(100.0f, {0, 0, 0}, 10.0f);
    EXPECT_EQ(b.velocity, engine::kVec3Zero);
    steps(1);
    // The default mode behaves like Force: distance 1 of radius 10 leaves 90, divided by mass 2
    // and spread over one step, 0.9.
    EXPECT_NEAR(b.velocity.x, 90.0f / 2.0f * 0.02f, 1e-4f);

    struct Case {
        const char* label;
        std::function<void(engine::RigidBody&)> setup;
    };
    const Case cases[] = {
        {"inactive", [](engine::RigidBody& r) { r.object().setActive(false); }},
        {"kinematic", [](engine::RigidBody& r) { r.isKinematic = true; }},
        {"no reach", [](engine::RigidBody&) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        engine::Object& t = object("t", {1, 0, 0});
        auto& r = body(t);
        c.setup(r);
        // The label itself selects the zero radius, so renaming that case would quietly turn it
        // into an ordinary explosion.
        float radius = std::string(c.label) == "no reach" ? 0.0f : 10.0f;
        // Both modes are tried, since one acts on the velocity immediately and the other waits for
        // a step.
        r.addExplosionForce(100.0f, {0, 0, 0}, radius, 0.0f, ForceMode::VelocityChange);
        r.addExplosionForce(100.0f, {0, 0, 0}, radius);
        // Reactivated before stepping, so a force stored while the object was inactive would show
        // up now.
        t.setActive(true);
        steps(1);
        EXPECT_EQ(r.velocity, engine::kVec3Zero);
        EXPECT_EQ(t.transform().position(), Vec3(1, 0, 0));
        world().destroyImmediate(t);
    }
}

TEST_F(PhysicsBody, KinematicBodiesMoveOnlyWhenToldTo) {
    engine::Object& o = object("o", {0, 5, 0});
    auto& b = body(o, true, true);
    b.velocity = {1, 0, 0};
    steps(5);
    // Neither its velocity nor gravity moves a kinematic body, though both are set.
    EXPECT_EQ(o.transform().position(), Vec3(0, 5, 0));
    b.movePosition({3, 3, 3});
    b.moveRotation(engine::euler(0, 90, 0));
    EXPECT_EQ(o.transform().position(), Vec3(0, 5, 0)); // at the next step
    steps(1);
    EXPECT_EQ(o.transform().position(), Vec3(3, 3, 3));
    EXPECT_NEAR(engine::angle(o.transform().rotation(), engine::euler(0, 90, 0)), 0.0f, 1e-3f);
}

TEST_F(PhysicsBody, InactiveBodiesStandStill) {
    engine::Object& o = object("o", {0, 5, 0});
    auto& b = body(o, false, true);
    o.setActive(false);
    steps(5);
    // Five steps of gravity would otherwise have left a speed of -0.981.
    EXPECT_EQ(o.transform().position(), Vec3(0, 5, 0));
    EXPECT_EQ(b.velocity, engine::kVec3Zero);
}

TEST_F(PhysicsBody, BodyUnderAMovingParentRidesAlong) {
    engine::Object& rig = object("rig");
    engine::Object& ship = object("ship", {0, 0, 0}, 0, &rig);
    auto& b = body(ship);
    b.velocity = {0, 0, 1};
    for (int i = 0; i < 10; ++i) {
        // The parent moves outside physics, so each step has to start from the ship's current
        // world position. Writing back a remembered one would undo the ride; here x gathers 10
        // from the parent and z gathers 0.2 from the ship's own velocity.
        rig.transform().translate({1, 0, 0}, engine::Space::World);
        steps(1);
    }
    expectNear(ship.transform().position(), {10, 0, 0.2f});
}

TEST_F(PhysicsBody, DynamicBodiesRestOnAStaticFloor) {
    struct Case {
        const char* label;
        std::function<void(engine::Object&)> addShape;
        float restingHeight;
    };
    // Resting height is half the shape's vertical extent. The capsule's height includes its caps,
    // so 3 gives 1.5; direction 0 lays it along x, leaving just its default radius of 0.5 below
    // the centre.
    const Case cases[] = {
        {"sphere", [](engine::Object& o) { o.addComponent<engine::SphereCollider>().setRadius(0.5f); }, 0.5f},
        {"box", [](engine::Object& o) { o.addComponent<engine::BoxCollider>().setSize({1, 2, 1}); }, 1.0f},
        {"capsule",
         [](engine::Object& o) {
             auto& c = o.addComponent<engine::CapsuleCollider>();
             c.setHeight(3.0f);
             c.setRadius(0.5f);
         },
         1.5f},
        {"tipped capsule",
         [](engine::Object& o) {
             auto& c = o.addComponent<engine::CapsuleCollider>();
             c.setHeight(3.0f);
             c.setDirection(0);
         },
         0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // One unit thick and centred at -0.5, so its top is at y 0 and resting heights can be read
        // directly.
        auto& floor = box("floor", {0, -0.5f, 0}, {40, 1, 40});
        engine::Object& o = object("faller", {0, 4, 0});
        c.addShape(o);
        auto& b = body(o, false, true);
        b.velocity = {1, 0, 0};
        // Three seconds: enough to land from 4 and settle, while the slide of 3 units stays well
        // within the floor's half width of 20.
        steps(150);
        EXPECT_NEAR(o.transform().position().y, c.restingHeight, 0.01f);
        // Contact must cancel gravity's -0.196 in each step; otherwise speed would build up while
        // the body appears to rest.
        EXPECT_NEAR(b.velocity.y, 0.0f, 1e-4f);
        EXPECT_NEAR(b.velocity.x, 1.0f, 1e-4f); // sliding along is kept
        world().destroyImmediate(o);
        world().destroyImmediate(floor.object());
    }
}

TEST_F(PhysicsBody, PushOutOfADeepOverlapTakesTheShortestWay) {
    box("wall", {0, 0, 0}, {2, 10, 10}); // x -1..1
    // The sphere's centre is already inside the wall, 0.2 from the right face and 1.8 from the
    // left. The way out is to the right, to 1 + 0.5 = 1.5, even though the body is moving left.
    auto& s = sphere("s", {0.8f, 0, 0}, 0.5f);
    auto& b = body(s.object());
    b.velocity = {-3, 0, 0};
    steps(1);
    EXPECT_NEAR(s.transform().position().x, 1.5f, 1e-3f);
    EXPECT_NEAR(b.velocity.x, 0.0f, 1e-5f);
}

TEST_F(PhysicsBody, WhatDoesNotBlockABody) {
    struct Case {
        const char* label;
        std::function<void(engine::BoxCollider& floor, engine::Object& faller)> setup;
    };
    const Case cases[] = {
        {"trigger floor", [](engine::BoxCollider& f, engine::Object&) { f.isTrigger = true; }},
        {"floor switched off", [](engine::BoxCollider& f, engine::Object&) { f.setEnabled(false); }},
        {"floor with a kinematic body",
         [](engine::BoxCollider& f, engine::Object&) {
             f.object().addComponent<engine::RigidBody>().isKinematic = true;
         }},
        {"floor with a dynamic body",
         [](engine::BoxCollider& f, engine::Object&) {
             // Gravity is off so that the floor stays put; a floor falling alongside would let the
             // sphere drop below the limit without proving anything.
             f.object().addComponent<engine::RigidBody>().useGravity = false;
         }},
        {"layers that do not collide",
         [this](engine::BoxCollider& f, engine::Object& o) {
             f.object().setLayer(3);
             o.setLayer(4);
             physics().ignoreLayerCollision(3, 4);
         }},
        {"trigger on the body", [](engine::BoxCollider&, engine::Object& o) {
             o.getComponent<engine::SphereCollider>()->isTrigger = true;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto& floor = box("floor", {0, -0.5f, 0}, {40, 1, 40});
        auto& s = sphere("faller", {0, 2, 0});
        body(s.object(), false, true);
        c.setup(floor, s.object());
        // Free fall for 60 steps covers about 7.2 units, from 2 down to about -5.2, whereas a
        // blocking floor would hold the sphere at 0.5. The limit of -2 separates the two clearly.
        steps(60);
        EXPECT_LT(s.transform().position().y, -2.0f);
        world().destroyImmediate(s.object());
        world().destroyImmediate(floor.object());
        // The layer rule belongs to the physics world, not to the destroyed objects, so it is
        // undone before the next case.
        physics().ignoreLayerCollision(3, 4, false);
    }
}

TEST_F(PhysicsBody, CollidersOfABodyIncludeChildrenUpToTheNextBody) {
    engine::Object& ship = object("ship");
    auto& b = body(ship);
    auto& own = ship.addComponent<engine::SphereCollider>();
    engine::Object& wing = object("wing", {}, 0, &ship);
    auto& wingCollider = wing.addComponent<engine::BoxCollider>();
    // Sits two levels down, with a body of its own, so its collider belongs to it and not to the
    // ship. The wing has no body, so its collider counts towards the ship's.
    engine::Object& drone = object("drone", {}, 0, &wing);
    body(drone);
    drone.addComponent<engine::SphereCollider>();
    auto list = physics().collidersOf(b);
    // Compares pointers in order: the body's own collider first, then the child's.
    EXPECT_EQ(list, (std::vector<engine::Collider*>{&own, &wingCollider}));
    EXPECT_EQ(physics().bodyCount(), 2u);
    world().destroyImmediate(drone);
    frame();
    EXPECT_EQ(physics().bodyCount(), 1u);
}

} // namespace
