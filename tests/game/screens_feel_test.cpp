// What a player sees of a run's progress: the level-complete banner, the assist switch on the main
// screen, and the result of a loss with its best time, "New best!" confetti and "Assist on".
#include <string>

#include "engine/platform/PlayerPrefs.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/gameplay/AssistSetting.h"
#include "game/screens/UIConfetti.h"
#include "game/screens/UIGameOver.h"
#include "game/screens/UIInGame.h"
#include "game/screens/UIMainScreen.h"
#include "game/ui/localization/UILocalizedText.h"
#include "game/ui/widgets/UIToggle.h"
#include "screens_fixture.h"

namespace {

class Feel : public ScreensFixture {};

TEST_F(Feel, ALevelTargetShowsTheBannerForAMoment) {
    UIInGame* hud = RootScreens::BuildHud(canvas);
    Frames(1);
    GameStateManager::Play();
    hud->Show();
    // Runs past the start countdown, since targets are only reached once the run is going.
    Step(4.1);
    ASSERT_TRUE(hud->levelCompleteBanner);
    GameObject& banner = *hud->levelCompleteBanner;
    EXPECT_FALSE(Shown(banner));

    // 50 is the first level target, and the HUD notices it on the next frame.
    User().totalExp(50);
    Frames(1);
    EXPECT_TRUE(Shown(banner));
    EXPECT_EQ(banner.GetComponentInChildren<UILocalizedText>()->Key(), "ui_hud_levelComplete");
    // The two waits bracket the banner's life: still up after 1.5 seconds, gone after 2.5.
    Step(1.5);
    EXPECT_TRUE(Shown(banner));
    Step(1);
    EXPECT_FALSE(Shown(banner));

    // A run that ends takes the banner with it.
    User().totalExp(150);
    // Completing the first target set the experience back to zero, and the second target is 150,
    // so this amount completes exactly one more level.
    Frames(1);
    ASSERT_TRUE(Shown(banner));
    // The banner has been up for a single frame, far less than its own display time, so only the
    // state change can explain its going.
    GameStateManager::WaitGameOver();
    Frames(1);
    EXPECT_FALSE(Shown(banner));
}

TEST_F(Feel, TheAssistSwitchOnTheMainScreenIsKeptLikeTheOtherSwitches) {
    UIMainScreen* main = RootScreens::BuildMainScreen(canvas);
    Frames(1);
    main->Show();
    Step(0.5);
    // The switch is found by its object's name, which equals the preference key. Renaming either
    // one alone breaks this lookup. Passing true includes inactive objects in the search.
    UIToggle* widget = nullptr;
    for (UIToggle* t : main->gameObject().GetComponentsInChildren<UIToggle>(true))
        if (t->gameObject().name() == AssistSetting::kPrefKey) widget = t;
    ASSERT_NE(widget, nullptr);
    GameObject* obj = &widget->gameObject();
    auto* toggle = obj->GetComponent<Toggle>();
    ASSERT_NE(toggle, nullptr);
    EXPECT_TRUE(Shown(*obj));
    EXPECT_FALSE(toggle->isOn());
    EXPECT_FALSE(AssistSetting::IsOn());

    toggle->isOn(true);
    EXPECT_TRUE(AssistSetting::IsOn());
    // The default of -1 tells a value that was never saved from a saved 0 or 1.
    EXPECT_EQ(PlayerPrefs::GetInt(AssistSetting::kPrefKey, -1), 1);
    // Switching off must write a 0, not just drop the key, or the check below would read -1.
    toggle->isOn(false);
    EXPECT_FALSE(AssistSetting::IsOn());
    EXPECT_EQ(PlayerPrefs::GetInt(AssistSetting::kPrefKey, -1), 0);
}

class FeelResult : public ScreensFixture {
  protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        // This is static and keeps its value from one test to the next, so it is cleared before
        // the screen is built.
        GameStatisticsManager::goldEarn = 0;
        screen = RootScreens::BuildResult(canvas);
        Frames(1);
    }
    // Shows a loss and reports whether confetti flew.
    bool Lose(float time) {
        // Confetti left over from an earlier loss would still count as playing and make this loss
        // look celebrated.
        screen->confettiParticle->Clear();
        GameStateManager::GameOver();
        screen->Show(GameState::GameOver, time);
        bool confetti = false;
        // Looks at each of 60 frames and remembers a single hit, because a short burst could be
        // over by the last frame.
        for (int i = 0; i < 60; ++i) {
            Frames(1);
            confetti = confetti || screen->confettiParticle->isPlaying();
        }
        return confetti;
    }
    // Hiding is animated, so a second passes before the next result may be shown on the same
    // screen.
    void Close() {
        screen->Hide();
        Step(1);
    }
    bool NewBestShown() const { return Shown(*screen->newBestLine); }

