// The HUD drives a run: countdown, start, heart requests, level targets, lives and the score.
#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <string>

#include "engine/text/Format.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/gameplay/Heart.h"
#include "game/screens/ScreenText.h"
#include "game/screens/UIInGame.h"
#include "screens_fixture.h"

namespace {

// Builds the HUD and records the five events it is checked for. Tests that need a run in progress
// call Playing first, and the others go through the countdown themselves.
class Hud : public ScreensFixture {
  protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        hud = RootScreens::BuildHud(canvas);
        recorder = std::make_unique<PostRecorder>(
            std::vector<EventID>{EventID::OnStartGame, EventID::OnSpawnBuff, EventID::OnCompleteLevel,
                                 EventID::OnChangeSkin, EventID::OnSetScore});
        Frames(1);
    }
    // Past the start countdown, in Play.
    void Playing() {
        GameStateManager::Play();
        hud->Show();
        Step(4.1);
        // The heart timer restarts here, so the times in a test count from the end of this method
        // and not from the start of the run.
        hud->timerSpawnBuff = 0;
        // Drops what the countdown and the first frames of play posted, so that counts start at
        // zero.
        recorder->Clear();
    }
    std::string Exp() const { return hud->exp->text; }

    UIInGame* hud = nullptr;
    std::unique_ptr<PostRecorder> recorder;
};

TEST_F(Hud, WaitsForTheTutorialToBeAcknowledged) {
    // Makes this a new player who has not yet acknowledged the tutorial.
    User().TotalTimePlay(1);
    GameStateManager::Play();
    hud->Show();
    const float countDown = hud->countDown;
    // Six seconds is longer than the whole countdown, so a HUD that ignored the tutorial would
    // have started the run by now.
    Step(6);
    EXPECT_EQ(recorder->Count(EventID::OnStartGame), 0);
    EXPECT_EQ(hud->elapsedTime, 0);
    EXPECT_EQ(hud->countDown, countDown);

    User().TotalTimePlay(2);
    Step(5);
    EXPECT_GT(recorder->Count(EventID::OnStartGame), 0);
}

TEST_F(Hud, CountsDownThreeTwoOneThenStartsEveryFrame) {
    GameStateManager::Play();
    hud->Show();
    std::vector<std::string> shown;
    for (int frame = 0; frame < 300; ++frame) {
        Frames(1);
        // Frames without a visible number are skipped and repeats are dropped, so 300 frames
        // shrink to the sequence of distinct numbers.
        if (!hud->countDownTxt->gameObject().activeInHierarchy()) continue;
        EXPECT_TRUE(hud->fade->gameObject().activeInHierarchy());
        if (shown.empty() || shown.back() != hud->countDownTxt->text)
            shown.push_back(hud->countDownTxt->text);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"3", "2", "1"}));
    EXPECT_FALSE(hud->fade->gameObject().activeInHierarchy());
    // Over the next ten frames exactly ten posts are expected: the start event is sent on each
    // frame of play, not once per run, and its listeners have to cope with that.
    recorder->Clear();
    Frames(10);
    EXPECT_EQ(recorder->Count(EventID::OnStartGame), 10);
}

TEST_F(Hud, AsksForAHeartEveryThirtySecondsOfPlayOnly) {
    Playing();
    // Together with the next step this brackets the interval: nothing after 29.5 seconds, one
    // request after 30.5.
    Step(29.5);
    EXPECT_EQ(recorder->Count(EventID::OnSpawnBuff), 0);
    Step(1);
    EXPECT_EQ(recorder->Count(EventID::OnSpawnBuff), 1);

    GameStateManager::Pause();
    // With the time scale at zero the 40 seconds stepped below must add nothing to the heart
    // timer, though they are longer than the whole interval.
    Time::timeScale(0);
    Step(40);
    Time::timeScale(1);
    GameStateManager::Play();
    // About half a second was left over after the first request, so 28 more gives roughly 28.5 and
    // is still too early. The two seconds that follow take it past 30.
    Step(28);
    EXPECT_EQ(recorder->Count(EventID::OnSpawnBuff), 1);
    Step(2);
    EXPECT_EQ(recorder->Count(EventID::OnSpawnBuff), 2);
}

