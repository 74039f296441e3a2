// The toast: the kinds and their countdowns, the duplicate guard, the cross-fade of a toast that
// replaces another, the input blocker, closing, and a paused game.
#include <string>

#include "engine/core/Log.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "game/ui/manager/ToastRequests.h"
#include "toast_fixture.h"

namespace {

// Shows toasts through the static UIToast calls and follows them by UIToast::Status: 0 when
// hidden, 1 from the request until the toast is up, 3 from then until it has left. SetUp builds
// one toast and steps a frame, and the tests then let game time pass and compare it with the
// countdown in elapsedTime. Status, elapsedTime and toastType are static, while text, icon, alpha
// and position are read from the toast itself. Status stays 3 during the slide out, so it cannot
// tell a leaving toast from a resting one.
class ToastTest : public ToastFixture {
  protected:
    void SetUp() override {
        ToastFixture::SetUp();
        toast_ = ToastViews::BuildToast(canvas_);
        engine().Step();
    }
    GameObject& Panel() { return toast_->contentTransform->gameObject(); }
    bool Shown() {
        return StepUntil([] { return UIToast::Status == 3; });
    }
    bool Hidden() {
        return StepUntil([] { return UIToast::Status == 0; });
    }

    UIToast* toast_ = nullptr;
};

TEST_F(ToastTest, FirstFrameLeavesNothingOnScreen) {
    EXPECT_EQ(UIToast::instance.get(), toast_);
    EXPECT_FALSE(Panel().activeSelf());
    EXPECT_FALSE(toast_->deActive->activeSelf());
    EXPECT_EQ(UIToast::Status, 0);
}

// One row per kind of toast. The icon is a pointer to member, so the expected sprite name is read
// from the toast under test and not repeated here. The blocks flag says whether deActive must be
// up along with the toast.
struct KindCase {
    const char* name;
    void (*show)(const std::string&);
    ToastType type;
    float seconds;
    std::string UIToast::*icon;
    bool blocks;
};

// ShowLoading can also be given a duration, so this wrapper offers the one-string signature that
// KindCase::show needs.
void Loading(const std::string& mes) {
    UIToast::ShowLoading(mes);
}
void Unlock(const std::string& mes) {
    UIToast::ShowUnlock(mes);
}

TEST_F(ToastTest, EachKindShowsItsIconAndStaysItsTimeOnTheManualClock) {
    const KindCase cases[] = {
        {"notice", &UIToast::ShowNotice, ToastType::Notification, 3, &UIToast::iconNotification, false},
        {"error", &UIToast::ShowError, ToastType::Error, 5, &UIToast::iconError, false},
        {"unlock", &Unlock, ToastType::Unlock, 5, &UIToast::iconUnlock, false},
        {"loading", &Loading, ToastType::Loading, 3, &UIToast::iconLoading, true},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.name);
        const double start = Time::time();
        // The spaces and the newline around the words are there to be trimmed: "  A error toast
        // \n" has to appear as "A error toast".
        c.show(std::string("  A ") + c.name + " toast \n");
        EXPECT_EQ(UIToast::Status, 1);
        EXPECT_EQ(UIToast::toastType, c.type);
        EXPECT_NEAR(UIToast::elapsedTime, c.seconds, 0.02) << "the countdown takes its first step at once";
        EXPECT_TRUE(Panel().activeSelf());
        EXPECT_EQ(toast_->deActive->activeSelf(), c.blocks);
        ASSERT_TRUE(Shown());
        EXPECT_EQ(toast_->message->text, std::string("A ") + c.name + " toast");
        EXPECT_EQ(toast_->iconImage->sprite, (*toast_).*c.icon);
        EXPECT_FLOAT_EQ(toast_->contents->alpha, 1);
        EXPECT_EQ(toast_->contentTransform->anchoredPosition(), Vector2(0, 0));

        // Time already spent sliding in is taken off the wait. If a 3 s notice took 0.3 s to come
        // up, this waits 3 - 0.2 - 0.3 = 2.5 s and checks 0.2 s before the end.
        Seconds(c.seconds - 0.2 - (Time::time() - start));
        EXPECT_EQ(UIToast::Status, 3) << "still up just before its time";
        ASSERT_TRUE(Hidden());
        // The 0.125 s allows for the slide out after the countdown, so a 3 s notice must be gone
        // between 3.025 and 3.225 s after its request.
        EXPECT_NEAR(Time::time() - start, c.seconds + 0.125, 0.1);
        EXPECT_FALSE(Panel().activeSelf());
        EXPECT_FALSE(toast_->deActive->activeSelf());
        EXPECT_EQ(toast_->contentTransform->anchoredPosition(), toast_->contentStartPos->anchoredPosition());
    }
}

TEST_F(ToastTest, TheSameWordsAgainOnlyRestartTheCountdown) {
    LogCapture log;
    UIToast::ShowNotice("Same words");
    ASSERT_TRUE(Shown());
    Seconds(2);
    // The words are compared after trimming, so the extra spaces still make this a duplicate.
    UIToast::ShowNotice("  Same words ");
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Sample mes... return"));
    EXPECT_NEAR(UIToast::elapsedTime, 3, 0.02);
    // Neither a slide nor a fade.
    EXPECT_FALSE(Tween::IsTweening(static_cast<const Object*>(toast_->contents.get())));
    EXPECT_FALSE(Tween::IsTweening(static_cast<const Object*>(toast_->contentTransform.get())));
    Seconds(2.5);
    EXPECT_EQ(UIToast::Status, 3) << "4.5 s after the first request, 2.5 s after the second";
    ASSERT_TRUE(Hidden());
}

