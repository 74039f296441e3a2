// The score display: the number and its pulse, the high-score word once, and the combo counter.
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"
#include "game/analytics/GameStatisticsManager.h"
#include "game/screens/UIScore.h"
#include "game/ui/debug/QualityManager.h"
#include "game/ui/toast/ToastViews.h"
#include "game/ui/toast/UIPerfectToast.h"
#include "widget_fixture.h"

namespace {

// Drives the score widget through `GameStatisticsManager` and reads back its texts, tweens and
// active state. `SetUp` wires the labels and the high-score word while the score object is
// inactive, then activates it and steps once so that it is ready before the first post. The
// quality level and `UIPerfectToast::isAnimation` are static, so they are shared beyond one
// widget; `TearDown` resets the quality.
class ScoreWidgetTest : public WidgetFixture {
  protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        word_ = ToastViews::BuildPerfectToast(canvas_);
        GameObject* obj = Sleeping("Score");
        score_ = obj->AddComponent<UIScore>();
        score_->scoreTxt = obj->AddComponent<Text>();
        score_->scoreTxtTransform = &obj->transform();
        GameObject* combo = GameObject::CreateUI("Combo", canvas_);
        score_->comboTxt = combo->AddComponent<Text>();
        score_->comboTxtTransform = &combo->transform();
        score_->perfectToast = word_;
        obj->SetActive(true);
        engine().Step();
    }
    void TearDown() override { QualityManager::Quality(Quality::Unknown); }
    static void Score(int v) { GameStatisticsManager::Score(v); }

    UIPerfectToast* word_ = nullptr;
    UIScore* score_ = nullptr;
};

TEST_F(ScoreWidgetTest, TheFirstScoreAboveFiftyShowsTheHighScoreWordOnce) {
    Score(0);
    EXPECT_EQ(score_->scoreTxt->text, "0");
    // Fifty itself does not trigger the word; 51 is the first score that does.
    Score(50);
    EXPECT_FALSE(UIPerfectToast::isAnimation);
    Score(51);
    EXPECT_EQ(score_->scoreTxt->text, "51");
    EXPECT_TRUE(UIPerfectToast::isAnimation);
    EXPECT_EQ(word_->textMes->text, "HIGH SCORE");
    ASSERT_TRUE(StepUntil([] { return !UIPerfectToast::isAnimation; }));
    // Emptying the text makes a second showing visible: a repeat at 80 would write the word again.
    word_->textMes->text.clear();
    Score(80);
    EXPECT_FALSE(UIPerfectToast::isAnimation);
    EXPECT_EQ(word_->textMes->text, "");
}

TEST_F(ScoreWidgetTest, TheScorePulsesExceptAtLowQuality) {
    // The pulse tween is registered under the score's transform, so this key finds it.
    const Object* key = &score_->transform();
    QualityManager::Quality(Quality::Low);
    Score(3);
    EXPECT_FALSE(Tween::IsTweening(key));
    QualityManager::Quality(Quality::High);
    Score(4);
    EXPECT_TRUE(Tween::IsTweening(key));
    Seconds(0.1);
    EXPECT_GT(score_->transform().localScale().x, 1.01f);
    // By now 0.4 seconds have passed since the score changed and the pulse has returned to normal
    // size.
    Seconds(0.3);
    EXPECT_NEAR(score_->transform().localScale().x, 1, 1e-4);
}

TEST_F(ScoreWidgetTest, TheComboCountsPerfectDodgesAndHidesAtZero) {
    GameObject& combo = score_->comboTxt->gameObject();
    GameStatisticsManager::Perfect(3);
    engine().StepFrames(3);
    EXPECT_TRUE(combo.activeSelf());
    EXPECT_EQ(score_->comboTxt->text, "3");
    // The label shows the posted 3, while `combo` counts the posts above zero, here one.
    EXPECT_EQ(score_->combo, 1);
    GameStatisticsManager::Perfect(0);
    engine().StepFrames(3);
    EXPECT_FALSE(combo.activeSelf());
    // The hidden label is left with 1, the value `combo` had before it dropped to 0.
    EXPECT_EQ(score_->comboTxt->text, "1");
    EXPECT_EQ(score_->combo, 0);

    score_->type = UIAnimType::Zoom;
    GameStatisticsManager::Perfect(2);
    engine().StepFrames(3);
    EXPECT_TRUE(combo.activeSelf());
    EXPECT_EQ(score_->comboTxt->text, "2");
    Seconds(0.3);
    EXPECT_NEAR(combo.transform().localPosition().z, -150, 1e-3)
        << "it rests nearer the viewer after a pulse";
    GameStatisticsManager::Perfect(0);
    engine().StepFrames(3);
    EXPECT_FALSE(combo.activeSelf());
    // With the Zoom type a zero leaves a dash in the label instead of the old count.
    EXPECT_EQ(score_->comboTxt->text, "-");
}

} // namespace
