// Every reward of the game watched on the house network, played through the whole game: a
// revival by advertisement carries on with the run, the x5 coins of a win pay once, an early
// close pays nothing, coins for an advertisement pay once, and offline the player is told to
// check the connection.
#include <string>

#include "engine/platform/Application.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "game/ads/AdsManager.h"
#include "game/analytics/GameStatisticsManager.h"
#include "game/core/EventDispatcher.h"
#include "game/economy/CoinManager.h"
#include "game/screens/UIGameOver.h"
#include "game/screens/UIInGame.h"
#include "game/screens/UIMainScreen.h"
#include "game/ui/toast/UIToast.h"
#include "scenario/flow_fixture.h"

namespace {

class AdsFlowGame : public GameFlow {
  protected:
    // From a first launch, with a quick house network, into a run whose countdown is over.
    void StartRun(bool offline = false) {
        InstallHouseAds();
        ConsentGivenBefore();
        Launch([offline](EngineOptions& o) { o.offline = offline; }, false);
        ASSERT_TRUE(StepUntilState(GameState::Idle, 5));
        PlayFromMenu();
    }
    // A button of the ad card, pressed as the player would.
    bool PressOnCard(const std::string& name, double seconds = 5) {
        return ClickWhenReady(
            [name]() -> Button* {
                GameObject* obj = GameObject::Find(name);
                return obj ? obj->GetComponent<Button>() : nullptr;
            },
            seconds);
    }
    UIInGame& Hud() const { return *Flow().inGameScreen; }
    static std::string ToastText() {
        UIToast* toast = UIToast::instance.get();
        return toast && toast->message ? toast->message->text : std::string();
    }
    UIGameOver& Result() const { return *Flow().gameOverScreen; }
    static UserData& User() { return *DataManager::UserData(); }
    void LoseLastLife(float seconds) {
        Hud().elapsedTime = seconds;
        EventDispatcher::Instance()->PostEvent<EventID::OnSetHeart>(0);
    }
    // A lost run's result with its continue button up.
    void ReachLoss() {
        StartRun();
        engine->StepSeconds(1);
        LoseLastLife(12);
        ASSERT_TRUE(StepUntilState(GameState::GameOver, 3));
        ASSERT_TRUE(
            StepUntil([this] { return Result().continueButton->gameObject().activeInHierarchy(); }, 5));
    }
    // A won level's result with its x5 button up, worth 5 x 1000 coins.
    void ReachWin() {
        StartRun();
        User().totalExp(50);
        ASSERT_TRUE(StepUntil([this] { return Hud().levelCurrent == 1; }, 1));
        engine->StepSeconds(3.5);
        LoseLastLife(42);
        ASSERT_TRUE(StepUntilState(GameState::Complete, 3));
        ASSERT_TRUE(StepUntil([this] { return Result().x5Button->gameObject().activeInHierarchy(); }, 5));
        ASSERT_EQ(GameStatisticsManager::goldEarn, 1000);
        ASSERT_EQ(Result().txtX5Coin->text, "5000");
    }
    // Watches the rewarded card to its end and closes it.
    void WatchToTheEnd() {
        ASSERT_TRUE(StepUntil([this] { return houseAds->showing(); }, 3));
        ASSERT_TRUE(StepUntil([this] { return houseAds->closeShown() && !houseAds->questionShown(); }, 5));
        // The reward is earned only when the countdown has run out.
        StepFor(2.5);
        ASSERT_TRUE(PressOnCard("HouseAdClose"));
        ASSERT_TRUE(StepUntil([this] { return !houseAds->showing(); }, 3));
        StepFor(0.5);
    }
};

TEST_F(AdsFlowGame, ARevivalByAdvertisementCarriesOnWithTheRunOnce) {
    ReachLoss();
    Button* revive = Result().continueButton.get();
    ASSERT_TRUE(ClickWhenReady([revive] { return revive; }));
    ASSERT_TRUE(StepUntil([this] { return houseAds->showing(); }, 3));
    // A second tap while the ad is up asks for nothing more.
    revive->onClick.Invoke();
    WatchToTheEnd();
    EXPECT_EQ(Result().rebornCount, 1);
    ASSERT_TRUE(StepUntilState(GameState::Play, 5));
    // The same run goes on: its clock was not reset.
    EXPECT_GE(Hud().elapsedTime, 12);
    EXPECT_EQ(log.Count("ShowRewarded -> Ready"), 1);
    EXPECT_EQ(User().TotalAdRewarded(), 1);
}

TEST_F(AdsFlowGame, TheX5OfferPays5000AndNeverTwice) {
    ReachWin();
    const int coins = CoinManager::totalCoin();
    Button* x5 = Result().x5Button.get();
    ASSERT_TRUE(ClickWhenReady([x5] { return x5; }));
    ASSERT_TRUE(StepUntil([this] { return houseAds->showing(); }, 3));
    x5->onClick.Invoke();
    WatchToTheEnd();
    // The bonus, and the level's own coins as the result leaves.
    ASSERT_TRUE(StepUntilState(GameState::Idle, 5));
    StepFor(1);
    EXPECT_EQ(CoinManager::totalCoin(), coins + 5000 + 1000);
    // A late tap on the gone button pays nothing more.
    x5->onClick.Invoke();
    StepFor(4);
    EXPECT_FALSE(houseAds->showing());
    EXPECT_EQ(CoinManager::totalCoin(), coins + 6000);
    EXPECT_EQ(log.Count("ShowRewarded -> Ready"), 1);
}

TEST_F(AdsFlowGame, AnEarlyCloseOfARewardedAdPaysNothing) {
    ReachWin();
    const int coins = CoinManager::totalCoin();
    ASSERT_TRUE(ClickWhenReady([this] { return Result().x5Button.get(); }));
    ASSERT_TRUE(StepUntil([this] { return houseAds->showing(); }, 3));
    ASSERT_TRUE(PressOnCard("HouseAdClose"));
    ASSERT_TRUE(StepUntil([this] { return houseAds->questionShown(); }, 2));
    ASSERT_TRUE(PressOnCard("HouseAdGiveUp"));
    ASSERT_TRUE(StepUntil([this] { return !houseAds->showing(); }, 3));
    StepFor(4);
    EXPECT_EQ(CoinManager::totalCoin(), coins);
    EXPECT_EQ(State(), GameState::Complete);
    EXPECT_EQ(User().TotalAdRewarded(), 0);
    // The offer stands: once the next one has loaded, it may still be watched for it.
    ASSERT_TRUE(StepUntil([] { return AdsManager::RewardIsReady(); }, 3));
    ASSERT_TRUE(ClickWhenReady([this] { return Result().x5Button.get(); }));
    WatchToTheEnd();
    ASSERT_TRUE(StepUntilState(GameState::Idle, 5));
    StepFor(1);
    EXPECT_EQ(CoinManager::totalCoin(), coins + 6000);
}

TEST_F(AdsFlowGame, CoinsForAnAdvertisementPayGoldByAdsOnce) {
    StartRun();
    ASSERT_TRUE(StepUntil([] { return AdsManager::RewardIsReady(); }, 3));
    const int coins = CoinManager::totalCoin();
    const int reward = CoinManager::CoinByAds();
    ASSERT_GT(reward, 0);
    int answers = 0;
    CoinManager::GetByAds(nullptr, "coin_test", [&answers](AdEvent) { ++answers; });
    ASSERT_TRUE(StepUntil([this] { return houseAds->showing(); }, 3));
    // A second request while the first is up asks for nothing and pays nothing.
    CoinManager::GetByAds(nullptr, "coin_test", [&answers](AdEvent) { ++answers; });
    WatchToTheEnd();
    StepFor(1);
    EXPECT_EQ(CoinManager::totalCoin(), coins + reward);
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(log.Count("ShowRewarded -> Ready"), 1);
}

TEST_F(AdsFlowGame, OfflineTheRevivalAsksToCheckTheConnection) {
    StartRun(true);
    engine->StepSeconds(1);
    LoseLastLife(12);
    ASSERT_TRUE(StepUntilState(GameState::GameOver, 3));
    ASSERT_TRUE(ClickWhenReady([this] { return Result().continueButton.get(); }, 5));
    EXPECT_TRUE(StepUntil([] { return ToastText() == "Please check your internet connection...!"; }, 1));
    EXPECT_FALSE(houseAds->showing());
    EXPECT_EQ(State(), GameState::GameOver);
    EXPECT_EQ(Result().rebornCount, 0);
}

} // namespace
