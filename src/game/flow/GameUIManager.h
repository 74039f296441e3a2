#pragma once

#include "engine/routine/Routine.h"
#include "engine/scene/Ref.h"
#include "engine/time/DateTime.h"
#include "game/core/Action.h"
#include "game/flow/GameManagerBase.h"
#include "game/screens/UIGameOver.h"
#include "game/screens/UIInGame.h"
#include "game/screens/UIMainScreen.h"
#include "game/screens/UIPause.h"
#include "game/ui/anim/UIAnimation.h"

class GameConfig;
class GameData;
class UserData;

// The screen flow: runs the boot sequence once the first scene is up (save file, sounds, ads,
// analytics and remote values, the install report, then the main menu or the update dialog
// first) and, for every game state, shows and hides the screens. It also keeps the run's score
// as the HUD reports it and drives the short transition to game over.
//
// Every screen field may be left empty: the flow then simply has nothing to show or hide there.
// Set the fields before the object first becomes active (its creation shows the splash).
class GameUIManager : public GameManagerBase<GameUIManager> {
  public:
    // Scene settings.
    Ref<UIAnimation> splashScreen;
    Ref<UIMainScreen> mainScreen;
    Ref<UIInGame> inGameScreen;
    Ref<UIPause> pauseScreen;
    Ref<UIGameOver> gameOverScreen;
    // The decoration shop popup; any animated panel until the shop exists.
    Ref<UIAnimation> shopScreen;
    Ref<UIAnimation> coinScreen;
    Ref<UIAnimation> luckyWheelScreen;
    // Held for the consent flow; this component does not drive it.
    Ref<GameObject> gdprConsentPopup;
    // Minimum time from creation to the main menu, in whole seconds.
    float waitTimeForLoadAd = 1;
    // Creation time.
    DateTime startLoadTime;
    // Survival time of the last run, as the HUD reported it.
    float score = 0;

    // The screens of the registered instance, or none.
    static UIMainScreen* MainScreen();
    static UIGameOver* GameOverScreen();
    static ::UserData* UserData();
    static ::GameConfig* GameConfig();

    // For buttons wired in a scene.
    void Ins_OnClickRestartGame();
    void Ins_OnClickNewGame();
    void QuitGame();

    // Seconds since creation on the runtime's clock (the boot's one-second minimum uses it).
    double SecondsSinceStart() const;

  protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    void LoadMain(const GameStateData& data) override;
    void IdleGame(const GameStateData& data) override;
    void GoToShop(const GameStateData& data) override;
    void LuckyWheel(const GameStateData& data) override;
    void LoadGame(const GameStateData& data) override;
    void InitGame(const GameStateData& data) override;
    void ReadyGame(const GameStateData& data) override;
    void PlayGame(const GameStateData& data) override;
    void PauseGame(const GameStateData& data) override;
    void ResumeGame(const GameStateData& data) override;
    void RestartGame(const GameStateData& data) override;
    void NextGame(const GameStateData& data) override;
    void WaitingGameOver(const GameStateData& data) override;
    void GameOver(const GameStateData& data) override;
    void WaitingGameComplete(const GameStateData& data) override;
    void CompleteGame(const GameStateData& data) override;
    void RebornContinueGame(const GameStateData& data) override;
    void RebornCheckPointGame(const GameStateData& data) override;

  private:
    Routine DoBoot();
    Routine DoLoadingWait(float delay, Action onDone);
    Routine DoReadyBehindLoading();
    Routine DoAutoPlay();
    Routine DoRevive();
    Routine DoWatchUpdateDialog();
    void ShowUpdateDialog();
    void OnUpdateLater();
    void MenuSteps();
    void ShowSplash();
    void HideSplash();
    void LogLoadTime() const;
    void OnSetScore(float survivalTime);
    void OnDataLoaded(::GameData* data);

    double startRealtime_ = 0;
    bool splashShown_ = false;
    Subscription setScore_;
    Subscription dataLoaded_;
    bool updateChosen_ = false;
};
