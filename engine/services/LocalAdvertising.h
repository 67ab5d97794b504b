#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/services/Advertising.h"

namespace engine {

// The advertising service of this build: no adverts are fetched; the consent answer is
// stored in the data folder (AdConsent.json) so a later run finds it, and every call is
// recorded. Handlers run on the main thread after `latencyFrames` frames.
class LocalAdvertising final : public Advertising {
public:
    bool adsAllowed = true;
    bool interstitialAvailable = true;
    bool rewardedAvailable = true;
    bool rewardedCompletes = true;
    bool debug = false;
    std::string network = "local";
    int latencyFrames = 0;

    bool initialised = false;
    int interstitialsShown = 0;
    int rewardedShown = 0;
    std::vector<std::string> bannerCalls; // "show Top", "show Bottom", "hide"
    std::vector<std::string> messages;

    bool consentStored() const override;
    bool consent() const override;
    void storeConsent(bool consent) override;
    void initialise() override { initialised = true; }
    bool canShowAds() const override { return adsAllowed; }
    bool isInterstitialAvailable() const override { return interstitialAvailable; }
    bool isRewardedAvailable() const override { return rewardedAvailable; }
    void showInterstitial(std::function<void(std::string)> handler) override;
    void showRewarded(std::function<void(bool, std::string)> handler) override;
    void showBanner(BannerPosition position) override;
    void hideBanner() override;
    bool debugEnabled() const override { return debug; }
    void showMessage(const std::string& text) override { messages.push_back(text); }

private:
    std::optional<bool> readConsent() const;
};

} // namespace engine
