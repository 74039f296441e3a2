#pragma once
#include <string>
#include <vector>

#include "engine/core/Subscription.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

class PlayerController;
class SkeletonAnimation;

// Plays the character's skeleton animations from the animation requests on the bus, once per
// change of request, and switches the skin at each level reached.
class ModelView : public Component {
  public:
    Ref<SkeletonAnimation> skeleton;
    std::string idleAnim = "idle";
    std::string StateNow;
    Ref<PlayerController> playerController;

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    void OnSetAnimPlayer(const std::string& animation);
    void OnChangeSkin(int level);
    bool Dead() const;

    std::vector<Subscription> subscriptions_;
};
