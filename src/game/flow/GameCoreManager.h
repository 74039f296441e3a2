#pragma once
#include <memory>

#include "engine/math/Vector.h"
#include "engine/tween/Tween.h"
#include "game/flow/GameManagerBase.h"

// Owns game time: freezes it on pause and restores it on resume, puts it back to normal on the
// main menu, starts play as soon as the game is ready (or on a touch while ready), and turns
// WaitComplete into Complete after two seconds of game time.
class GameCoreManager : public GameManagerBase<GameCoreManager> {
  public:
    // The time scale in force when play was paused; 1 until a pause is seen, so that a resume
    // without a recorded pause leaves the game running.
    float timeScaleAtPause = 1;

  protected:
    void Start() override;
    void OnDestroy() override;

    void IdleGame(const GameStateData& data) override;
    void LoadGame(const GameStateData& data) override;
    void InitGame(const GameStateData& data) override;
    void PlayGame(const GameStateData& data) override;
    void PauseGame(const GameStateData& data) override;
    void ResumeGame(const GameStateData& data) override;
    void RestartGame(const GameStateData& data) override;
    void NextGame(const GameStateData& data) override;
    void WaitingGameOver(const GameStateData& data) override;
    void WaitingGameComplete(const GameStateData& data) override;
    void GameOver(const GameStateData& data) override;
    void CompleteGame(const GameStateData& data) override;
    void ReadyGame(const GameStateData& data) override;
    void RebornContinueGame(const GameStateData& data) override;
    void RebornCheckPointGame(const GameStateData& data) override;

  private:
    void OnTouchPanelPointerDown(Vector3 position);

    bool touchSubscribed_ = false;
    std::weak_ptr<Tween> completeCall_;
};