    UIGameOver* screen = nullptr;
};

TEST_F(FeelResult, OnlyANewBestSurvivalTimeIsCelebrated) {
    struct Case {
        float time;
        bool newBest;
        const char* best;
    };
    // The order matters, because the cases share one stored record. 8 and the second 12.5 are
    // measured against the 12.5 of the first case, and 75.5 then beats it and reads as one minute
    // and 15.5 seconds.
    const Case cases[] = {
        {12.5f, true, "Best 00:12.50"},  // the first loss sets the record
        {8, false, "Best 00:12.50"},     // shorter: no confetti, the record stands
        {12.5f, false, "Best 00:12.50"}, // equal is not better
        {75.5f, true, "Best 01:15.50"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        EXPECT_EQ(Lose(c.time), c.newBest);
        EXPECT_EQ(screen->IsNewBest(), c.newBest);
        EXPECT_EQ(NewBestShown(), c.newBest);
        EXPECT_TRUE(Shown(screen->txtBest->gameObject()));
        EXPECT_EQ(screen->txtBest->text, c.best);
        Close();
    }
    // The record is also kept in the preferences, as plain seconds and not as the formatted text.
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat(UIGameOver::kBestTimeKey), 75.5f);
}

TEST_F(FeelResult, ADamagedRecordDoesNotHideTheNextOne) {
    // A negative time cannot come from a run. A loss after 4 seconds must still count as a new
    // best and replace it on screen.
    PlayerPrefs::SetFloat(UIGameOver::kBestTimeKey, -3);
    EXPECT_TRUE(Lose(4));
    EXPECT_EQ(screen->txtBest->text, "Best 00:04.00");
}

TEST_F(FeelResult, TheResultSaysWhenTheAssistWasOn) {
    // Two lines are expected, one for the lose panel and one for the win panel. Index 0 is the
    // lose panel's.
    ASSERT_EQ(screen->assistLines.size(), 2u);
    auto assistShown = [this] {
        int n = 0;
        // Counts only lines that are active together with their parents, so the line of a panel
        // that is not on screen adds nothing. An unset reference is skipped before it is
        // dereferenced.
        for (const Ref<GameObject>& line : screen->assistLines)
            n += line && Shown(*line);
        return n;
    };
    Lose(5);
    EXPECT_EQ(assistShown(), 0);
    Close();

    // The preference is written directly while the screen already exists, so the result must read
    // the setting when it is shown, not when it is built.
    PlayerPrefs::SetInt(AssistSetting::kPrefKey, 1);
    Lose(6);
    EXPECT_EQ(assistShown(), 1); // the lose panel's line
    EXPECT_EQ(screen->assistLines[0]->GetComponent<UILocalizedText>()->Key(), "ui_result_assistOn");
    Close();

    // The setting is still on from the previous step, so the winning result must carry the line as
    // well.
    GameStateManager::Complete();
    screen->Show(GameState::Complete);
    Step(1);
    EXPECT_EQ(assistShown(), 1); // the win panel's line
}

} // namespace
