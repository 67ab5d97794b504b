/*
 * Gives physics tests a world with short builders for colliders and bodies, on top of the shared
 * world fixture. The collider builders go through object, which sets layer and pose before the
 * component is added, and return references for further changes. Random positions come from one
 * generator, so the order of draws decides the scene. Queries can follow a build directly, while
 * contacts need steps.
 */
#pragma once
#include <random>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "tests/support/WorldTest.h"

namespace test {

// Builds colliders and bodies in one line each; steps whole physics steps.
class PhysicsTest : public WorldTest {
protected:
    static constexpr double kStep = 0.02; // one frame = exactly one physics step

    // Seeded positions for crowds of colliders: a fixture picks its seed in its constructor.
    std::mt19937 rng{1u};
    // The distribution is built for each call and keeps nothing between calls, so copying and
    // restoring rng is enough to repeat a draw.
    float uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); }
    engine::Vec3 point(float extent) { return {uniform(-extent, extent), uniform(-extent, extent), uniform(-extent, extent)}; }

    engine::PhysicsWorld& physics() { return world().subsystem<engine::PhysicsWorld>(); }

    engine::Object& object(const std::string& name, engine::Vec3 position = engine::kVec3Zero, int layer = 0,
                           engine::Object* parent = nullptr) {
        engine::Object& o = world().createObject(name, parent);
        o.setLayer(layer);
        // Under a parent the position is local, so a child at zero sits on its parent wherever
        // that is; without one it is a world position.
        if (parent)
            o.transform().setLocalPosition(position);
        else
            o.transform().setPosition(position);
        return o;
    }
    engine::SphereCollider& sphere(const std::string& name, engine::Vec3 position, float radius = 0.5f,
                                   int layer = 0, bool trigger = false) {
        auto& c = object(name, position, layer).addComponent<engine::SphereCollider>();
        c.setRadius(radius);
        c.isTrigger = trigger;
        return c;
    }
    engine::BoxCollider& box(const std::string& name, engine::Vec3 position, engine::Vec3 size = engine::kVec3One,
                             int layer = 0, bool trigger = false) {
        auto& c = object(name, position, layer).addComponent<engine::BoxCollider>();
        c.setSize(size);
        c.isTrigger = trigger;
        return c;
    }
    // Gravity is off unless asked for, so a body does not fall during the steps of a test.
    engine::RigidBody& body(engine::Object& o, bool kinematic = false, bool gravity = false) {
        auto& b = o.addComponent<engine::RigidBody>();
        b.isKinematic = kinematic;
        b.useGravity = gravity;
        return b;
    }
    void steps(int n) { frames(n, kStep); }

    static std::vector<std::string> names(const std::vector<engine::Collider*>& cs) {
        std::vector<std::string> out;
        for (auto* c : cs) out.push_back(c->object().name());
        return out;
    }
};

} // namespace test
