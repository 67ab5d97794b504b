/*
 * Shows banners, interstitials and rewarded videos through the current advertising service, driven
 * by the game controller's state changes. The first scheduler created claims the static instance
 * and survives scene loads; a later one marks itself as a duplicate, and its other lifecycle
 * callbacks then do nothing. While enabled, the scheduler listens for state changes, which switch
 * the banner and count game overs towards the next interstitial. Results come back through
 * callbacks, and a completed recovery video is passed on as a static notification.
 */
#include "game/Samples/GPDR/AdDisplayer.h"

#include "engine/core/Object.h"
#include "engine/core/ProcessReset.h"
#include "engine/core/TypeOf.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/log/TextFormat.h"
#include "engine/services/Advertising.h"

ENGINE_COMPONENT(AdDisplayer);

engine::Notification<> AdDisplayer::CompleteRewardedAdToRecoverLostGame;
engine::Notification<> AdDisplayer::CompleteRewardedAdToEarnCoins;
engine::Ref<AdDisplayer> AdDisplayer::Instance;
int AdDisplayer::gameCount = 0;

// These statics belong to the process, not to a scene, so without this reset old listeners and a
// partial game-over count would carry over.
ENGINE_PROCESS_RESET([] {
    AdDisplayer::CompleteRewardedAdToRecoverLostGame.clear();
    AdDisplayer::CompleteRewardedAdToEarnCoins.clear();
    AdDisplayer::Instance.reset();
    AdDisplayer::gameCount = 0;
});

namespace {

engine::BannerPosition EdgeOf(AdDisplayer::BannerAdPos position) {
    return position == AdDisplayer::BannerAdPos::Top ? engine::BannerPosition::Top : engine::BannerPosition::Bottom;
}

} // namespace

void AdDisplayer::describe(engine::Schema<AdDisplayer>& s) {
    s.field("showBannerAd", &AdDisplayer::showBannerAd)
        .field("bannerAdPosition", &AdDisplayer::bannerAdPosition)
        .field("showInterstitialAd", &AdDisplayer::showInterstitialAd)
        .field("gamesPerInterstitial", &AdDisplayer::gamesPerInterstitial)
        .field("showInterstitialDelay", &AdDisplayer::showInterstitialDelay)
        .field("watchAdToEarnCoins", &AdDisplayer::watchAdToEarnCoins)
        .field("rewardedCoins", &AdDisplayer::rewardedCoins)
        .message("ShowRewardedAdToRecoverLostGame", &AdDisplayer::ShowRewardedAdToRecoverLostGame);
}

void AdDisplayer::onCreate() {
    // The reference reads null once the first scheduler's object is gone, so a scheduler created
    // after that takes over instead of counting as a duplicate.
    if (Instance && Instance.get() != this) {
        // Set before the destroy request so that any callback still reaching this object neither
        // registers a listener nor shows a banner.
        duplicate_ = true;
        // The whole object goes, so anything else on it goes too.
        if (object().components().size() > 2)
            engine::Log::warning("A second AdDisplayer removes its object " + object().name() +
                                 ", and the other components on it with it.");
        world().destroy(object());
        return;
    }
    Instance.reset(this);
    world().keepAcrossLoads(object());
}

void AdDisplayer::onEnable() {
    if (duplicate_) return;
    GameControler::AddGameStateListener(this, &AdDisplayer::OnGameStateChanged);
}

// Mirrors onEnable, so a duplicate, which never registered, has nothing to remove.
void AdDisplayer::onDisable() {
    if (duplicate_) return;
    GameControler::RemoveGameStateListener(this, &AdDisplayer::OnGameStateChanged);
}

void AdDisplayer::onStart() {
    if (duplicate_) return;
    engine::Log::log("Show Banner Ad on Start");
    if (BannersAllowed()) engine::Advertising::current().showBanner(EdgeOf(bannerAdPosition));
}

bool AdDisplayer::BannersAllowed() const { return showBannerAd && engine::Advertising::current().canShowAds(); }

