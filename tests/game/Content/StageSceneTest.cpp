// The stage end to end: content/stage.json played through the real frame loop and physics
// step. The scripted player of content/input/stage.json wins; a player who does nothing loses
// every life; the restart controls of the win and game-over screens give a fresh run; and
// shots, bonuses, the mine and the boss trigger get their contacts from the physics step, with
// the scene's layer pairs keeping shots out of what they must not touch.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "apps/korvath/GameSummary.h"
#include "engine/core/Enum.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/input/ScriptedInput.h"
#include "engine/io/SceneManager.h"
#include "engine/log/Log.h"
#include "engine/math/Math.h"
#include "engine/ui/Text.h"
#include "game/shmup/script/enemies/Mine.h"
#include "game/shmup/script/enemies/boss/Boss.h"
#include "game/shmup/script/enemies/boss/BossTrigger.h"
#include "game/shmup/script/misc/SceneManager.h"
#include "game/shmup/script/misc/TimerManager.h"
#include "game/shmup/script/player/Bonus.h"
#include "game/shmup/script/player/PlayerController.h"
#include "game/shmup/script/player/PlayerShip.h"
#include "game/shmup/script/waypoint/FollowWaypoints.h"
#include "tests/support/WorldTest.h"

namespace {

using Status = shmup::SceneManager::SceneStatus;

constexpr const char* kScene = "content/stage.json";
constexpr const char* kInput = "content/input/stage.json";
constexpr double kLimit = 120.0; // game seconds

class StageSceneTest : public test::WorldTest {
protected:
    void load() {
        const engine::SceneLoadResult loaded = world().subsystem<engine::SceneManager>().loadFileNow(kScene, 4);
        ASSERT_TRUE(loaded.ok) << loaded.error;
        frame();
    }

    void script(const std::string& text) {
        std::string error;
        ASSERT_TRUE(world().subsystem<engine::ScriptedInput>().loadText(text, "test input", error)) << error;
    }

    void scriptFile() {
        std::string error;
        ASSERT_TRUE(world().subsystem<engine::ScriptedInput>().load(kInput, error)) << error;
    }

    // A click on a widget by name at the current real time (it lands in the next frame).
    void click(const std::string& name) {
        script("[{\"t\": " + std::to_string(world().clock().realtimePrecise()) + ", \"click\": \"" + name + "\"}]");
    }

    shmup::SceneManager& stage() { return *shmup::SceneManager::sceneManager; }
    shmup::PlayerShip& ship() { return *stage().playerShip; }
    shmup::Boss& boss() { return *stage().stageBoss; }
    // A scene object by name, active or not; null once it is gone.
    engine::Object* named(const std::string& name) {
        for (engine::Object* o : world().objects())
            if (o->name() == name && !o->isDestroyPending()) return o;
        return nullptr;
    }
    engine::Object& object(const std::string& name) {
        engine::Object* o = named(name);
        EXPECT_NE(o, nullptr) << name;
        return *o;
    }
    bool shown(const engine::Ref<engine::Object>& screen) { return screen && screen->activeInHierarchy(); }

    // Steps until `done` holds or `limit` game seconds have passed (paused frames count by
    // their real time); true if it held. `each` looks at every frame.
    template <typename Done, typename Each>
    bool runUntil(Done done, double limit, Each each) {
        for (double spent = 0.0; !done(); spent += kFrame) {
            if (spent >= limit) return false;
            frame();
            each();
        }
        return true;
    }
    template <typename Done>
    bool runUntil(Done done, double limit) {
        return runUntil(done, limit, [] {});
    }

    int live(const std::string& name) {
        int n = 0;
        for (engine::Object* o : world().objects())
            if (o->name() == name && o->activeInHierarchy() && !o->isDestroyPending()) ++n;
        return n;
    }

    std::vector<std::string> problems() {
        std::vector<std::string> out;
        for (const std::string& line : log().texts(engine::LogLevel::Warning)) out.push_back("warning " + line);
        for (const std::string& line : log().texts(engine::LogLevel::Error)) out.push_back("error " + line);
        return out;
    }

