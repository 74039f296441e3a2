// The game from the splash to the menu, into a run, to its result and back, as a player sees it.
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/ui/Text.h"
#include "game/audio/MusicManager.h"
#include "game/core/EventDispatcher.h"
#include "game/flow/UILoadGame.h"
#include "game/screens/UIGameOver.h"
#include "game/screens/UIInGame.h"
#include "game/screens/UIMainScreen.h"
#include "game/screens/UIPause.h"
#include "game/ui/manager/UIManager.h"
#include "game/ui/toast/PopupMes.h"
#include "scenario/flow_fixture.h"

namespace {

// True only once the opening animation has finished. A null, inactive or still moving screen
// counts as not shown, so a negative check already passes when a screen starts to close.
bool Shown(const UIAnimation* anim) {
    return anim && anim->gameObject().activeInHierarchy() && anim->Status() == UIAnimStatus::IsShow;
}

class GameRun : public GameFlow {
  protected:
    // From a first launch into a run whose countdown is over.
    void StartRun() {
        Launch();
        ASSERT_TRUE(StepUntilState(GameState::Idle, 5));
        PlayFromMenu();
    }
    // Ends the run as the last lost life does, after `seconds` of survival.
    void LoseAt(float seconds) {
        // The clock is set before the event and no frame runs in between, so the score is taken
        // from exactly this value.
        Flow().inGameScreen->elapsedTime = seconds;
        EventDispatcher::Instance()->PostEvent<EventID::OnSetHeart>(0);
    }
    AudioSource* Music() const { return MusicManager::AudioSourceReal(); }
};

TEST_F(GameFlow, FirstLaunchShowsTheMenuAfterASecondAndThenHidesTheSplash) {
    Launch();
    UIAnimation* splash = Flow().splashScreen.get();
    ASSERT_TRUE(splash);
    engine->Step();
    EXPECT_TRUE(splash->gameObject().activeInHierarchy());

    ASSERT_TRUE(StepUntilState(GameState::Idle, 5));
    const double idleAt = Time::time();
    // The splash holds the launch for one second; the extra 0.2 leaves room for the frames around
    // it.
    EXPECT_GE(idleAt, 1.0);
    EXPECT_LE(idleAt, 1.2);
    EXPECT_EQ(GameStateManager::LastState(), GameState::LoadMain);

    // The splash outlives the switch to Idle: still up 0.45 seconds later, it may go no earlier
    // than 0.5 and must be gone by about 1.45.
    engine->StepSeconds(0.45);
    EXPECT_TRUE(splash->gameObject().activeInHierarchy());
    ASSERT_TRUE(StepUntil([splash] { return !splash->gameObject().activeInHierarchy(); }, 1));
    EXPECT_GE(Time::time() - idleAt, 0.5);
    EXPECT_TRUE(log.Contains("loadGameIn: 1s"));
    EXPECT_TRUE(log.Contains("DoFetchRemoteData_UnAvailable"));

    EXPECT_TRUE(Shown(Flow().mainScreen->anim.get()));
    EXPECT_TRUE(Shown(Flow().coinScreen.get()));
    ASSERT_NE(SceneManager::GetSceneByName("2_Idle"), nullptr);
    // The menu room is loaded beside the root scene and also made the active one.
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "2_Idle");
    EXPECT_EQ(log.CountLevel(LogLevel::Exception), 0);
}

