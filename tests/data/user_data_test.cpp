// The guards on every write to the player's record.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "engine/time/SystemClock.h"
#include "game/data/DataServices.h"
#include "game/data/ItemExtend.h"
#include "game/data/UserData.h"

namespace {

// Drives UserData through its setters and reads the results back through the getters of the same
// names. The fixture fixes the clock and points the DataServices hooks at its own members, so
// toasts, user properties and banner updates can be checked afterwards. Change events belong to
// the UserData class and not to one record, so a test that subscribes a local Recorder or Sink has
// to unsubscribe it before it goes out of scope. The last tests cover the gift slots and the rules
// for items.
struct Recorder {
    std::vector<std::pair<int32_t, int32_t>> calls;
    void OnChange(int32_t step, int32_t current) { calls.push_back({step, current}); }
};

class UserDataTest : public ::testing::Test {
  protected:
    // The hooks are shared by the whole process and capture this fixture, so they are valid only
    // until TearDown clears them. The fixed time lets dates be compared exactly.
    void SetUp() override {
        SystemClock::Set(DateTime(2026, 3, 1, 12, 0, 0, DateTimeKind::Utc));
        DataServices::showErrorToast = [this](std::string_view m) { toasts.emplace_back(m); };
        DataServices::setUser = [this](std::string_view t, std::string_view v) {
            properties.push_back(std::string(t) + "=" + std::string(v));
        };
        DataServices::updateBannerArea = [this] { ++bannerUpdates; };
    }
    void TearDown() override {
        DataServices::showErrorToast = nullptr;
        DataServices::setUser = nullptr;
        DataServices::updateBannerArea = nullptr;
        SystemClock::UseRealClock();
    }
    std::vector<std::string> toasts, properties;
    int bannerUpdates = 0;
};

} // namespace

TEST_F(UserDataTest, FreshRecordDefaults) {
    UserData u;
    EXPECT_EQ(u.LastTimeUpdate(), DateTime(1999, 1, 1));
    // The expected time is cut to whole seconds, since the record keeps no fraction.
    EXPECT_EQ(u.FistTimeOpen(),
              SystemClock::Now().AddTicks(-(SystemClock::Now().Ticks() % TimeSpan::TicksPerSecond)));
    EXPECT_FLOAT_EQ(u.scaleCoin(), 1.0f);
    EXPECT_EQ(u.TimeOnQuitSpinner(), DateTime::MinValue());
    EXPECT_EQ(u.isGiftOpened, std::vector<bool>(3, false));
    EXPECT_EQ(u.CurrentTempSkinIndex(), -1);
    EXPECT_EQ(u.CurrentTempBooster(), -1);
    EXPECT_EQ(u.CurrentTempBrick(), -1);
    EXPECT_FALSE(u.GetLuckyWheelOpenedGiftState(0));
}

TEST_F(UserDataTest, CounterSetters) {
    UserData u;
    // Positive-only counters refuse 0, negatives and a wrapped "max + 1".
    u.TotalPlay(std::numeric_limits<int64_t>::max());
    // The addition is done unsigned, where it is well defined; cast back it is the lowest negative
    // number, which the setter must refuse.
    u.TotalPlay(static_cast<int64_t>(static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) + 1));
    EXPECT_EQ(u.TotalPlay(), std::numeric_limits<int64_t>::max());
    u.Session(5);
    u.Session(0);
    u.Session(-2);
    EXPECT_EQ(u.Session(), 5);
    u.TotalPurchased(-1);
    EXPECT_EQ(u.TotalPurchased(), 0);
    // Plain counters take any different value.
    u.WinStreak(3);
    u.WinStreak(0);
    EXPECT_EQ(u.WinStreak(), 0);
    u.CurrentTempBrick(-7);
    EXPECT_EQ(u.CurrentTempBrick(), -7);
    // The group is drawn once and never changes.
    std::string group = u.ABTesting();
    EXPECT_TRUE(group == "A" || group == "B" || group == "C");
    // Offers a group that differs from the current one in every case: C when it is B, otherwise B.
    u.ABTesting(group == "B" ? "C" : "B");
    EXPECT_EQ(u.ABTesting(), group);
    u.Source("");
    EXPECT_EQ(u.Source(), "");
    u.Source("organic");
    EXPECT_EQ(u.Source(), "organic");
}

