/*
 * Drives the game controller through its static calls, from starting a game through kills and
 * score to game over and back to the menu, and checks state, counters, notifications and log
 * lines. The fixture builds a camera with the settings keeper and then a controller, each in its
 * own batch; most tests start without a ship. Kills only raise a count; AddScore compares that
 * count with the level threshold and passes a new high score on to the keeper's settings. State
 * and setting changes are recorded in the watcher's own vectors, while game-over receivers write
 * to a journal shared with the running fixture.
 */
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeOf.h"
#include "engine/render/Camera.h"
#include "game/Scripts/ApplicationCore/KvObjectPoolManager.h"
#include "game/Scripts/GameCore/GameControler.h"
#include "game/Scripts/GameCore/GameManager.h"
#include "game/Scripts/GameCore/KvtGroundGenerater.h"
#include "game/Scripts/GameCore/SpawnControler.h"
#include "game/Scripts/UnitsCore/SpaceShip.h"
#include "tests/support/WorldTest.h"

namespace {

using engine::LogLevel;
using engine::Vec3;
using StateChange = std::pair<GameState, GameState>;

// Receivers have no link to the fixture, so they reach its list through this pointer. They use it
// unchecked, which means their messages may run only while a Controller fixture is alive and has
// set it.
std::vector<std::string>* journal = nullptr;

// Listens to the game state and to the settings, as the score reporter and the front end do.
class StateWatcher : public engine::Behaviour {
public:
    // The new state comes first: {Playing, Prepare} means Playing was entered from Prepare.
    std::vector<StateChange> changes;
    // Gets one entry per settings notification, so its length also shows how often listeners were
    // told.
    std::vector<int> highscores;
    void OnStateChanged(GameState now, GameState before) { changes.emplace_back(now, before); }
    void OnSettingChange(Setting& s) { highscores.push_back(s.highscore); }
    static void describe(engine::Schema<StateWatcher>&) {}
};
ENGINE_COMPONENT(StateWatcher);

// A game-over receiver: a plain method and a routine that waits in the middle.
class GameOverReceiver : public engine::Behaviour {
public:
    std::string label;
    void ShowGameOver() { journal->push_back(label + ":ShowGameOver"); }
    // The first entry is written while the message is being sent, the second only after 0.25 s of
    // stepped time. The position of the two in the journal shows whether the sender waits for the
    // routine.
    engine::Routine SlowStop() {
        journal->push_back(label + ":SlowStop begins");
        co_await engine::waitSeconds(0.25f);
        journal->push_back(label + ":SlowStop ends");
    }
    static void describe(engine::Schema<GameOverReceiver>& s) {
        // Game-over entries name their method by string, so these names must match the ones used
        // in the gameOverMessage lists below.
        s.message("ShowGameOver", &GameOverReceiver::ShowGameOver).message("SlowStop", &GameOverReceiver::SlowStop);
    }
};
ENGINE_COMPONENT(GameOverReceiver);

class Controller : public test::WorldTest {
protected:
    Controller() { journal = &calls; }
    ~Controller() override { journal = nullptr; }

