/*
 * Drives the advert screen. onStart settles consent by starting the advertising service or showing
 * the popup, and onUpdate then polls that service to enable the two advert buttons. The button
 * messages request an advert; a rewarded one reports back through VideoComplete, which pays the
 * coins.
 */
#include "game/Samples/GPDR/MainGameScript.h"

#include <string>

#include "engine/core/TypeOf.h"
#include "engine/log/Log.h"
#include "engine/log/TextFormat.h"
#include "engine/services/Advertising.h"

ENGINE_COMPONENT(MainGameScript);

void MainGameScript::describe(engine::Schema<MainGameScript>& s) {
    s.field("GDPRPopup", &MainGameScript::GDPRPopup)
        .field("interstitialButton", &MainGameScript::interstitialButton)
        .field("rewardedButton", &MainGameScript::rewardedButton)
        .field("coinText", &MainGameScript::coinText)
        .field("coins", &MainGameScript::coins)
        .message("InterstitialButtonPressed", &MainGameScript::InterstitialButtonPressed)
        .message("ShowRewardedVideo", &MainGameScript::ShowRewardedVideo)
        .message("VideoComplete", &MainGameScript::VideoComplete);
}

void MainGameScript::onStart() {
    // The screen works without any of its widgets; each missing one is named once.
    if (!GDPRPopup) engine::Log::error("MainGameScript on " + object().name() + ": GDPRPopup is not set.");
    if (!interstitialButton)
        engine::Log::error("MainGameScript on " + object().name() + ": interstitialButton is not set.");
    if (!rewardedButton) engine::Log::error("MainGameScript on " + object().name() + ": rewardedButton is not set.");
    if (!coinText) engine::Log::error("MainGameScript on " + object().name() + ": coinText is not set.");

    engine::Advertising& ads = engine::Advertising::current();
    // Read once so both uses agree: a stored answer starts the service and hides the popup, a
    // missing one only shows the popup.
    const bool stored = ads.consentStored();
    if (stored) ads.initialise();
    if (engine::Object* popup = GDPRPopup.get()) popup->setActive(!stored);
}

void MainGameScript::onUpdate() {
    const engine::Advertising& ads = engine::Advertising::current();
    if (engine::Button* button = interstitialButton.get()) button->interactable = ads.isInterstitialAvailable();
    if (engine::Button* button = rewardedButton.get()) button->interactable = ads.isRewardedAvailable();
}

void MainGameScript::InterstitialButtonPressed() { engine::Advertising::current().showInterstitial(); }

void MainGameScript::ShowRewardedVideo() {
    // The result may come after this screen is gone, so the callback holds a Ref and tests it
    // instead of keeping a bare pointer.
    engine::Ref<MainGameScript> self(this);
    engine::Advertising::current().showRewarded([self](bool completed, std::string) {
        if (MainGameScript* screen = self.get()) screen->VideoComplete(completed);
    });
}

void MainGameScript::VideoComplete(bool completed) {
    // An unfinished video changes nothing. From 0 coins, two completed ones give 1000, then 2000,
    // counted even without a label.
    if (!completed) return;
    coins += kCoinsPerVideo;
    if (engine::Text* label = coinText.get()) label->text = "Coins: " + engine::toText(coins);
}
