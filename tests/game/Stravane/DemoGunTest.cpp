/*
 * Tests the demo's missile launcher, its homing missiles, the emitting gun and the pasters that
 * keep lists of marked transforms. Shots go out through simulated keys and mouse buttons, and
 * their effects are counted on the registry's emitters: for missiles, emitter 0 carries the smoke
 * and emitter 1 the explosions. The helpers build pasters and a missile template, and the gun
 * tests extend the same fixture with a camera and a muzzle. Input is shared between tests and is
 * released when each one ends.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/math/Math.h"
#include "engine/math/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "game/Stravane/Example/script/exampleEmitGun.h"
#include "game/Stravane/Example/script/exampleMissile.h"
#include "game/Stravane/Example/script/exampleMissileLauncher.h"
#include "game/Stravane/Example/script/examplePaster.h"
#include "game/Stravane/Scripts/particlePaster.h"
#include "tests/game/Stravane/DemoRegistryFixture.h"

namespace {

using engine::Input;
using engine::KeyCode;
using engine::Object;
using engine::Vec3;

class DemoGunTest : public demotest::DemoRegistryTest {
protected:
    static constexpr int kMissileLayer = 11;

    ~DemoGunTest() override { Input::state().releaseAll(); }

    // Emission is turned off, so the emitter makes no particles of its own accord. The returned
    // reference belongs to the world's object, not to the caller.
    Stravane::particlePaster& paster(const std::string& name) {
        Object& o = world().createObject(name);
        auto& e = o.addComponent<engine::ParticleEmitter>();
        e.emissionRate = 0.0f;
        e.capacity = 64;
        return o.addComponent<Stravane::particlePaster>();
    }

    Object& missileTemplate() {
        Object& m = world().createTemplate("Missile");
        // Missiles leave the launcher overlapping; the scene keeps their layer from hitting itself.
        m.setLayer(kMissileLayer);
        engine::Physics::ignoreLayerCollision(kMissileLayer, kMissileLayer);
        auto& body = m.addComponent<engine::RigidBody>();
        body.useGravity = false;
        // As a trigger it reports contacts through onTriggerEnter without pushing the bodies it
        // meets.
        m.addComponent<engine::SphereCollider>().isTrigger = true;
        auto& missile = m.addComponent<Stravane::exampleMissile>();
        // Both refs point at the template's own parts. The homing test reads a launched missile's
        // flight through rb, so a copy is expected to refer to its own body.
        missile.rb = &body;
        missile.tr = &m.transform();
        return m;
    }

    // Holds the key for exactly one frame and lets go afterwards, so the frames that a test runs
    // later launch nothing more.
    void fire() {
        Input::state().setKey(KeyCode::LeftCtrl, true);
        frame();
        Input::state().setKey(KeyCode::LeftCtrl, false);
    }

    // Finds launched missiles by name, so copies must keep the template's name. Those waiting to
    // be destroyed are left out. The list follows the order of world().objects(), and callers take
    // back() as the newest one, which needs a list that is not empty.
    std::vector<Object*> missiles() {
        std::vector<Object*> out;
        for (Object* o : world().objects())
            if (o->name() == "Missile" && !o->isDestroyPending()) out.push_back(o);
        return out;
    }
};

TEST_F(DemoGunTest, MissileWithoutASightTargetFliesStraightAndDiesAfterItsLifetime) {
    makeRegistry(2);
    Object& launcherObj = world().createObject("Launcher");
    // A quarter turn about y points the launcher along +x, so the speed of 20 must show up in x
    // and leave z at zero.
    launcherObj.transform().setRotation(engine::euler(0, 90, 0));
    auto& launcher = launcherObj.addComponent<Stravane::exampleMissileLauncher>();
    launcher.missileTemplate = &missileTemplate();
    launcher.launcher = &launcherObj.transform();
    launcher.missilePaster = &paster("MissilePaster");
    launcher.sightPaster = &paster("SightPaster");
    frame();
    fire();
    ASSERT_EQ(missiles().size(), 1u);
    // A Ref reads as null once its object is destroyed, which the end of the test relies on. The
    // raw pointer from missiles() would be left dangling.
    engine::Ref<Object> m(missiles().front());
    EXPECT_EQ(launcher.missilePaster->others.size(), 1u);
    seconds(1.0);
    ASSERT_TRUE(m);
    const Vec3 v = m->getComponent<engine::RigidBody>()->velocity;
    EXPECT_NEAR(v.x, 20.0f, 1e-3f);
    EXPECT_NEAR(v.z, 0.0f, 1e-3f);
    // One second is 64 frames, so the bound of 30 leaves plenty of slack.
    EXPECT_GT(live(0), 30);                                                   // a smoke puff per frame
    EXPECT_EQ(emitters[0]->transform().rotation(), engine::Quat(1, 0, 0, 0)); // put straight after frames
    // Brings the flight to about 3.1 seconds. The missile was still alive after 1.0, so its
    // lifetime has to end between the two.
    seconds(2.1);
    EXPECT_FALSE(m);
    EXPECT_EQ(live(1), 1); // one explosion
    // The dead missile must also leave the paster's list.
    EXPECT_TRUE(launcher.missilePaster->others.empty());
}

TEST_F(DemoGunTest, MissilesPickRandomSightTargetsAndHomeIn) {
    makeRegistry(2);
    // Fixes the sequence of random picks, so eight launches are sure to cover both targets on
    // every run.
    engine::Random::global().seed(3);
    Object& launcherObj = world().createObject("Launcher");
    auto& launcher = launcherObj.addComponent<Stravane::exampleMissileLauncher>();
    launcher.missileTemplate = &missileTemplate();
    launcher.launcher = &launcherObj.transform();
    launcher.missilePaster = &paster("MissilePaster");
    launcher.sightPaster = &paster("SightPaster");
    Object& a = world().createObject("A");
    a.transform().setPosition(Vec3(30, 0, 30));
    Object& b = world().createObject("B");
    b.transform().setPosition(Vec3(-30, 0, 30));
    // Puts the targets straight into the sight list, so no visibility events are needed.
    launcher.sightPaster->Add(&a.transform());
    launcher.sightPaster->Add(&b.transform());
    frame();
    std::set<engine::Transform*> picked;
    for (int i = 0; i < 8; ++i) {
        fire();
        auto* m = missiles().back()->getComponent<Stravane::exampleMissile>();
        // Has to stop the test on failure, because the checks further down follow target.
        ASSERT_TRUE(m->target);
        picked.insert(m->target.get());
    }
    EXPECT_EQ(picked.size(), 2u);
    // Homing keeps the speed and turns the flight towards the target.
    engine::Ref<Stravane::exampleMissile> m(missiles().back()->getComponent<Stravane::exampleMissile>());
    frames(3);
    ASSERT_TRUE(m);
    const Vec3 v = m->rb->velocity;
    EXPECT_NEAR(glm::length(v), 20.0f, 1e-3f);
    const Vec3 to = glm::normalize(m->target->position() - m->rb->position());
    // The target is 45 degrees off the launch direction, a dot product of about 0.71. Passing 0.99
    // means that the missile has turned to within about 8 degrees of it.
    EXPECT_GT(glm::dot(glm::normalize(v), to), 0.99f);
}

TEST_F(DemoGunTest, MissileIgnoresThePlayerAndExplodesOnceOnAnythingElse) {
    makeRegistry(2);
    Object& t = missileTemplate();
    Object& m = world().instantiate(t, Vec3(0), engine::Quat(1, 0, 0, 0));
    engine::Ref<Object> ref(m);
    auto* missile = m.getComponent<Stravane::exampleMissile>();
    Object& player = world().createObject("Player");
    player.setTag("Player");
    auto& pc = player.addComponent<engine::BoxCollider>();
    // Called directly, so no physics step has to find the contact. No frame runs until all the
    // calls are made.
    missile->onTriggerEnter(pc);
    EXPECT_FALSE(missile->dead());
    Object& wall = world().createObject("Wall");
    auto& wc = wall.addComponent<engine::BoxCollider>();
    missile->onTriggerEnter(wc);
    // A second contact and an explicit Death() on a dead missile must both do nothing. The single
    // particle on emitter 1 at the end proves it.
    missile->onTriggerEnter(wc);
    missile->Death();
    EXPECT_TRUE(missile->dead());
    // Destruction takes effect with the frame, so ref is checked only after it.
    frame();
    EXPECT_FALSE(ref);
    EXPECT_EQ(live(1), 1);
}

TEST_F(DemoGunTest, ATemplateWithoutAMissileDrawsAMissingReceiverReport) {
    makeRegistry(1);
    Object& launcherObj = world().createObject("Launcher");
    auto& launcher = launcherObj.addComponent<Stravane::exampleMissileLauncher>();
    // The copy has no component that accepts SetData, so the launcher's message finds no receiver
    // and the engine logs an error that names it.
    launcher.missileTemplate = &world().createTemplate("Rock");
    launcher.launcher = &launcherObj.transform();
    frame();
    fire();
    EXPECT_TRUE(log().contains(engine::LogLevel::Error, "SetData"));
}

// Adds a main camera turned 30 degrees about y, and a gun whose muzzle is a child one unit ahead
// of it. Emitters get a start speed of 5 here, where the other tests leave their particles at
// rest.
class DemoEmitGunTest : public DemoGunTest {
protected:
    void SetUp() override {
        makeRegistry(2, 5.0f);
        Object& cam = world().createObject("Main Camera");
        // Nothing hands the camera to the gun, so the gun has to find it by itself.
        cam.setTag("MainCamera");
        cam.transform().setRotation(engine::euler(0, 30, 0));
        cam.addComponent<engine::Camera>();
        Object& g = world().createObject("Gun");
        Object& muzzle = world().createObject("Muzzle", &g);
        muzzle.transform().setLocalPosition(Vec3(0, 0, 1));
        gun = &g.addComponent<Stravane::exampleEmitGun>();
        gun->muzzule = &muzzle.transform();
        gun->paster = &paster("Marker");
    }
    Stravane::exampleEmitGun* gun = nullptr;
};

TEST_F(DemoEmitGunTest, FollowsTheCameraAndFiresASpreadOnTheLeftButton) {
    Input::state().setMouseButton(0, true);
    frame();
    Input::state().setMouseButton(0, false);
    EXPECT_EQ(live(0), 20);
    // The muzzle is away from the origin, yet the emitter must be back at the origin when the
    // frame ends.
    EXPECT_EQ(emitters[0]->transform().position(), Vec3(0));
    const engine::Quat q = gun->transform().rotation();
    // For two unit quaternions a dot product of 1 means the same rotation.
    EXPECT_NEAR(glm::dot(q, engine::euler(0, 30, 0)), 1.0f, 1e-5f);
    frame();
    EXPECT_EQ(live(0), 20); // once per press
}

TEST_F(DemoEmitGunTest, RightButtonPicksABodyAheadAsTheHomingTarget) {
    // The gun faces +z turned 30 degrees towards +x, as the camera.
    const Vec3 ahead = engine::rotate(engine::euler(0, 30, 0), Vec3(0, 0, 20));
    Object& rock = world().createObject("Rock");
    rock.transform().setPosition(ahead);
    rock.addComponent<engine::SphereCollider>();
    rock.addComponent<engine::RigidBody>().useGravity = false;
    // Stands behind the rock on the same line and has a collider but no rigid body, so it must not
    // become the target.
    Object& wall = world().createObject("Static");
    wall.transform().setPosition(engine::rotate(engine::euler(0, 30, 0), Vec3(0, 0, 40)));
    wall.addComponent<engine::BoxCollider>();
    frame(); // the gun turns with the camera first
    Input::state().setMouseButton(1, true);
    frames(3);
    Input::state().setMouseButton(1, false);
    EXPECT_EQ(gun->homingTarget.get(), &rock.transform());
    // Three held frames pick the same rock each time, and it must still be listed only once.
    ASSERT_EQ(gun->paster->others.size(), 1u);
    EXPECT_EQ(gun->paster->others.front().get(), &rock.transform());
    EXPECT_EQ(live(1), 3); // one homing shot per held frame
    frame();
    EXPECT_TRUE(gun->homingTarget); // kept after release
}

TEST_F(DemoGunTest, PasterTargetRegistersWhileVisible) {
    auto& p = paster("Marker");
    Object& prop = world().createObject("Prop");
    auto& tag = prop.addComponent<Stravane::examplePaster>();
    tag.paster = &p;
    tag.onBecameVisible();
    // A repeated call without an onBecameInvisible between them must not add a second entry, or
    // the single removal below would leave one behind.
    tag.onBecameVisible();
    EXPECT_EQ(p.others.size(), 1u);
    tag.onBecameInvisible();
    EXPECT_TRUE(p.others.empty());

    // Switched off while on screen: the engine reports no visibility change, but the marker
    // goes with the object.
    tag.onBecameVisible();
    prop.setActive(false);
    EXPECT_TRUE(p.others.empty());
}

} // namespace
