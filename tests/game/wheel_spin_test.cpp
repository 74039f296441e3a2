// The lucky wheel: the free spin and its cool-down across time away, the draw by weights, the
// turn that brings the drawn slot under the pointer, and the gift boxes along the bar.
#include <cmath>

#include <nlohmann/json.hpp>

#include "content/root/RootWheel.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/World.h"
#include "engine/time/SystemClock.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/economy/LuckySpin.h"
#include "game/economy/RewardPopUp.h"
#include "screens_fixture.h"

namespace {

// Opens the lucky wheel on a fixed clock and drives it through three controls: SystemClock for
// time away, LuckySpin::Random01 for the draw and Step for the frames. A spin click draws a slot,
// starts the cool-down and turns the wheel; the end of the turn counts the spin and updates the
// boxes, and the reward popup follows a second later. The cool-down, the spin total, the opened
// boxes and the moment of leaving live in the user data, so they outlast closing the wheel. Tests
// about time away therefore close it, move the clock and open it again.
class Wheel : public ScreensFixture {
  protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        // The clock is fixed before the wheel is built, so whatever is read from it during the
        // build already starts at this moment.
        SystemClock::Set(DateTime(2026, 5, 1, 12, 0, 0, DateTimeKind::Utc));
        RootScreens::BuildLuckyWheel(canvas);
        Frames(1);
        spin = LuckySpin::instance.get();
        ASSERT_TRUE(spin);
    }
    void TearDown() override {
        // Random01 is static, so a draw fixed by one test would otherwise carry over into the
        // next.
        LuckySpin::Random01 = nullptr;
        SystemClock::UseRealClock();
        ScreensFixture::TearDown();
    }
    void Open() {
        spin->Show();
        Step(0.5);
    }
    void Close() {
        spin->Hide();
        Step(0.5);
    }
    static void NextDraw(float r) {
        LuckySpin::Random01 = [r] { return r; };
    }
    // A draw in the middle of `slot`'s share of the weights.
    void DrawSlot(int slot) const {
        float before = 0;
        for (int i = 0; i < slot; ++i)
            before += spin->probabilities[static_cast<size_t>(i)];
        // Aiming at the middle keeps the draw clear of both borders, where float rounding could
        // pick a neighbour. With weights a and b in front, slot 1 is drawn by a + b / 2.
        NextDraw(before + spin->probabilities[static_cast<size_t>(slot)] / 2);
    }
    float WheelZ() const { return spin->contentContainer->localEulerAngles().z; }
    std::string Timer() const { return spin->timerTxt->text; }

    LuckySpin* spin = nullptr;
};

TEST_F(Wheel, AFreshPlayerSpinsForFreeAtOnce) {
    Open();
    EXPECT_EQ(Timer(), "Spin Now");
    // A remaining time of -1 means that the free spin is ready; it is not a number of seconds.
    EXPECT_EQ(User().RemainSpinTime(), -1);
    spin->Ins_BtnSpinClick();
    EXPECT_TRUE(spin->isSpinning);
    // The cool-down starts at full length with the click, while the wheel is still turning.
    EXPECT_EQ(User().RemainSpinTime(), spin->spinAsset.timeBetweenTwoFreeSpinInSeconds);
}

