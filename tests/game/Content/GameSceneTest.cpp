// The game scene end to end: content/game.json played with the scripted input of
// content/input/play.json (options, keyboard scheme, Start, then flying with W/A/S/D while
// firing) until the game is over. A run still going at its time limit is ended the way a
// player would, through the pause panel's quit button (and by damage should that not do).
// The run's counters must agree with each other, with the controller's log lines and with
// the settings file written at quit, and the object pool must have made no copy during
// play once it had been filled.
#include <algorithm>
#include <optional>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "apps/korvath/GameSummary.h"
#include "engine/core/Object.h"
#include "engine/input/ScriptedInput.h"
#include "engine/io/SaveFile.h"
#include "engine/io/SceneManager.h"
#include "engine/log/Log.h"
#include "game/Example/Scripts/KvUserInterface.h"
#include "game/Scripts/ApplicationCore/KvObjectPoolManager.h"
#include "game/Scripts/ApplicationCore/ObjectID.h"
#include "game/Scripts/GameCore/GameControler.h"
#include "game/Scripts/GameCore/GameManager.h"
#include "game/Scripts/GameCore/KvtGroundGenerater.h"
#include "game/Scripts/GameCore/Setting.h"
#include "game/Scripts/GameCore/SpawnControler.h"
#include "game/Scripts/UnitsCore/Picker.h"
#include "game/Scripts/UnitsCore/SpaceShip.h"
#include "game/Scripts/UnitsCore/Unit.h"
#include "tests/game/Content/GameWorldTest.h"
#include "tests/support/SourceTree.h"

namespace {

constexpr const char* kInput = "content/input/play.json";
constexpr const char* kSettingKey = "mySetting";

struct Case {
    const char* name;
    std::optional<int> storedHighScore; // in the settings file before the run
    double playSeconds;                 // game seconds of play before the quit button
    int minLevel;                       // hard level the scripted player must have reached
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

struct PoolCount {
    std::string name;
    int total = 0;
};

// One "killCount:K##### levelUpKCCurrent:T" line: written by every score gain, with the
// kill count and the threshold it is then compared with.
struct ScoreLine {
    int kills = 0;
    int threshold = 0;
};

class GameSceneTest : public contenttest::GameWorldTest, public ::testing::WithParamInterface<Case> {
protected:
    GameControler& controller() {
        GameControler* c = GameControler::gc.get();
        EXPECT_NE(c, nullptr);
        return *c;
    }

    void load() {
        if (GetParam().storedHighScore) {
            Setting stored;
            stored.highscore = *GetParam().storedHighScore;
            ASSERT_TRUE(engine::SaveFile().save(kSettingKey, stored));
        }
        std::string error;
        ASSERT_TRUE(world().subsystem<engine::ScriptedInput>().load(test::sourcePath(kInput), error)) << error;
        ASSERT_TRUE(loadGameScene());
    }

    // Steps until `done` holds or `limit` game seconds have passed; true if it held.
    template <typename Done>
    bool runUntil(Done done, double limit) {
        const double end = world().clock().time() + limit;
        while (!done()) {
            if (world().clock().time() >= end) return false;
            frame();
        }
        return true;
    }

    bool over() { return controller().GetGameState() == GameState::GameOver; }

    // The pause button, then the quit button, as clicks at the current real time.
    void quitThroughPausePanel() {
        const double now = world().clock().realtimePrecise();
        const std::string script = "[{\"t\": " + std::to_string(now) + ", \"click\": \"PauseButton\"}, {\"t\": " +
                                   std::to_string(now + 0.5) + ", \"click\": \"QuitButton\"}]";
        std::string error;
        ASSERT_TRUE(world().subsystem<engine::ScriptedInput>().loadText(script, "quit clicks", error)) << error;
    }

    static std::vector<PoolCount> poolCounts() {
        std::vector<PoolCount> counts;
        for (const auto& pool : KvObjectPoolManager::poolList)
            counts.push_back({pool->GetTemplate() ? pool->GetTemplate()->name() : "?", pool->GetTotalCount()});
        return counts;
    }

