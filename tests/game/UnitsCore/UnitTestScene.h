#pragma once
// A small main-game scene for unit, projectile and weapon tests: a settings keeper with the
// layers, a game controller, a pool manager, and helpers to build templates in code.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioEvent.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/math/Math.h"
#include "engine/physics/SphereCollider.h"
#include "game/Scripts/ApplicationCore/KvObjectPoolManager.h"
#include "game/Scripts/GameCore/GameControler.h"
#include "game/Scripts/GameCore/GameManager.h"
#include "game/Scripts/GameCore/ShootObject.h"
#include "game/Scripts/GameCore/SpawnControler.h"
#include "game/Scripts/GameCore/Weapon.h"
#include "game/Scripts/UnitsCore/Unit.h"
#include "tests/support/WorldTest.h"

namespace unittest {

inline constexpr int kPlayerLayer = 8;
inline constexpr int kEnemyLayer = 9;
inline constexpr int kShotLayer = 10;
inline constexpr int kPickerLayer = 11;
inline constexpr float kSceneHigh = 1.5f;

class UnitScene : public test::WorldTest {
protected:
    UnitScene() {
        GameManager& keeper = world().createObject("GameManager").addComponent<GameManager>();
        keeper.constants.sceneHigh = kSceneHigh;
        keeper.constants.cameraHigh = 20.0f;
        keeper.constants.playerUnitLayer = kPlayerLayer;
        keeper.constants.enemyUnitLayer = kEnemyLayer;
        keeper.constants.shootObjectLayer = kShotLayer;
        keeper.constants.pickerLayer = kPickerLayer;
        controler = &world().createObject("GameControler").addComponent<GameControler>();
        world().createObject("ObjectPoolManager").addComponent<KvObjectPoolManager>();
        log().clear();
    }

    // A template of a unit kind T with one sphere shape of radius 0.5 on its root.
    template <typename T = Unit>
    T& UnitTemplate(const std::string& name, int health, int shield = 0) {
        engine::Object& t = world().createTemplate(name);
        T& unit = t.addComponent<T>();
        unit.health = health;
        unit.shield = shield;
        t.addComponent<engine::SphereCollider>().setRadius(0.5f);
        return unit;
    }

    // A gun on `mount` firing one `shot` a burst from the mount itself, 10 units a second:
    // the gun most tests arm their units with; each changes what its case is about.
    Weapon& GunOn(engine::Object& mount, ShootObject* shot, const std::string& name, int hitPoint = 5,
                  float cooldown = 0.5f) {
        Weapon& gun = mount.addComponent<Weapon>();
        gun.weaponName = name;
        gun.weaponType = WeaponType::ShootObject;
        gun.shootObject = shot;
        gun.shootPoint = &mount.transform();
        gun.numPerShoot = 1;
        gun.perShootDelay = 0.1f;
        gun.bulletSpeed = 10.0f;
        gun.hitPoint = hitPoint;
        gun.cooldown = cooldown;
        return gun;
    }

    // An effect template: a plain object whose active copies can be counted.
    engine::Object& EffectTemplate(const std::string& name) { return world().createTemplate(name); }

    // Copies of `t` that are out of the pool right now.
    int ActiveCopies(engine::Object& t) {
        int n = 0;
        for (const auto& copy : KvObjectPoolManager::GetList(&t))
            if (copy && copy->activeInHierarchy()) ++n;
        return n;
    }
    std::vector<engine::Object*> ActiveCopyList(engine::Object& t) {
        std::vector<engine::Object*> out;
        for (const auto& copy : KvObjectPoolManager::GetList(&t))
            if (copy && copy->activeInHierarchy()) out.push_back(copy.get());
        return out;
    }

    // How many times `copy` stands in the idle list of `t`'s pool (once at most, when sound).
    int TimesIdle(engine::Object& t, engine::Object& copy) {
        const int id = KvObjectPoolManager::CheckIfObjectExist(&t);
        if (id < 0) return -1;
        int n = 0;
        for (const auto& idle : KvObjectPoolManager::poolList[static_cast<std::size_t>(id)]->available)
            if (idle.get() == &copy) ++n;
        return n;
    }

    // A copy of `t` from the pool at a pose; the unit is not started.
    template <typename T>
    T& Take(engine::Object& t, engine::Vec3 position = engine::kVec3Zero,
            engine::Quat rotation = engine::kQuatIdentity) {
        engine::Object* copy = KvObjectPoolManager::Spawn(&t, position, rotation);
        return *copy->getComponent<T>();
    }
    // A copy taken from the pool and started with Init.
    template <typename T>
    T& Start(engine::Object& t, engine::Vec3 position = engine::kVec3Zero,
             engine::Quat rotation = engine::kQuatIdentity) {
        T& unit = Take<T>(t, position, rotation);
        unit.Init();
        return unit;
    }

    // A live, started unit on a layer, from a pool of its own.
    Unit& UnitOn(int layer, engine::Vec3 position, int health = 100, int shield = 0) {
        Unit& tpl = UnitTemplate<Unit>("Target" + std::to_string(targets_++), health, shield);
        KvObjectPoolManager::New(&tpl.object(), 1);
        Unit& unit = Start<Unit>(tpl.object(), position);
        unit.object().setLayer(layer);
        return unit;
    }
    // A live unit on the player's layer standing in for the player's ship.
    Unit& PlayerTarget(engine::Vec3 position, int health = 100, int shield = 0) {
        return UnitOn(kPlayerLayer, position, health, shield);
    }
    // A live object on a layer with a shape but no unit.
    engine::Object& BareShape(engine::Vec3 position, int layer, const std::string& name = "Rock") {
        engine::Object& o = world().createObject(name);
        o.transform().setPosition(position);
        o.setLayer(layer);
        o.addComponent<engine::SphereCollider>().setRadius(0.5f);
        return o;
    }

    engine::AudioClip* Clip(const std::string& name, float length = 0.5f) {
        auto clip = std::make_unique<engine::AudioClip>();
        clip->setName(name);
        clip->length = length;
        clips_.push_back(std::move(clip));
        return clips_.back().get();
    }
    // How many times a clip started playing.
    std::size_t Played(const std::string& clip) {
        auto& audio = world().subsystem<engine::AudioSystem>();
        return audio.count(engine::AudioEventKind::Play, clip) + audio.count(engine::AudioEventKind::OneShot, clip);
    }

    // A spawner that keeps the clearable-object registry and spawns nothing until a game
    // starts it. Made on first use: scenes without one leave units and projectiles unregistered.
    SpawnControler& RegistryKeeper() {
        if (!registryKeeper_)
            registryKeeper_ = &world().createObject("SpawnControler").addComponent<SpawnControler>();
        return *registryKeeper_;
    }
    // How often `pose` stands in the clearable-object registry.
    int TimesRegistered(engine::Transform& pose) {
        int n = 0;
        for (const auto& entry : RegistryKeeper().deleteableObjects)
            if (entry.get() == &pose) ++n;
        return n;
    }

    GameControler* controler = nullptr;

private:
    SpawnControler* registryKeeper_ = nullptr;
    std::vector<std::unique_ptr<engine::AudioClip>> clips_;
    int targets_ = 0;
};

} // namespace unittest
