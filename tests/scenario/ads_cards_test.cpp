// House ad cards over the game's screens, drawn: an interstitial over a result, a rewarded card
// counting down; and a popup left open under a card does not hear the back key meant for the card.
#include <set>
#include <string>

#include "engine/platform/Application.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/render/Renderer.h"
#include "engine/world/RenderSystem.h"
#include "game/ads/AdsManager.h"
#include "game/core/EventDispatcher.h"
#include "game/screens/UIGameOver.h"
#include "game/screens/UIInGame.h"
#include "game/screens/UIMainScreen.h"
#include "game/ui/toast/PopupMes.h"
#include "scenario/flow_fixture.h"

namespace {

class AdsCards : public GameFlow {
  protected:
    // Starts the game with the ad network and consent already in place, and returns with the menu
    // up and both kinds of ad loaded, so a test can show a card at once. It returns void because
    // the ASSERT macros leave the function without a value.
    void Boot() {
        InstallHouseAds();
        ConsentGivenBefore();
        Launch([](EngineOptions& o) {
            o.width = 540;
            o.height = 960;
        });
        ASSERT_TRUE(StepUntilState(GameState::Idle, 5));
        ASSERT_TRUE(StepUntil([] { return AdsManager::InterIsReady() && AdsManager::RewardIsReady(); }, 5));
        StepFor(3);
    }
    void Shot(const std::string& what) { ExpectDrawnShot("ads_" + what); }
};

TEST_F(AdsCards, AnInterstitialOverAResultAndARewardedCountdownAreDrawn) {
    Boot();
    UIMainScreen* menu = Flow().mainScreen.get();
    Button* play = nullptr;
    // The button is found by its object's name; with no match play stays null, and the lambda
    // passes that on.
    for (Button* b : menu->gameObject().GetComponentsInChildren<Button>(true))
        if (b->gameObject().name() == "PlayButton") play = b;
    ASSERT_TRUE(ClickWhenReady([play] { return play; }));
    ASSERT_TRUE(StepUntilState(GameState::Play, 5));
    // Setting the clock and posting zero hearts ends the run at once, without playing for 30
    // seconds.
    Flow().inGameScreen->elapsedTime = 30;
    EventDispatcher::Instance()->PostEvent<EventID::OnSetHeart>(0);
    ASSERT_TRUE(StepUntilState(GameState::GameOver, 3));
    StepFor(2);
    AdsManager::ShowInterstitial([](AdEvent, AdType) {}, "Pause_Home_GameOver", "default", true);
    // Waits for the close control, not just the card, because the Escape below is meant to close
    // it.
    ASSERT_TRUE(StepUntil([this] { return houseAds->closeShown(); }, 3));
    StepFor(0.5);
    Shot("interstitial_over_result");
    Key(KeyCode::Escape);
    ASSERT_TRUE(StepUntil([this] { return !houseAds->showing(); }, 2));

    // The first card has to be gone and a rewarded ad ready before the next is requested.
    ASSERT_TRUE(StepUntil([] { return AdsManager::RewardIsReady(); }, 3));
    AdsManager::ShowVideoReward([](AdEvent, AdType) {}, "gameover_continue", "default");
    // Here the card showing is enough: the picture is wanted during the countdown, 0.8 s after the
    // card appears.
    ASSERT_TRUE(StepUntil([this] { return houseAds->showing(); }, 3));
    StepFor(0.8);
    Shot("rewarded_countdown");
}

TEST_F(AdsCards, APopupUnderACardLeavesTheBackKeyToTheCard) {
    Boot();
    PopupMes::Show("Note", "Under the ad");
    // The popup must be fully shown before the ad covers it, or its unchanged status later would
    // prove nothing.
    ASSERT_TRUE(StepUntil([] { return PopupMes::Status() == UIAnimStatus::IsShow; }, 3));
    AdsManager::ShowInterstitial([](AdEvent, AdType) {}, "Pause_Home", "default", true);
    ASSERT_TRUE(StepUntil([this] { return houseAds->closeShown(); }, 3));
    // The back key closes the card, and only the card.
    Key(KeyCode::Escape);
    ASSERT_TRUE(StepUntil([this] { return !houseAds->showing(); }, 2));
    // Gives a popup that had also heard the key time to start hiding, so the check below can't
    // pass too early.
    StepFor(0.5);
    EXPECT_EQ(PopupMes::Status(), UIAnimStatus::IsShow);
    // With the card gone, the popup's own back key works again.
    Key(KeyCode::Escape);
    EXPECT_TRUE(StepUntil([] { return PopupMes::Status() == UIAnimStatus::IsHide; }, 2));
}

TEST_F(AdsCards, TheBannerShowsUnderTheMenuAndNotInPlay) {
    Boot();
    // Boot waits for the interstitial and rewarded ads only, so the banner gets its own wait.
    ASSERT_TRUE(StepUntil([this] { return houseAds->bannerShown(); }, 3));
    // The menu's buttons are out of the strip: Play still takes a click.
    Shot("banner_main");
    UIMainScreen* menu = Flow().mainScreen.get();
    Button* play = nullptr;
    for (Button* b : menu->gameObject().GetComponentsInChildren<Button>(true))
        if (b->gameObject().name() == "PlayButton") play = b;
    ASSERT_TRUE(ClickWhenReady([play] { return play; }));
    ASSERT_TRUE(StepUntilState(GameState::Play, 5));
    StepFor(0.5);
    // The half second after entering play leaves the banner time to go.
    EXPECT_FALSE(houseAds->bannerShown());
    Flow().inGameScreen->elapsedTime = 30;
    EventDispatcher::Instance()->PostEvent<EventID::OnSetHeart>(0);
    ASSERT_TRUE(StepUntilState(GameState::GameOver, 3));
    // The banner is not only for the menu: it comes back once the run has ended and the result is
    // up.
    EXPECT_TRUE(StepUntil([this] { return houseAds->bannerShown(); }, 2));
}

} // namespace
