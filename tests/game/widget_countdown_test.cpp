// The countdown label: the remaining time, the moment it comes, the button, and the stored point.
#include "engine/platform/PlayerPrefs.h"
#include "engine/time/SystemClock.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/ui/widgets/UITimeCountDown.h"
#include "widget_fixture.h"

namespace {

// Runs the countdown label against a fixed clock and counts its three callbacks: the moment
// arriving, a press when it is time and a press too early. Make wires a sleeping object and then
// wakes it; Wait moves the clock and runs frames so that the label can follow. The point in time
// is stored in PlayerPrefs, which is how the later tests bring it back after a restart.
class CountDownTest : public WidgetFixture {
  protected:
    void SetUp() override {
        SystemClock::Set(DateTime(2026, 3, 1, 10, 0, 0, DateTimeKind::Utc));
        WidgetFixture::SetUp();
    }
    void TearDown() override { SystemClock::UseRealClock(); }
    UITimeCountDown* Make(bool hideIfNotTime = false) {
        // The object's name is also the PlayerPrefs key, so a second Make after a restart finds
        // the point stored by the first.
        GameObject* obj = Sleeping("FreeSpinTimer");
        auto* c = obj->AddComponent<UITimeCountDown>();
        c->countDownStatus = GameObject::CreateUI("Status", canvas_)->AddComponent<Text>();
        c->button = GameObject::CreateUI("Button", canvas_)->AddComponent<Button>();
        c->hideStatusIfNotTime = hideIfNotTime;
        c->OnTime = [this](DateTime) { ++onTime_; };
        c->EventIsTime.Add(Delegate<void()>(this, [this] { ++isTime_; }));
        c->EventIsNotTime.Add(Delegate<void()>(&isNotTime_, [this] { ++isNotTime_; }));
        obj->SetActive(true);
        engine().Step();
        return c;
    }
    void Wait(int seconds) {
        SystemClock::Advance(TimeSpan::FromSeconds(seconds));
        engine().StepFrames(61);
    }
    int onTime_ = 0, isTime_ = 0, isNotTime_ = 0;
};

TEST_F(CountDownTest, ItCountsDownShowsTheMomentOnceAndTheButtonClaimsIt) {
    UITimeCountDown* c = Make();
    EXPECT_EQ(c->countDownStatus->text, "--");
    c->TimeInSeconds(90);
    engine().Step();
    EXPECT_EQ(c->countDownStatus->text, "-01:30");
    EXPECT_FALSE(c->IsTime());
    c->button->Press();
    EXPECT_EQ(isNotTime_, 1);

    Wait(60);
    EXPECT_EQ(c->countDownStatus->text, "-00:30");
    // 30 seconds were left, so 31 pass the moment by one.
    Wait(31);
    EXPECT_TRUE(c->IsTime());
    EXPECT_EQ(c->countDownStatus->text, "NOW Action!");
    // The point is still unclaimed here, and the further frames must not call OnTime again.
    Wait(5);
    EXPECT_EQ(onTime_, 1) << "once for each point in time";

    c->button->Press();
    EXPECT_EQ(isTime_, 1);
    // Claiming clears the point, the label and the stored key together, so a restart cannot bring
    // the claimed moment back.
    EXPECT_FALSE(c->pointTime().has_value());
    EXPECT_EQ(c->countDownStatus->text, "--");
    EXPECT_FALSE(PlayerPrefs::HasKey("FreeSpinTimer"));
}

TEST_F(CountDownTest, ThePointInTimeSurvivesARestart) {
    UITimeCountDown* c = Make();
    c->TimeInHours(2);
    EXPECT_TRUE(PlayerPrefs::HasKey("FreeSpinTimer"));
    // The restart takes the old scene with it, so a new canvas has to exist before Make can build
    // on it.
    Restart();
    MakeCanvas();
    UITimeCountDown* again = Make();
    ASSERT_TRUE(again->pointTime().has_value());
    EXPECT_EQ(again->countDownStatus->text, "-02:00:00");
}

TEST_F(CountDownTest, WithoutAPointTheLabelCanHide) {
    UITimeCountDown* c = Make(true);
    EXPECT_EQ(c->countDownStatus->text, "--");
    EXPECT_FALSE(c->countDownStatus->gameObject().activeSelf());
    // Written before the restart, so the new widget meets the bad text when it wakes.
    PlayerPrefs::SetString("FreeSpinTimer", "not a time");
    Restart();
    MakeCanvas();
    UITimeCountDown* broken = Make(true);
    EXPECT_FALSE(broken->pointTime().has_value()) << "an unreadable stored time is dropped";
}

} // namespace
