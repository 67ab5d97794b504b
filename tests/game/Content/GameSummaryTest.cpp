// The runner's end-of-run summary: read from the scene's game controller and settings
// keeper, and printed by `korvath --summary`.
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "apps/korvath/GameSummary.h"
#include "apps/korvath/Runner.h"
#include "engine/core/Object.h"
#include "engine/core/ProcessReset.h"
#include "engine/log/Log.h"
#include "game/Scripts/GameCore/GameControler.h"
#include "game/Scripts/GameCore/GameManager.h"
#include "tests/support/SourceTree.h"
#include "tests/support/WorldTest.h"

namespace {

// An empty alias of the world fixture, so that these tests get a `world()` and `log()` under a
// suite name of their own.
class GameSummaryTest : public test::WorldTest {};

TEST_F(GameSummaryTest, ReadsTheControllerAndTheStoredHighScore) {
    GameManager& keeper = world().createObject("GameManager").addComponent<GameManager>();
    GameControler& controller = world().createObject("GameControler").addComponent<GameControler>();
    // Score and high score start out equal at 420. Only the settings record changed below differs,
    // so the 900 expected later can come from nowhere else.
    controller.currentScore = 420;
    controller.killCount = 37;
    controller.curHardLevel = 4;
    controller.highScore = 420;
    controller.SetGameState(GameState::GameOver);
    // The settings record is what the file keeps; it wins over the controller's copy.
    keeper.setting->highscore = 900;
    // The frames stepped here run after the fields are set, so the figures must also survive the
    // components' own updates.
    seconds(0.5);

    // The frame count and the wall seconds are handed in by the caller: 250 frames over 0.5 s give
    // the rate of 500 expected below.
    const korvath::GameSummary s = korvath::GameSummary::collect(world(), 250, 0.5);
    EXPECT_TRUE(s.hasGame);
    EXPECT_EQ(s.score, 420);
    EXPECT_EQ(s.kills, 37);
    EXPECT_EQ(s.hardLevel, 4);
    EXPECT_EQ(s.highScore, 900);
    EXPECT_EQ(s.gameState, "GameOver");
    EXPECT_DOUBLE_EQ(s.framesPerSecond(), 500.0);
    EXPECT_NEAR(s.gameSeconds, 0.5, 1e-6);
    const std::string text = s.text();
    // The closing newline pins the end of each number: "kills: 37" alone would also match 370.
    // "score: 420" cannot be met by the high score line, which reads 900.
    for (const char* line : {"== summary\n", "score: 420\n", "kills: 37\n", "hard level: 4\n", "high score: 900\n",
                             "game state: GameOver\n", "frames: 250\n", "frames per second: 500\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << " missing from:\n"
                                                      << text;
}

TEST_F(GameSummaryTest, SceneWithoutGameGivesOnlyTheFrames) {
    const korvath::GameSummary s = korvath::GameSummary::collect(world(), 10, 0.0);
    EXPECT_FALSE(s.hasGame);
    // A plain division of 10 by 0.0 would give infinity, so zero wall time needs its own case.
    EXPECT_DOUBLE_EQ(s.framesPerSecond(), 0.0); // no wall time measured: no rate
    const std::string text = s.text();
    EXPECT_NE(text.find("game: none"), std::string::npos);
    // This also rules out a "high score:" line, which contains the same text.
    EXPECT_EQ(text.find("score:"), std::string::npos);
    EXPECT_NE(text.find("frames: 10\n"), std::string::npos);
    // Reading it logs nothing, also without a controller in the scene.
    EXPECT_TRUE(log().texts(engine::LogLevel::Error).empty());
}

// The runner makes its own world, so this one runs without the fixture's.
class RunnerSummaryTest : public ::testing::Test {
protected:
    // Log sinks and the state that ProcessReset covers belong to the process, so whatever earlier
    // tests left is cleared before a runner starts.
    RunnerSummaryTest() {
        engine::Log::clearSinks();
        engine::ProcessReset::runAll();
    }
    ~RunnerSummaryTest() override {
        engine::ProcessReset::runAll();
        engine::Log::clearSinks();
        std::filesystem::remove_all(data_);
    }
    // The process id keeps test processes running side by side out of each other's data folder.
    // The path is only composed here; the destructor removes whatever was put there.
    const std::filesystem::path data_ =
        std::filesystem::temp_directory_path() / ("korvath-summary-" + std::to_string(::getpid()));
};

TEST_F(RunnerSummaryTest, PrintedOnlyWhenAsked) {
    // Both passes share one process and data folder with no reset between them, but each has new
    // streams, so the second cannot find the first one's summary.
    for (const bool asked : {true, false}) {
        std::ostringstream out;
        std::ostringstream err;
        korvath::Runner runner(out, err);
        // The frame limit ends the run by itself and returns as "frames: 3" in the summary.
        std::vector<std::string> args{test::sourcePath("content/smoke.json"), "--frames", "3", "--data-dir", data_.string()};
        if (asked) args.emplace_back("--summary");
        ASSERT_EQ(runner.run(args), korvath::Runner::kExitOk) << err.str();
        // Comparing with `asked` checks both directions: present with the flag, absent without it.
        EXPECT_EQ(out.str().find("== summary") != std::string::npos, asked) << out.str();
        if (asked) {
            EXPECT_NE(out.str().find("game: none"), std::string::npos) << out.str();
            EXPECT_NE(out.str().find("frames: 3\n"), std::string::npos) << out.str();
        }
    }
}

} // namespace
