#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/economy/LuckySpinAsset.h"

class Image;
class Text;

// One slot of the wheel: its coloured background, an amount text and the reward picture.
class SpinContent : public Component {
  public:
    Ref<Image> image;
    Ref<Text> rewardTxt;
    Ref<Image> rewardIconImg;
    Ref<Text> amountTxt; // the coins this slot pays, printed on the slot

    void Setup(const LuckySpinReward& reward);

  protected:
    void OnEnable() override;
};

// One gift box on the progress bar: locked until the player's spin count reaches it, then its
// reward picture until opened, then a tick. Opening pays through the reward popup, once.
class GiftBoxContent : public Component {
  public:
    Ref<Image> iconImg;
    Ref<Text> totalSpinRequiredTxt;
    std::string lockIconSpr = "art/wheel/wheel_giftbox_locked";
    std::string tickIconSpr = "art/wheel/wheel_giftbox_opened";
    GiftBoxReward gift;

    void Init(const GiftBoxReward& reward);
    // Shows the reward picture: the box can be opened.
    void Unlock();
    void Ins_Onclick();

    bool Reachable() const;
    bool Opened() const;
};
