/*
 * Loads the scenes of content/scenes.json one after another into the same world and runs five
 * frames of each. The path is relative, so the working directory must hold the content folder.
 */
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/io/SceneManager.h"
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

} // namespace
