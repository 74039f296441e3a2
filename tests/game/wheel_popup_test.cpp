// The reward popup: a claim pays once and closes; x3 closes at once and pays only for a watched
// advert, three times for wheel rewards and gift boxes, the plain amount for a random gift.
#include "content/root/RootWheel.h"
#include "engine/ui/Text.h"
#include "game/economy/CoinManager.h"
#include "game/economy/RewardPopUp.h"
#include "screens_fixture.h"

namespace {

// Builds the coin bar and the lucky wheel on one canvas, takes the popup from its static instance
// and starts the balance at 1000. The advert hook is swapped for one that only stores the
// callback, so a test decides when an advert ends and with which events. Each test then follows
// the same path: post an offer through Show, press the popup's buttons, step the frames and
// compare the balance with the one read beforehand.
class Popup : public ScreensFixture {
  protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        RootScreens::BuildCoinBar(canvas);
        RootScreens::BuildLuckyWheel(canvas);
        Frames(1);
        popup = RewardPopUp::instance.get();
        ASSERT_TRUE(popup);
        User().totalCoin(1000);
        // The advert is held until the test answers it.
        RewardPopUp::RequestVideoReward = [this](AdsManager::AdsCallback cb, const std::string& placement,
                                                 const std::string&) {
            placements.push_back(placement);
            pendingAd = std::move(cb);
        };
    }
    void TearDown() override {
        // The hook is static and the lambda set in SetUp captures this fixture, so it has to be
        // replaced before the fixture goes; a later request would otherwise write into a dead
        // object.
        RewardPopUp::RequestVideoReward = [](AdsManager::AdsCallback cb, const std::string& p,
                                             const std::string& i) {
            AdsManager::ShowVideoReward(std::move(cb), p, i);
        };
        ScreensFixture::TearDown();
    }
    void Answer(std::initializer_list<AdEvent> events) {
        ASSERT_TRUE(pendingAd);
        for (AdEvent e : events)
            pendingAd(e, AdType::Reward);
        pendingAd = nullptr;
    }
    // Each of the three builders fills exactly one of the offer's sources. The tests later read
    // which one is set to know the expected event and payout.
    static RewardOffer Wheel(int amount) {
        RewardOffer o;
        o.luckyReward = LuckySpinReward{3, LuckyRewardsTypes::Coins, amount, Color::white(),
                                        "art/wheel/wheel_reward_coin_bag"};
        return o;
    }
    static RewardOffer Box(int amount) {
        RewardOffer o;
        o.giftBox = GiftBoxReward{0, 5, LuckyRewardsTypes::Coins, amount, "art/wheel/wheel_giftbox_ready"};
        return o;
    }
    static RewardOffer Gift(int amount) {
        RewardOffer o;
        o.randomGift = RandomGift{LuckyRewardsTypes::Coins, amount, "art/wheel/wheel_reward_coin_chest"};
        return o;
    }
    void Show(const RewardOffer& offer) {
        EventDispatcher::Instance()->PostEvent<EventID::OnShowRewardPopup>(offer);
        // Half a second lets the opening animation finish. The assertion below ends only this
        // helper on failure, not the calling test.
        Step(0.5);
        ASSERT_EQ(popup->anim->Status(), UIAnimStatus::IsShow);
    }
    int Coins() { return User().totalCoin(); }

    RewardPopUp* popup = nullptr;
    AdsManager::AdsCallback pendingAd;
    std::vector<std::string> placements;
};