    // A settings keeper over a camera, so high scores and the bound have a home.
    GameManager& MakeKeeper() {
        // The camera link and the heights are filled in before the batch closes, so the keeper has
        // them when its own set-up runs.
        world().beginBatch();
        engine::Object& cameraObject = world().createObject("Main Camera");
        cameraObject.setTag("MainCamera");
        // A quarter turn about X points the camera straight down at the XZ plane; the y and height
        // of the scene bound therefore measure Z.
        cameraObject.transform().setEulerAngles(Vec3(90.0f, 0.0f, 0.0f));
        auto& camera = cameraObject.addComponent<engine::Camera>();
        auto& keeper = world().createObject("GameManager").addComponent<GameManager>();
        keeper.mainCamera = &camera;
        // A height other than zero lets the position test tell a point placed on the play plane
        // from one left at Y 0.
        keeper.constants.sceneHigh = 0.5f;
        keeper.constants.cameraHigh = 20.5f;
        world().endBatch();
        return keeper;
    }
    // The base is the first kill threshold and the gain is the factor applied to it at each
    // level-up. Both are set inside the batch, as StartGame copies the base into the current
    // threshold.
    GameControler& MakeController(int base = 10, float gain = 1.5f) {
        world().beginBatch();
        auto& c = world().createObject("GameControler").addComponent<GameControler>();
        c.levelUpKillCountBase = base;
        c.levelUpKillCountGain = gain;
        world().endBatch();
        return c;
    }
    // Both events are static, so a watcher can subscribe before a controller exists. It records
    // only what happens after this call, so where a test places it decides what it sees.
    StateWatcher& Watch() {
        auto& w = world().createObject("Watcher").addComponent<StateWatcher>();
        GameControler::AddGameStateListener(&w, &StateWatcher::OnStateChanged);
        GameManager::OnSettingChange.add(&w, &StateWatcher::OnSettingChange);
        return w;
    }
    // Passing no ship and no start pose leaves the counters, the state and the high score as the
    // things under test.
    static void Start(int highScore = 0) { GameControler::StartGame(nullptr, nullptr, highScore); }
    // Raises the kill count without scoring, so the threshold is not tested until a later
    // AddScore.
    static void Kills(int n) {
        for (int i = 0; i < n; ++i) GameControler::AddKillCount();
    }

