#pragma once
// A small stage for the arsenal, wave, boss and bonus tests: a stage manager that plays at
// once, plus helpers to build objects and templates in code.
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/math/Math.h"
#include "engine/time/Clock.h"
#include "game/shmup/script/misc/SceneManager.h"
#include "tests/support/WorldTest.h"

namespace stage2 {

class Stage2Scene : public test::WorldTest {
protected:
    // The stage manager, playing from its first frame.
    shmup::SceneManager& Stage() {
        if (!stage_) {
            engine::Object& obj = world().createObject("StageManager");
            stage_ = &obj.addComponent<shmup::SceneManager>();
            stage_->initialSceneStatus = shmup::SceneManager::SceneStatus::Playing;
            stage_->currentSceneStatus = shmup::SceneManager::SceneStatus::Playing;
        }
        return *stage_;
    }

    engine::Object& At(const std::string& name, engine::Vec3 position, engine::Object* parent = nullptr) {
        engine::Object& obj = world().createObject(name, parent);
        obj.transform().setPosition(position);
        return obj;
    }

    float SceneTime() { return world().clock().timeSinceSceneLoad(); }

    void SetStatus(shmup::SceneManager::SceneStatus status) { Stage().currentSceneStatus = status; }

    shmup::SceneManager* stage_ = nullptr;
};

} // namespace stage2
