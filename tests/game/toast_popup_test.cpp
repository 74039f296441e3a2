// The message popup: one and two buttons, callbacks after the close, requests while it animates,
// and the back key.
#include <string>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/loop/PlatformInstall.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/ui/Button.h"
#include "game/ui/anim/UIAnimation.h"
#include "toast_fixture.h"

namespace {
using Status = UIAnimStatus;

// Sends requests through the static PopupMes calls to a popup built on the test canvas, then reads
// back its status, labels and callback counters. SetUp steps one frame after the build, so a test
// begins with a hidden popup. The usual path is a request, Settled to step past the animation, a
// button or back key press, and Settled again for the close. Callbacks add to counters held by the
// test object, so they must not run after it is gone.
class PopupTest : public ToastFixture {
  protected:
    void SetUp() override {
        ToastFixture::SetUp();
        popup_ = ToastViews::BuildPopupMes(canvas_);
        engine().Step();
    }
    bool Settled(Status s) {
        return StepUntil([s] { return PopupMes::Status() == s && !PopupMes::IsAnimation(); });
    }
    // Key down and key up get a frame apiece, so the next PressBack starts from a released key. A
    // failed ASSERT_TRUE leaves this helper but not the test that called it.
    void PressBack() {
        ASSERT_TRUE(Input::InjectKey(KeyCode::Escape, true));
        engine().Step();
        ASSERT_TRUE(Input::InjectKey(KeyCode::Escape, false));
        engine().Step();
    }
    bool CancelShown() const { return popup_->cancelButton->gameObject().activeSelf(); }

    PopupMes* popup_ = nullptr;
    int confirmed_ = 0, cancelled_ = 0;
    Action Confirm() {
        return [this] { ++confirmed_; };
    }
    Action Cancel() {
        return [this] { ++cancelled_; };
    }
};

TEST_F(PopupTest, ABuiltPopupStartsHiddenWithDefaultLabels) {
    EXPECT_EQ(PopupMes::instance.get(), popup_);
    EXPECT_EQ(PopupMes::Status(), Status::IsHide);
    EXPECT_FALSE(popup_->gameObject().activeSelf());
    EXPECT_EQ(PopupMes::OkLabel(), "Ok");
    EXPECT_EQ(PopupMes::CancelLabel(), "Cancel");
}

TEST_F(PopupTest, AButtonsCallbackRunsOnceTheCloseHasFinished) {
    PopupMes::Show("Title", "Message", "Yes", Confirm(), "No", Cancel());
    ASSERT_TRUE(Settled(Status::IsShow));
    EXPECT_EQ(popup_->title->text, "Title");
    EXPECT_EQ(popup_->message->text, "Message");
    EXPECT_EQ(popup_->confirmButtonContent->text, "Yes");
    EXPECT_EQ(popup_->cancelButtonContent->text, "No");
    EXPECT_TRUE(CancelShown());

    popup_->cancelButton->Press();
    // The press only starts the close. The callback is held back while the status is
    // IsAnimationHide and runs when IsHide is reached.
    EXPECT_EQ(cancelled_, 0);
    EXPECT_EQ(PopupMes::Status(), Status::IsAnimationHide);
    ASSERT_TRUE(Settled(Status::IsHide));
    EXPECT_EQ(cancelled_, 1);
    EXPECT_EQ(confirmed_, 0);
    // The callback has to be cleared once it has run, or the later close through Hide would run it
    // again and cancelled_ would reach 2.
    EXPECT_FALSE(PopupMes::actionOnHide);

    // The next close has no callback of its own.
    PopupMes::Show("Again", "Message", "Yes", Confirm());
    ASSERT_TRUE(Settled(Status::IsShow));
    PopupMes::Hide();
    ASSERT_TRUE(Settled(Status::IsHide));
    EXPECT_EQ(cancelled_, 1);
    EXPECT_EQ(confirmed_, 0);
}

TEST_F(PopupTest, AnEmptyCancelLabelGivesOneButtonAndTheBackKeyClosesWithoutChoosing) {
    InstallPlatform(engine(), true);
    // The empty label decides that there is one button, even though a cancel callback is passed
    // along with it.
    PopupMes::Show("Title", "Message", "Ok", Confirm(), "", Cancel());
    ASSERT_TRUE(Settled(Status::IsShow));
    EXPECT_FALSE(CancelShown());
    PressBack();
    ASSERT_TRUE(Settled(Status::IsHide));
    EXPECT_EQ(confirmed_, 0);
    EXPECT_EQ(cancelled_, 0);

    PopupMes::Show("Title", "Message", "Ok", Confirm(), "Cancel", Cancel(), false);
    ASSERT_TRUE(Settled(Status::IsShow));
    EXPECT_TRUE(CancelShown());
    PressBack();
    engine().StepFrames(30);
    EXPECT_EQ(PopupMes::Status(), Status::IsShow) << "this one asked to ignore the back key";
    popup_->confirmButton->Press();
    ASSERT_TRUE(Settled(Status::IsHide));
    EXPECT_EQ(confirmed_, 1);
}

TEST_F(PopupTest, RequestsWhileItAnimatesAreDroppedAndWhileShownChangeItInPlace) {
    PopupMes::Show("First", "One", "Ok", Confirm());
    ASSERT_TRUE(PopupMes::IsAnimation());
    PopupMes::Show("Second", "Two", "Ok", Cancel());
    ASSERT_TRUE(Settled(Status::IsShow));
    EXPECT_EQ(popup_->title->text, "First");

    // A popup that is already up takes the new texts and callback without animating again, so the
    // first request's Confirm is gone and confirmed_ stays 0.
    PopupMes::Show("Third", "Three", "Fine", Cancel());
    EXPECT_EQ(PopupMes::Status(), Status::IsShow);
    EXPECT_EQ(popup_->title->text, "Third");
    EXPECT_EQ(popup_->confirmButtonContent->text, "Fine");
    popup_->confirmButton->Press();
    ASSERT_TRUE(Settled(Status::IsHide));
    EXPECT_EQ(cancelled_, 1) << "the confirm button now runs the latest callback";
    EXPECT_EQ(confirmed_, 0);
}

TEST_F(PopupTest, WithoutAPopupRequestsLogAnError) {
    // From here popup_ points at a destroyed object, so the test uses the static calls alone.
    Destroy(&popup_->gameObject());
    engine().Step();
    LogCapture log;
    PopupMes::Show("Title", "Message");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "PopupMes NULL"));
    EXPECT_EQ(PopupMes::Status(), Status::IsHide);
    EXPECT_FALSE(PopupMes::IsAnimation());
}

} // namespace
