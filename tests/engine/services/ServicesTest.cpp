#include <memory>

#include "engine/services/LocalAdvertising.h"
#include "engine/services/LocalLeaderboard.h"
#include "engine/services/MainThreadQueue.h"
#include "engine/services/ServicesSystem.h"
#include "tests/support/WorldTest.h"

namespace {

using Services = test::WorldTest;

TEST_F(Services, LeaderboardAnswersArriveOnTheFrameLoopAfterTheLatency) {
    auto board = std::make_unique<engine::LocalLeaderboard>();
    board->latencyFrames = 2;
    board->best["HighScore"] = 700;
    // install takes ownership, so this raw pointer is kept to inspect and script the board
    // afterwards.
    auto* local = board.get();
    engine::Leaderboard::install(std::move(board));
    std::int64_t got = -1;
    engine::Leaderboard::current().loadPlayerScore("HighScore", [&](std::int64_t s) { got = s; });
    EXPECT_EQ(got, -1); // never inside the call
    // A latency of 2 lets two whole frames pass; the answer comes on the third.
    frames(2);
    EXPECT_EQ(got, -1);
    frame();
    EXPECT_EQ(got, 700);
    local->loggedIn = true;
    // Unlike a load, a submission made while logged in shows in best at once, with no frame
    // between.
    engine::Leaderboard::current().submitScore("HighScore", 900);
    EXPECT_EQ(local->best["HighScore"], 900);
    ASSERT_EQ(local->submissions.size(), 1u);
}

TEST_F(Services, LoginFailureLeavesThePlayerLoggedOut) {
    auto board = std::make_unique<engine::LocalLeaderboard>();
    board->loginSucceeds = false;
    engine::Leaderboard::install(std::move(board));
    bool result = true;
    engine::Leaderboard::current().login([&](bool ok) { result = ok; });
    frame();
    EXPECT_FALSE(result);
    EXPECT_FALSE(engine::Leaderboard::current().isLoggedIn());
}

TEST_F(Services, AdvertisingConsentPersistsAcrossServiceInstances) {
    engine::LocalAdvertising first;
    EXPECT_FALSE(first.consentStored());
    first.storeConsent(true);
    engine::LocalAdvertising second;
    EXPECT_TRUE(second.consentStored());
    EXPECT_TRUE(second.consent());
    second.storeConsent(false);
    // The first instance sees the second's write, so consent lives outside the instances.
    EXPECT_FALSE(first.consent());
}

TEST_F(Services, RewardedAndInterstitialHandlersGetTheNetworkName) {
    engine::LocalAdvertising ads;
    ads.rewardedCompletes = false;
    std::string network;
    bool completed = true;
    ads.showRewarded([&](bool c, std::string n) { completed = c, network = n; });
    // This handler appends, so "local+local" also proves that the rewarded answer arrives first.
    ads.showInterstitial([&](std::string n) { network += "+" + n; });
    frame();
    EXPECT_FALSE(completed);
    EXPECT_EQ(network, "local+local");
}

// A thread that outlives its world finds the queue gone and posts nothing.
TEST_F(Services, TheAnswerQueueGoesWithItsWorld) {
    std::weak_ptr<engine::MainThreadQueue> queue;
    {
        engine::World other;
        queue = other.subsystem<engine::ServicesSystem>().sharedQueue();
        ASSERT_FALSE(queue.expired());
        queue.lock()->post([] {});
        EXPECT_EQ(queue.lock()->pending(), 1u);
        EXPECT_EQ(world().subsystem<engine::ServicesSystem>().queue().pending(), 0u);
    }
    EXPECT_TRUE(queue.expired());
}

} // namespace