TEST_F(Wheel, TimeAwayCountsAgainstTheCoolDownAndABackwardClockCountsAsNone) {
    // The length must be set before the click, because the click copies it into the remaining
    // time.
    spin->spinAsset.timeBetweenTwoFreeSpinInSeconds = 300;
    Open();
    spin->Ins_BtnSpinClick();
    Step(15.2); // the spin ends; the reward waits a second
    ASSERT_FALSE(spin->isSpinning);
    const int atQuit = User().RemainSpinTime();
    // The cool-down runs on during the turn: 300 less about 15 seconds leaves 285, give or take
    // one for the frame on which a second falls.
    EXPECT_NEAR(atQuit, 285, 1);
    Close();

    SystemClock::Advance(TimeSpan::FromSeconds(100));
    Open();
    EXPECT_EQ(User().RemainSpinTime(), atQuit - 100);
    // With 285 left at closing, 100 seconds away leave 185, which reads "3m : 5s".
    EXPECT_EQ(Timer(), LuckySpin::FormatRemain(atQuit - 100));
    spin->Ins_BtnSpinClick(); // not ready: only a notice
    EXPECT_FALSE(spin->isSpinning);
    const int before = User().RemainSpinTime();
    Close();

    SystemClock::Advance(TimeSpan::FromSeconds(-3600)); // the player turns the clock back
    Open();
    // The clock now lies an hour before the moment of leaving. Taking that difference as it stands
    // would add 3600 seconds to the wait; it has to count as zero.
    EXPECT_EQ(User().RemainSpinTime(), before);
    Close();

    SystemClock::Advance(TimeSpan::FromSeconds(3600 + before + 5)); // away longer than the rest
    Open();
    // With about 185 seconds left, the jump is some 3790 seconds. The rest must end at exactly -1
    // and not run further below zero.
    EXPECT_EQ(User().RemainSpinTime(), -1);
    EXPECT_EQ(Timer(), "Spin Now");
}

TEST_F(Wheel, TheFreeSpinTimeSurvivesARestartFromTheSaveFile) {
    spin->spinAsset.timeBetweenTwoFreeSpinInSeconds = 300;
    Open();
    spin->Ins_BtnSpinClick();
    Step(15.2);
    Close();
    const int atQuit = User().RemainSpinTime();
    DataManager::Save(false);
    // Unloading between save and load makes the values come from the file, so both the remaining
    // time and the moment of leaving must have been written.
    DataManager::Unload();
    DataManager::Load();
    SystemClock::Advance(TimeSpan::FromSeconds(40));
    Open();
    EXPECT_EQ(User().RemainSpinTime(), atQuit - 40);
}

TEST_F(Wheel, QuittingWhileTheWheelIsOpenKeepsTheMoment) {
    Open();
    SystemClock::Advance(TimeSpan::FromSeconds(50));
    World::Current().CallApplicationQuit();
    EXPECT_EQ(User().TimeOnQuitSpinner().Ticks(), SystemClock::UtcNow().Ticks());
    Close();
    // Closing stores a newer moment than the quit above did, so this is the value the second quit
    // must leave alone.
    const int64_t closed = User().TimeOnQuitSpinner().Ticks();
    SystemClock::Advance(TimeSpan::FromSeconds(50));
    World::Current().CallApplicationQuit(); // the wheel is not open: the moment of leaving it stays
    EXPECT_EQ(User().TimeOnQuitSpinner().Ticks(), closed);
}

TEST_F(Wheel, TheCountdownShowsMinutesWithinTheHourAndSeconds) {
    // 3725 seconds are 1 hour, 2 minutes and 5 seconds; the hour is dropped from the text.
    EXPECT_EQ(LuckySpin::FormatRemain(3725), "2m : 5s");
    EXPECT_EQ(LuckySpin::FormatRemain(59), "0m : 59s");
    EXPECT_EQ(LuckySpin::FormatRemain(0), "0m : 0s");
}

TEST_F(Wheel, TheDrawFollowsTheRunningSumsOfTheWeights) {
    struct Case {
        float r;
        int slot;
    };
    // The pairs 0.19 and 0.21, and 0.59 and 0.61, sit on either side of a border between slots.
    // Draws of 1.0 and above must still give the last slot, so that every draw finds a reward.
    for (const Case& c : {Case{0.0f, 0}, Case{0.19f, 0}, Case{0.21f, 1}, Case{0.59f, 2}, Case{0.61f, 3},
                          Case{0.9f, 6}, Case{0.96f, 7}, Case{1.0f, 7}, Case{1.5f, 7}}) {
        NextDraw(c.r);
        EXPECT_EQ(spin->GetRandomGift().index, c.slot) << c.r;
    }
}

