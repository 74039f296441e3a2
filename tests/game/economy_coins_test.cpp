// Coins: the balance, the counter's count-up and the coins that fly to it.
#include "engine/ui/Text.h"
#include "game/economy/CoinManager.h"
#include "game/ui/widgets/ParticleLockAt.h"
#include "game/ui/widgets/UITextNumber.h"
#include "screens_fixture.h"

namespace {

class Coins : public ScreensFixture {
  protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        bar = RootScreens::BuildCoinBar(canvas);
        source = GameObject::CreateUI("Source", canvas);
        // Gives the new bar a frame to start before the balance is set to the 1000 the tests count
        // from.
        Frames(1);
        User().totalCoin(1000);
    }
    const std::string& Counter() const { return CoinManager::instance->number->uiText->text; }
    // A running total, so a test compares it before and after a gain.
    int Emitted() const { return CoinManager::Particle()->emittedCount(); }

    UIAnimation* bar = nullptr;
    GameObject* source = nullptr;
};

TEST_F(Coins, GainsFromAPlaceFlyUpToTenCoins) {
    struct Case {
        int gain, coins;
    };
    // A gain sends one coin more than its amount, capped at 10: 5 gives 6, 9 gives 10, and 50
    // still gives 10.
    for (const Case& c : {Case{1, 2}, Case{5, 6}, Case{9, 10}, Case{50, 10}}) {
        Step(3); // the previous burst is over
        const int before = Emitted();
        CoinManager::Add(c.gain, &source->transform(), nullptr);
        EXPECT_EQ(Emitted() - before, c.coins) << c.gain;
        EXPECT_EQ(CoinManager::Particle()->target.get(), CoinManager::instance->defaultTarget.get());
    }
}

TEST_F(Coins, TheCounterCountsUpWhileTheCoinsFly) {
    // Without a source place no coins fly, yet the balance changes at once and the counter catches
    // up within the 0.7 seconds stepped below.
    CoinManager::Add(5, nullptr, nullptr);
    EXPECT_EQ(User().totalCoin(), 1005);
    EXPECT_EQ(Emitted(), 0);
    Step(0.1);
    EXPECT_NE(Counter(), "1005");
    Step(0.6); // half the coins' one-second flight
    EXPECT_EQ(Counter(), "1005");
}

TEST_F(Coins, ASpendShowsTheNewBalanceAtOnce) {
    const int spentBefore = User().totalCoinSpend;
    CoinManager::Add(-300, nullptr, nullptr);
    Frames(2);
    EXPECT_EQ(Counter(), "700");
    // A spend is added to the total as a positive amount: -300 raises it by 300.
    EXPECT_EQ(User().totalCoinSpend, spentBefore + 300);
}

TEST_F(Coins, WithoutACounterTheBalanceStillChanges) {
    // After the frame no counter is left, so Add has to update the balance without one even though
    // a source place is given.
    Destroy(&CoinManager::instance->gameObject());
    Frames(1);
    CoinManager::Add(25, &source->transform(), nullptr);
    EXPECT_EQ(CoinManager::totalCoin(), 1025);
}

TEST_F(Coins, TheAdvertOfferLabelPutsASmallPlusBeforeTheAmount) {
    // The argument sets the size of the plus sign; the amount after it keeps the label's own size.
    EXPECT_EQ(CoinManager::CoinByAdsFormat(16), "<size=16>+</size>150");
}

TEST_F(Coins, LoadedDataSetsTheCounter) {
    User().totalCoin(4321);
    // The balance was set directly on the data, so the load event is raised by hand to make the
    // counter read it.
    DataManager::OnLoaded.Invoke(DataManager::gameData());
    Frames(2);
    EXPECT_EQ(Counter(), "4321");
}

} // namespace
