// The two loops a bullet-pattern game lives on: moving thousands of bullets and testing them
// against targets.
//   overlapQuery*      one overlap query (radius 1, a mask of 4 of 8 layers) among 1,000 sphere
//                      colliders on the ground plane, sparse (100 x 100) and dense (30 x 30);
//   simulate*          one emitter step at N live particles, the dead refilled between steps;
//   collidingBullets   the same with collision on, among 50 target spheres;
//   steerRotateTowards the homing steer of the bullet kit, per particle;
//   bulletDamageFrame  a frame of 100k bullets each testing a sphere against 50 targets.
// Rates are particle updates (or queries) per second; time/item is their inverse.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/ProcessReset.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/log/SilentSink.h"
#include "engine/particles/ParticleEmitter.h"
#include "engine/physics/BroadphaseGrid.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"
#include "game/Stravane/Scripts/ParticleManager.h"
#include "game/Stravane/Scripts/particleCheckSphere.h"

namespace {

using engine::Vec3;

constexpr float kDt = 1.0f / 60.0f;

// Clears the sinks before adding one, because the benchmark library may call a benchmark function
// several times in one process and the sinks would pile up otherwise.
void quietLog() {
    engine::Log::clearSinks();
    engine::Log::addSink(std::make_shared<engine::SilentSink>());
}

// Call it after the timing loop, when state.iterations() holds the final count. kIsRate divides
// the items by the elapsed time and kInvert turns that into seconds per item: 100 iterations of
// 10,000 items in 0.5 s are 2 million items per second, or 500 ns each.
void perItem(benchmark::State& state, double itemsPerIteration) {
    const double items = static_cast<double>(state.iterations()) * itemsPerIteration;
    state.SetItemsProcessed(static_cast<std::int64_t>(items));
    state.counters["time/item"] =
        benchmark::Counter(items, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// ------------------------------------------------------------------ overlap queries

constexpr int kQueryColliders = 1000;
constexpr int kQueries = 10000;
// Colliders draw their layer evenly from 0 to 7, so this mask lets about half of them through.
const engine::LayerMask kQueryMask = engine::LayerMask::of({0, 1, 2, 3});

// `physics` is a reference into `world`, so `world` has to stay declared before it: members are
// initialised in the order of declaration.
struct QueryScene {
    engine::World world;
    engine::PhysicsWorld& physics = world.subsystem<engine::PhysicsWorld>();
    std::vector<Vec3> queries;

    // `size` is the side of the square that the 1,000 colliders share: 100 gives 0.1 colliders per
    // square unit, 30 gives about 1.1. The fixed seed makes two scenes of one size identical, so
    // overlapQuery and checkQuery work on the same layout.
    explicit QueryScene(float size) {
        std::mt19937 rng(5);
        std::uniform_real_distribution<float> place(0.0f, size), radius(0.25f, 1.0f);
        std::uniform_int_distribution<int> layer(0, 7);
        for (int i = 0; i < kQueryColliders; ++i) {
            engine::Object& o = world.createObject("collider");
            o.setLayer(layer(rng));
            // Braces evaluate their elements from left to right, so x is drawn before z; plain
            // function arguments would leave that order open.
            o.transform().setPosition({place(rng), 0.0f, place(rng)});
            o.addComponent<engine::SphereCollider>().setRadius(radius(rng));
        }
        for (int i = 0; i < kQueries; ++i) queries.push_back({place(rng), 0.0f, place(rng)});
        // One step before the timing starts keeps the first-frame work of 1,000 new objects out of
        // the measured loop.
        world.step(1.0 / 60.0);
    }
};

void overlapQuery(benchmark::State& state, float size) {
    QueryScene scene(size);
    // Declared outside the loop so that its storage can be reused from query to query instead of
    // being allocated for each.
    std::vector<engine::Collider*> hits;
    std::size_t found = 0;
    for (auto _ : state)
        for (const Vec3& q : scene.queries) {
            scene.physics.overlapSphere(q, 1.0f, hits, kQueryMask);
            found += hits.size();
        }
    // Using the total keeps the compiler from dropping the queries as work without a result.
    benchmark::DoNotOptimize(found);
    perItem(state, kQueries);
}

// Counts the queries that touch anything, where overlapQuery adds up every collider found.
void checkQuery(benchmark::State& state, float size) {
    QueryScene scene(size);
    std::size_t found = 0;
    for (auto _ : state)
        for (const Vec3& q : scene.queries) found += scene.physics.checkSphere(q, 1.0f, kQueryMask);
    benchmark::DoNotOptimize(found);
    perItem(state, kQueries);
}

// The grid alone: candidates for the same queries, before any exact test.
void gridQuery(benchmark::State& state, float size) {
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> place(0.0f, size), radius(0.25f, 1.0f);
    std::uniform_int_distribution<int> layer(0, 7);
    engine::BroadphaseGrid grid;
    for (int i = 0; i < kQueryColliders; ++i) {
        // Layer, x, z, radius: the same seed and order of draws as in QueryScene, so the grid
        // holds the same colliders and gets the same queries. A draw added or moved in one place
        // must be matched in the other for the figures to stay comparable.
        const int l = layer(rng);
        const Vec3 at{place(rng), 0.0f, place(rng)};
        grid.set(i, engine::Bounds{at, Vec3(radius(rng))}, l);
    }
    std::vector<Vec3> queries;
    for (int i = 0; i < kQueries; ++i) queries.push_back({place(rng), 0.0f, place(rng)});
    std::vector<int> out;
    std::size_t found = 0;
    for (auto _ : state)
        for (const Vec3& q : queries) {
            // Emptied for each query, so that size() below cannot include candidates of an earlier
            // one.
            out.clear();
            grid.query(engine::Bounds{q, Vec3(1.0f)}, kQueryMask, out);
            found += out.size();
        }
    benchmark::DoNotOptimize(found);
    perItem(state, kQueries);
}
// BENCHMARK registers a function that takes just the state, hence one small wrapper for each arena
// size.
void gridQuerySparse(benchmark::State& state) { gridQuery(state, 100.0f); }
void gridQueryDense(benchmark::State& state) { gridQuery(state, 30.0f); }
BENCHMARK(gridQuerySparse)->Unit(benchmark::kMicrosecond);
BENCHMARK(gridQueryDense)->Unit(benchmark::kMicrosecond);

void overlapQuerySparse(benchmark::State& state) { overlapQuery(state, 100.0f); }
void overlapQueryDense(benchmark::State& state) { overlapQuery(state, 30.0f); }
void checkQuerySparse(benchmark::State& state) { checkQuery(state, 100.0f); }
void checkQueryDense(benchmark::State& state) { checkQuery(state, 30.0f); }
BENCHMARK(overlapQuerySparse)->Unit(benchmark::kMicrosecond);
BENCHMARK(overlapQueryDense)->Unit(benchmark::kMicrosecond);
BENCHMARK(checkQuerySparse)->Unit(benchmark::kMicrosecond);
BENCHMARK(checkQueryDense)->Unit(benchmark::kMicrosecond);

// ------------------------------------------------------------------ particle steps

constexpr float kArena = 50.0f; // bullets fly within +-kArena on x and z
constexpr float kLife = 2.0f;

// One emitter kept at `live` particles: lifetimes spread over (0, 2 s], rings of 64 directions.
struct BulletScene {
    engine::World world;
    // Points at a component owned by `world`, so it is good only as long as this scene lives.
    engine::ParticleEmitter* emitter = nullptr;
    int live;
    std::mt19937 rng{3};
    int ring = 0;

    // Emission is off, so every particle comes from fire() and the scene alone decides how many
    // are live. Without `collide` there are no targets either; bulletDamageFrame relies on that
    // and places its own.
    explicit BulletScene(int liveCount, bool collide = false) : live(liveCount) {
        engine::Object& o = world.createObject("bullets");
        auto& e = o.addComponent<engine::ParticleEmitter>();
        e.capacity = live;
        e.emissionRate = 0.0f;
        e.startSize = 0.2f;
        e.collision = collide;
        e.collidesWith = engine::LayerMask::of({1});
        emitter = &e;
        if (collide) {
            std::uniform_real_distribution<float> place(-kArena, kArena);
            for (int i = 0; i < 50; ++i) {
                engine::Object& t = world.createObject("target");
                t.setLayer(1);
                t.transform().setPosition({place(rng), 0.0f, place(rng)});
                t.addComponent<engine::SphereCollider>().setRadius(1.0f);
            }
        }
        world.step(1.0 / 60.0);
        // 1 - unit turns [0, 1) into (0, 1], which keeps out a lifetime of zero; a draw of 0.25
        // gives 1.5 s. Spread lifetimes make the deaths come evenly, about live / 120 per step
        // (some 833 of 100,000), instead of all in one step.
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        while (e.particleCount() < live) fire(kLife * (1.0f - unit(rng)));
        e.simulate(kDt);
    }

    // Successive shots turn by pi/32, so 64 of them close a full circle: shot 16 has the angle
    // pi/2 and flies along +z at 3 units per second. Each shot also draws its own starting place,
    // so a ring has directions in common but no centre.
    void fire(float lifetime) {
        std::uniform_real_distribution<float> place(-kArena, kArena);
        const float a = static_cast<float>(ring++ % 64) * (engine::kPi / 32.0f);
        emitter->emit(engine::EmitParams()
                          .at({place(rng), 0.0f, place(rng)})
                          .moving({3.0f * std::cos(a), 0.0f, 3.0f * std::sin(a)})
                          .living(lifetime));
    }
    // Replacements get the full lifetime. Since they start in the step after a death, the even
    // spread set up by the constructor carries on.
    void refill() {
        while (emitter->particleCount() < live) fire(kLife);
    }
};

// Shared body of the three emitter benchmarks; the live count comes from the registered Arg.
// Gravity and end size are set after the scene is built, so its first steps run without them.
void stepEmitter(benchmark::State& state, bool collide, float gravity, float sizeEnd) {
    quietLog();
    const int live = static_cast<int>(state.range(0));
    BulletScene scene(live, collide);
    scene.emitter->gravityModifier = gravity;
    scene.emitter->sizeOverLifetimeEnd = sizeEnd;
    for (auto _ : state) {
        scene.emitter->simulate(kDt);
        // The refill stays off the clock, yet it has to happen after each step: perItem() below
        // counts `live` updates per iteration, which holds only if the emitter is topped up each
        // time.
        state.PauseTiming();
        scene.refill();
        state.ResumeTiming();
    }
    perItem(state, live);
}

void simulateBullets(benchmark::State& state) { stepEmitter(state, false, 0.0f, 1.0f); }
void simulateGravityAndSize(benchmark::State& state) { stepEmitter(state, false, 1.0f, 0.5f); }
void collidingBullets(benchmark::State& state) { stepEmitter(state, true, 0.0f, 1.0f); }
BENCHMARK(simulateBullets)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(simulateGravityAndSize)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(collidingBullets)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// ------------------------------------------------------------------ steering

void steerRotateTowards(benchmark::State& state) {
    quietLog();
    const int live = 10000;
    BulletScene scene(live);
    auto& manager = scene.world.createObject("ParticleManager").addComponent<Stravane::ParticleManager>();
    // Sized once for all particles and passed to each call, so the loop does not pay for making a
    // buffer.
    Stravane::ParticleManager::Buffer buffer(static_cast<std::size_t>(live));
    // The loop takes no simulation step, so the particles do not age and no refill is needed.
    for (auto _ : state) manager.Vector_RotateTowards(scene.emitter, 0.05f, Vec3(0.0f, 0.0f, 30.0f), buffer);
    perItem(state, live);
}
BENCHMARK(steerRotateTowards)->Unit(benchmark::kMicrosecond);

void steerAddSpeed(benchmark::State& state) {
    quietLog();
    const int live = 10000;
    BulletScene scene(live);
    auto& manager = scene.world.createObject("ParticleManager").addComponent<Stravane::ParticleManager>();
    Stravane::ParticleManager::Buffer buffer(static_cast<std::size_t>(live));
    for (auto _ : state) {
        // The second call takes back what the first adds, so the speeds do not drift however many
        // iterations run. That makes two passes per iteration, counted below as 2 x 10,000 items.
        manager.Vector_AddSpeed(scene.emitter, 1e-3f, buffer);
        manager.Vector_AddSpeed(scene.emitter, -1e-3f, buffer);
    }
    perItem(state, 2.0 * live);
}
BENCHMARK(steerAddSpeed)->Unit(benchmark::kMicrosecond);

// ------------------------------------------------------------------ a bullet frame

// 100k live bullets, each testing a sphere around itself against 50 targets every frame
// (the bullet kit's damage test); a frame is the world's whole step.
void bulletDamageFrame(benchmark::State& state) {
    quietLog();
    const int live = 100000;
    BulletScene scene(live);
    engine::World& world = scene.world;
    auto& manager = world.createObject("ParticleManager").addComponent<Stravane::ParticleManager>();
    // `particle` and `power` get one entry each, so the emitter and its power share index 0.
    manager.particle.emplace_back(scene.emitter);
    manager.power.push_back(1.0f);
    engine::Object& player = world.createObject("Player");
    std::uniform_real_distribution<float> place(-kArena, kArena);
    // The scene was built without collision, so the emitter's own collision stays off and the
    // targets are here for the sphere checks. Their layer 1 has to match `check.layer` below.
    for (int i = 0; i < 50; ++i) {
        engine::Object& t = world.createObject("target");
        t.setLayer(1);
        t.transform().setPosition({place(scene.rng), 0.0f, place(scene.rng)});
        t.addComponent<engine::SphereCollider>().setRadius(1.0f);
    }
    auto& check = scene.emitter->object().addComponent<Stravane::particleCheckSphere>();
    check.layer = engine::LayerMask::of({1});
    check.target = &player.transform();
    // An untimed step first, so that the start of the newly added components is not measured.
    world.step(1.0 / 60.0);
    for (auto _ : state) {
        // Times the whole step, not the damage test alone. The items are bullets, so a frame of 20
        // ms would show as 200 ns per item, and that covers a bullet's test against all the
        // targets.
        world.step(1.0 / 60.0);
        state.PauseTiming();
        scene.refill();
        state.ResumeTiming();
    }
    perItem(state, live);
}
BENCHMARK(bulletDamageFrame)->Unit(benchmark::kMillisecond);

} // namespace

// Expands to main(), so it has to stand outside the unnamed namespace.
BENCHMARK_MAIN();
