// The advert scheduler: banners by game state, an interstitial after every few game
// overs (on the game clock), rewarded videos for scene controls, and the one scheduler
// that lives for the whole process.
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "game/Samples/GPDR/AdDisplayer.h"
#include "game/Scripts/GameCore/GameControler.h"
#include "tests/game/Samples/AdvertsTest.h"

namespace {

using engine::LogLevel;
using Banners = std::vector<std::string>;

// Drives the advert scheduler through game states and frames, then reads from the local
// advertising service what was shown. MakeScheduler() adds the component, Run(), GameOver() and
// Menu() change the state through a controller made on first use, and frame() or seconds() let
// start-up, waits and video results happen. Tests steer the outcome with the service's switches,
// such as availability and permission. The game count, the current scheduler and the reward
// notifications are static members of AdDisplayer, so they do not belong to any one scheduler
// object.
class AdScheduling : public adverts::AdvertsTest {
protected:
    AdDisplayer& MakeScheduler(const std::string& name = "AdDisplayer") {
        return world().createObject(name).addComponent<AdDisplayer>();
    }
    GameControler& Controler() {
        // Created at the first state change and then reused, so a test that changes no state has
        // no controller from this fixture in its world.
        if (!controler_) controler_ = &world().createObject("GameControler").addComponent<GameControler>();
        return *controler_;
    }
    void Run() { Controler().SetGameState(GameState::Playing); }
    void GameOver() { Controler().SetGameState(GameState::GameOver); }
    void Menu() { Controler().SetGameState(GameState::Prepare); }
    // A frame for the scheduler to start in, then a game to its game over.
    void EndFirstGame() {
        frame();
        Run();
        GameOver();
    }
    // A whole run: start, game over, back to the menu.
    void PlayOnce() {
        Run();
        GameOver();
        Menu();
    }

