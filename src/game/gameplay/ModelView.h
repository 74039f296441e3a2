#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Subscription.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

class PlayerController;
class SkeletonAnimation;

// Plays the character's skeleton animations from the animation requests on the bus, once per
// change of request, and switches the skin at each level reached. Skins follow the level: "B0"
// to "B4" for levels 1 to 5, then round again.
class ModelView : public Component {
  public:
    Ref<SkeletonAnimation> skeleton;
    std::string idleAnim = "idle";
    std::string StateNow;
    Ref<PlayerController> playerController;

    // The run starts at this zero-based level: its skin now, and each level reached in the run
    // (OnChangeSkin) counts on from it.
    void StartOnSkin(int levelIndex);
    // The character rig's level skins, "B0" to "B4".
    static constexpr int LevelSkins = 5;
    // The skin a level wears: "B" and the level's place in the cycle of level skins.
    static std::string SkinName(int64_t levelIndex);

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    void OnSetAnimPlayer(const std::string& animation);
    void OnChangeSkin(int level);
    bool Dead() const;

    std::vector<Subscription> subscriptions_;
    int firstSkin_ = 0;
};