    // What a fresh run looks like, on the start screen.
    void expectFreshRun() {
        frames(3);
        EXPECT_EQ(stage().currentSceneStatus, Status::WaitingStart);
        EXPECT_TRUE(shown(stage().startScreen));
        EXPECT_FALSE(shown(stage().winScreen));
        EXPECT_FALSE(shown(stage().gameOverScreen));
        EXPECT_EQ(stage().totalScore, 0);
        EXPECT_EQ(stage().scoreText->text, "Score: 0");
        EXPECT_EQ(ship().currentLives, ship().startLives);
        EXPECT_EQ(world().clock().timeScale(), 1.0f);
        const engine::Vec3 rig = stage().followWaypoints->transform().position();
        EXPECT_NEAR(glm::length(rig - object("Start").transform().position()), 0.0f, 1e-4f);
        EXPECT_FLOAT_EQ(boss().hp, boss().startHp);
        EXPECT_EQ(boss().currentTactic, 0);
        EXPECT_FALSE(boss().vulnerable);
        EXPECT_FALSE(stage().stageBossTrigger->triggered);
        shmup::Bonus* kept = object("KeptBonus").getComponent<shmup::Bonus>();
        EXPECT_TRUE(kept->object().activeSelf());
        EXPECT_TRUE(kept->avatar && kept->avatar->activeSelf());
        for (const char* name : {"Mine", "Sentinel", "Tank", "GunPost"}) EXPECT_TRUE(object(name).activeSelf()) << name;
        EXPECT_TRUE(world().findAllWithTag("Bullet").empty());
        EXPECT_EQ(live("Explosion"), 0);
        EXPECT_EQ(shmup::TimerManager::timerManager->timerText->text, "01:30");
    }
};

// The scripted player starts the stage in the charge-shot mode, taps and holds the fire
// button, steers with the stick, pauses and resumes, fires missiles at the boss and wins well
// inside the time limit, with no warning or error on the way.
TEST_F(StageSceneTest, TheScriptedPlayerWinsTheStage) {
    load();
    scriptFile();
    bool paused = false, charged = false, missiles = false;
    float left = 0.0f, right = 0.0f;
    const bool won = runUntil([&] { return shown(stage().winScreen); }, kLimit, [&] {
        paused = paused || (stage().currentSceneStatus == Status::Paused && shown(stage().pauseScreen));
        charged = charged || live("ChargeShot") > 0;
        missiles = missiles || live("Missile") > 0;
        const float x = ship().transform().position().x;
        left = std::min(left, x);
        right = std::max(right, x); });
    ASSERT_TRUE(won) << "status " << engine::enumName(stage().currentSceneStatus) << ", boss " << boss().hp;
    EXPECT_LT(world().clock().time(), kLimit);
    EXPECT_EQ(stage().currentSceneStatus, Status::sceneEnd);
    EXPECT_EQ(world().clock().timeScale(), 0.0f);
    EXPECT_TRUE(paused) << "the script pauses once";
    EXPECT_TRUE(charged) << "a charge shot was fired";
    EXPECT_TRUE(missiles) << "the secondary button fired missiles";
    EXPECT_LT(left, -2.0f) << "the stick steered the ship";
    EXPECT_GT(right, 2.0f) << "the stick steered the ship";
    EXPECT_LE(boss().hp, 0.0f);
    EXPECT_EQ(boss().currentTactic, 2);
    EXPECT_TRUE(log().contains(engine::LogLevel::Log, "Win"));

    // Contacts from the physics step: the mine died to shots, the bonuses were taken by touch
    // and by a shot, and the ship's hit volume fired the boss trigger.
    shmup::Mine* mine = object("Mine").getComponent<shmup::Mine>();
    EXPECT_TRUE(mine->dying);
    EXPECT_FALSE(object("Mine").activeSelf());
    EXPECT_EQ(named("GrabBonus"), nullptr);
    EXPECT_EQ(named("ShotBonus"), nullptr);
    EXPECT_TRUE(stage().stageBossTrigger->triggered);

    korvath::GameSummary summary = korvath::GameSummary::collect(world(), 0, 0.0);
    EXPECT_TRUE(summary.stage.hasStage);
    EXPECT_EQ(summary.stage.screen, "win");
    EXPECT_GT(summary.stage.score, 0);
    const std::string text = summary.text();
    EXPECT_NE(text.find("stage screen: win"), std::string::npos) << text;
    EXPECT_EQ(text.find("game: none"), std::string::npos) << text;
    EXPECT_TRUE(problems().empty()) << problems().front();

    // The win screen's control restarts in place.
    click("WinRestartButton");
    expectFreshRun();
}

// Started and left alone, the ship is shot down until no life is left; the game-over screen
// follows, and its control gives a fresh run that plays again.
TEST_F(StageSceneTest, LosingEveryLifeEndsTheStageAndItsRestartGivesAFreshRun) {
    load();
    click("StartButton");
    int hits = 0;
    int lives = 3;
    const bool over = runUntil([&] { return shown(stage().gameOverScreen); }, kLimit, [&] {
        if (ship().currentLives < lives) ++hits;
        lives = ship().currentLives; });
    ASSERT_TRUE(over) << "lives left " << ship().currentLives;
    EXPECT_GE(hits, ship().startLives); // one more for each life picked up on the way
    EXPECT_EQ(ship().currentLives, 0);
    EXPECT_EQ(stage().currentSceneStatus, Status::sceneEnd);
    EXPECT_EQ(world().clock().timeScale(), 0.0f);
    EXPECT_FALSE(shown(stage().winScreen));
    EXPECT_TRUE(log().contains(engine::LogLevel::Log, "GameOver"));

    click("GameOverRestartButton");
    expectFreshRun();

    // The new run plays: the rig leaves its first waypoint once the pause there is over.
    click("StartButton");
    seconds(3.0);
    EXPECT_EQ(stage().currentSceneStatus, Status::Playing);
    EXPECT_GT(stage().followWaypoints->transform().position().z, 0.5f);
    EXPECT_TRUE(shmup::PlayerController::inputOn);
    EXPECT_TRUE(problems().empty()) << problems().front();
}

// The scene's layer pairs: a shot fired inside the ship does not die on it, and it flies on
// through a bonus it cannot take and through the boss trigger, which stays unfired; a shot
// that meets the shoot-to-take bonus takes it.
TEST_F(StageSceneTest, ShotsPassWhatTheirLayerNeverTouches) {
    load();
    click("StartButton");
    ASSERT_TRUE(runUntil([] { return shmup::PlayerController::inputOn; }, 5.0));
    engine::Object* found = nullptr;
    for (engine::Object* t : world().templates())
        if (t->name() == "PlayerShot") found = t;
    ASSERT_NE(found, nullptr);
    engine::Object& shotTemplate = *found;
    const engine::Vec3 at = ship().transform().position();

    // Inside the ship, under the grab bonus moved into its path, then the boss trigger.
    engine::Object& grab = object("GrabBonus");
    grab.transform().setPosition(at + engine::Vec3(0.0f, 0.0f, 4.0f));
    engine::Object& trigger = stage().stageBossTrigger->object();
    trigger.transform().setPosition(at + engine::Vec3(0.0f, 0.0f, 8.0f));
    engine::Ref<engine::Object> shot(world().instantiate(shotTemplate, at, engine::kQuatIdentity));
    seconds(0.4); // 12 units at 30 a second
    ASSERT_TRUE(shot) << "the shot died on the way";
    EXPECT_GT(shot->transform().position().z, at.z + 9.0f);
    EXPECT_TRUE(grab.activeSelf());
    EXPECT_FALSE(stage().stageBossTrigger->triggered);

    engine::Object& shootable = object("ShotBonus");
    shootable.transform().setPosition(at + engine::Vec3(2.0f, 0.0f, 4.0f));
    world().instantiate(shotTemplate, at + engine::Vec3(2.0f, 0.0f, 0.0f), engine::kQuatIdentity);
    seconds(0.3);
    EXPECT_FALSE(shootable.getComponent<shmup::Bonus>()->myCollider->enabled()) << "taken by the shot";
    EXPECT_TRUE(problems().empty()) << problems().front();
}

} // namespace
