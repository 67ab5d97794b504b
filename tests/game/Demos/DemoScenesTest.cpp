// The bullet-pattern demonstrations end to end, as shipped under content/: the title's buttons
// open each demo (and each demo's menu leads back), each demo plays a minute of its scripted
// input without a warning or an error, the level is cleared and restarts with a fresh count,
// and a registry declared with an empty slot and a short damage list is repaired at load.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/input/ScriptedInput.h"
#include "engine/io/SceneManager.h"
#include "engine/log/Log.h"
#include "engine/particles/ParticleEmitter.h"
#include "game/Stravane/Example/script/ParticleShooter.h"
#include "game/Stravane/Example/script/exampleCharacter.h"
#include "game/Stravane/Example/script/exampleEnemyAI_Air.h"
#include "game/Stravane/Example/script/exampleLevelController.h"
#include "game/Stravane/Scripts/ParticleManager.h"
#include "tests/support/SourceTree.h"
#include "tests/support/WorldTest.h"

namespace {

using engine::LogLevel;
using Stravane::ParticleManager;

// The quick look at demo 1 goes at 32 frames a game second (exact in binary), half the usual
// count; the minute-long runs keep the usual rate, close to the 60 of real play, since the
// boss's attack phases and the scripts' timing are measured in frames of that length.
constexpr double kLongFrame = 1.0 / 32.0;

class DemoScenes : public test::WorldTest {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(scenes().loadList(test::sourcePath("content/scenes.json"), error)) << error;
    }

    engine::SceneManager& scenes() { return world().subsystem<engine::SceneManager>(); }

    void start(const std::string& scene, const std::string& input) {
        std::string error;
        if (!input.empty()) {
            ASSERT_TRUE(world().subsystem<engine::ScriptedInput>().load(test::sourcePath(input), error)) << error;
        }
        const engine::SceneLoadResult loaded = scenes().loadSceneNow(std::string_view(scene));
        ASSERT_TRUE(loaded.ok) << loaded.error;
    }

    // Every warning and error line, one per line.
    std::string complaints() {
        std::string out;
        for (LogLevel level : {LogLevel::Warning, LogLevel::Error})
            for (const std::string& text : log().texts(level)) out += text + "\n";
        return out;
    }

    Stravane::exampleLevelController* level() {
        const auto found = world().findObjectsOfType<Stravane::exampleLevelController>();
        return found.empty() ? nullptr : found.front();
    }

    // Frames until `done` holds or `limit` game seconds have passed; true if it held.
    template <typename Done>
    bool runUntil(Done done, double limit, double frameTime = kFrame) {
        const double end = world().clock().time() + limit;
        while (!done()) {
            if (world().clock().time() >= end) return false;
            frame(frameTime);
        }
        return true;
    }
};

// ---- the title ------------------------------------------------------------------------------

// The title's script clicks each demo's button in turn; every demo's menu leads back.
TEST_F(DemoScenes, TitleButtonsOpenEachDemoAndEachMenuLeadsBack) {
    start("title", "content/input/title.json");
    std::vector<std::string> visited{scenes().activeSceneName()};
    runUntil([&] {
        if (scenes().activeSceneName() != visited.back()) visited.push_back(scenes().activeSceneName());
        return false;
    },
             17.0);
    const std::vector<std::string> expected{"title", "demo1", "title", "demo2", "title",
                                            "demo3", "title", "demo4", "title"};
    EXPECT_EQ(visited, expected);
    for (const char* demo : {"demo1", "demo2", "demo3", "demo4"})
        EXPECT_TRUE(log().contains(LogLevel::Log, "Scene '" + std::string(demo) + "' loaded")) << demo;
    EXPECT_EQ(complaints(), "");
}

// ---- a minute of each demo ------------------------------------------------------------------

struct Minute {
    const char* scene;
    bool everyEmitterFires; // every registry emitter has bullets at some moment
    int families;           // distinct pattern families the scene's shooters fire
};

void PrintTo(const Minute& m, std::ostream* os) { *os << m.scene; }

class DemoMinute : public DemoScenes, public ::testing::WithParamInterface<Minute> {};