TEST_F(Wheel, TheWheelTurnsTheDrawnSlotUnderThePointer) {
    Open();
    const auto& slots = spin->spinAsset.luckySpinRewards;
    struct Case {
        int from, to, angle;
    };
    // 6 to 1 goes round the end; the same slot again is eleven full turns.
    for (const Case& c : {Case{6, 1, 3960 - 135}, Case{1, 1, 3960}, Case{0, 3, 3960 - 135}}) {
        // The starting slot is set by hand. The turn is eleven full rounds, 3960 degrees, less 45
        // for each slot forward: from 6 to 1 is three slots across the end of eight, hence 3960 -
        // 135 = 3825.
        spin->currentReward = slots[static_cast<size_t>(c.from)];
        DrawSlot(c.to);
        // The previous case leaves the wheel turned, so the result is measured from the present
        // angle.
        const float startZ = WheelZ();
        // The last spin started the cool-down; without this reset the click would only bring the
        // notice.
        User().RemainSpinTime(-1);
        spin->Ins_BtnSpinClick();
        EXPECT_EQ(spin->targetAngle, c.angle) << c.from << " to " << c.to;
        EXPECT_EQ(spin->currentReward.index, c.to);
        Step(7);
        EXPECT_TRUE(spin->isSpinning);
        spin->Hide(); // refused mid-spin
        EXPECT_EQ(spin->anim->Status(), UIAnimStatus::IsShow);
        Step(8.2);
        EXPECT_FALSE(spin->isSpinning);
        // fmod keeps the sign of its first argument, so 360 is added and the remainder taken
        // again. From 0 with a turn of 3825 the first step gives -225 and the result is 135.
        const float expected =
            std::fmod(std::fmod(startZ - static_cast<float>(c.angle), 360.0f) + 360.0f, 360.0f);
        // The difference is folded into -180 to 180, so angles on both sides of zero count as
        // close: 0.1 against 359.9 gives 0.2, not -359.8.
        EXPECT_NEAR(std::fmod(WheelZ() - expected + 360.0f + 180.0f, 360.0f) - 180.0f, 0.0f, 0.5f);
        // This outlasts the one-second wait before the reward, so the popup can be closed and does
        // not reach into the next case.
        Step(1.5);
        if (RewardPopUp::instance) RewardPopUp::instance->Ins_BtnCloseClick();
        Step(0.5);
    }
}

TEST_F(Wheel, TheFifthSpinReachesTheFirstBoxAndAQuarterOfTheBar) {
    // Four spins are already counted, so the single spin below is the fifth, the number the first
    // box asks for.
    User().TotalSpinTime(4);
    Open();
    ASSERT_EQ(spin->giftBoxContents.size(), 3u);
    GiftBoxContent* first = spin->giftBoxContents[0].get();
    EXPECT_EQ(first->iconImg->sprite, first->lockIconSpr);
    EXPECT_EQ(first->totalSpinRequiredTxt->text, "5");
    PostRecorder posts({EventID::OnShowRewardPopup, EventID::OnSpinDone});
    NextDraw(0.1f);
    spin->Ins_BtnSpinClick();
    Step(15.2);
    EXPECT_EQ(posts.Count(EventID::OnSpinDone), 1);
    EXPECT_EQ(User().TotalSpinTime(), 5);
    EXPECT_EQ(first->iconImg->sprite, first->gift.rewardSpriteIcon);
    EXPECT_EQ(spin->giftBoxContents[1]->iconImg->sprite, spin->giftBoxContents[1]->lockIconSpr);
    EXPECT_EQ(posts.Count(EventID::OnShowRewardPopup), 0); // a second after the stop
    Step(1.1);
    EXPECT_EQ(posts.Count(EventID::OnShowRewardPopup), 1);
    EXPECT_FLOAT_EQ(spin->Progress(), 0.25f);
    const float width = spin->giftBoxContainer->rect().width;
    EXPECT_FLOAT_EQ(spin->currentProgressImg->anchoredPosition().x, width * 0.25f);
}