TEST_F(Hud, LevelTargetsCompleteInTurnAndTheLastOneRepeats) {
    Playing();
    // One short of the first target of 50: the label and the bar show the progress, and no level
    // is completed.
    User().totalExp(49);
    Frames(1);
    EXPECT_EQ(Exp(), "49/50");
    EXPECT_FLOAT_EQ(hud->progress->fillAmount, 49.0f / 50);

    User().totalExp(50);
    Frames(1);
    EXPECT_EQ(recorder->Values<int>(EventID::OnChangeSkin), std::vector<int>{1});
    EXPECT_EQ(recorder->Count(EventID::OnCompleteLevel), 1);
    // Completing a target empties the experience, so the next one is counted from zero.
    EXPECT_EQ(User().totalExp(), 0);
    // The new goal counts up from the old one rather than jumping there.
    std::vector<int> goals;
    for (int frame = 0; frame < 90; ++frame) {
        Frames(1);
        const std::string text = Exp();
        // The experience stays at zero while the goal moves, so the text must begin with "0/". The
        // goal is then read from the third character on.
        ASSERT_EQ(text.rfind("0/", 0), 0u) << text;
        const int goal = std::stoi(text.substr(2));
        if (goals.empty() || goals.back() != goal) goals.push_back(goal);
    }
    // A jump from 50 to 150 would give a single value. More than ten rising values, the first of
    // them between 50 and 60, show a gradual count.
    ASSERT_GT(goals.size(), 10u);
    EXPECT_GT(goals.front(), 50);
    EXPECT_LT(goals.front(), 60);
    EXPECT_TRUE(std::is_sorted(goals.begin(), goals.end()));
    EXPECT_EQ(Exp(), "0/150");

    // These are the targets after the first one. 500 comes twice because the last target repeats,
    // while the skin number goes on rising to 5.
    for (int target : {150, 250, 500, 500}) {
        User().totalExp(target);
        Step(1);
    }
    EXPECT_EQ(recorder->Values<int>(EventID::OnChangeSkin), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(Exp(), "0/500");
}

TEST_F(Hud, TheLastLifeReportsTheScoreAndWaitsForGameOver) {
    Playing();
    Step(10);
    auto* bus = EventDispatcher::Instance();
    // The value is the number of lives left. With one left, the icon at index 1 goes and the icon
    // at index 0 stays.
    bus->PostEvent<EventID::OnSetHeart>(1);
    // An icon leaves with an animation, so it is checked only after a second.
    Step(1);
    EXPECT_FALSE(hud->_heart[1]->gameObject().activeSelf());
    EXPECT_TRUE(hud->_heart[0]->gameObject().activeSelf());

    // Read right before the last life goes. No frame runs in between, so the reported score must
    // equal it exactly.
    const float survived = hud->elapsedTime;
    bus->PostEvent<EventID::OnSetHeart>(0);
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::WaitGameOver);
    EXPECT_EQ(recorder->Values<float>(EventID::OnSetScore), std::vector<float>{survived});
    Step(1);
    EXPECT_FALSE(hud->_heart[0]->gameObject().activeSelf());

    // A new run brings every life back and starts its own clock.
    bus->PostEvent<EventID::OnRestartGame>();
    for (auto& heart : hud->_heart)
        EXPECT_TRUE(heart->gameObject().activeSelf());
    EXPECT_EQ(hud->elapsedTime, 0);
    EXPECT_EQ(hud->_timesTxt->text, "00:00.00");
    EXPECT_EQ(hud->levelCurrent, 0);
}