void AdDisplayer::OnGameStateChanged(GameState newState, GameState) {
    engine::Advertising& ads = engine::Advertising::current();
    switch (newState) {
    case GameState::Prepare:
        if (BannersAllowed()) ads.showBanner(engine::BannerPosition::Bottom);
        break;
    case GameState::Playing:
        // Hides without asking BannersAllowed, so a banner already on screen goes even if banners
        // have been switched off since.
        ads.hideBanner();
        break;
    case GameState::GameOver:
        if (showInterstitialAd && ads.canShowAds()) {
            // Counts only while interstitials are switched on and the service allows adverts. With
            // gamesPerInterstitial at 3, game overs one and two only count, and the third starts
            // the routine and sets the count back to 0. If nothing is available at the third, the
            // fourth arrives with a count of 4, which is why the test is "at least" and not
            // "equal".
            ++gameCount;
            // Without an interstitial to show the count stays, so the next game over tries again.
            if (gameCount >= gamesPerInterstitial && ads.isInterstitialAvailable()) {
                startRoutine(ShowInterstitial(showInterstitialDelay));
                gameCount = 0;
            }
        }
        if (BannersAllowed()) ads.showBanner(engine::BannerPosition::Top);
        break;
    default:
        break;
    }
}

engine::Routine AdDisplayer::ShowInterstitial(float delay) {
    if (delay > 0.0f) co_await engine::waitSeconds(delay);
    ShowInterstitialNow();
}

void AdDisplayer::ShowInterstitialNow() {
    // The callback may run after this object is gone, so it holds a Ref and checks it rather than
    // capturing the raw pointer.
    engine::Ref<AdDisplayer> self(this);
    engine::Advertising::current().showInterstitial([self](std::string advertiser) {
        if (AdDisplayer* scheduler = self.get()) scheduler->InterstitialClosed(std::move(advertiser));
    });
}

void AdDisplayer::InterstitialClosed(std::string advertiser) {
    engine::Advertising& ads = engine::Advertising::current();
    // Closing an interstitial is only reported, and only in the service's debug mode; no game
    // state changes here.
    if (!ads.debugEnabled()) return;
    const std::string line = "Interstitial closed from: " + advertiser + " -> Resume Game ";
    engine::Log::log(line);
    ads.showMessage(line);
}

bool AdDisplayer::CanShowRewardedAd() const { return engine::Advertising::current().isRewardedAvailable(); }

void AdDisplayer::ShowRewardedAdToRecoverLostGame() {
    if (!CanShowRewardedAd()) return;
    engine::Ref<AdDisplayer> self(this);
    engine::Advertising::current().showRewarded([self](bool completed, std::string advertiser) {
        if (AdDisplayer* scheduler = self.get()) scheduler->CompleteMethod(completed, std::move(advertiser));
    });
}

void AdDisplayer::ReportRewarded(bool completed, const std::string& advertiser) {
    engine::Advertising& ads = engine::Advertising::current();
    if (!ads.debugEnabled()) return;
    const std::string line = engine::str("Closed rewarded from: ", advertiser, " -> Completed ", completed);
    engine::Log::log(line);
    ads.showMessage(line);
}

void AdDisplayer::CompleteMethod(bool completed, std::string advertiser) {
    ReportRewarded(completed, advertiser);
    // The reward is the player's whether or not the service is in debug mode.
    if (completed && CompleteRewardedAdToRecoverLostGame.size() > 0) CompleteRewardedAdToRecoverLostGame.raise();
}

// The handler moves into the callback and no reference to the scheduler is kept, so the result
// reaches it even if the scheduler has gone. It gets false when the video was not completed, and
// is not called at all when no video is available.
void AdDisplayer::ShowRewardedAdToEarnCoins(std::function<void(bool)> handler) {
    if (!CanShowRewardedAd()) return;
    engine::Advertising::current().showRewarded([handler = std::move(handler)](bool completed, std::string) {
        if (handler) handler(completed);
    });
}

void AdDisplayer::CompleteMethodForCoins(bool completed, std::string advertiser) {
    ReportRewarded(completed, advertiser);
}