TEST_F(ToastTest, AnErrorDuringTheSlideInCrossFadesToItsTextAndCountsFiveSeconds) {
    UIToast::ShowNotice("First");
    engine().StepFrames(2);
    ASSERT_EQ(UIToast::Status, 1);
    UIToast::ShowError("Second");
    EXPECT_EQ(UIToast::Status, 1);
    EXPECT_NEAR(UIToast::elapsedTime, 5, 0.02);
    EXPECT_FALSE(toast_->horizontalLayoutGroup->enabled());
    Seconds(0.1);
    EXPECT_LT(toast_->contents->alpha, 1);
    EXPECT_NE(toast_->message->text, "Second") << "the old words fade out first";
    Seconds(0.35);
    EXPECT_EQ(toast_->message->text, "Second");
    EXPECT_FLOAT_EQ(toast_->contents->alpha, 1);
    EXPECT_TRUE(toast_->horizontalLayoutGroup->enabled());
    EXPECT_EQ(UIToast::Status, 3);
    // By now 0.1 + 0.35 + 4.3 = 4.75 s have passed since the error, just short of its five. The
    // notice's own three seconds would have run out already.
    Seconds(4.3);
    EXPECT_EQ(UIToast::Status, 3);
    ASSERT_TRUE(Hidden());
}

TEST_F(ToastTest, AnEmptyLoadingToastBlocksInputWithItsContentsHidden) {
    // The second argument replaces the usual three seconds of a loading toast with one.
    UIToast::ShowLoading("", 1);
    ASSERT_TRUE(Shown());
    EXPECT_FLOAT_EQ(toast_->contents->alpha, 0);
    EXPECT_FALSE(toast_->horizontalLayoutGroup->enabled());
    EXPECT_TRUE(toast_->deActive->activeSelf());
    const double start = Time::time();
    ASSERT_TRUE(Hidden());
    EXPECT_NEAR(Time::time() - start, 1, 0.2);
    EXPECT_FALSE(toast_->deActive->activeSelf());
}

TEST_F(ToastTest, TheCloseButtonEndsAnyToastButCloseLeavesALoadingOneUp) {
    UIToast::ShowLoading("Wait", 30);
    ASSERT_TRUE(Shown());
    // Close refuses a loading toast, while the button below ends it. With a countdown of 30 s, the
    // end has to come from the button.
    toast_->Close();
    Seconds(1);
    EXPECT_EQ(UIToast::Status, 3);
    toast_->closeButton->Press();
    ASSERT_TRUE(StepUntil([] { return UIToast::Status == 0; }, 30));

    UIToast::ShowNotice("Note");
    ASSERT_TRUE(Shown());
    toast_->Close();
    ASSERT_TRUE(StepUntil([] { return UIToast::Status == 0; }, 30));
}

TEST_F(ToastTest, AToastStaysUpWhileTheGameIsPaused) {
    UIToast::ShowNotice("Paused");
    ASSERT_TRUE(Shown());
    Time::timeScale(0);
    engine().StepFrames(600);
    EXPECT_EQ(UIToast::Status, 3);
    // The countdown runs on game time, so the scale must be restored before waiting for the toast
    // to leave.
    Time::timeScale(1);
    ASSERT_TRUE(Hidden());
}

TEST_F(ToastTest, AToastAskedForWhileTheLastOneLeavesComesBack) {
    UIToast::ShowNotice("Leaving");
    ASSERT_TRUE(Shown());
    // The countdown is watched here because Status keeps the value 3 while the toast slides out.
    ASSERT_TRUE(StepUntil([&] { return UIToast::elapsedTime <= 0; }));
    engine().StepFrames(2); // sliding out
    ASSERT_EQ(UIToast::Status, 3);
    UIToast::ShowNotice("Back again");
    Seconds(0.5);
    EXPECT_EQ(UIToast::Status, 3);
    EXPECT_TRUE(Panel().activeSelf());
    EXPECT_EQ(toast_->message->text, "Back again");
    EXPECT_EQ(toast_->contentTransform->anchoredPosition(), Vector2(0, 0));
    // This is 0.5 + 2.2 = 2.7 s after the second request, so the toast is up only if it got a
    // fresh three seconds.
    Seconds(2.2);
    EXPECT_EQ(UIToast::Status, 3);
    ASSERT_TRUE(Hidden());
}

TEST_F(ToastTest, TheDeveloperCycleAndTheFrameworkRequestsReachTheToast) {
    toast_->Test();
    EXPECT_EQ(toast_->message->text, "With music we are the one!");
    EXPECT_EQ(toast_->indexTest, 1);
    ASSERT_TRUE(Shown());
    ToastRequests::Loading("Debug mode is show!", 3);
    EXPECT_EQ(UIToast::toastType, ToastType::Loading);
    // The type changes at once, but the old words fade out first, so the new text has to be waited
    // for.
    ASSERT_TRUE(StepUntil([&] { return toast_->message->text == "Debug mode is show!"; }));
}

TEST_F(ToastTest, WithoutAToastRequestsOnlyLog) {
    Destroy(&toast_->gameObject());
    engine().Step();
    LogCapture log;
    UIToast::ShowNotice("Nobody");
    UIToast::ShowError("Nobody");
    ToastRequests::Notice("Nobody");
    // One line comes from each of the three requests, which shows that ToastRequests ends up in
    // the same check as the direct calls.
    EXPECT_EQ(log.Count("[UIToast]  instance NULL"), 3);
    EXPECT_EQ(UIToast::Status, 0);
    EXPECT_EQ(UIToast::IconError(), "");
}

} // namespace
