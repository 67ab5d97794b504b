#pragma once
#include <functional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Enum.h"
#include "engine/core/Notification.h"
#include "engine/core/Ref.h"
#include "engine/time/Routine.h"
#include "game/Scripts/GameCore/GameControler.h"

// The edge of the screen a banner is shown at (AdDisplayer::BannerAdPos).
ENGINE_ENUM(AdDisplayerBannerAdPos, Top, Bottom)

// The advert scheduler: one object for the whole process (a later one removes its own
// object). It follows the game state: a banner in the menus, none during a run, and at a
// game over a banner at the top plus, after every few game overs, an interstitial. Two
// operations show a rewarded video for scene controls.
class AdDisplayer : public engine::Behaviour {
public:
    using BannerAdPos = AdDisplayerBannerAdPos;

    // Raised when a rewarded video watched to recover a lost game was completed.
    static engine::Notification<> CompleteRewardedAdToRecoverLostGame;
    // Kept for scene code; nothing raises it.
    static engine::Notification<> CompleteRewardedAdToEarnCoins;
    // The first scheduler; reads null once its object is gone.
    static engine::Ref<AdDisplayer> Instance;

    bool showBannerAd = true;
    BannerAdPos bannerAdPosition = BannerAdPos::Bottom; // edge of the banner shown at start only
    bool showInterstitialAd = true;
    int gamesPerInterstitial = 3;
    float showInterstitialDelay = 2.0f; // game seconds between the game over and the interstitial
    bool watchAdToEarnCoins = true;     // kept for the scene
    int rewardedCoins = 50;             // kept for the scene
    // Game overs counted since the last interstitial, across runs and scenes.
    static int gameCount;

    void OnGameStateChanged(GameState newState, GameState previousState);
    // Waits `delay` game seconds (when above 0), then shows an interstitial.
    engine::Routine ShowInterstitial(float delay);
    void InterstitialClosed(std::string advertiser);
    bool CanShowRewardedAd() const;
    void ShowRewardedAdToRecoverLostGame();
    void CompleteMethod(bool completed, std::string advertiser);
    void ShowRewardedAdToEarnCoins(std::function<void(bool)> handler);
    void CompleteMethodForCoins(bool completed, std::string advertiser);

    static void describe(engine::Schema<AdDisplayer>& s);

protected:
    void onCreate() override;
    void onEnable() override;
    void onStart() override;
    void onDisable() override;

private:
    bool BannersAllowed() const;
    void ShowInterstitialNow();
    void ReportRewarded(bool completed, const std::string& advertiser);

    bool duplicate_ = false;
};
