#pragma once
// A test world for content/game.json: the scene loaded as the runner loads it, and pools that
// can be filled ahead so that play makes no copy of its own.
#include <cstddef>

#include <gtest/gtest.h>

#include "engine/io/SceneManager.h"
#include "game/Scripts/ApplicationCore/KvObjectPoolManager.h"
#include "tests/support/SourceTree.h"
#include "tests/support/WorldTest.h"

namespace contenttest {

class GameWorldTest : public test::WorldTest {
protected:
    // Every pool is topped up to this many copies; no game should need more.
    static constexpr int kPoolHeadroom = 40;

    // The game scene at build index 2, its place in the scene list.
    ::testing::AssertionResult loadGameScene() {
        const engine::SceneLoadResult loaded =
            world().subsystem<engine::SceneManager>().loadFileNow(test::sourcePath("content/game.json"), 2);
        if (!loaded.ok) return ::testing::AssertionFailure() << loaded.error;
        return ::testing::AssertionSuccess();
    }

    static void fillPools() {
        // Copies made while filling register further copies of their own effects and
        // drops, so fill until a pass changes nothing.
        for (bool grew = true; grew;) {
            grew = false;
            for (std::size_t i = 0; i < KvObjectPoolManager::poolList.size(); ++i) {
                Pool& pool = *KvObjectPoolManager::poolList[i];
                if (pool.GetTotalCount() >= kPoolHeadroom || !pool.GetTemplate()) continue;
                KvObjectPoolManager::New(pool.GetTemplate(), kPoolHeadroom, false);
                grew = true;
            }
        }
    }
};

} // namespace contenttest