TEST_F(UserDataTest, BalancesKeepTotalsAndRaiseStepAndBalance) {
    UserData u;
    Recorder coins, exp;
    UserData::OnCoinChanged += Delegate<void(int32_t, int32_t)>(&coins, &Recorder::OnChange);
    UserData::OnExpChanged += Delegate<void(int32_t, int32_t)>(&exp, &Recorder::OnChange);
    // From 0 to 50 earns 50, down to 30 spends 20, and back to 50 earns 20, which gives the totals
    // 70 and 20. The step passed to the event is the distance without a sign.
    u.totalCoin(50);
    u.totalCoin(30);
    u.totalCoin(50);
    u.totalCoin(50); // unchanged: no event
    u.totalExp(5);
    u.totalExp(6);
    // A newly built delegate removes the earlier one because it names the same object and method.
    UserData::OnCoinChanged -= Delegate<void(int32_t, int32_t)>(&coins, &Recorder::OnChange);
    UserData::OnExpChanged -= Delegate<void(int32_t, int32_t)>(&exp, &Recorder::OnChange);
    EXPECT_EQ(coins.calls, (std::vector<std::pair<int32_t, int32_t>>{{50, 50}, {20, 30}, {20, 50}}));
    EXPECT_EQ(u.totalCoinEarn, 70);
    EXPECT_EQ(u.totalCoinSpend, 20);
    EXPECT_EQ(exp.calls.back(), (std::pair<int32_t, int32_t>{1, 6}));
    EXPECT_EQ(u.totalExpEarn, 6);
    // A step across the whole range stays positive.
    u.totalDiamond(std::numeric_limits<int32_t>::max());
    // The distance is 4,294,967,295, which does not fit in 32 bits, so the amount spent is held at
    // the largest int32_t.
    u.totalDiamond(std::numeric_limits<int32_t>::min());
    EXPECT_EQ(u.totalDiamondSpend, std::numeric_limits<int32_t>::max());
}

