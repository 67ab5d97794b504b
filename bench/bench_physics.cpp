// Cost of the polling pattern the game lives on: every projectile moves, then asks for the
// colliders around it, every frame. Measured with the grid and with a test of every collider,
// and the ratio printed at the end. Also beams through a crowd and a step of trigger contacts.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeOf.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"

namespace {

constexpr float kArena = 50.0f; // movers stay within +-kArena on x and z

// Moves in a straight line, bouncing off the arena's edges, then polls around itself.
class Poller : public engine::Behaviour {
public:
    engine::Vec3 velocity{0.0f};
    engine::PhysicsWorld* physics = nullptr;
    std::size_t found = 0;

protected:
    void onUpdate() override {
        engine::Transform& t = transform();
        engine::Vec3 p = t.position() + velocity * clock().deltaTime();
        for (int axis : {0, 2})
            if (p[axis] < -kArena || p[axis] > kArena) velocity[axis] = -velocity[axis];
        t.setPosition(p);
        if (!physics) return;
        physics->overlapSphere(p, 1.0f, hits_);
        found += hits_.size();
    }

private:
    std::vector<engine::Collider*> hits_;
};
ENGINE_COMPONENT(Poller);

struct Scene {
    engine::World world;
    engine::PhysicsWorld& physics = world.subsystem<engine::PhysicsWorld>();

    Scene(int count, bool grid) {
        physics.setUseBroadphase(grid);
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> place(-kArena, kArena), speed(-5.0f, 5.0f);
        for (int i = 0; i < count; ++i) {
            engine::Object& o = world.createObject("shot");
            o.transform().setPosition({place(rng), 0.0f, place(rng)});
            o.addComponent<engine::SphereCollider>().setRadius(0.5f);
            auto& p = o.addComponent<Poller>();
            p.velocity = {speed(rng), 0.0f, speed(rng)};
            p.physics = &physics;
        }
        world.step(1.0 / 60.0);
    }
};

void pollEveryFrame(benchmark::State& state, bool grid) {
    const int count = static_cast<int>(state.range(0));
    Scene scene(count, grid);
    for (auto _ : state) scene.world.step(1.0 / 60.0);
    state.SetItemsProcessed(state.iterations() * count);
}

void overlapPollingGrid(benchmark::State& state) { pollEveryFrame(state, true); }
void overlapPollingBruteForce(benchmark::State& state) { pollEveryFrame(state, false); }
BENCHMARK(overlapPollingGrid)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(overlapPollingBruteForce)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Beams: rays of 40 units through the crowd, nearest hit only.
void raycastThroughCrowd(benchmark::State& state) {
    Scene scene(1000, true);
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> place(-kArena, kArena), turn(0.0f, 2.0f * engine::kPi);
    std::vector<std::pair<engine::Vec3, engine::Vec3>> rays;
    for (int i = 0; i < 1000; ++i) {
        float a = turn(rng);
        rays.push_back({{place(rng), 0.0f, place(rng)}, {std::cos(a), 0.0f, std::sin(a)}});
    }
    engine::RaycastHit hit;
    for (auto _ : state)
        for (auto& [origin, direction] : rays)
            benchmark::DoNotOptimize(scene.physics.raycast(origin, direction, hit, 40.0f));
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(raycastThroughCrowd)->Unit(benchmark::kMicrosecond);

// A frame with one physics step: 1000 kinematic trigger shots moving among 1000 static targets.
void triggerStep(benchmark::State& state) {
    Scene scene(1000, true);
    std::mt19937 rng(13);
    std::uniform_real_distribution<float> place(-kArena, kArena);
    for (int i = 0; i < 1000; ++i) {
        engine::Object& o = scene.world.createObject("target");
        o.transform().setPosition({place(rng), 0.0f, place(rng)});
        o.addComponent<engine::BoxCollider>();
    }
    for (engine::Collider* c : scene.world.findObjectsOfType<engine::SphereCollider>()) {
        c->isTrigger = true;
        c->object().addComponent<engine::RigidBody>().isKinematic = true;
        c->object().getComponent<Poller>()->physics = nullptr; // moving only
    }
    for (auto _ : state) scene.world.step(engine::Clock::kFixedDeltaTime);
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(triggerStep)->Unit(benchmark::kMicrosecond);

double secondsPerFrame(bool grid, int frames) {
    Scene scene(1000, grid);
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) scene.world.step(1.0 / 60.0);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / frames;
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    double grid = secondsPerFrame(true, 200);
    double brute = secondsPerFrame(false, 20);
    std::printf(
        "1000 movers polling 1000 colliders: grid %.1f us/frame, every collider %.1f us/frame, "
        "grid %.1fx faster\n",
        grid * 1e6, brute * 1e6, brute / grid);
    return 0;
}
