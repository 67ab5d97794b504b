#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

// The advert screen: asks for consent when none is stored, keeps its interstitial and
// rewarded-video buttons usable only while such an advert is available, and counts the
// coins that completed rewarded videos earn (for the life of the object only).
class MainGameScript : public engine::Behaviour {
public:
    static constexpr int kCoinsPerVideo = 1000;

    engine::Ref<engine::Object> GDPRPopup; // this screen's consent popup
    engine::Ref<engine::Button> interstitialButton;
    engine::Ref<engine::Button> rewardedButton;
    engine::Ref<engine::Text> coinText;
    int coins = 0;

    void InterstitialButtonPressed();
    void ShowRewardedVideo();
    // Result handler of the rewarded video.
    void VideoComplete(bool completed);

    static void describe(engine::Schema<MainGameScript>& s);

protected:
    void onStart() override;
    void onUpdate() override;
};
