#pragma once
#include <string>

#include "engine/core/Subscription.h"
#include "engine/scene/Component.h"
#include "game/ads/AdEvent.h"
#include "game/ads/AdType.h"
#include "game/core/GameState.h"
#include "game/core/GameStateData.h"

// Shows the banner only on the screens that make room for it (the menu and the result) and hides
// it while a level is played, where the strip would cover the arrows. A banner that loads during
// play stays hidden until the menu or the result comes back. One held back for the consent
// answer shows once the player has given it.
class AdsBannerFollower : public Component {
  public:
    // The states whose screens give up the banner's strip.
    static bool BannerAllowed(GameState state);

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    void OnGameStateChanged(GameState current, GameState last, const GameStateData& data);
    void OnAdState(AdType type, AdEvent event, const std::string& placement, const std::string& item);
    void Apply(GameState state);

    Subscription stateChanged_, adChanged_, consent_;
};