    // Static so that the plain function CountRaise can reach it. It keeps its value from test to
    // test in one process, so a test that counts sets it to 0 first.
    static inline int raised = 0;
    static void CountRaise() { ++raised; }

private:
    // Nothing here resets this pointer, so a test that destroys the controller's object must not
    // call Run(), GameOver() or Menu() afterwards.
    GameControler* controler_ = nullptr;
};

TEST_F(AdScheduling, TheDefaultsAreTheScenesUsualValues) {
    AdDisplayer& a = MakeScheduler();
    EXPECT_TRUE(a.showBannerAd);
    EXPECT_EQ(a.bannerAdPosition, AdDisplayer::BannerAdPos::Bottom);
    EXPECT_TRUE(a.showInterstitialAd);
    EXPECT_EQ(a.gamesPerInterstitial, 3);
    EXPECT_FLOAT_EQ(a.showInterstitialDelay, 2.0f);
    EXPECT_TRUE(a.watchAdToEarnCoins);
    EXPECT_EQ(a.rewardedCoins, 50);
    EXPECT_EQ(AdDisplayer::gameCount, 0);
    // No frame has run yet: the scheduler is in the kept scene as soon as it has been added, which
    // is what lets it outlive the scene it was made in.
    EXPECT_EQ(a.object().scene(), &world().keptScene());
}

// One start-up setting and the complete list of banner calls it should lead to; an empty list
// means that no call at all is made.
struct StartCase {
    AdDisplayer::BannerAdPos position;
    bool showBannerAd;
    bool adsAllowed;
    Banners banners;
};

class StartBanner : public AdScheduling, public ::testing::WithParamInterface<StartCase> {};

TEST_P(StartBanner, ShowsTheConfiguredBannerBeforeTheFirstFrame) {
    const StartCase& c = GetParam();
    ads->adsAllowed = c.adsAllowed;
    world().beginBatch();
    AdDisplayer& a = MakeScheduler();
    a.bannerAdPosition = c.position;
    a.showBannerAd = c.showBannerAd;
    world().endBatch();
    frame();
    // Expected in all four cases: the line is logged even when banners are off or adverts are
    // refused and no banner call follows.
    EXPECT_TRUE(log().contains(LogLevel::Log, "Show Banner Ad on Start"));
    EXPECT_EQ(ads->bannerCalls, c.banners);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, StartBanner,
    ::testing::Values(StartCase{AdDisplayer::BannerAdPos::Bottom, true, true, {"show Bottom"}},
                      StartCase{AdDisplayer::BannerAdPos::Top, true, true, {"show Top"}},
                      StartCase{AdDisplayer::BannerAdPos::Top, false, true, {}},
                      StartCase{AdDisplayer::BannerAdPos::Bottom, true, false, {}}));

TEST_F(AdScheduling, BannersFollowTheGameState) {
    MakeScheduler();
    frame();
    // Drops the start banner's call, so that the list holds only what the state changes cause.
    ads->bannerCalls.clear();
    Run();
    // Calls accumulate, so each check repeats the earlier ones and an extra or reordered call
    // fails too.
    EXPECT_EQ(ads->bannerCalls, (Banners{"hide"}));
    GameOver();
    EXPECT_EQ(ads->bannerCalls, (Banners{"hide", "show Top"}));
    Menu();
    EXPECT_EQ(ads->bannerCalls, (Banners{"hide", "show Top", "show Bottom"}));
    Controler().SetGameState(GameState::Paused);
    Controler().SetGameState(GameState::PreGameOver);
    EXPECT_EQ(ads->bannerCalls.size(), 3u) << "other states change nothing";
}

TEST_F(AdScheduling, MenuBannersTakeTheBottomWhateverTheStartPosition) {
    AdDisplayer& a = MakeScheduler();
    a.bannerAdPosition = AdDisplayer::BannerAdPos::Top;
    frame();
    PlayOnce();
    // The first "show Top" comes from the start position. Then Playing hides, GameOver shows the
    // top and Prepare shows the bottom, although the position is still set to Top.
    EXPECT_EQ(ads->bannerCalls, (Banners{"show Top", "hide", "show Top", "show Bottom"}));
}

TEST_F(AdScheduling, WithoutBannersOrWithAdsRefusedNoBannerShows) {
    AdDisplayer& a = MakeScheduler();
    a.showBannerAd = false;
    frame();
    PlayOnce();
    EXPECT_EQ(ads->bannerCalls, (Banners{"hide"})) << "hiding needs no permission";

    EXPECT_EQ(AdDisplayer::gameCount, 1) << "interstitials still count without banners";

    ads->bannerCalls.clear();
    a.showBannerAd = true;
    // Banners are switched on again just before, so the refusal alone must keep them away in this
    // second half.
    ads->adsAllowed = false;
    PlayOnce();
    EXPECT_EQ(ads->bannerCalls, (Banners{"hide"}));
    EXPECT_EQ(AdDisplayer::gameCount, 1) << "game overs without adverts are not counted";
}

TEST_F(AdScheduling, EveryThirdGameOverShowsAnInterstitialTwoGameSecondsLater) {
    MakeScheduler();
    frame();
    // Nine games make three full rounds, which shows that the count starts over each time and not
    // just once.
    for (int game = 1; game <= 9; ++game) {
        SCOPED_TRACE("game over " + std::to_string(game));
        const int before = ads->interstitialsShown;
        Run();
        GameOver();
        // Reads 1, 2, 0 in each round. The count is already back at 0 at the third game over,
        // while that interstitial is still waiting for its delay.
        EXPECT_EQ(AdDisplayer::gameCount, game % 3);
        EXPECT_EQ(ads->interstitialsShown, before) << "not at the game over itself";
        // The default delay is 2.0 seconds: 1.9 stops just short of it and the next 0.2 reaches
        // 2.1. Keep a margin on both sides when changing the delay, since time moves in whole
        // frames.
        seconds(1.9);
        EXPECT_EQ(ads->interstitialsShown, before);
        seconds(0.2);
        EXPECT_EQ(ads->interstitialsShown, before + (game % 3 == 0 ? 1 : 0));
        Menu();
    }
    EXPECT_EQ(ads->interstitialsShown, 3);
}

TEST_F(AdScheduling, TheInterstitialWaitStandsStillWhileTheGameIsPaused) {
    AdDisplayer& a = MakeScheduler();
    a.gamesPerInterstitial = 1;
    EndFirstGame();
    seconds(1.0);
    world().clock().setTimeScale(0.0f);
    // Half of the 2.0 seconds has passed. At time scale 0 these frames add nothing, however many
    // there are, and the later 1.1 seconds bring the wait to 2.1.
    frames(500);
    EXPECT_EQ(ads->interstitialsShown, 0);
    world().clock().setTimeScale(1.0f);
    seconds(1.1);
    EXPECT_EQ(ads->interstitialsShown, 1);
}

TEST_F(AdScheduling, ANoDelayInterstitialShowsAtTheGameOver) {
    AdDisplayer& a = MakeScheduler();
    a.gamesPerInterstitial = 1;
    a.showInterstitialDelay = 0.0f;
    EndFirstGame();
    // EndFirstGame() stops right at the game over, so with a delay of 0 the advert has to show
    // inside the state change, without another frame.
    EXPECT_EQ(ads->interstitialsShown, 1);
}

TEST_F(AdScheduling, ACountReachedWithoutAnInterstitialTriesAgainNextTime) {
    MakeScheduler();
    frame();
    ads->interstitialAvailable = false;
    // With none available the count runs past the limit: 1, 2, 3, 4. The fifth game over finds an
    // advert, resets the count and starts the wait. The limit therefore has to work as "at least
    // 3"; a test for exactly 3 would not fire again.
    for (int i = 0; i < 4; ++i) PlayOnce();
    EXPECT_EQ(AdDisplayer::gameCount, 4);
    // Longer than the 2 second delay, so an interstitial scheduled in spite of being unavailable
    // would have shown by now.
    seconds(3);
    EXPECT_EQ(ads->interstitialsShown, 0);
    ads->interstitialAvailable = true;
    PlayOnce();
    EXPECT_EQ(AdDisplayer::gameCount, 0);
    seconds(3);
    EXPECT_EQ(ads->interstitialsShown, 1);
}

TEST_F(AdScheduling, WithInterstitialsOffNothingIsCounted) {
    AdDisplayer& a = MakeScheduler();
    a.showInterstitialAd = false;
    frame();
    for (int i = 0; i < 5; ++i) PlayOnce();
    seconds(3);
    EXPECT_EQ(AdDisplayer::gameCount, 0);
    EXPECT_EQ(ads->interstitialsShown, 0);
}

TEST_F(AdScheduling, ALaterSchedulerRemovesItselfSoEachGameOverCountsOnce) {
    AdDisplayer& first = MakeScheduler("First");
    frame();
    AdDisplayer& second = MakeScheduler("Second");
    // The first scheduler keeps its place the moment the second is added; the second's object is
    // gone after the next frame, and the reference to it must not be used from then on.
    EXPECT_EQ(AdDisplayer::Instance.get(), &first);
    (void)second;
    frame();
    EXPECT_EQ(world().find("Second"), nullptr);
    PlayOnce();
    // Two listening schedulers would have counted this one game over twice.
    EXPECT_EQ(AdDisplayer::gameCount, 1);
    EXPECT_EQ(ads->bannerCalls, (Banners{"show Bottom", "hide", "show Top", "show Bottom"}))
        << "the second never showed its start banner";
}

TEST_F(AdScheduling, ThePendingInterstitialSurvivesASceneChange) {
    AdDisplayer& a = MakeScheduler();
    a.gamesPerInterstitial = 1;
    EndFirstGame();
    engine::Scene& old = world().activeScene();
    // The new scene becomes active before the old one is unloaded, so the world has an active
    // scene throughout.
    world().setActiveScene(world().createScene("next"));
    world().unloadScene(old);
    // The wait began before the scene change and has to run on to its end, 2.0 seconds after the
    // game over. It can do so because the scheduler sits in the kept scene and not in the unloaded
    // one.
    seconds(2.1);
    EXPECT_EQ(ads->interstitialsShown, 1);
    EXPECT_NE(AdDisplayer::Instance.get(), nullptr);
}

TEST_F(AdScheduling, TheClosedInterstitialIsReportedOnlyInDebugMode) {
    AdDisplayer& a = MakeScheduler();
    a.gamesPerInterstitial = 1;
    a.showInterstitialDelay = 0.0f;
    EndFirstGame();
    // The report of the closing is looked for after a frame, so that a late one would not be
    // missed.
    frame();
    EXPECT_FALSE(log().contains("Interstitial closed from"));
    EXPECT_TRUE(ads->messages.empty());

    // Debug mode is switched on long after the scheduler started and must still take effect at the
    // next interstitial.
    ads->debug = true;
    Menu();
    Run();
    GameOver();
    frame();
    // The trailing space is part of the text: the service's message is compared as a whole.
    const std::string line = "Interstitial closed from: local -> Resume Game ";
    EXPECT_TRUE(log().contains(LogLevel::Log, line));
    EXPECT_EQ(ads->messages, (std::vector<std::string>{line}));
}

TEST_F(AdScheduling, ARewardedVideoIsShownOnlyWhenOneIsAvailable) {
    AdDisplayer& a = MakeScheduler();
    ads->rewardedAvailable = false;
    EXPECT_FALSE(a.CanShowRewardedAd());
    a.ShowRewardedAdToRecoverLostGame();
    bool handled = false;
    a.ShowRewardedAdToEarnCoins([&](bool) { handled = true; });
    frame();
    EXPECT_EQ(ads->rewardedShown, 0);
    // A refused request drops the handler without calling it, not even with false, so a caller
    // cannot count on an answer.
    EXPECT_FALSE(handled);
    ads->rewardedAvailable = true;
    EXPECT_TRUE(a.CanShowRewardedAd());
}

struct RewardCase {
    bool debug;
    bool completed;
    // The expected outcome, not to be confused with the fixture's static counter of the same name.
    bool raised;
    const char* line; // nullptr: none
};

class RecoverLostGame : public AdScheduling, public ::testing::WithParamInterface<RewardCase> {};

TEST_P(RecoverLostGame, ACompletedVideoRaisesTheRewardAndDebugModeReportsIt) {
    const RewardCase& c = GetParam();
    ads->debug = c.debug;
    ads->rewardedCompletes = c.completed;
    AdDisplayer::CompleteRewardedAdToRecoverLostGame.add(&CountRaise);
    raised = 0;
    AdDisplayer& a = MakeScheduler();
    a.ShowRewardedAdToRecoverLostGame();
    EXPECT_EQ(raised, 0) << "the result comes later, on the main thread";
    frame();
    EXPECT_EQ(ads->rewardedShown, 1);
    EXPECT_EQ(raised, c.raised ? 1 : 0);
    if (c.line) {
        EXPECT_TRUE(log().contains(LogLevel::Log, c.line));
        EXPECT_EQ(ads->messages, (std::vector<std::string>{c.line}));
    } else {
        // Looks for the common start of both lines, so a report of either result would be found.
        EXPECT_FALSE(log().contains("Closed rewarded from"));
        EXPECT_TRUE(ads->messages.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Results, RecoverLostGame,
    ::testing::Values(RewardCase{true, true, true, "Closed rewarded from: local -> Completed True"},
                      RewardCase{true, false, false, "Closed rewarded from: local -> Completed False"},
                      RewardCase{false, true, true, nullptr}, // the reward does not depend on debug mode
                      RewardCase{false, false, false, nullptr}));

TEST_F(AdScheduling, RaisingTheRewardWithoutListenersIsHarmless) {
    AdDisplayer& a = MakeScheduler();
    // Calls the result handler directly with no listener added by this test; getting past the call
    // is the whole check.
    a.CompleteMethod(true, "local");
    SUCCEED();
}

TEST_F(AdScheduling, EarningCoinsHandsTheCompletionToTheCallersHandler) {
    AdDisplayer& a = MakeScheduler();
    std::vector<bool> results;
    a.ShowRewardedAdToEarnCoins([&](bool completed) { results.push_back(completed); });
    // Changed between two requests, before a frame delivers either result. Getting true and then
    // false shows that each request keeps the outcome it was made with; read at delivery, the
    // setting would make both false.
    ads->rewardedCompletes = false;
    a.ShowRewardedAdToEarnCoins([&](bool completed) { results.push_back(completed); });
    frame();
    EXPECT_EQ(results, (std::vector<bool>{true, false}));
    a.ShowRewardedAdToEarnCoins({}); // no handler: nothing to call
    frame();
    // The third video still plays without a handler, so only the callback is optional.
    EXPECT_EQ(ads->rewardedShown, 3);
}

TEST_F(AdScheduling, TheCoinsResultHandlerOnlyReportsInDebugMode) {
    AdDisplayer& a = MakeScheduler();
    AdDisplayer::CompleteRewardedAdToEarnCoins.add(&CountRaise);
    raised = 0;
    a.CompleteMethodForCoins(true, "local");
    EXPECT_FALSE(log().contains("Closed rewarded from"));
    ads->debug = true;
    a.CompleteMethodForCoins(true, "net");
    EXPECT_TRUE(log().contains(LogLevel::Log, "Closed rewarded from: net -> Completed True"));
    EXPECT_EQ(raised, 0) << "nothing raises the coins notification";
}

} // namespace