TEST_F(GameRun, ALostRunShowsItsSurvivalTimeThenRestartsIntoPlay) {
    StartRun();
    EXPECT_TRUE(Shown(Flow().inGameScreen->anim.get()));
    EXPECT_FALSE(Shown(Flow().mainScreen->anim.get()));
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "3_Battle");
    EXPECT_EQ(SceneManager::GetSceneByName("2_Idle"), nullptr);

    LoseAt(75.5f);
    // The state changes while the event is posted, before any frame; GameOver itself follows
    // within the next 0.1 seconds.
    EXPECT_EQ(State(), GameState::WaitGameOver);
    ASSERT_TRUE(StepUntilState(GameState::GameOver, 0.1));
    EXPECT_FLOAT_EQ(Flow().score, 75.5f);
    // Unlike a pause, a lost run leaves the game clock running.
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_FALSE(log.Contains("no sound file with the name [sfx_crowd")); // the "oohs" was found
    UIGameOver* result = Flow().gameOverScreen.get();
    ASSERT_TRUE(StepUntil([result] { return result->Status() == UIAnimStatus::IsShow; }, 2));
    // 75.5 seconds is one minute and 15.50 seconds, written as minutes, seconds and hundredths.
    EXPECT_EQ(result->scoreTxt->text, "01:15.50");
    EXPECT_FALSE(Shown(Flow().inGameScreen->anim.get()));

    // The restart button comes after three seconds.
    ASSERT_TRUE(ClickWhenReady([result] { return result->restartButton.get(); }, 5));
    ASSERT_TRUE(StepUntilState(GameState::Play, 1));
    // Restart is passed through on the way to Play, so it is checked as the previous state.
    EXPECT_EQ(GameStateManager::LastState(), GameState::Restart);
    EXPECT_TRUE(StepUntil([this] { return Shown(Flow().inGameScreen->anim.get()); }, 1));
    EXPECT_FALSE(Shown(result->anim.get()));
    // The HUD's clock runs again, once the restarted run has counted down.
    ASSERT_TRUE(StepUntil([this] { return Flow().inGameScreen->countDown < 1; }, 5));
    // The value is read after the countdown, so one second of play must add nearly a full second;
    // 0.9 allows for frame rounding.
    const float clock = Flow().inGameScreen->elapsedTime;
    engine->StepSeconds(1);
    EXPECT_GT(Flow().inGameScreen->elapsedTime, clock + 0.9f);
    EXPECT_EQ(log.CountLevel(LogLevel::Exception), 0);
}

TEST_F(GameRun, HomeFromTheResultGoesThroughTheLoadingScreen) {
    StartRun();
    LoseAt(12);
    ASSERT_TRUE(StepUntilState(GameState::GameOver, 0.1));
    UIGameOver* result = Flow().gameOverScreen.get();
    // The lookup also finds a button that is still hidden. The click is refused until the button
    // is active, standing still and on top, so this waits for the result screen to bring it in.
    ASSERT_TRUE(ClickWhenReady([result] { return Named(result, "HomeButton"); }, 5));
    // Idle is entered before the menu can be seen: the loading screen comes up over the change,
    // and the main screen must stay hidden until the bar is full.
    ASSERT_TRUE(StepUntilState(GameState::Idle, 2));
    UILoadGame* loading = UILoadGame::instance.get();
    ASSERT_TRUE(loading);
    EXPECT_TRUE(StepUntil([loading] { return Shown(loading->anim.get()); }, 1));
    EXPECT_FALSE(Shown(Flow().mainScreen->anim.get()));
    // Half a second, then the bar fills, then the menu.
    ASSERT_TRUE(StepUntil([this] { return Shown(Flow().mainScreen->anim.get()); }, 3));
    EXPECT_TRUE(StepUntil([loading] { return !loading->gameObject().activeInHierarchy(); }, 1));
    EXPECT_GE(UILoadGame::currentProcess, 1.0f);
    EXPECT_NE(SceneManager::GetSceneByName("2_Idle"), nullptr);
    EXPECT_EQ(SceneManager::GetSceneByName("3_Battle"), nullptr);
    // The root scene and the menu room; the battle scene must not linger as a third.
    EXPECT_EQ(SceneManager::sceneCount(), 2);
}

TEST_F(GameRun, PauseFreezesTimeAndMusicUntilResume) {
    StartRun();
    engine->StepSeconds(2);
    UIInGame* hud = Flow().inGameScreen.get();
    ASSERT_TRUE(ClickWhenReady([hud] { return hud->pauseButton.get(); }));
    // No waiting here: the click steps its own frames, and the pause has to take effect within
    // them.
    ASSERT_EQ(State(), GameState::Pause);
    UIPause* pause = Flow().pauseScreen.get();
    ASSERT_TRUE(StepUntil([pause] { return Shown(pause->anim.get()); }, 1));
    EXPECT_EQ(Time::timeScale(), 0);
    ASSERT_TRUE(Music());
    EXPECT_FALSE(Music()->isPlaying());
    // Game time stands still during a pause, so the wait below is counted in frames. The helpers
    // that wait for screens and buttons measure unscaled time and therefore still work here.
    const double gameTime = Time::time();
    const float clock = hud->elapsedTime;
    engine->StepFrames(120);
    // Exact equality is intended, since not even a fraction of a frame may leak into the game
    // clock or the run's clock.
    EXPECT_EQ(Time::time(), gameTime);
    EXPECT_EQ(hud->elapsedTime, clock);

    ASSERT_TRUE(ClickWhenReady([pause] { return pause->resumeButton.get(); }));
    ASSERT_EQ(State(), GameState::Play);
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_TRUE(StepUntil([pause] { return !Shown(pause->anim.get()); }, 1));
    engine->StepSeconds(1);
    EXPECT_GT(hud->elapsedTime, clock + 0.9f);
}

