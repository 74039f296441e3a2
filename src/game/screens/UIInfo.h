/*
 * Holds the level label and the subscription that refreshes it; the subscription lives from
 * OnEnable to OnDisable, and states other than Init are ignored.
 */
#pragma once

#include "engine/core/Subscription.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/core/GameState.h"
#include "game/core/GameStateData.h"

class Text;

// A level label refreshed whenever a run is initialised.
class UIInfo : public Component {
  public:
    Ref<Text> levelTxt;

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    void OnGameStateChanged(GameState current, GameState last, const GameStateData& data);

    Subscription stateChanged_;
};