TEST_F(Hud, ARevivalGivesTheLivesBackToTheSameRun) {
    Playing();
    Step(10);
    User().totalExp(50);
    Frames(2);
    const float survived = hud->elapsedTime;
    // The state has to be set before the event. The same restart event starts afresh in the test
    // above, but here it keeps the elapsed time and the level and only refills the lives.
    GameStateManager::RebornContinue();
    EventDispatcher::Instance()->PostEvent<EventID::OnRestartGame>();
    for (auto& heart : hud->_heart)
        EXPECT_TRUE(heart->gameObject().activeSelf());
    EXPECT_EQ(hud->elapsedTime, survived);
    EXPECT_EQ(hud->levelCurrent, 1);
}

TEST_F(Hud, AnOutOfRangeLifeCountIsLoggedAndIgnored) {
    Playing();
    LogCapture log;
    // There is no icon for this count. The HUD must log it and leave the run in play.
    EventDispatcher::Instance()->PostEvent<EventID::OnSetHeart>(7);
    EXPECT_TRUE(log.Contains("no life icon for 7"));
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::Play);
}

TEST_F(Hud, AHeartPickupShowsTheLivesItGives) {
    Playing();
    auto* bus = EventDispatcher::Instance();
    // Dropping to two and then to one hides the icons at index 2 and index 1. The pickup then
    // reports two lives, so index 1 returns while index 2 stays hidden.
    bus->PostEvent<EventID::OnSetHeart>(2);
    bus->PostEvent<EventID::OnSetHeart>(1);
    Step(1);
    bus->PostEvent<EventID::OnHitBuff>(2);
    EXPECT_TRUE(hud->_heart[0]->gameObject().activeSelf());
    EXPECT_TRUE(hud->_heart[1]->gameObject().activeSelf());
    EXPECT_FALSE(hud->_heart[2]->gameObject().activeSelf());
}

TEST_F(Hud, PauseSwapsThePauseButtonForResumeAndHome) {
    Playing();
    hud->pauseButton->Press();
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::Pause);
    EXPECT_TRUE(hud->resumeButton->gameObject().activeSelf());
    EXPECT_TRUE(hud->backButton->gameObject().activeSelf());
    hud->resumeButton->Press();
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::Play);
    EXPECT_FALSE(hud->resumeButton->gameObject().activeSelf());

    hud->backButton->Press(); // hidden, and not paused: nothing
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::Play);
}

TEST(ScreenTextTime, MinutesSecondsHundredths) {
    struct Case {
        float time;
        const char* text;
    };
    // 75.998 seconds rounds to 7600 hundredths and carries into the seconds, giving 01:16.00. An
    // hour is not split off: 3600.25 reads as 60 minutes.
    for (const Case& c : {Case{75.5f, "01:15.50"}, Case{65.5f, "01:05.50"}, Case{0, "00:00.00"},
                          Case{75.998f, "01:16.00"}, Case{599.99f, "09:59.99"}, Case{3600.25f, "60:00.25"}})
        EXPECT_EQ(ScreenText::FormatTime(c.time), c.text) << c.time;
}

// The HUD writes the digits itself; it must read exactly as the formatter's "{0:00}" does, past
// 99 minutes and for times that are not times at all.
TEST(ScreenTextTime, ReadsAsTheFormatterWrites) {
    auto formatter = [](float time) {
        // The order of the arguments matters. Comparing 0.0 with a NaN is false, so max returns
        // its first argument and a NaN counts as zero, as does a negative time.
        const long long centis = std::llround(std::max(0.0, static_cast<double>(time)) * 100.0);
        // A minute is 6000 hundredths. For 599.99 seconds the 59999 hundredths split into 9
        // minutes, 59 seconds and 99.
        return Format("{0:00}:{1:00}.{2:00}", centis / 6000, centis / 100 % 60, centis % 100);
    };
    for (float t : {0.0f, 0.004f, 0.005f, 9.99f, 59.995f, 60.0f, 599.99f, 5999.99f, 6000.0f, 59999.99f, 1e7f,
                    -3.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                    -std::numeric_limits<float>::infinity(), 1e30f})
        EXPECT_EQ(ScreenText::FormatTime(t), formatter(t)) << t;
}

} // namespace
