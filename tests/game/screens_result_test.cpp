// The result screen: the time of a lost run, the delayed restart while a revival is on offer,
// the way back to play, and the revival panel's prices and countdown.
#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ads/AdsManager.h"
#include "game/screens/UIGameOver.h"
#include "screens_fixture.h"

namespace {

// Drives a built result screen through fixed steps of time and checks what is visible and which
// state the game ends in. Tests of a loss or a win enter the game state first, then show the
// screen or its revival panel, then step time before looking. The static goldEarn and the screen's
// rebornCount are inputs to what is shown, so tests set them before the screen comes up. Buttons
// are pressed directly, and their effects are read after the hide animation has had time to run.
class Result : public ScreensFixture {
  protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        // goldEarn is static and outlives a test, so without this the 1000 of the win test could
        // reach a later one.
        GameStatisticsManager::goldEarn = 0;
        screen = RootScreens::BuildResult(canvas);
        Frames(1);
    }
    // Enters GameOver, shows the screen with the run's time in seconds, then lets 0.8 s pass for
    // the entrance. Those 0.8 s count towards any delay a test measures afterwards.
    void Lose(float time) {
        GameStateManager::GameOver();
        screen->Show(GameState::GameOver, time);
        Step(0.8);
    }
    // Also false when a parent is hidden; activeSelf alone would miss a button inside a hidden
    // panel.
    static bool Up(const Ref<Button>& b) { return b && b->gameObject().activeInHierarchy(); }

    UIGameOver* screen = nullptr;
};

TEST_F(Result, ALossShowsTheTimeAndTheLevel) {
    Lose(65.5f);
    // 65.5 s is one minute and 5.5 s, each part padded to two digits.
    EXPECT_EQ(screen->scoreTxt->text, "01:05.50");
    EXPECT_EQ(screen->txtLevel->text, "LEVEL 1");
    EXPECT_EQ(screen->Status(), UIAnimStatus::IsShow);
    EXPECT_TRUE(screen->animLose->gameObject().activeInHierarchy());
    EXPECT_FALSE(screen->animWin->gameObject().activeInHierarchy());
    EXPECT_FALSE(screen->txtCoin->transform().parent()->gameObject().activeInHierarchy());
}

TEST_F(Result, WithARevivalLeftTheRestartWaitsThreeSecondsBesideContinue) {
    Lose(12);
    EXPECT_TRUE(Up(screen->continueButton));
    EXPECT_FALSE(Up(screen->restartButton));
    // With the 0.8 s from Lose this makes 2.8 s, just short of the three-second delay; the 1.5 s
    // below bring it to 4.3 s.
    Step(2.0);
    EXPECT_FALSE(Up(screen->restartButton));
    Step(1.5);
    EXPECT_TRUE(Up(screen->restartButton));
    EXPECT_FLOAT_EQ(screen->restartButton->transform().localScale().x, 1);
}

TEST_F(Result, WithTheRevivalUsedRestartComesAtOnceAndTheCountStartsOver) {
    // Set before Lose because showing the loss reads the count and then puts it back to 0.
    screen->rebornCount = 1;
    Lose(12);
    EXPECT_TRUE(Up(screen->restartButton));
    EXPECT_FALSE(Up(screen->continueButton));
    EXPECT_EQ(screen->rebornCount, 0);
}

TEST_F(Result, RestartHidesTheScreenAndEndsInPlay) {
    PostRecorder recorder({EventID::OnRestartGame});
    screen->rebornCount = 1;
    Lose(12);
    screen->restartButton->Press();
    Step(0.5);
    EXPECT_EQ(recorder.Count(EventID::OnRestartGame), 1);
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::Play);
    EXPECT_FALSE(screen->gameObject().activeSelf());
    EXPECT_EQ(screen->Status(), UIAnimStatus::IsHide);
}

TEST_F(Result, HomeFromALossGoesBackToTheMenu) {
    Lose(12);
    Button* home = screen->animLose->transform()
                       .Find("Card/Buttons/Row/HomeButton")
                       ->gameObject()
                       .GetComponent<Button>();
    home->Press();
    Step(0.5);
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::Idle);
}

