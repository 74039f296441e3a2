#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Subscription.h"
#include "engine/scene/Component.h"

// The free coin gift for one rewarded advert: 50 to 450 coins, shown in the reward popup.
class GetRandomGift : public Component {
  public:
    std::string coinIcons = "art/wheel/wheel_reward_coin_chest";

    // 50 x a uniform 1..9.
    static int32_t DrawAmount();

    void Ins_BtnRandomGift();

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    Subscription getRandomGift_;
};
