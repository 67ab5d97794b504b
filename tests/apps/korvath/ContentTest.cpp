#include <string>

#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/io/SceneManager.h"
#include "engine/ui/Text.h"
#include "tests/support/WorldTest.h"

namespace {

using SceneContent = test::WorldTest;

// Every scene of the shipped list loads with the types this build registers, and plays.
TEST_F(SceneContent, EveryListedSceneLoadsAndRuns) {
    auto& scenes = world().subsystem<engine::SceneManager>();
    std::string error;
    ASSERT_TRUE(scenes.loadList("content/scenes.json", error)) << error;
    // With an empty list the loop below would pass without testing anything.
    ASSERT_GT(scenes.sceneCount(), 0);
    for (int i = 0; i < scenes.sceneCount(); ++i) {
        auto result = scenes.loadSceneNow(i);
        // A scene that does not load ends the test here; the other checks let the loop go on.
        ASSERT_TRUE(result.ok) << result.error;
        EXPECT_EQ(scenes.activeSceneIndex(), i);
        EXPECT_EQ(scenes.activeSceneName(), scenes.sceneName(i));
        frames(5);
        EXPECT_FALSE(log().contains(engine::LogLevel::Error, "")) << scenes.scenePath(i);
    }
}

// The start screen says how to play, in the words of the options screen's own labels (so
// the line cannot name a control the options do not have).
TEST_F(SceneContent, TheGameSceneSaysHowToPlayOnItsStartScreen) {
    auto& scenes = world().subsystem<engine::SceneManager>();
    std::string error;
    ASSERT_TRUE(scenes.loadList("content/scenes.json", error)) << error;
    auto result = scenes.loadSceneNow(std::string_view("game"));
    ASSERT_TRUE(result.ok) << result.error;
    frames(5);
    // Closed panels too: the options' labels are not on screen yet.
    auto textOf = [&](const char* name) -> std::string {
        for (engine::Object* o : world().objects())
            if (o && o->name() == name)
                if (auto* text = o->getComponent<engine::Text>()) return text->text;
        return {};
    };
    std::string howTo = textOf("HowToPlay") + " " + textOf("HowToPlayKeys");
    ASSERT_TRUE(world().find("HowToPlay")) << "no visible how-to-play line on the start screen";
    EXPECT_TRUE(world().find("HowToPlay")->activeInHierarchy());
    for (const char* label : {"MoveLabel", "KeyboardLabel", "AutoShootLabel"}) {
        std::string option = textOf(label);
        ASSERT_FALSE(option.empty()) << label;
        EXPECT_NE(howTo.find(option), std::string::npos) << howTo << " does not name " << option;
    }
    for (const char* keys : {"W A S D", "SPACE"}) EXPECT_NE(howTo.find(keys), std::string::npos) << howTo;
}

} // namespace