TEST_F(Wheel, ABoxOpensOnceAndOnlyOnceReached) {
    User().TotalSpinTime(5);
    Open();
    PostRecorder posts({EventID::OnReceiverGift, EventID::OnShowRewardPopup});
    GiftBoxContent* first = spin->giftBoxContents[0].get();
    GiftBoxContent* second = spin->giftBoxContents[1].get();
    // The refused click must post nothing either: the counts of one below include it.
    second->Ins_Onclick(); // 5 of 10 spins
    EXPECT_FALSE(User().GetLuckyWheelOpenedGiftState(1));
    first->Ins_Onclick();
    first->Ins_Onclick();
    EXPECT_TRUE(User().GetLuckyWheelOpenedGiftState(0));
    EXPECT_EQ(posts.Count(EventID::OnReceiverGift), 1);
    EXPECT_EQ(posts.Count(EventID::OnShowRewardPopup), 1);
    EXPECT_EQ(first->iconImg->sprite, first->tickIconSpr);
    // Reopened later, it still shows the tick.
    RewardPopUp::instance->Ins_BtnCloseClick();
    Step(0.5);
    Close();
    Open();
    EXPECT_EQ(first->iconImg->sprite, first->tickIconSpr);
}

TEST_F(Wheel, TheShippedWheelPaysMoreForRarerSlots) {
    const LuckySpinAsset a = LuckySpinAsset::Load();
    ASSERT_EQ(a.luckySpinRewards.size(), 8u);
    // Weights come from the wheel in the scene and amounts from the loaded asset, matched by
    // index. A smaller weight than the slot before demands a strictly higher amount; otherwise an
    // equal amount is enough.
    const std::array<float, 8> weights = spin->probabilities;
    for (size_t i = 1; i < 8; ++i) {
        const int32_t now = a.luckySpinRewards[i].rewardAmount, last = a.luckySpinRewards[i - 1].rewardAmount;
        if (weights[i] < weights[i - 1]) {
            EXPECT_GT(now, last) << i;
        } else {
            EXPECT_GE(now, last) << i;
        }
    }
    ASSERT_EQ(a.giftBoxRewards.size(), 3u);
    EXPECT_LT(a.giftBoxRewards[0].spinTimeRequiredToGetThisGift,
              a.giftBoxRewards[1].spinTimeRequiredToGetThisGift);
    EXPECT_LT(a.giftBoxRewards[1].spinTimeRequiredToGetThisGift,
              a.giftBoxRewards[2].spinTimeRequiredToGetThisGift);
    EXPECT_LE(a.timeBetweenTwoFreeSpinInSeconds, 3600) << "the countdown shows no hours";
}

TEST_F(Wheel, UnusableWheelDataFallsBackToTheBuiltInWheel) {
    struct Case {
        const char* json;
        const char* why;
    };
    for (const Case& c :
         {Case{"[]", "not an object"},
          Case{R"({"timeBetweenTwoFreeSpinInSeconds": 60, "luckySpinRewards": [], "giftBoxRewards": []})",
               "8 slots"},
          Case{R"({"timeBetweenTwoFreeSpinInSeconds": -5})", "negative"}}) {
        LuckySpinAsset a;
        std::string why;
        EXPECT_FALSE(LuckySpinAsset::FromJson(nlohmann::json::parse(c.json), a, why)) << c.json;
        // Checking the reason as well makes sure that each case fails on the fault it was built
        // for and not on some other one.
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
    }
    // Boxes out of order would divide the bar wrongly.
    nlohmann::json j = nlohmann::json::parse(R"({"timeBetweenTwoFreeSpinInSeconds": 60})");
    // Eight slots are needed to get past the slot check, so that the order of the boxes is what
    // decides. The first push_back turns the missing entry into an array.
    for (int i = 0; i < 8; ++i)
        j["luckySpinRewards"].push_back({{"rewardAmount", 10}});
    j["giftBoxRewards"] = nlohmann::json::parse(
        R"([{"spinTimeRequiredToGetThisGift": 10, "rewardAmount": 1}, {"spinTimeRequiredToGetThisGift": 5, "rewardAmount": 1}])");
    LuckySpinAsset a;
    std::string why;
    EXPECT_FALSE(LuckySpinAsset::FromJson(j, a, why));
    // Only this number changes, from 5 to 20, so the order 10, 20 alone turns the refusal into a
    // success.
    j["giftBoxRewards"][1]["spinTimeRequiredToGetThisGift"] = 20;
    EXPECT_TRUE(LuckySpinAsset::FromJson(j, a, why)) << why;
    EXPECT_EQ(a.giftBoxRewards.back().spinTimeRequiredToGetThisGift, 20);
}

} // namespace