    std::vector<ScoreLine> scoreLines() {
        static const std::regex line("killCount:(-?[0-9]+)##### levelUpKCCurrent:(-?[0-9]+)");
        std::vector<ScoreLine> found;
        for (const std::string& text : log().texts(engine::LogLevel::Log)) {
            std::smatch m;
            if (std::regex_match(text, m, line)) found.push_back({std::stoi(m[1]), std::stoi(m[2])});
        }
        return found;
    }

    // The smallest and largest score one gain can bring: the scored units' values and the
    // score pick-ups' amounts among the pooled templates.
    static std::pair<int, int> scoreGainRange() {
        int low = 0;
        int high = 0;
        auto take = [&](int value) {
            if (value <= 0) return;
            low = low == 0 ? value : std::min(low, value);
            high = std::max(high, value);
        };
        for (const auto& pool : KvObjectPoolManager::poolList) {
            engine::Object* t = pool->GetTemplate();
            if (!t) continue;
            if (const Picker* picker = t->getComponent<Picker>()) {
                if (picker->type == PickerType::GainScore) take(picker->intValue);
            } else if (const Unit* unit = t->getComponent<Unit>(); unit && unit->gainScore) {
                take(unit->scoreGainValue);
            }
        }
        return {low, high};
    }
};

TEST_P(GameSceneTest, PlaysToGameOverWithCountersThatAgree) {
    ASSERT_NO_FATAL_FAILURE(load());
    ASSERT_TRUE(runUntil([&] { return controller().GetGameState() == GameState::Playing; }, 10.0))
        << "the scripted Start click did not start a game";
    const std::vector<std::string> early = log().texts(engine::LogLevel::Log);
    EXPECT_EQ(std::count(early.begin(), early.end(), "Start Game Called"), 1);
    SpaceShip* ship = controller().mPlayerShip.get();
    ASSERT_NE(ship, nullptr);
    const int startHighScore = GetParam().storedHighScore.value_or(0);
    EXPECT_EQ(controller().highScore, startHighScore);

    // Asteroid pools are registered at the game start: fill after it.
    frame();
    fillPools();
    const std::vector<PoolCount> filled = poolCounts();

    // Play; past the time limit the player quits from the pause panel.
    int levelAtEnd = 0;
    if (!runUntil([&] { return over(); }, GetParam().playSeconds)) {
        levelAtEnd = controller().curHardLevel;
        ASSERT_NO_FATAL_FAILURE(quitThroughPausePanel());
        if (!runUntil([&] { return over(); }, 2.0)) {
            ADD_FAILURE() << "the pause panel's quit did not end the game";
            if (SpaceShip* s = controller().mPlayerShip.get()) s->ApplyDamage(s->curHealth, true, true);
        }
    } else {
        levelAtEnd = controller().curHardLevel;
    }
    ASSERT_TRUE(over());
    const GameControler& c = controller();
    const int score = c.currentScore;
    const int kills = c.killCount;
    const int level = c.curHardLevel;

    // A player who keeps moving and firing gets through the first level-ups.
    EXPECT_GE(levelAtEnd, GetParam().minLevel);
    EXPECT_GT(score, 0);

    // The level follows the kill thresholds: every logged gain whose kill count reached its
    // threshold was one level-up, and each raised the threshold by the gain.
    const std::vector<ScoreLine> lines = scoreLines();
    ASSERT_FALSE(lines.empty());
    const auto levelUps = static_cast<int>(
        std::count_if(lines.begin(), lines.end(), [](const ScoreLine& l) { return l.kills >= l.threshold; }));
    EXPECT_EQ(level, 1 + levelUps);
    int threshold = c.levelUpKillCountBase;
    for (int i = 0; i < levelUps; ++i)
        threshold = static_cast<int>(c.levelUpKillCountGain * static_cast<float>(threshold));
    EXPECT_EQ(c.levelUpKCCurrent, threshold);
    for (std::size_t i = 1; i < lines.size(); ++i) {
        EXPECT_LE(lines[i - 1].kills, lines[i].kills) << "kill count fell at score line " << i;
        EXPECT_LE(lines[i - 1].threshold, lines[i].threshold) << "threshold fell at score line " << i;
    }
    EXPECT_GE(kills, lines.back().kills);
    // Kills after the last gain score nothing: the player's own death, pick-ups shot down.
    EXPECT_LE(kills - lines.back().kills, 5);

    // Each gain is one scored unit or one score pick-up.
    const auto [lowGain, highGain] = scoreGainRange();
    ASSERT_GT(lowGain, 0);
    EXPECT_GE(score, lowGain * static_cast<int>(lines.size()));
    EXPECT_LE(score, highGain * static_cast<int>(lines.size()));

    // The high score is the better of the stored one and this run's score.
    const int expectedHigh = std::max(startHighScore, score);
    EXPECT_EQ(c.highScore, expectedHigh);
    EXPECT_EQ(GameManager::GetSetting()->highscore, expectedHigh);

    // The summary the runner prints reads the same figures.
    const korvath::GameSummary summary = korvath::GameSummary::collect(world(), 1, 1.0);
    EXPECT_TRUE(summary.hasGame);
    EXPECT_EQ(summary.score, score);
    EXPECT_EQ(summary.kills, kills);
    EXPECT_EQ(summary.hardLevel, level);
    EXPECT_EQ(summary.highScore, expectedHigh);
    EXPECT_EQ(summary.gameState, "GameOver");
    EXPECT_NE(summary.text().find("score: " + std::to_string(score) + "\n"), std::string::npos);

    // The game-over list ran: score screen up, spawning and ground stopped, and after the
    // delayed clean-up every pooled copy is back in its pool.
    seconds(1.0);
    engine::Object* uiObject = world().find("UI");
    ASSERT_NE(uiObject, nullptr);
    const KvUserInterface* ui = uiObject->getComponent<KvUserInterface>();
    ASSERT_NE(ui, nullptr);
    ASSERT_TRUE(ui->scoreMenu && ui->HUDMenu);
    EXPECT_TRUE(ui->scoreMenu->activeSelf());
    EXPECT_FALSE(ui->HUDMenu->activeSelf());
    ASSERT_NE(SpawnControler::sc.get(), nullptr);
    EXPECT_FALSE(SpawnControler::sc->object().activeSelf());
    ASSERT_NE(KvtGroundGenerater::self.get(), nullptr);
    EXPECT_FALSE(KvtGroundGenerater::self->object().activeSelf());

    // No copy was made during play: every pool has the copies it had once filled, and
    // every one of them is idle again.
    const std::vector<PoolCount> after = poolCounts();
    ASSERT_GE(after.size(), filled.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
        const int before = i < filled.size() ? filled[i].total : 0;
        EXPECT_EQ(after[i].total, before) << "pool " << after[i].name << " made copies during play";
        const Pool& pool = *KvObjectPoolManager::poolList[i];
        EXPECT_EQ(static_cast<int>(pool.available.size()), pool.GetTotalCount())
            << "pool " << after[i].name << " has copies still out after the clean-up";
    }

    // Content and input ran without a fault: no warning or error line at all.
    EXPECT_TRUE(log().texts(engine::LogLevel::Warning).empty()) << log().texts(engine::LogLevel::Warning).front();
    EXPECT_TRUE(log().texts(engine::LogLevel::Error).empty()) << log().texts(engine::LogLevel::Error).front();

    // Quitting writes the settings file with the high score.
    world().quit();
    const std::optional<Setting> saved = engine::SaveFile().load<Setting>(kSettingKey);
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->highscore, expectedHigh);
}

INSTANTIATE_TEST_SUITE_P(Runs, GameSceneTest,
                         ::testing::Values(
                             // A first run: no settings file; played until the ship is lost.
                             Case{"FreshSettings", std::nullopt, 90.0, 3},
                             // A lower stored high score gives way to the run's score.
                             Case{"BeatsStoredHighScore", 50, 40.0, 2},
                             // A higher stored high score stays, also in the file.
                             Case{"StoredHighScoreStays", 1000000, 20.0, 1}),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

} // namespace
