// One frame of a busy main game: 2,000 live projectiles, each polling its hit test (a sphere
// overlap of radius 0.5 on the enemy layer) against 300 enemy units. Time per iteration is
// the time of one frame.
#include <memory>

#include <benchmark/benchmark.h>

#include "engine/core/ProcessReset.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/log/SilentSink.h"
#include "engine/physics/SphereCollider.h"
#include "game/Scripts/ApplicationCore/KvObjectPoolManager.h"
#include "game/Scripts/GameCore/GameManager.h"
#include "game/Scripts/GameCore/ShootObject.h"
#include "game/Scripts/UnitsCore/Unit.h"

namespace {

constexpr int kEnemyLayer = 9;

void projectileFrame(benchmark::State& state) {
    const int projectiles = static_cast<int>(state.range(0));
    const int units = static_cast<int>(state.range(1));
    engine::ProcessReset::runAll();
    // The scene has no camera; the keeper's line about it is not what is measured.
    engine::Log::clearSinks();
    engine::Log::addSink(std::make_shared<engine::SilentSink>());
    {
        engine::World world;
        GameManager& keeper = world.createObject("GameManager").addComponent<GameManager>();
        keeper.constants.playerUnitLayer = 8;
        keeper.constants.enemyUnitLayer = kEnemyLayer;
        keeper.constants.shootObjectLayer = 10;
        keeper.constants.pickerLayer = 11;
        world.createObject("ObjectPoolManager").addComponent<KvObjectPoolManager>();

        // Units on a grid 2 apart; every projectile sits at the centre of a grid cell, at least
        // 1.41 from any unit, so it polls every frame without ever hitting.
        engine::Object& unitTemplate = world.createTemplate("Enemy");
        unitTemplate.addComponent<Unit>().health = 100;
        unitTemplate.addComponent<engine::SphereCollider>().setRadius(0.5f);
        KvObjectPoolManager::New(&unitTemplate, units);
        for (int i = 0; i < units; ++i) {
            engine::Object* unit = KvObjectPoolManager::Spawn(
                &unitTemplate, engine::Vec3(2.0f * static_cast<float>(i % 30), 0, 2.0f * static_cast<float>(i / 30)),
                engine::kQuatIdentity);
            unit->setLayer(kEnemyLayer);
        }
        engine::Object& shotTemplate = world.createTemplate("Bullet");
        shotTemplate.addComponent<ShootObject>().bulletType = ShootObjectType::Straight;
        KvObjectPoolManager::New(&shotTemplate, projectiles);
        for (int i = 0; i < projectiles; ++i) {
            const engine::Vec3 at(1.0f + 2.0f * static_cast<float>(i % 40), 0, 1.0f + 2.0f * static_cast<float>(i / 40));
            engine::Object* shot = KvObjectPoolManager::Spawn(&shotTemplate, at, engine::kQuatIdentity);
            shot->getComponent<ShootObject>()->Shoot(0.0f, 1, false, engine::LayerMask::of({kEnemyLayer}));
        }
        world.step(1.0 / 64.0);

        for (auto _ : state) world.step(1.0 / 64.0);
        state.SetItemsProcessed(state.iterations() * projectiles);
        state.counters["projectiles"] = projectiles;
        state.counters["units"] = units;
        int live = 0;
        for (const auto& shot : KvObjectPoolManager::GetList(&shotTemplate))
            if (shot && shot->activeInHierarchy()) ++live;
        state.counters["live"] = live; // all of them: nothing was hit
    }
    engine::ProcessReset::runAll();
    engine::Log::clearSinks();
}
BENCHMARK(projectileFrame)->Args({2000, 300})->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
