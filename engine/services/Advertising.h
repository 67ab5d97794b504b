#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Enum.h"

namespace engine {

ENGINE_ENUM(BannerPosition, Top, Bottom)

// The advertising service the game talks to. Result handlers are called on the main
// thread, from the frame loop.
class Advertising {
public:
    virtual ~Advertising() = default;

    virtual bool consentStored() const = 0;
    virtual bool consent() const = 0;
    virtual void storeConsent(bool consent) = 0;
    virtual void initialise() = 0;
    virtual bool canShowAds() const = 0;
    virtual bool isInterstitialAvailable() const = 0;
    virtual bool isRewardedAvailable() const = 0;
    // The handler receives the name of the network that served the advert.
    virtual void showInterstitial(std::function<void(std::string network)> handler = {}) = 0;
    virtual void showRewarded(std::function<void(bool completed, std::string network)> handler) = 0;
    // Banners come in the smart size, at the top or the bottom edge of the screen.
    virtual void showBanner(BannerPosition position) = 0;
    virtual void hideBanner() = 0;
    virtual bool debugEnabled() const = 0;
    virtual void showMessage(const std::string& text) = 0;

    // The service of the world game code runs in (World::current): a LocalAdvertising
    // unless one was installed there.
    static Advertising& current();
    static void install(std::unique_ptr<Advertising> service);
};

} // namespace engine
