#pragma once
#include <any>

#include "engine/core/Subscription.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/core/GameState.h"

class Text;

// A level label refreshed whenever a run is initialised.
class UIInfo : public Component {
  public:
    Ref<Text> levelTxt;

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    void OnGameStateChanged(GameState current, GameState last, const std::any& data);

    Subscription stateChanged_;
};