TEST_F(UserDataTest, TamperedCoinBalanceIsReset) {
    UserData u;
    u.totalCoin(2'000'000'000);
    Recorder coins;
    UserData::OnCoinChanged += Delegate<void(int32_t, int32_t)>(&coins, &Recorder::OnChange);
    // The huge balance is caught on the next write, not on the one that set it. The new value 5 is
    // dropped, the balance becomes 100 and both totals return to 0. The recorder was attached
    // after the first write, so its empty list shows that the reset raises no event.
    u.totalCoin(5);
    UserData::OnCoinChanged -= Delegate<void(int32_t, int32_t)>(&coins, &Recorder::OnChange);
    EXPECT_EQ(u.totalCoin(), 100);
    EXPECT_EQ(u.totalCoinEarn, 0);
    EXPECT_EQ(u.totalCoinSpend, 0);
    EXPECT_TRUE(coins.calls.empty());
    EXPECT_EQ(toasts, std::vector<std::string>{"Don't do that!"});
}

TEST_F(UserDataTest, FlagsReportUserPropertiesAndRaiseEvents) {
    UserData u;
    std::vector<bool> vip;
    struct Sink {
        std::vector<bool>* out;
        void On(bool v) { out->push_back(v); }
    } sink{&vip};
    UserData::OnVIPChanged += Delegate<void(bool)>(&sink, &Sink::On);
    u.isVIP(true);
    // Repeating the same value must neither raise the event nor report the property again.
    u.isVIP(true);
    u.isRemovedAds(true);
    UserData::OnVIPChanged -= Delegate<void(bool)>(&sink, &Sink::On);
    EXPECT_EQ(vip, std::vector<bool>{true});
    EXPECT_EQ(properties, (std::vector<std::string>{"is_vip=True", "is_removed_ads=True"}));
    // A failing analytics service never reaches the caller.
    DataServices::setUser = [](std::string_view, std::string_view) { throw std::runtime_error("offline"); };
    EXPECT_NO_THROW(u.isVIP(false));
    EXPECT_FALSE(u.isVIP());
}

TEST_F(UserDataTest, ClampingReaders) {
    UserData u;
    // A stored 2.0 reads back as 1.0, not as the nearest allowed value, while 1.75 passes
    // unchanged.
    u.scaleCoin(2.0f);
    EXPECT_FLOAT_EQ(u.scaleCoin(), 1.0f);
    u.scaleCoin(1.75f);
    EXPECT_FLOAT_EQ(u.scaleCoin(), 1.75f);

    int64_t ahead = SystemClock::Now().AddDays(40).Ticks();
    u.limitedDateTime(ahead);
    // The property reports the value as it was passed, 40 days ahead, although the getter then
    // allows only one minute from now.
    EXPECT_EQ(properties.back(), "Limited=" + std::to_string(ahead));
    EXPECT_EQ(bannerUpdates, 1);
    int64_t clamped = SystemClock::Now().AddMinutes(1).Ticks();
    EXPECT_EQ(u.limitedDateTime(), clamped);
    SystemClock::Advance(TimeSpan::FromSeconds(10));
    // Ten seconds later the result is the same instant, so the first read must have stored the
    // clamped value; working it out again would give a later time.
    EXPECT_EQ(u.limitedDateTime(), clamped);
    // Writing 0 must leave the stored limit as it is.
    u.limitedDateTime(0);
    EXPECT_EQ(u.limitedDateTime(), clamped);

    u.LastTimeUpdate(DateTime(2026, 2, 28, 9, 30, 15));
    EXPECT_EQ(u.LastTimeUpdate(), DateTime(2026, 2, 28, 9, 30, 15));
}

TEST_F(UserDataTest, LuckyWheelGiftState) {
    UserData u;
    u.SetLuckyWheelOpenedGiftState(1, true);
    EXPECT_TRUE(u.GetLuckyWheelOpenedGiftState(1));
    // Indexes are clamped to the three slots, not wrapped: 7 and 99 both mean slot 2, where a
    // remainder would turn 7 into 1, and -4 means slot 0.
    u.SetLuckyWheelOpenedGiftState(7, true); // slot 2
    EXPECT_TRUE(u.GetLuckyWheelOpenedGiftState(2));
    EXPECT_TRUE(u.GetLuckyWheelOpenedGiftState(99));
    EXPECT_FALSE(u.GetLuckyWheelOpenedGiftState(-4));
    u.SetLuckyWheelOpenedGiftState(2, false);
    u.SetLuckyWheelOpenedGiftState(0, false);
    UserData fresh;
    fresh.SetLuckyWheelOpenedGiftState(1, true);
    EXPECT_TRUE(fresh.GetLuckyWheelOpenedGiftState(1));
    EXPECT_FALSE(fresh.GetLuckyWheelOpenedGiftState(0));
}

TEST_F(UserDataTest, ItemRules) {
    SaveData gold(3, "floor_03", "Floor", "wood", false, false, 400, UnlockType::Gold);
    SaveData ads(4, "floor_04", "Floor", "", false, false, 0, UnlockType::Ads);
    SaveData gem;
    EXPECT_EQ(gem.unlockType, UnlockType::Gem);
    EXPECT_EQ(gem.unlockPrice, 1);
    EXPECT_FALSE(gold.isCanUnlock()); // no player loaded: 0 coins
    // An item paid for with ads needs no balance, so it can be unlocked even without a player.
    EXPECT_TRUE(ads.isCanUnlock());
    EXPECT_FALSE(gem.isCanUnlock());
    gold.count = 9;
    gold.idThumb = "thumb";
    gold.unlockPay = 2;
    // The clone is partial: index, name, price and unlockPay carry over, while id and idThumb stay
    // unset and count starts at 0. Code that looks items up by id cannot find a clone.
    SaveData copy = ItemExtend::Clone(gold);
    EXPECT_EQ(copy.index, 3);
    EXPECT_EQ(copy.name, "Floor");
    EXPECT_EQ(copy.unlockPay, 2);
    EXPECT_EQ(copy.unlockPrice, 400);
    EXPECT_FALSE(copy.id.has_value());
    EXPECT_FALSE(copy.idThumb.has_value());
    EXPECT_EQ(copy.count, 0);
}