TEST_F(Popup, AClaimPaysOnceAndCloses) {
    for (const RewardOffer& offer : {Wheel(150), Box(600), Gift(250)}) {
        // The balance carries over from one offer to the next, so payouts are measured from here
        // and not from 1000.
        const int before = Coins();
        Show(offer);
        EXPECT_EQ(popup->rewardTxtValue->text, std::to_string(offer.Amount()));
        // Recording starts after Show, so the offer's own event stays out of it. Both clicks come
        // before any frame runs, which makes the second one a double tap on a popup that is still
        // closing.
        PostRecorder posts({EventID::OnClaimReward, EventID::OnClaimGiftBox});
        popup->Ins_BtnClaimClick();
        popup->Ins_BtnClaimClick();
        Step(0.5);
        EXPECT_EQ(Coins(), before + offer.Amount());
        EXPECT_EQ(posts.posts.size(), 1u);
        EXPECT_EQ(posts.Count(offer.luckyReward ? EventID::OnClaimReward : EventID::OnClaimGiftBox), 1);
        EXPECT_NE(popup->anim->Status(), UIAnimStatus::IsShow);
    }
}

TEST_F(Popup, TimesThreePaysOnlyForAWatchedAdvertAndOnlyOnce) {
    struct Case {
        RewardOffer offer;
        std::vector<AdEvent> events;
        int paid;
    };
    // Wheel and box amounts are tripled: 150 gives 450 and 600 gives 1800. The repeated success
    // must not pay again, or the box would bring 3600.
    const std::vector<Case> cases = {
        {Wheel(150), {AdEvent::ShowNotAvailable}, 0},
        {Wheel(150), {AdEvent::ShowStart, AdEvent::Close}, 0},
        {Wheel(150), {AdEvent::ShowSuccess}, 450},
        {Box(600), {AdEvent::ShowSuccess, AdEvent::ShowSuccess}, 1800},
        // A random gift has no multiplied payout: the advert earns its amount, once.
        {Gift(250), {AdEvent::ShowSuccess, AdEvent::ShowSuccess}, 250},
        {Gift(250), {AdEvent::ShowFailed}, 0},
    };
    for (const Case& c : cases) {
        const int before = Coins();
        Show(c.offer);
        popup->Ins_BtnX2Click();
        popup->Ins_BtnClaimClick(); // the popup is settled: no second payout by claim
        Step(0.5);
        EXPECT_NE(popup->anim->Status(), UIAnimStatus::IsShow) << "closes at once";
        // Pressing x3 pays nothing by itself; the balance moves only once the advert has answered.
        EXPECT_EQ(Coins(), before);
        PostRecorder posts({EventID::OnX2Coin});
        for (AdEvent e : c.events) {
            ASSERT_TRUE(pendingAd);
            // The callback is called in place and stays in pendingAd, so a second event of the
            // same case reaches the very same request.
            pendingAd(e, AdType::Reward);
        }
        pendingAd = nullptr;
        Step(0.2);
        EXPECT_EQ(Coins(), before + c.paid) << c.offer.Amount();
        // The event carries the multiplied sum, 450 and not 150. A random gift is paid without
        // this event.
        if (!c.offer.randomGift && c.paid) {
            EXPECT_EQ(posts.Values<int>(EventID::OnX2Coin), std::vector<int>{c.paid});
        } else {
            EXPECT_EQ(posts.Count(EventID::OnX2Coin), 0);
        }
    }
    for (const std::string& p : placements)
        EXPECT_EQ(p, "x2_lucky_coin");
}

TEST_F(Popup, ANewRewardIsNotPaidByTheLastOnesAdvert) {
    Show(Wheel(100));
    popup->Ins_BtnX2Click();
    // Taking the callback out keeps the first reward's advert unanswered while the next reward is
    // shown.
    AdsManager::AdsCallback late = std::move(pendingAd);
    Step(0.5);
    const int before = Coins();
    Show(Box(300));
    late(AdEvent::ShowSuccess, AdType::Reward);
    // These 300 coins are three times the wheel's 100, not the box's 300. The claim below must
    // still pay the box, which makes 600 in all.
    EXPECT_EQ(Coins(), before + 300);
    EXPECT_EQ(popup->rewardTxtValue->text, "300") << "the shown reward keeps its amount";
    popup->Ins_BtnClaimClick();
    EXPECT_EQ(Coins(), before + 600);
}

} // namespace
