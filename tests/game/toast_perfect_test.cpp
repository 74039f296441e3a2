// The word toast: its timing, words that wait for their end, re-triggers from the smaller start,
// the zoom variant, and a scene that lacks its text.
#include "engine/core/Log.h"
#include "engine/time/Time.h"
#include "toast_fixture.h"

namespace {

// Shows words on the word toast and samples their alpha, scale and position at chosen moments.
// Build creates the toast on the canvas and steps a frame before a test shows a word. A word comes
// in, stays and leaves on a schedule worked out from the duration given to Show. The timings and
// the isAnimation flag are static, so tests read them from the class and wait on the flag to know
// when a word has gone.
class PerfectToastTest : public ToastFixture {
  protected:
    // A maxTranY of 0 makes a word shrink away at the end; another value makes it fly up to that
    // height.
    UIPerfectToast* Build(UIAnimType type = UIAnimType::Scale, float maxTranY = 0) {
        UIPerfectToast* t = ToastViews::BuildPerfectToast(canvas_, type, maxTranY);
        engine().Step();
        return t;
    }
    static float Alpha(UIPerfectToast* t) { return t->textMes->color.a; }
    static float Scale(UIPerfectToast* t) { return t->textMesRectTransform->localScale().x; }
};

TEST_F(PerfectToastTest, TheScoreWordComesInStaysAndLeavesInQuarters) {
    UIPerfectToast* t = Build();
    ASSERT_EQ(UIPerfectToast::instance.get(), t);
    EXPECT_EQ(t->textMes->text, "") << "emptied when created";
    const Color sceneColor = t->textColor;

    t->Show("HIGH SCORE", 1.5f, true);
    // A quarter of 1.5 s is 0.375 s for coming in, and the other three quarters, 1.125 s, are the
    // stay.
    EXPECT_FLOAT_EQ(UIPerfectToast::timeIn, 0.375f);
    EXPECT_FLOAT_EQ(UIPerfectToast::timeDelay, 1.125f);
    EXPECT_TRUE(UIPerfectToast::isAnimation);
    EXPECT_EQ(t->textMes->text, "HIGH SCORE");
    EXPECT_FLOAT_EQ(Alpha(t), 0);
    EXPECT_FLOAT_EQ(Scale(t), 1);
    // Alpha is levelled on both sides because the word starts transparent and only its colour is
    // of interest.
    EXPECT_EQ(t->textMes->color.WithAlpha(1), sceneColor.WithAlpha(1));

    // Just past the 0.375 s of coming in, so the word has settled at its resting values.
    Seconds(0.4);
    EXPECT_NEAR(Alpha(t), 0.95f, 1e-3);
    EXPECT_NEAR(Scale(t), 0.5f, 1e-3);
    Seconds(1.05);
    EXPECT_NEAR(Alpha(t), 0.95f, 1e-3) << "still up at 1.45 s";
    // This makes 1.95 s. Leaving starts at 0.375 + 1.125 = 1.5 s and takes another 0.375 s, so it
    // is over at 1.875 s.
    Seconds(0.5);
    EXPECT_NEAR(Alpha(t), 0, 1e-3);
    EXPECT_NEAR(Scale(t), 0, 1e-3) << "shrinks away without maxTranY";
    EXPECT_FALSE(UIPerfectToast::isAnimation);
}

TEST_F(PerfectToastTest, AWaitedWordCannotBeReplacedButAnUnwaitedOneRestartsSmaller) {
    UIPerfectToast* t = Build();
    t->Show("FIRST", 1.5f, true);
    Seconds(0.5);
    // The first word was shown with true as its third argument, so this call is dropped and FIRST
    // stays.
    t->Show("SECOND", 1.5f, false);
    EXPECT_EQ(t->textMes->text, "FIRST");
    Seconds(1.5);
    ASSERT_FALSE(UIPerfectToast::isAnimation);

    t->Show("THIRD");
    Seconds(0.5);
    t->Show("FOURTH", 1.5f, false, Color{0, 0, 0, 0});
    EXPECT_EQ(t->textMes->text, "FOURTH");
    // Replacing a word that is still up starts from scaleRe instead of the full scale of 1 that a
    // fresh word gets.
    EXPECT_NEAR(Scale(t), UIPerfectToast::scaleRe.x, 1e-4);
    t->Show("FIFTH", 1.5f, false, Color{1, 0, 0, 1});
    EXPECT_EQ(t->textMes->color.WithAlpha(1), Color(1, 0, 0, 1));
    ASSERT_TRUE(StepUntil([] { return !UIPerfectToast::isAnimation; }));
}

TEST_F(PerfectToastTest, AWordWithMaxTranYFliesUpInsteadOfShrinking) {
    UIPerfectToast* t = Build(UIAnimType::Scale, 400);
    t->Show("UP", 1.0f);
    ASSERT_TRUE(StepUntil([] { return !UIPerfectToast::isAnimation; }));
    EXPECT_NEAR(t->textMesRectTransform->anchoredPosition().y, 400, 1e-3);
    // The scale stays at its resting 0.5, since the flight takes the place of the shrinking.
    EXPECT_NEAR(Scale(t), 0.5f, 1e-3);
    t->Show("AGAIN", 1.0f);
    // The next word starts from beginTranY again and not from the height where the last one ended.
    EXPECT_NEAR(t->textMesRectTransform->anchoredPosition().y, t->beginTranY, 1e-3);
}

TEST_F(PerfectToastTest, TheZoomWordComesTowardsTheViewerAndRecedes) {
    UIPerfectToast* t = Build(UIAnimType::Zoom);
    t->Show("ZOOM", 1.0f);
    // Negative z lies towards the viewer; the depth is turned into the scale checked below.
    EXPECT_FLOAT_EQ(t->textMesRectTransform->localPosition().z, -500);
    engine().Step();
    EXPECT_GT(Scale(t), 1.5f) << "near the viewer it looks bigger";
    // Coming in takes a quarter of 1.0 s, so after 0.3 s the word rests at depth 0 and scale 1.
    Seconds(0.3);
    EXPECT_NEAR(t->textMesRectTransform->localPosition().z, 0, 1e-3);
    EXPECT_NEAR(Scale(t), 1, 1e-3);
    t->Show("AGAIN", 1.0f);
    EXPECT_FLOAT_EQ(t->textMesRectTransform->localPosition().z, -150) << "a re-trigger starts nearer";
    ASSERT_TRUE(StepUntil([] { return !UIPerfectToast::isAnimation; }));
    EXPECT_NEAR(t->textMesRectTransform->localPosition().z, 150, 1e-3);
    EXPECT_LT(Scale(t), 1);
}

TEST_F(PerfectToastTest, AWordToastWithoutItsTextLogsAndStaysOut) {
    LogCapture log;
    GameObject* a = GameObject::CreateUI("NoText", canvas_);
    a->AddComponent<UIPerfectToast>();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "[PerfectToast] textMes NULL"));
    GameObject* b = GameObject::CreateUI("NoRect", canvas_);
    // Kept inactive until its text is set, so that only the missing rect is left to report when it
    // wakes.
    b->SetActive(false);
    auto* t = b->AddComponent<UIPerfectToast>();
    t->textMes = GameObject::CreateUI("Label", b)->AddComponent<Text>();
    b->SetActive(true);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "[PerfectToast] textMesRectTransform NULL"));
    // Neither of the incomplete toasts registers itself as the instance.
    EXPECT_EQ(UIPerfectToast::instance.get(), nullptr);
}

} // namespace
