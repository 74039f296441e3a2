#pragma once
#include <any>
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

    void IdleGame(const std::any& data) override;
    void LoadGame(const std::any& data) override;
    void InitGame(const std::any& data) override;
    void PlayGame(const std::any& data) override;
    void PauseGame(const std::any& data) override;
    void ResumeGame(const std::any& data) override;
    void RestartGame(const std::any& data) override;
    void NextGame(const std::any& data) override;
    void WaitingGameOver(const std::any& data) override;
    void WaitingGameComplete(const std::any& data) override;
    void GameOver(const std::any& data) override;
    void CompleteGame(const std::any& data) override;
    void ReadyGame(const std::any& data) override;
    void RebornContinueGame(const std::any& data) override;
    void RebornCheckPointGame(const std::any& data) override;

  private:
    void OnTouchPanelPointerDown(Vector3 position);

    bool touchSubscribed_ = false;
    std::weak_ptr<Tween> completeCall_;
};