TEST_F(Result, InterstitialsWaitUntilThePlayerIsPastTheConfiguredLevel) {
    int requests = 0;
    auto count = [&](AdType type, AdEvent, const std::string&, const std::string&) {
        // The comparison adds 1 for an interstitial event of whatever kind and 0 for the other ad
        // types.
        requests += type == AdType::Inter;
    };
    Subscription adStates = AdsManager::OnStateChanged.Subscribe({this, count});
    bool done = false;
    // Level 1 equals the minimum, and equal is not enough: the player has to be past it.
    User().level = 1; // minLevelToShowInter is 1
    screen->CheckToShowInterstitialAds("Restart", [&] { done = true; });
    EXPECT_EQ(requests, 0);
    EXPECT_FALSE(done);
    adStates.Reset();
}

TEST_F(Result, AWinShowsTheCoinsAndTheirMultipliedOffer) {
    GameStatisticsManager::goldEarn = 1000;
    GameStateManager::Complete();
    screen->Show(GameState::Complete, {});
    Step(0.8);
    EXPECT_TRUE(screen->animWin->gameObject().activeInHierarchy());
    EXPECT_EQ(screen->txtCoin->text, "+1000");
    // Five times the earned coins: 1000 x 5 = 5000.
    EXPECT_EQ(screen->txtX5Coin->text, "5000");
    EXPECT_TRUE(Up(screen->x5Button));
    EXPECT_TRUE(Up(screen->backOrNextButton));

    screen->backOrNextButton->Press();
    Step(0.5);
    // The plain button pays the earned amount once, without the multiplier.
    EXPECT_EQ(User().totalCoin(), 1000);
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::Idle);
}

TEST_F(Result, TheSecondCoinRevivalCostsTwice) {
    GameStateManager::GameOver();
    screen->rebornBy = RebornBy::Gold;
    // One revival is already used, so the panel prices the second one at 100 coins.
    screen->rebornCount = 1;
    screen->ShowContinue();
    EXPECT_TRUE(screen->rebornByCoinButton->gameObject().activeSelf());
    EXPECT_EQ(screen->rebornByCoinTotalCost, 100);
    EXPECT_EQ(screen->rebornByCoinDes->text, "-100");
    EXPECT_FALSE(screen->rebornByAdsButton->gameObject().activeSelf());

    // One coin below the price, to test the boundary.
    User().totalCoin(99);
    Step(0.8);
    screen->rebornByCoinButton->Press();
    EXPECT_EQ(User().totalCoin(), 99); // not enough: nothing happens
    User().totalCoin(150);
    screen->rebornByCoinButton->Press();
    EXPECT_EQ(User().totalCoin(), 50);
    // The coins go at the press, but the new count and the state change are checked only after the
    // panel has had time to leave.
    Step(1.2);
    EXPECT_EQ(screen->rebornCount, 2);
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::RebornContinue);
}

TEST_F(Result, TheRevivalCountdownHoldsWhileAPopupIsOpen) {
    GameStateManager::GameOver();
    screen->ShowContinue();
    Step(1.6);
    // Kept so that the value can be compared exactly after two seconds under the popup.
    const float before = screen->rebornElapsedTime;
    EXPECT_GT(before, 0.5f);

    GameObject* popup = GameObject::CreateUI("Popup", canvas);
    auto* anim = popup->AddComponent<UIAnimation>();
    // The navigation type is what makes this animation count as an open popup for the countdown.
    anim->navigation = UIAnimation::NavigationType::Popup;
    anim->Show();
    Step(2);
    EXPECT_FLOAT_EQ(screen->rebornElapsedTime, before);
    anim->Hide();
    Step(1);
    EXPECT_GT(screen->rebornElapsedTime, before);

    // No thanks appears for the last three seconds; time up leaves the choice to the player.
    Step(5);
    EXPECT_TRUE(screen->noThanksButton->gameObject().activeSelf());
    // Once time is up the field holds 9999 as a marker, so it can't be read as seconds from then
    // on.
    EXPECT_EQ(screen->rebornElapsedTime, 9999);
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::GameOver);
}

TEST_F(Result, NoThanksGoesBackToTheLoss) {
    GameStateManager::GameOver();
    screen->ShowContinue();
    Step(1);
    // The button normally appears only for the last three seconds, and just one has passed, so the
    // test switches it on itself.
    screen->noThanksButton->gameObject().SetActive(true);
    screen->noThanksButton->Press();
    Step(1.2);
    EXPECT_FALSE(screen->animContinue->gameObject().activeSelf());
    EXPECT_TRUE(screen->animLose->gameObject().activeInHierarchy());
}

} // namespace
