#pragma once
#include <string>

#include "engine/core/Subscription.h"
#include "engine/scene/Component.h"
#include "game/core/GameState.h"
#include "game/core/GameStateData.h"

// Picks the background track for the phase of the game: the calm menu loop in the menu, the
// driving loop in a run. The screen flow pauses, resumes and fades it; this only chooses what
// plays, and starts it again when a new run or the menu begins after a fade-out stopped it.
class RootMusic : public Component {
  public:
    std::string menuTrack = "tracks/menu";
    std::string playTrack = "tracks/battle";

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    void OnGameStateChanged(GameState current, GameState last, const GameStateData& data);
    void Switch(const std::string& track);
    std::string current_;
    Subscription stateChanged_;
};