TEST_F(GameFlow, ANewerSuggestedVersionHoldsTheMenuBehindTheUpdateDialog) {
    Launch();
    engine->Step();
    // One above the running version always counts as newer. It has to be set during the splash,
    // before the launch compares the versions.
    DataManager::GameConfig()->suggestUpdateVersion = UIManager::BundleVersion() + 1;
    ASSERT_TRUE(StepUntilState(GameState::LoadMain, 3));
    PopupMes* popup = PopupMes::instance.get();
    ASSERT_TRUE(popup);
    ASSERT_TRUE(StepUntil([] { return PopupMes::Status() == UIAnimStatus::IsShow; }, 1));
    EXPECT_EQ(popup->title->text, "New version available!");
    // Three more seconds are well beyond the usual one second launch, so staying in LoadMain shows
    // that the dialog is what holds the menu back.
    engine->StepSeconds(3);
    EXPECT_EQ(State(), GameState::LoadMain);
    EXPECT_FALSE(Shown(Flow().mainScreen->anim.get()));

    // Update opens the store page and asks again.
    ASSERT_TRUE(ClickWhenReady([popup] { return popup->confirmButton.get(); }));
    ASSERT_TRUE(StepUntil([] { return !Application::lastOpenedUrl().empty(); }, 1));
    EXPECT_EQ(Application::lastOpenedUrl(), UIManager::shareUrl);
    ASSERT_TRUE(StepUntil([] { return PopupMes::Status() == UIAnimStatus::IsShow; }, 1));
    EXPECT_EQ(State(), GameState::LoadMain);

    // Declining is the way past the dialog: the launch then carries on to the menu, and the splash
    // is hidden as usual.
    ASSERT_TRUE(ClickWhenReady([popup] { return popup->cancelButton.get(); }));
    ASSERT_TRUE(StepUntilState(GameState::Idle, 2));
    EXPECT_TRUE(Shown(Flow().mainScreen->anim.get()));
    EXPECT_TRUE(StepUntil([this] { return !Flow().splashScreen->gameObject().activeInHierarchy(); }, 1));
}

TEST_F(GameFlow, LeavingTheShopKeepsTheMenuRoomLoaded) {
    Launch();
    ASSERT_TRUE(StepUntilState(GameState::Idle, 5));
    engine->StepSeconds(1);
    // The scene's address is kept to recognise the same room later. A reloaded room might land at
    // the same address, so the number of load messages is compared as well.
    const Scene* room = SceneManager::GetSceneByName("2_Idle");
    ASSERT_TRUE(room);
    const int loads = log.Count("loaded: 2_Idle");
    // The shop comes in a later version: the flow copes with its missing screen.
    GameStateManager::InShop();
    // Waiting for the menu to close proves that the shop state really took hold; otherwise the
    // return to Idle would test nothing.
    ASSERT_TRUE(StepUntil([this] { return !Shown(Flow().mainScreen->anim.get()); }, 1));
    GameStateManager::Idle();
    engine->StepSeconds(1);
    EXPECT_EQ(SceneManager::GetSceneByName("2_Idle"), room);
    EXPECT_EQ(log.Count("loaded: 2_Idle"), loads);
    EXPECT_TRUE(Shown(Flow().mainScreen->anim.get()));
}

TEST_F(GameRun, NoGameOverOnceTheRunHasMovedOn) {
    StartRun();
    // Losing only schedules the result: WaitGameOver turns into GameOver a moment later. Going
    // back to Play first means the pending change must notice that the state has moved on.
    GameStateManager::WaitGameOver();
    GameStateManager::Play(); // before the next frame
    // Five frames give the pending change time to arrive, were it still to act. Play, normal time
    // and a hidden result screen show that it did not.
    engine->StepFrames(5);
    EXPECT_EQ(State(), GameState::Play);
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_FALSE(Shown(Flow().gameOverScreen->anim.get()));
}

} // namespace
