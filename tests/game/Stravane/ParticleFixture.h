#pragma once
#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/math/Math.h"
#include "engine/particles/ParticleEmitter.h"
#include "game/Stravane/Scripts/ParticleManager.h"
#include "tests/support/WorldTest.h"

namespace particletest {

using engine::Object;
using engine::Particle;
using engine::ParticleEmitter;
using engine::Vec3;
using Stravane::ParticleManager;

// Bullet emitters that sit still: point shape, no continuous emission, no collision, long life.
inline ParticleEmitter& quietEmitter(Object& o, int capacity = 64) {
    auto& e = o.addComponent<ParticleEmitter>();
    e.capacity = capacity;
    e.shape = engine::EmitterShape::Point;
    e.startLifetime = 50.0f;
    e.startSpeed = 0.0f;
    e.startSize = 1.0f;
    e.emissionRate = 0.0f;
    return e;
}

inline void expectNear(Vec3 actual, Vec3 expected, const std::string& what) {
    const float tol = 1e-4f * std::max(1.0f, glm::length(expected));
    EXPECT_NEAR(actual.x, expected.x, tol) << what;
    EXPECT_NEAR(actual.y, expected.y, tol) << what;
    EXPECT_NEAR(actual.z, expected.z, tol) << what;
}

// A world with one registry ("ParticleManager") whose emitters are children of it, built in one
// batch so the registry's set-up sees its scene fields.
class RegistryTest : public test::WorldTest {
protected:
    // emitters: capacities; a capacity of 0 leaves that slot empty.
    ParticleManager& makeRegistry(std::initializer_list<int> capacities, std::vector<float> power = {}) {
        world().beginBatch();
        Object& reg = world().createObject("ParticleManager");
        std::vector<engine::Ref<ParticleEmitter>> list;
        int i = 0;
        for (int cap : capacities) {
            if (cap <= 0) {
                list.emplace_back(nullptr);
            } else {
                Object& o = world().createObject("Emitter" + std::to_string(i), &reg);
                list.emplace_back(&quietEmitter(o, cap));
            }
            ++i;
        }
        auto& m = reg.addComponent<ParticleManager>();
        m.particle = list;
        m.power = power.empty() ? std::vector<float>(list.size(), 1.0f) : power;
        world().endBatch();
        return m;
    }

    ParticleEmitter& emitter(int number) { return *ParticleManager::manager->particle.at(number); }

    // Adds particles with the given positions and velocities to an emitter.
    static void seed(ParticleEmitter& e, std::initializer_list<std::pair<Vec3, Vec3>> items) {
        for (const auto& [p, v] : items) {
            engine::EmitParams params;
            params.at(p).moving(v);
            e.emit(params, 1);
        }
    }
};

} // namespace particletest
