/*
 * Builds a minimal stage in the test world and gives tests short accessors to it. BuildStage
 * creates the objects, puts the countdown and the stage manager on one root and wires their public
 * fields by hand. Nothing starts until the first frame, so a derived fixture can still add a ship
 * or change fields after the call. Stage, Countdown, Screen and the label readers follow pointers
 * that BuildStage fills in, so it has to run before any of them.
 */
#pragma once
// A small stage for the flow, player, enemy and weapon tests: stage manager with its
// screens and labels, countdown, floating-text holder and spark holder, built in code.
#include <map>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/math/Math.h"
#include "engine/render/Animation.h"
#include "engine/render/AnimationClip.h"
#include "engine/time/Clock.h"
#include "engine/ui/Text.h"
#include "game/shmup/script/misc/FloatingScore.h"
#include "game/shmup/script/misc/SceneManager.h"
#include "game/shmup/script/misc/TimerManager.h"
#include "tests/support/WorldTest.h"

namespace stage1 {

using Status = shmup::SceneManager::SceneStatus;

class Stage1Scene : public test::WorldTest {
protected:
    // Builds the stage objects; their lifecycle runs at the first frame's start steps.
    void BuildStage(Status initial = Status::Playing, bool useTimer = false, float timer = 90.0f) {
        engine::Object& root = world().createObject("StageManager");
        // Screens are kept by name for Screen(). A second BuildStage replaces the entries, so
        // lookups then give the newest set.
        for (const char* name : {"Start", "Game", "Pause", "Win", "GameOver"}) screens_[name] = &At(name, {});
        engine::Object& scoreObj = At("Score", {});
        scoreText_ = &scoreObj.addComponent<engine::Text>();
        engine::Object& canvas = At("Canvas", {});
        engine::Object& garbage = At("ScoreGarbage", {});
        engine::Object& sparks = At("SparksGarbage", {});
        engine::Object& bullets = At("Bullets", {});
        engine::Object& timerObj = At("TimerLabel", {});
        timerText_ = &timerObj.addComponent<engine::Text>();

        // One idle floating text with a one-second clip.
        clip_ = std::make_unique<engine::AnimationClip>();
        clip_->length = 1.0f;
        engine::Object& text = At("FloatingText", {}, &garbage);
        text.setActive(false);
        text.addComponent<engine::Text>();
        engine::Animation& anim = text.addComponent<engine::Animation>();
        anim.clip = clip_.get();
        // The clip must not play by itself; the text waits in ScoreGarbage until a score needs it.
        anim.playAutomatically = false;
        shmup::FloatingScore& floating = text.addComponent<shmup::FloatingScore>();
        floating.myText = text.getComponent<engine::Text>();

        countdown_ = &root.addComponent<shmup::TimerManager>();
        countdown_->useTimer = useTimer;
        countdown_->timer = timer;
        countdown_->timerText = timerText_;
        stage_ = &root.addComponent<shmup::SceneManager>();
        stage_->initialSceneStatus = initial;
        stage_->startScreen = screens_["Start"];
        stage_->gameScreen = screens_["Game"];
        stage_->pauseScreen = screens_["Pause"];
        stage_->winScreen = screens_["Win"];
        stage_->gameOverScreen = screens_["GameOver"];
        stage_->scoreText = scoreText_;
        stage_->gameSceneTransform = &canvas.transform();
        stage_->scoreGarbage = &garbage.transform();
        stage_->sparksGarbage = &sparks.transform();
        stage_->bulletsParent = &bullets.transform();
    }

    // Position is set after the parent is attached. An empty position means the origin, and no
    // parent means a top-level object.
    engine::Object& At(const std::string& name, engine::Vec3 position, engine::Object* parent = nullptr) {
        engine::Object& obj = world().createObject(name, parent);
        obj.transform().setPosition(position);
        return obj;
    }

    shmup::SceneManager& Stage() { return *stage_; }
    shmup::TimerManager& Countdown() { return *countdown_; }
    // Throws std::out_of_range for a name BuildStage didn't register, so a typo fails the test
    // instead of returning null.
    engine::Object& Screen(const std::string& name) { return *screens_.at(name); }
    std::string ScoreLabel() const { return scoreText_->text; }
    std::string TimerLabel() const { return timerText_->text; }
    float SceneTime() { return world().clock().timeSinceSceneLoad(); }
    float TimeScale() { return world().clock().timeScale(); }
    // Writes the field only and runs none of the stage manager's methods, so a test can check how
    // other code reacts to a status without the effects of StartScene, Win or Restart.
    void SetStatus(Status status) { stage_->currentSceneStatus = status; }

    shmup::SceneManager* stage_ = nullptr;
    shmup::TimerManager* countdown_ = nullptr;
    engine::Text* scoreText_ = nullptr;
    engine::Text* timerText_ = nullptr;
    // Owned here, because the Animation holds only a raw pointer to it.
    std::unique_ptr<engine::AnimationClip> clip_;
    std::map<std::string, engine::Object*> screens_;
};

} // namespace stage1
