// The advert screen: the consent popup by stored answer, buttons usable only while their
// advert is available, and coins for completed rewarded videos.
#include <string>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/Samples/GPDR/MainGameScript.h"
#include "tests/game/Samples/AdvertsTest.h"

namespace {

using engine::LogLevel;

// Builds the advert screen from separate objects for the popup, the two buttons and the coin text,
// so a test can destroy the screen and still inspect its widgets.
class AdvertScreen : public adverts::AdvertsTest {
protected:
    // The two popup tests pass the opposite of the state they expect, so the script has to change
    // it; a popup left alone would fail both.
    MainGameScript& MakeScreen(bool popupActive = false) {
        // The batch holds back the start of the new components until all four widget fields are
        // set; without them the script reports each as missing.
        world().beginBatch();
        popup = &world().createObject("GDPRPopup");
        popup->setActive(popupActive);
        interstitial = &world().createObject("InterstitialButton").addComponent<engine::Button>();
        rewarded = &world().createObject("RewardedButton").addComponent<engine::Button>();
        coinText = &world().createObject("CoinText").addComponent<engine::Text>();
        // The bindings name their methods as text, and the script is added only afterwards, so the
        // names are looked up later than this line.
        interstitial->onClick.addBinding({&screenObject(), "InterstitialButtonPressed", {}});
        rewarded->onClick.addBinding({&screenObject(), "ShowRewardedVideo", {}});
        auto& s = screenObject().addComponent<MainGameScript>();
        s.GDPRPopup = popup;
        s.interstitialButton = interstitial;
        s.rewardedButton = rewarded;
        s.coinText = coinText;
        world().endBatch();
        return s;
    }

    engine::Object& screenObject() {
        if (!screen_) screen_ = &world().createObject("AdvertScreen");
        return *screen_;
    }

    engine::Object* popup = nullptr;
    engine::Button* interstitial = nullptr;
    engine::Button* rewarded = nullptr;
    engine::Text* coinText = nullptr;

private:
    engine::Object* screen_ = nullptr;
};

TEST_F(AdvertScreen, AStoredAnswerInitialisesAndHidesThePopup) {
    ads->storeConsent(true);
    MakeScreen(/*popupActive=*/true);
    frame();
    EXPECT_TRUE(ads->initialised);
    EXPECT_FALSE(popup->activeSelf());
}

TEST_F(AdvertScreen, WithoutAnAnswerThePopupAsks) {
    MakeScreen(/*popupActive=*/false);
    frame();
    EXPECT_FALSE(ads->initialised);
    EXPECT_TRUE(popup->activeSelf());
}

TEST_F(AdvertScreen, ButtonsAreUsableExactlyWhileTheirAdvertIsAvailable) {
    MakeScreen();
    struct Step {
        bool interstitialAvailable, rewardedAvailable;
    };
    // Covers all four combinations, then returns to both available to show that a disabled button
    // is enabled again. One frame per step has to be enough for the buttons to follow.
    for (Step s : {Step{true, true}, Step{false, true}, Step{true, false}, Step{false, false}, Step{true, true}}) {
        ads->interstitialAvailable = s.interstitialAvailable;
        ads->rewardedAvailable = s.rewardedAvailable;
        frame();
        EXPECT_EQ(interstitial->interactable, s.interstitialAvailable);
        EXPECT_EQ(rewarded->interactable, s.rewardedAvailable);
    }
    ads->interstitialAvailable = false;
    frame();
    interstitial->click();
    EXPECT_EQ(ads->interstitialsShown, 0) << "an unusable button delivers no click";
}

TEST_F(AdvertScreen, TheInterstitialButtonShowsOne) {
    MakeScreen();
    frame();
    interstitial->click();
    // Checked without a frame in between: the click shows the interstitial directly, unlike a
    // rewarded video, whose result needs a frame.
    EXPECT_EQ(ads->interstitialsShown, 1);
}

TEST_F(AdvertScreen, EachCompletedRewardedVideoEarnsAThousandCoins) {
    MainGameScript& screen = MakeScreen();
    frame();
    rewarded->click();
    // The coins come with the video's result, which arrives in this frame and not at the click.
    frame();
    EXPECT_EQ(screen.coins, 1000);
    EXPECT_EQ(coinText->text, "Coins: 1000");
    rewarded->click();
    frame();
    EXPECT_EQ(screen.coins, 2000);
    EXPECT_EQ(coinText->text, "Coins: 2000");

    // The third video is shown but not completed, so the total stays at 2 x 1000 while the shown
    // count reaches 3.
    ads->rewardedCompletes = false;
    rewarded->click();
    frame();
    EXPECT_EQ(screen.coins, 2000) << "a video not watched to the end earns nothing";
    EXPECT_EQ(coinText->text, "Coins: 2000");
    EXPECT_EQ(ads->rewardedShown, 3);
}

TEST_F(AdvertScreen, ANewScreenStartsAtZeroCoins) {
    MainGameScript& screen = MakeScreen();
    EXPECT_EQ(screen.coins, 0);
    // Gives the first screen coins before the second is made; a total shared between screens would
    // show up as 1000 below.
    screen.VideoComplete(true);
    auto& another = world().createObject("Another").addComponent<MainGameScript>();
    EXPECT_EQ(another.coins, 0);
}

TEST_F(AdvertScreen, AVideoThatEndsAfterTheScreenIsGoneIsDropped) {
    MainGameScript& screen = MakeScreen();
    // Holds the result back for three frames, which leaves time to destroy the screen while the
    // video is still under way. Five frames then run, so the result has come due, and the
    // untouched text shows that it reached nobody.
    ads->latencyFrames = 3;
    frame();
    screen.ShowRewardedVideo();
    world().destroyImmediate(screen.object());
    frames(5);
    EXPECT_EQ(coinText->text, "");
}

TEST_F(AdvertScreen, MissingWidgetsAreNamedAndSkipped) {
    auto& screen = world().createObject("Bare").addComponent<MainGameScript>();
    frames(3);
    // The coins are added even though there is no text to show them in.
    screen.VideoComplete(true);
    EXPECT_EQ(screen.coins, 1000);
    // Three frames have run and a video has completed, yet there are four errors in all: a missing
    // widget is reported once and not each time it is needed.
    for (const char* field : {"GDPRPopup", "interstitialButton", "rewardedButton", "coinText"})
        EXPECT_TRUE(log().contains(LogLevel::Error, std::string(field) + " is not set")) << field;
    EXPECT_EQ(log().texts(LogLevel::Error).size(), 4u) << "once each";
}

} // namespace
