// The random gift: one watched advert, 50 to 450 coins in steps of 50, in the reward popup.
#include <set>

#include "content/root/RootWheel.h"
#include "game/core/EventDispatcher.h"
#include "game/economy/GetRandomGift.h"
#include "game/economy/RewardPopUp.h"
#include "screens_fixture.h"

namespace {

// Puts the lucky wheel on the canvas and replaces the advert with a scripted answer, so a test
// decides how the advert ends by setting a field first.
class Gift : public ScreensFixture {
  protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        RootScreens::BuildLuckyWheel(canvas);
        Frames(1);
        RewardPopUp::RequestVideoReward = [this](AdsManager::AdsCallback cb, const std::string& placement,
                                                 const std::string& item) {
            placements.push_back(placement + "/" + item);
            cb(answer, AdType::Reward);
        };
    }
    // The hook is static and would otherwise keep a lambda pointing at a destroyed fixture, so the
    // real advert call goes back in before the base teardown.
    void TearDown() override {
        RewardPopUp::RequestVideoReward = [](AdsManager::AdsCallback cb, const std::string& p,
                                             const std::string& i) {
            AdsManager::ShowVideoReward(std::move(cb), p, i);
        };
        ScreensFixture::TearDown();
    }
    AdEvent answer = AdEvent::ShowSuccess;
    std::vector<std::string> placements;
};

TEST_F(Gift, EveryAmountFrom50To450OccursAndNoOther) {
    std::set<int> seen;
    // With nine equally likely amounts, the chance that 2000 draws miss one of them is negligible.
    for (int i = 0; i < 2000; ++i)
        seen.insert(GetRandomGift::DrawAmount());
    EXPECT_EQ(seen, (std::set<int>{50, 100, 150, 200, 250, 300, 350, 400, 450}));
}

TEST_F(Gift, TheMainScreensFreeGiftOpensThePopupOnlyForAWatchedAdvert) {
    PostRecorder posts({EventID::OnShowRewardPopup});
    for (AdEvent e : {AdEvent::ShowNotAvailable, AdEvent::Close, AdEvent::ShowNoInternet}) {
        answer = e;
        EventDispatcher::Instance()->PostEvent<EventID::OnGetRandomGift>();
    }
    // The wait comes before the count so that a popup opening with a delay would be caught too.
    Step(0.5);
    EXPECT_EQ(posts.Count(EventID::OnShowRewardPopup), 0);

    answer = AdEvent::ShowSuccess;
    EventDispatcher::Instance()->PostEvent<EventID::OnGetRandomGift>();
    Step(0.5);
    EXPECT_EQ(posts.Count(EventID::OnShowRewardPopup), 1);
    RewardPopUp* popup = RewardPopUp::instance.get();
    ASSERT_TRUE(popup && popup->randomGift);
    EXPECT_EQ(popup->luckyType, 3);
    const int amount = popup->randomGift->rewardAmount;
    EXPECT_TRUE(amount >= 50 && amount <= 450 && amount % 50 == 0) << amount;
    EXPECT_EQ(placements.back(), "free_gift/default");
    // The balance is read just before the claim, so the check holds whatever coins the player
    // started with.
    const int before = User().totalCoin();
    popup->Ins_BtnClaimClick();
    EXPECT_EQ(User().totalCoin(), before + amount);
}

} // namespace