TEST_P(DemoMinute, PlaysItsScriptCleanly) {
    const Minute& m = GetParam();
    start(m.scene, std::string("content/input/") + m.scene + ".json");
    std::set<int> fired;
    std::set<Stravane::shotType> families;
    int emitters = 0;
    int peak = 0;
    runUntil([&] {
        if (const ParticleManager* registry = ParticleManager::manager.get()) {
            emitters = static_cast<int>(registry->particle.size());
            int live = 0;
            for (int i = 0; i < emitters; ++i) {
                const int n = registry->particle[static_cast<std::size_t>(i)]->particleCount();
                if (n > 0) fired.insert(i);
                live += n;
            }
            peak = std::max(peak, live);
        }
        for (const auto* shooter : world().findObjectsOfType<Stravane::ParticleShooter>()) families.insert(shooter->type);
        return false;
    },
             60.0);

    EXPECT_EQ(complaints(), "") << m.scene;
    EXPECT_GT(peak, 0) << "no bullet ever flew";
    if (m.everyEmitterFires) {
        EXPECT_EQ(static_cast<int>(fired.size()), emitters) << "some emitter never fired";
    }
    EXPECT_EQ(static_cast<int>(families.size()), m.families);
}

INSTANTIATE_TEST_SUITE_P(Demos, DemoMinute,
                         ::testing::Values(Minute{"demo1", true, 8}, Minute{"demo2", true, 0},
                                           Minute{"demo3", false, 8}, Minute{"demo4", true, 0}),
                         [](const auto& info) { return std::string(info.param.scene); });

// Demo 1's shooters reach the character: its health falls, and the counter shows the bullets.
TEST_F(DemoScenes, PatternsHitTheCharacterInDemo1) {
    start("demo1", "content/input/demo1.json");
    frame(kLongFrame);
    const auto characters = world().findObjectsOfType<Stravane::exampleCharacter>();
    ASSERT_EQ(characters.size(), 1u);
    const engine::Ref<Stravane::exampleCharacter> held(characters.front());
    runUntil([] { return false; }, 10.0, kLongFrame);
    ASSERT_TRUE(held);
    EXPECT_LT(held->health, 1000);
}

// ---- the level ------------------------------------------------------------------------------

// Demo 2's script kills the six enemies (rewards at the 3rd and the 6th) and the boss, which
// brings up the clear screen; K then reloads the level with a fresh count.
TEST_F(DemoScenes, LevelIsClearedAndRestartsWithAFreshCount) {
    start("demo2", "content/input/demo2.json");
    engine::Ref<Stravane::exampleLevelController> first(level());
    ASSERT_TRUE(first);
    ASSERT_TRUE(runUntil([&] { return first && first->cleared(); }, 40.0)) << "no clear screen within 40 s";
    EXPECT_EQ(first->count, 6);
    ASSERT_TRUE(first->object1 && first->object2);
    EXPECT_TRUE(first->object1->activeSelf());
    EXPECT_TRUE(first->object2->activeSelf());
    const auto bosses = world().findObjectsOfType<Stravane::exampleEnemyAI_Air>(true);
    ASSERT_EQ(bosses.size(), 1u);
    EXPECT_FALSE(bosses.front()->object().activeSelf()) << "the fallen boss is switched off";
    EXPECT_LE(bosses.front()->health, 0);

    ASSERT_TRUE(runUntil([&] { return !first; }, 10.0)) << "the level was not restarted";
    frame();
    Stravane::exampleLevelController* again = level();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->count, 0);
    EXPECT_FALSE(again->cleared());
    EXPECT_EQ(scenes().activeSceneName(), "demo2");
    EXPECT_EQ(complaints(), "");
}

// ---- a registry in need of repair -------------------------------------------------------------

TEST_F(DemoScenes, RegistryWithAnEmptySlotAndAShortDamageListIsRepairedAtLoad) {
    start(test::sourcePath("tests/game/Demos/registry-repair.json"), "");
    frames(3);
    const ParticleManager* registry = ParticleManager::manager.get();
    ASSERT_NE(registry, nullptr);
    ASSERT_EQ(registry->particle.size(), 3u);
    ASSERT_TRUE(registry->particle[1]);
    EXPECT_EQ(registry->particle[1]->object().name(), "Particle1");
    EXPECT_EQ(registry->particles.size(), 3u);
    EXPECT_EQ(registry->particleObject.size(), 3u);
    EXPECT_EQ(registry->power, (std::vector<float>{2.5f, 0.0f, 0.0f})) << "the given damage stays";

    // Each message is an entry of its own, one line each.
    const std::vector<std::string> plain = log().texts(LogLevel::Log);
    const std::vector<std::string> expected{"Particle1 is null", "Require add size in ParticleManager's power variable.",
                                            "power's size is the need greater than or equal to the particle's size."};
    EXPECT_EQ(plain, expected);
    for (const engine::LogLine& line : log().lines()) EXPECT_EQ(line.text.find('\n'), std::string::npos);

    // The overlap mask takes in the wall: one warning at start-up, not one per frame.
    const std::vector<std::string> warnings = log().texts(LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("\"Wall\""), std::string::npos) << warnings[0];
    EXPECT_TRUE(log().texts(LogLevel::Error).empty());
}

} // namespace
