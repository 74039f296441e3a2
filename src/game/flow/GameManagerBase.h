#pragma once
#include "engine/platform/Application.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/core/GameStateManager.h"
#include "game/core/SingleInstance.h"

// Base of the managers that follow the global game state: each state change becomes a call of
// one named operation. T is the concrete manager, reached as T::instance (SingleInstance, the
// newest wins). Creating a manager also sets the game's frame rate: vertical sync off, 60 frames
// per second (UseGameFrameRate).
// A failure inside an operation stays here, so the other subscribers still hear of the change.
template <class T> class GameManagerBase : public Component, public SingleInstance<T> {
  public:
    static constexpr const char* GameTweenId = "GAME_TWEEN_ID";

  protected:
    // Overrides call the base first.
    void Awake() override {
        this->RegisterInstance();
        // The managers run the game, so the game's pacing starts with them.
        UseGameFrameRate();
    }
    static void UseGameFrameRate() {
        Application::vSyncCount(0);
        Application::targetFrameRate(60);
    }
    void Start() override {
        stateChanged_ = GameStateManager::OnStateChanged.Subscribe(
            StateDelegate(this, &GameManagerBase::OnGameStateChanged));
    }
    // The managers live as long as the application; a destroyed one (shutdown, a new run in the
    // same process) must not be called again.
    void OnDestroy() override { stateChanged_.Reset(); }

    virtual void IdleGame(const GameStateData& data) = 0;
    virtual void LoadGame(const GameStateData& data) = 0;
    virtual void InitGame(const GameStateData& data) = 0;
    virtual void PlayGame(const GameStateData& data) = 0;
    virtual void PauseGame(const GameStateData& data) = 0;
    virtual void ResumeGame(const GameStateData& data) = 0;
    virtual void RestartGame(const GameStateData& data) = 0;
    virtual void NextGame(const GameStateData& data) = 0;
    virtual void WaitingGameOver(const GameStateData& data) = 0;
    virtual void WaitingGameComplete(const GameStateData& data) = 0;
    virtual void GameOver(const GameStateData& data) = 0;
    virtual void CompleteGame(const GameStateData& data) = 0;
    virtual void ReadyGame(const GameStateData& data) = 0;
    virtual void RebornContinueGame(const GameStateData&) {}
    virtual void RebornCheckPointGame(const GameStateData&) {}
    virtual void LoadMain(const GameStateData&) {}
    virtual void GoToShop(const GameStateData&) {}
    virtual void LuckyWheel(const GameStateData&) {}
    virtual void Login(const GameStateData&) {}

  private:
    void OnGameStateChanged(GameState current, GameState last, const GameStateData& data) {
        try {
            Dispatch(current, last, data);
        } catch (...) {
            // Contained on purpose and not logged: the state change goes on for everyone else.
        }
    }

    void Dispatch(GameState current, GameState last, const GameStateData& data) {
        switch (current) {
        case GameState::None:
        case GameState::DailyReward:
            return;
        case GameState::LoadMain:
            return LoadMain(data);
        case GameState::Login:
            return Login(data);
        case GameState::Idle:
            return IdleGame(data);
        case GameState::LoadGame:
            return LoadGame(data);
        case GameState::Init:
            return InitGame(data);
        case GameState::Ready:
            return ReadyGame(data);
        case GameState::Play:
            return last == GameState::Pause ? ResumeGame(data) : PlayGame(data);
        case GameState::Pause:
            return PauseGame(data);
        case GameState::RebornContinue:
            return RebornContinueGame(data);
        case GameState::RebornCheckPoint:
            return RebornCheckPointGame(data);
        case GameState::WaitGameOver:
            return WaitingGameOver(data);
        case GameState::GameOver:
            return GameOver(data);
        case GameState::WaitComplete:
            return WaitingGameComplete(data);
        case GameState::Complete:
            return CompleteGame(data);
        case GameState::Restart:
            return RestartGame(data);
        case GameState::Next:
            return NextGame(data);
        case GameState::InShop:
            return GoToShop(data);
        case GameState::LuckySpin:
            return LuckyWheel(data);
        }
    }

    Subscription stateChanged_;
};