    std::vector<std::string> calls;
};

// --- State and notifications ---

TEST_F(Controller, NewControllerStartsPreparedWithoutNotifying) {
    MakeKeeper();
    // The watcher comes before the controller, so a notification sent while the controller sets
    // itself up would be caught.
    StateWatcher& w = Watch();
    GameControler& c = MakeController();
    EXPECT_EQ(GameControler::gc.get(), &c);
    EXPECT_EQ(c.GetGameState(), GameState::Prepare);
    EXPECT_TRUE(w.changes.empty());
    EXPECT_EQ(GameControler::GameStateChanged.size(), 2u) << "the do-nothing listener and ours";
}

TEST_F(Controller, StateChangesNotifyWithNewAndPreviousOnlyWhenTheStateChanges) {
    MakeKeeper();
    GameControler& c = MakeController();
    StateWatcher& w = Watch();
    Start();
    Start(); // already playing: nobody is told
    GameControler::GameOver();
    GameControler::StateBackToMenu();
    GameControler::StateBackToMenu();
    EXPECT_EQ(w.changes, (std::vector<StateChange>{{GameState::Playing, GameState::Prepare},
                                                   {GameState::GameOver, GameState::Playing},
                                                   {GameState::Prepare, GameState::GameOver}}));
    // Paused is entered straight from Prepare, without a game having been started.
    c.SetGameState(GameState::Paused);
    EXPECT_EQ(w.changes.back(), StateChange(GameState::Paused, GameState::Prepare)) << "any state to any";
    // The state still changes to GameOver afterwards, but the watcher stays at its four entries:
    // three from the calls above and one from Paused.
    GameControler::RemoveGameStateListener(&w, &StateWatcher::OnStateChanged);
    GameControler::GameOver();
    EXPECT_EQ(w.changes.size(), 4u);
}

TEST_F(Controller, RaisingWithNoSubscriberStillFindsTheDoNothingListener) {
    MakeKeeper();
    MakeController();
    EXPECT_EQ(GameControler::GameStateChanged.size(), 1u);
    GameControler::GameOver();
    EXPECT_TRUE(log().texts(LogLevel::Error).empty());
}

TEST_F(Controller, StartGameResetsTheCountersEvenWhilePlaying) {
    MakeKeeper();
    GameControler& c = MakeController(10, 1.5f);
    Start(40);
    // Twelve kills pass the threshold of 10, so the next AddScore raises the level to 2 and the
    // threshold to 15. The second start then has changed values to put back.
    Kills(12);
    GameControler::AddScore(5);
    EXPECT_EQ(GameControler::GetCurHardLevel(), 2);
    // Compared as a difference because the count already includes earlier starts, at least the one
    // above.
    const int gamesBefore = GameControler::GameCount();
    Start(55);
    EXPECT_EQ(GameControler::GameCount(), gamesBefore + 1);
    EXPECT_EQ(GameControler::GetScore(), 0);
    EXPECT_EQ(GameControler::GetKillCount(), 0);
    EXPECT_EQ(GameControler::GetCurHardLevel(), 1);
    EXPECT_EQ(GameControler::GetLevelUpKCCurrent(), 10);
    EXPECT_EQ(GameControler::GetHighScore(), 55);
    EXPECT_EQ(c.GetGameState(), GameState::Playing);
}

TEST_F(Controller, MissingSpawnerAndGroundAreWarnedAndTheGameStartsAnyway) {
    MakeKeeper();
    MakeController();
    Start();
    EXPECT_TRUE(log().contains(LogLevel::Warning,
                               "No spawn controler found,please check your game controler if you have it."));
    EXPECT_TRUE(log().contains(LogLevel::Warning,
                               "No ground generater found,please check your game controler if you have it."));
    EXPECT_EQ(GameControler::gc->GetGameState(), GameState::Playing);
}

TEST_F(Controller, ArgumentLessStartResetsCountersOnly) {
    MakeKeeper();
    GameControler& c = MakeController(7, 2.0f);
    Start(90);
    // Seven kills reach the base of 7, so AddScore moves the level to 2 and the threshold to 14;
    // without that the reset to 1 and 7 would show nothing.
    Kills(7);
    GameControler::AddScore(3);
    GameControler::GameOver();
    // The first start already logged the spawner warning, and the last check must find one written
    // by the call below.
    log().clear();
    c.StartGame();
    EXPECT_EQ(c.currentScore, 0);
    EXPECT_EQ(c.killCount, 0);
    EXPECT_EQ(c.curHardLevel, 1);
    EXPECT_EQ(c.levelUpKCCurrent, 7);
    // This overload is given no high score, so the 90 from the earlier start stays.
    EXPECT_EQ(c.highScore, 90);
    EXPECT_EQ(c.GetGameState(), GameState::GameOver) << "the state is left alone";
    EXPECT_TRUE(log().contains(LogLevel::Warning, "No spawn controler found"));
}

// --- Score, kills and level-ups ---

TEST_F(Controller, AddScoreWritesTheCountersLine) {
    MakeKeeper();
    MakeController(10, 1.5f);
    Start();
    Kills(3);
    log().clear();
    GameControler::AddScore(25);
    // The whole list of Log lines is compared, so an extra line at that level from AddScore fails
    // this test. Three kills stay below 10, which keeps a level-up out of it.
    EXPECT_EQ(log().texts(LogLevel::Log), std::vector<std::string>{"killCount:3##### levelUpKCCurrent:10"});
    EXPECT_EQ(GameControler::GetScore(), 25);
}

// The two vectors are read in step, entry i belonging to AddScore call i. They must be equally
// long, as the loop takes its length from thresholdsAfter alone.
struct LevelCase {
    // Becomes part of the generated test name, so it must be unique in the list and hold no spaces
    // or punctuation.
    const char* label;
    int base;
    float gain;
    int kills;                        // counted before the first AddScore
    std::vector<int> thresholdsAfter; // levelUpKCCurrent after each of a run of AddScore calls
    std::vector<int> levelsAfter;
};

class LevelUps : public Controller, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(LevelUps, AddScoreLevelsUpOncePerCallWhenTheKillsReachTheThreshold) {
    const LevelCase& c = GetParam();
    MakeKeeper();
    MakeController(c.base, c.gain);
    Start();
    Kills(c.kills);
    EXPECT_EQ(GameControler::GetCurHardLevel(), 1) << "counting kills alone never levels up";
    for (std::size_t i = 0; i < c.thresholdsAfter.size(); ++i) {
        GameControler::AddScore(0); // no score still runs the tests
        EXPECT_EQ(GameControler::GetLevelUpKCCurrent(), c.thresholdsAfter[i]) << "call " << i;
        EXPECT_EQ(GameControler::GetCurHardLevel(), c.levelsAfter[i]) << "call " << i;
    }
}

// With 30 kills the calls meet thresholds 10, 15 and 22 in turn, giving 15, 22 (22.5 cut) and 33;
// the fourth call finds 30 below 33 and changes nothing. With a gain of 0.5 the threshold runs 10,
// 5, 2 (2.5 cut), 1, 0 while the kills stay at 10, so each call levels up.
INSTANTIATE_TEST_SUITE_P(
    GameControler, LevelUps,
    ::testing::Values(LevelCase{"NineKillsStayBelowTen", 10, 1.5f, 9, {10, 10}, {1, 1}},
                      LevelCase{"TheTenthKillLevelsUp", 10, 1.5f, 10, {15, 15}, {2, 2}},
                      LevelCase{"ThirtyKillsLevelUpOncePerCall", 10, 1.5f, 30, {15, 22, 33, 33}, {2, 3, 4, 4}},
                      LevelCase{"GainOneLevelsUpEveryCall", 10, 1.0f, 10, {10, 10, 10}, {2, 3, 4}},
                      LevelCase{"GainBelowOneLowersTheThreshold", 10, 0.5f, 10, {5, 2, 1, 0}, {2, 3, 4, 5}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(Controller, ThresholdsGrowBySinglePrecisionProductsCutTowardsZero) {
    MakeKeeper();
    GameControler& c = MakeController(10, 1.5f);
    Start();
    std::vector<int> thresholds{c.levelUpKCCurrent};
    for (int i = 0; i < 5; ++i) {
        // Called directly, so no kills are needed.
        c.LevelUp();
        thresholds.push_back(c.levelUpKCCurrent);
    }
    // The fraction is dropped at every step and not carried on: 15 x 1.5 = 22.5 becomes 22, 33 x
    // 1.5 = 49.5 becomes 49, and 49 x 1.5 = 73.5 becomes 73. Cutting only at the end would give
    // 75.
    EXPECT_EQ(thresholds, (std::vector<int>{10, 15, 22, 33, 49, 73}));
    EXPECT_EQ(c.curHardLevel, 6);
    EXPECT_TRUE(log().texts(LogLevel::Error).empty()) << "no spawner: the level still rises";
}

TEST_F(Controller, CountsStopAtTheEndsOfTheirRange) {
    MakeKeeper();
    // The huge gain makes the first product 10 x 1e10, far above the largest int, so LevelUp has
    // to limit it before converting.
    GameControler& c = MakeController(10, 1.0e10f);
    Start();
    // One below the limit, so adding 50 must stop at the limit and not wrap to a negative score.
    c.currentScore = std::numeric_limits<int>::max() - 1;
    GameControler::AddScore(50);
    EXPECT_EQ(c.currentScore, std::numeric_limits<int>::max());
    c.LevelUp();
    EXPECT_EQ(c.levelUpKCCurrent, std::numeric_limits<int>::max());
    // Converting a NaN to int is undefined in C++, so this product must never reach the
    // conversion.
    c.levelUpKillCountGain = std::numeric_limits<float>::quiet_NaN();
    // Brings the threshold down from the limit, so that a kept value can be told from a limited
    // one.
    c.levelUpKCCurrent = 40;
    c.LevelUp();
    EXPECT_EQ(c.levelUpKCCurrent, 40) << "a gain that is not a number keeps the threshold";
    c.killCount = std::numeric_limits<int>::max();
    GameControler::AddKillCount();
    EXPECT_EQ(c.killCount, std::numeric_limits<int>::max());
}

// --- High score ---

TEST_F(Controller, OnlyAScoreAboveTheHighScoreRaisesItAndTheSettings) {
    MakeKeeper();
    MakeController(1000, 1.5f);
    Start(100);
    StateWatcher& w = Watch();
    GameControler::AddScore(100);
    EXPECT_EQ(GameControler::GetHighScore(), 100);
    EXPECT_TRUE(w.highscores.empty()) << "equal changes nothing";
    // The 100 given to StartGame is the controller's own mark and is not written to the settings,
    // which still hold 0. They follow only once a score passes that mark.
    EXPECT_EQ(GameManager::GetSetting()->highscore, 0);
    GameControler::AddScore(1);
    EXPECT_EQ(GameControler::GetHighScore(), 101);
    EXPECT_EQ(w.highscores, std::vector<int>{101});
    EXPECT_EQ(GameManager::GetSetting()->highscore, 101);
    // 101 + 4 = 105 is a new best again, and each new best notifies the listeners once more.
    GameControler::AddScore(4);
    EXPECT_EQ(w.highscores, (std::vector<int>{101, 105}));
}

TEST_F(Controller, AStoredHighScoreRaisedDuringTheRunIsNotLowered) {
    MakeKeeper();
    MakeController(1000, 1.5f);
    Start(100);
    GameManager::SetHighscore(500); // the leaderboard's best arrives mid-run
    // 200 beats the 100 this game began with but not the stored 500. The controller takes over the
    // higher stored value, so the next score to count is 200 + 301 = 501.
    GameControler::AddScore(200);
    EXPECT_EQ(GameManager::GetSetting()->highscore, 500);
    EXPECT_EQ(GameControler::GetHighScore(), 500);
    GameControler::AddScore(301);
    EXPECT_EQ(GameManager::GetSetting()->highscore, 501);
}

// --- Game over ---

TEST_F(Controller, GameOverSendsTheListInOrderAndEachToItsEndOrFirstWait) {
    MakeKeeper();
    GameControler& c = MakeController();
    auto& a = world().createObject("Screen").addComponent<GameOverReceiver>();
    a.label = "a";
    auto& b = world().createObject("Spawner").addComponent<GameOverReceiver>();
    b.label = "b";
    engine::Object& mute = world().createObject("Mute");
    // The order differs from the order of creation, so list order is what gets tested. After a
    // routine and a plain method come an object without a receiver and an empty target; the valid
    // last entry shows that sending goes on after both errors.
    c.gameOverMessage = {{&b.object(), "SlowStop"}, {&a.object(), "ShowGameOver"}, {&mute, "ShowGameOver"}, {nullptr, "ShowGameOver"}, {&b.object(), "ShowGameOver"}};
    StateWatcher& w = Watch();
    Start();
    GameControler::GameOver();
    EXPECT_EQ(w.changes.back(), StateChange(GameState::GameOver, GameState::Playing));
    // SlowStop has only begun here: the later entries ran without waiting for its second half.
    EXPECT_EQ(calls, (std::vector<std::string>{"b:SlowStop begins", "a:ShowGameOver", "b:ShowGameOver"}));
    EXPECT_EQ(log().texts(LogLevel::Error).size(), 2u) << "the engine's no-receiver line and the empty entry";
    EXPECT_TRUE(log().contains(LogLevel::Error, "ShowGameOver"));
    // Longer than the routine's 0.25 s wait, so its second half has run.
    seconds(0.3);
    EXPECT_EQ(calls.back(), "b:SlowStop ends");
}

TEST_F(Controller, EmptyGameOverListOnlyChangesTheState) {
    MakeKeeper();
    MakeController();
    Start();
    // Removes the warnings about the missing spawner and ground, so that the log must stay empty
    // at every level during GameOver.
    log().clear();
    GameControler::GameOver();
    EXPECT_EQ(GameControler::gc->GetGameState(), GameState::GameOver);
    EXPECT_TRUE(log().lines().empty());
}

TEST_F(Controller, ClearDelayReturnsEveryCopyHalfASecondLater) {
    MakeKeeper();
    GameControler& c = MakeController();
    // The controller is its own receiver here: the list sends ClearDelay back to the object that
    // raised the game over.
    c.gameOverMessage = {{&c.object(), "ClearDelay"}};
    engine::Object& t = world().createTemplate("Enemy");
    KvObjectPoolManager::New(&t, 2);
    Start();
    engine::Object* a = KvObjectPoolManager::Spawn(&t);
    engine::Object* b = KvObjectPoolManager::Spawn(&t);
    GameControler::GameOver();
    // The checks sit on either side of the half second: at 0.4 s the copy is still out, at 0.4 +
    // 0.15 = 0.55 s both are back.
    seconds(0.4);
    EXPECT_TRUE(a->activeSelf());
    seconds(0.15);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_FALSE(b->activeSelf());
}

TEST_F(Controller, APendingClearDelayLeavesTheNextGameAlone) {
    MakeKeeper();
    GameControler& c = MakeController();
    c.gameOverMessage = {{&c.object(), "ClearDelay"}};
    engine::Object& t = world().createTemplate("Tile");
    KvObjectPoolManager::New(&t, 1);
    Start();
    GameControler::GameOver();
    GameControler::StateBackToMenu();
    Start(); // within the half second
    // Spawned after the new game began but while the old delay could still be running. Watching it
    // for a full second covers the moment at which that delay would have cleared the pool.
    engine::Object* copy = KvObjectPoolManager::Spawn(&t);
    seconds(1.0);
    EXPECT_TRUE(copy->activeSelf());
}

// --- The player's ship, the spawner and the ground ---

TEST_F(Controller, StartGameTakesTheShipFromThePoolAtTheStartPoseAndStartsItForThePlayer) {
    MakeKeeper();
    MakeController();
    engine::Object& shipTemplate = world().createTemplate("PlayerShip");
    auto& ship = shipTemplate.addComponent<SpaceShip>();
    ship.health = 100;
    ship.gameOverOnDead = true;
    // The template starts on the wrong team, so finding Player on the copy proves that starting
    // the game sets it.
    ship.team = Team::Enemy;
    KvObjectPoolManager::New(&shipTemplate, 1);
    engine::Object& born = world().createObject("BornPoint");
    born.transform().setPosition(Vec3(0.0f, 0.5f, -8.0f));

    SpaceShip* player = GameControler::StartGame(&ship, &born.transform(), 0);
    ASSERT_NE(player, nullptr);
    EXPECT_NE(player, &ship);
    EXPECT_EQ(KvObjectPoolManager::CheckIfObjectIsTagged(&player->object()), 0) << "a pooled copy";
    EXPECT_EQ(player->transform().position(), Vec3(0.0f, 0.5f, -8.0f));
    EXPECT_TRUE(player->object().activeInHierarchy());
    EXPECT_EQ(player->team, Team::Player);
    EXPECT_EQ(player->GetCurHealth(), 100);
    EXPECT_EQ(GameControler::GetPlayerShip(), &player->object());

    // Dying ends the game; the controller still names the ship's idle copy.
    player->Dead(false);
    EXPECT_EQ(GameControler::gc->GetGameState(), GameState::GameOver);
    EXPECT_EQ(GameControler::GetPlayerShip(), &player->object());
    EXPECT_FALSE(player->object().activeSelf());

    // A second game while the first ship is out takes another copy.
    GameControler::StateBackToMenu();
    SpaceShip* first = GameControler::StartGame(&ship, &born.transform(), 0);
    // No return to the menu comes before this start, so the first ship is still active. The pool
    // was made with a single copy and has to grow to hand out a different one.
    SpaceShip* second = GameControler::StartGame(&ship, &born.transform(), 0);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(GameControler::GetPlayerShip(), &second->object());
}

TEST_F(Controller, TheSpawnerIsStartedAndItsAsteroidIntervalShortensAtEveryLevelUp) {
    MakeKeeper();
    world().beginBatch();
    auto& spawner = world().createObject("Spawner").addComponent<SpawnControler>();
    spawner.asteroidSpawnCooldownMax = 2.0f;
    spawner.asteroidSpawnCooldownGain = 0.25f;
    auto& c = world().createObject("GameControler").addComponent<GameControler>();
    c.levelUpKillCountBase = 10;
    c.levelUpKillCountGain = 1.5f;
    // Linked inside the batch along with the level values, before the controller is used.
    c.spawnControler = &spawner;
    world().endBatch();
    Start();
    EXPECT_FALSE(log().contains(LogLevel::Warning, "No spawn controler found"));
    EXPECT_FLOAT_EQ(spawner.asteroidSpawnCooldown, 2.0f);
    c.LevelUp();
    // Each level takes a quarter off the current interval and not off the starting one: 2.0 x 0.75
    // = 1.5, then 1.5 x 0.75 = 1.125, where a fixed step of 0.5 would give 1.0.
    EXPECT_FLOAT_EQ(spawner.asteroidSpawnCooldown, 1.5f);
    c.LevelUp();
    EXPECT_FLOAT_EQ(spawner.asteroidSpawnCooldown, 1.125f);
    EXPECT_EQ(c.curHardLevel, 3);
}

TEST_F(Controller, TheGroundGeneratorIsStartedAtGameStart) {
    MakeKeeper();
    world().beginBatch();
    // Left without a ground on purpose: the error its Initialise logs is the sign that StartGame
    // called it.
    auto& ground = world().createObject("Ground").addComponent<KvtGroundGenerater>();
    auto& c = world().createObject("GameControler").addComponent<GameControler>();
    c.groundGenerater = &ground;
    world().endBatch();
    Start();
    EXPECT_FALSE(log().contains(LogLevel::Warning, "No ground generater found"));
    EXPECT_TRUE(log().contains(LogLevel::Error, "Ground Generater couldn't Initialise,because not ground is set."))
        << "its Initialise ran";
}

TEST_F(Controller, WithoutAShipThePlayerShipIsNone) {
    MakeKeeper();
    MakeController();
    Start();
    EXPECT_EQ(GameControler::GetPlayerShip(), nullptr);
}

// --- Positions on the play plane ---

TEST_F(Controller, ScreenPositionsLieOnThePlayPlaneUnderTheBound) {
    MakeKeeper();
    MakeController();
    const engine::Rect b = GameManager::GetSceneBound();
    const Vec3 bottom = GameControler::GetScreenBottomRealWorldPos();
    const Vec3 centre = GameControler::GetScreenCenterRealWorldPos();
    EXPECT_FLOAT_EQ(bottom.x, b.x + b.width / 2.0f);
    EXPECT_FLOAT_EQ(bottom.y, 0.5f);
    // The bound's y is its rear edge along Z, which is the bottom of the screen seen from above.
    EXPECT_FLOAT_EQ(bottom.z, b.y);
    EXPECT_FLOAT_EQ(centre.x, bottom.x);
    EXPECT_FLOAT_EQ(centre.y, 0.5f);
    EXPECT_FLOAT_EQ(centre.z, b.y + b.height / 2.0f);
    // With a bound of no depth the comparisons above would still agree; this one requires a real
    // distance between the two points.
    EXPECT_LT(bottom.z, centre.z);
}

TEST_F(Controller, ClassOperationsWithoutAControllerDoNothingWithOneError) {
    // The keeper is present, so the controller is the only thing these calls lack.
    MakeKeeper();
    GameControler::AddScore(5);
    GameControler::AddKillCount();
    GameControler::GameOver();
    EXPECT_EQ(GameControler::GetScore(), 0);
    EXPECT_EQ(GameControler::StartGame(nullptr, nullptr, 0), nullptr);
    // Five calls ran without a controller, yet the error is logged once and not once per call.
    EXPECT_EQ(log().texts(LogLevel::Error).size(), 1u);
}

TEST_F(Controller, LaterControllerBecomesCurrent) {
    MakeKeeper();
    MakeController();
    // The static entry points work on the controller in gc, so from here on they address the
    // second one.
    GameControler& second = MakeController();
    EXPECT_EQ(GameControler::gc.get(), &second);
}

} // namespace
