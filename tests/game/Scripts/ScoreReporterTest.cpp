// The leaderboard reporter against the local leaderboard service: login, the best-score
// reconciliation with the local high score, submissions at game over, and the one
// reporter that lives for the whole process.
#include <cstdint>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/services/LocalLeaderboard.h"
#include "game/Scripts/GameCore/GameControler.h"
#include "game/Scripts/GameCore/GameManager.h"
#include "game/Scripts/ScoreReporter.h"
#include "tests/support/WorldTest.h"

namespace {

using engine::LogLevel;

// Runs a score reporter, a settings keeper and a game controller against a local leaderboard whose
// login, best score and latency the tests choose. MakeGame() builds the keeper and the controller,
// MakeReporter() adds the reporter, and a few frames let the login and the best score come
// through. PlayRun() then ends a run and Submitted() reads what reached the board. PlayRun() needs
// the controller from MakeGame(), so that has to come first. The current reporter, the controller
// and the settings listeners are reached through statics, so a test that builds the game twice has
// to clear them itself.
class ScoreReporting : public test::WorldTest {
protected:
    ScoreReporting() {
        auto service = std::make_unique<engine::LocalLeaderboard>();
        board = service.get();
        engine::Leaderboard::install(std::move(service));
    }

    // The game scene's keeper (over its camera) and controller, as the content has them.
    void MakeGame(int localHighscore) {
        world().beginBatch();
        engine::Object& camera = world().createObject("Main Camera");
        camera.setTag("MainCamera");
        auto& cam = camera.addComponent<engine::Camera>();
        auto& keeper = world().createObject("GameManager").addComponent<GameManager>();
        keeper.mainCamera = &cam;
        keeper.constants.cameraHigh = 20.0f;
        controler = &world().createObject("GameControler").addComponent<GameControler>();
        world().endBatch();
        // Written after the batch has closed, when the new keeper can hand out its settings.
        GameManager::GetSetting()->highscore = localHighscore;
        // Added after the high score is written, and the counter is zeroed next, so the set-up
        // itself does not count as a change.
        GameManager::OnSettingChange.add(&CountSettingChange);
        settingChanges = 0;
    }

    ScoreReporter& MakeReporter(bool disable = false, const std::string& name = "ScoreReporter") {
        world().beginBatch();
        auto& reporter = world().createObject(name).addComponent<ScoreReporter>();
        reporter.disable = disable;
        world().endBatch();
        return reporter;
    }

    // A run that ends with `score`.
    void PlayRun(int score) {
        controler->SetGameState(GameState::Playing);
        // Set after the run has started and before GameOver(), because the reporter submits the
        // score it finds at the game over.
        controler->currentScore = score;
        GameControler::GameOver();
        controler->SetGameState(GameState::Prepare);
    }

    std::vector<std::int64_t> Submitted() const {
        std::vector<std::int64_t> scores;
        for (const auto& s : board->submissions) {
            // Checked for every entry, so tests that compare only the scores also cover the name
            // of the board.
            EXPECT_EQ(s.board, "HighScore");
            scores.push_back(s.score);
        }
        return scores;
    }

    static void CountSettingChange(Setting&) { ++settingChanges; }

    engine::LocalLeaderboard* board = nullptr;
    GameControler* controler = nullptr;
    // Static because the listener is a plain function without access to the fixture object;
    // MakeGame() sets it back to 0.
    static inline int settingChanges = 0;
};

// A pair of best scores and what must follow. `submitted` is filled where the local best wins, and
// `settingChanges` is 1 only where the remote best is written into the settings.
struct ReconcileCase {
    const char* name;
    int local;
    std::int64_t remote;
    std::vector<std::int64_t> submitted;
    int highscoreAfter;
    int settingChanges;
    bool warning;
};

// GoogleTest finds this by the type's namespace and prints the case name instead of the raw bytes,
// so it has to stay in the same namespace as ReconcileCase.
void PrintTo(const ReconcileCase& c, std::ostream* os) { *os << c.name; }

class Reconciliation : public ScoreReporting, public ::testing::WithParamInterface<ReconcileCase> {};

TEST_P(Reconciliation, TheLargerBestWinsOnBothSides) {
    const ReconcileCase& c = GetParam();
    // Both ways in must end the same. They share one world and one service, so each pass sets the
    // board again and tidies up behind itself.
    for (bool loggedInAlready : {true, false}) {
        SCOPED_TRACE(loggedInAlready ? "logged in already" : "logs in first");
        board->loggedIn = loggedInAlready;
        board->submissions.clear();
        board->best["HighScore"] = c.remote;
        // If this still named an earlier reporter, the new one would count as a second and remove
        // itself without reconciling.
        ScoreReporter::Instance.reset();
        GameControler::gc.reset();
        MakeGame(c.local);
        ScoreReporter& reporter = MakeReporter();
        frames(5);
        EXPECT_EQ(Submitted(), c.submitted);
        EXPECT_EQ(GameManager::GetSetting()->highscore, c.highscoreAfter);
        EXPECT_EQ(settingChanges, c.settingChanges);
        EXPECT_EQ(log().contains(LogLevel::Warning, "does not fit the local high score"), c.warning);
        // The line belongs to a login that was actually made; a player who is logged in already
        // gets none.
        EXPECT_EQ(log().contains(LogLevel::Log, "Login success: True"), !loggedInAlready);
        // The next pass calls MakeGame() again, which adds the listener anew; left in place, the
        // old entry could count one change twice.
        GameManager::OnSettingChange.clear();
        world().destroyImmediate(reporter.object());
        // Otherwise a warning from the first pass could satisfy the check of the second.
        log().clear();
    }
}

// The 64-bit 1 is needed, as an int cannot be shifted by 32. With a local best of 50, a remote
// value cut to 100 would win and overwrite it, and one cut to -2^31 would lose and cause 50 to be
// submitted. Both rows therefore expect a warning, no submission and no change. The limit lies
// between 2147483648, which is refused, and 2147483647, which the last row accepts.
constexpr std::int64_t kTwoTo32 = std::int64_t{1} << 32;

INSTANTIATE_TEST_SUITE_P(
    Scores, Reconciliation,
    ::testing::Values(ReconcileCase{"LocalLarger", 1200, 900, {1200}, 1200, 0, false},
                      ReconcileCase{"RemoteLarger", 900, 1200, {}, 1200, 1, false},
                      ReconcileCase{"Equal", 1200, 1200, {}, 1200, 0, false},
                      ReconcileCase{"NothingOnTheBoardYet", 350, 0, {350}, 350, 0, false},
                      // Cut to 32 bits these would read 100 and -2^31: the local best is kept.
                      ReconcileCase{"RemoteBeyond32Bits", 50, kTwoTo32 + 100, {}, 50, 0, true},
                      ReconcileCase{"RemoteBeyondSigned32Bits", 50, std::int64_t{1} << 31, {}, 50, 0, true},
                      ReconcileCase{"LargestThatFits", 50, std::numeric_limits<int>::max(), {}, std::numeric_limits<int>::max(), 1, false}),
    [](const ::testing::TestParamInfo<ReconcileCase>& info) { return std::string(info.param.name); });

TEST_F(ScoreReporting, LoginReportsItsResultOnTheLogAndTheServiceLine) {
    MakeGame(0);
    MakeReporter();
    frames(5);
    EXPECT_TRUE(log().contains(LogLevel::Log, "Login success: True"));
    ASSERT_EQ(board->messages.size(), 1u);
    EXPECT_EQ(board->messages[0], "Login success: True");
}

TEST_F(ScoreReporting, AFailedLoginLoadsNoBestAndRetriesNothing) {
    board->loginSucceeds = false;
    board->best["HighScore"] = 5000;
    MakeGame(100);
    MakeReporter();
    // More frames than a login needs elsewhere in these tests, so that a retry would have time to
    // leave a second message.
    frames(10);
    EXPECT_TRUE(log().contains(LogLevel::Log, "Login success: False"));
    ASSERT_EQ(board->messages.size(), 1u);
    EXPECT_EQ(board->messages[0], "Login success: False");
    EXPECT_EQ(GameManager::GetSetting()->highscore, 100) << "no best was loaded";
    EXPECT_TRUE(board->submissions.empty());

    // Runs are still submitted; the service decides what to do with them.
    PlayRun(70);
    // 70 is below the local best of 100 and is still sent: the reporter does not filter runs by
    // the high score.
    EXPECT_EQ(Submitted(), (std::vector<std::int64_t>{70}));
}

TEST_F(ScoreReporting, EveryGameOverSubmitsTheRunsScore) {
    board->loggedIn = true;
    // Higher than the local 0, so the reconciliation submits nothing and the list begins with the
    // first run.
    board->best["HighScore"] = 10000;
    MakeGame(0);
    MakeReporter();
    frames(5);
    PlayRun(1500);
    PlayRun(0);
    PlayRun(2147483647);
    // A score of 0 is sent like any other, and the largest int arrives unchanged in the 64-bit
    // field.
    EXPECT_EQ(Submitted(), (std::vector<std::int64_t>{1500, 0, 2147483647}));
}

TEST_F(ScoreReporting, OnlyGameOverSubmits) {
    board->loggedIn = true;
    MakeGame(0);
    MakeReporter();
    frames(5);
    // Clears whatever start-up may have sent, so that only the state changes below are judged.
    board->submissions.clear();
    controler->currentScore = 40;
    for (GameState s : {GameState::Playing, GameState::Paused, GameState::PreGameOver, GameState::Prepare})
        controler->SetGameState(s);
    EXPECT_TRUE(board->submissions.empty());
}

TEST_F(ScoreReporting, DisableStopsSubmissionsButNotTheReconciliation) {
    board->loggedIn = true;
    // Lower than the local 1200, so the reconciliation has something to submit and its effect can
    // be seen with `disable` set.
    board->best["HighScore"] = 900;
    MakeGame(1200);
    MakeReporter(/*disable=*/true);
    frames(5);
    EXPECT_EQ(Submitted(), (std::vector<std::int64_t>{1200})) << "the start-up reconciliation still runs";
    PlayRun(3000);
    EXPECT_EQ(Submitted(), (std::vector<std::int64_t>{1200}));
}

TEST_F(ScoreReporting, ADisabledReporterStopsListening) {
    board->loggedIn = true;
    MakeGame(0);
    ScoreReporter& reporter = MakeReporter();
    frames(5);
    board->submissions.clear();
    reporter.setEnabled(false);
    PlayRun(10);
    EXPECT_TRUE(board->submissions.empty());
    reporter.setEnabled(true);
    PlayRun(20);
    // The run of 10 played while disabled is lost, not kept for later: only the 20 arrives.
    EXPECT_EQ(Submitted(), (std::vector<std::int64_t>{20}));
}

TEST_F(ScoreReporting, TheFirstReporterSurvivesSceneLoadsAndALaterOneRemovesItsObject) {
    board->loggedIn = true;
    MakeGame(0);
    ScoreReporter& first = MakeReporter(false, "First");
    // The reporter has taken its place and moved to the kept scene before any frame has run.
    EXPECT_EQ(ScoreReporter::Instance.get(), &first);
    EXPECT_EQ(first.object().scene(), &world().keptScene());
    frames(5);
    board->submissions.clear();

    // The scene it started in goes; the reporter stays and keeps listening.
    engine::Scene& old = world().activeScene();
    world().setActiveScene(world().createScene("next"));
    world().unloadScene(old);
    frame();
    ASSERT_EQ(ScoreReporter::Instance.get(), &first);
    // The old controller went with its scene, so the pointer has to be renewed before PlayRun()
    // uses it again.
    controler = &world().createObject("GameControler").addComponent<GameControler>();

    ScoreReporter& second = MakeReporter(false, "Second");
    EXPECT_EQ(ScoreReporter::Instance.get(), &first);
    (void)second;
    frame();
    EXPECT_EQ(world().find("Second"), nullptr);
    EXPECT_NE(world().find("First"), nullptr);

    PlayRun(800);
    EXPECT_EQ(Submitted(), (std::vector<std::int64_t>{800})) << "submitted once, by the first reporter";
    // The warning is for an object that carries other components too; this one held only the
    // reporter and goes quietly.
    EXPECT_FALSE(log().contains(LogLevel::Warning, "ScoreReporter removes"));
}

TEST_F(ScoreReporting, ASecondReporterNeverLogsInOrReconciles) {
    board->loggedIn = false;
    MakeGame(0);
    MakeReporter(false, "First");
    frames(5);
    // Removes the first reporter's login message, so anything found later comes from the second.
    board->messages.clear();
    MakeReporter(false, "Second");
    frames(5);
    EXPECT_TRUE(board->messages.empty()) << "no second login";
}

TEST_F(ScoreReporting, ARemovedDuplicateWarnsWhenItTakesOtherComponentsWithIt) {
    MakeGame(0);
    MakeReporter(false, "First");
    world().beginBatch();
    engine::Object& shared = world().createObject("Shared");
    // This extra component is what makes the removal worth a warning, since it is destroyed along
    // with the duplicate.
    shared.addComponent<engine::Camera>();
    shared.addComponent<ScoreReporter>();
    world().endBatch();
    frame();
    EXPECT_TRUE(log().contains(LogLevel::Warning, "A second ScoreReporter removes its object Shared"));
    EXPECT_EQ(world().find("Shared"), nullptr);
}

TEST_F(ScoreReporting, AReporterWhoseFirstIsGoneTakesOver) {
    MakeGame(0);
    ScoreReporter& first = MakeReporter(false, "First");
    world().destroyImmediate(first.object());
    // The reference reads null at once, without a frame in between, so the next reporter finds the
    // place free and is not taken for a duplicate.
    EXPECT_EQ(ScoreReporter::Instance.get(), nullptr);
    ScoreReporter& next = MakeReporter(false, "Next");
    EXPECT_EQ(ScoreReporter::Instance.get(), &next);
}

TEST_F(ScoreReporting, ABestThatArrivesBeforeAnySettingsKeeperWaitsForOne) {
    board->loggedIn = true;
    board->best["HighScore"] = 4000;
    MakeReporter(); // in a scene without a keeper, as a launch scene would be
    frames(5);
    EXPECT_TRUE(log().contains(LogLevel::Warning, "no GameManager yet"));
    // With no keeper there is no local best to compare with, so nothing may be sent yet.
    EXPECT_TRUE(board->submissions.empty());

    MakeGame(1000);
    // The reporter has held on to the 4000 and applies it once a keeper exists. It beats the local
    // 1000, and the listener added by MakeGame() sees exactly one change.
    frames(2);
    EXPECT_EQ(GameManager::GetSetting()->highscore, 4000);
    EXPECT_EQ(settingChanges, 1);
}

TEST_F(ScoreReporting, AnAnswerForAGoneReporterIsDropped) {
    board->loggedIn = true;
    // The answer takes three frames. The reporter is destroyed after one, and the ten that follow
    // give the answer ample time to arrive.
    board->latencyFrames = 3;
    board->best["HighScore"] = 4000;
    MakeGame(1000);
    ScoreReporter& reporter = MakeReporter();
    frame();
    world().destroyImmediate(reporter.object());
    frames(10);
    // 4000 would have beaten 1000, so an unchanged high score shows that the late answer was not
    // applied.
    EXPECT_EQ(GameManager::GetSetting()->highscore, 1000);
}

} // namespace
