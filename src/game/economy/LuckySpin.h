#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Subscription.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/Ref.h"
#include "engine/tween/Tween.h"
#include "game/core/EventPayload.h"
#include "game/core/SingleInstance.h"
#include "game/economy/GiftBox.h"
#include "game/economy/LuckySpinAsset.h"
#include "game/ui/anim/UIAnimation.h"

class Image;
class RectTransform;
class Text;

// The lucky wheel screen: eight coin slots drawn by fixed weights, a free spin once per
// cool-down (or one for an advert at any time), and a bar of spins towards three gift boxes.
class LuckySpin : public Component, public SingleInstance<LuckySpin> {
  public:
    Ref<UIAnimation> anim;
    LuckySpinAsset spinAsset = LuckySpinAsset::Default();
    PrefabPtr contentTemplate; // builds a SpinContent
    PrefabPtr giftBoxTemplate; // builds a GiftBoxContent
    Ref<Transform> contentContainer;
    Ref<RectTransform> giftBoxContainer;
    Ref<Image> giftBoxProgressImg;
    Ref<RectTransform> currentProgressImg;
    Ref<Text> timerTxt; // its first child is the timer's clock

    float timeSpin = 15;
    float timeAnimateSliderValue = 0.25f;
    std::vector<Ref<GiftBoxContent>> giftBoxContents;
    std::vector<Ref<SpinContent>> spinContents;
    std::array<float, 8> probabilities{0.2f, 0.2f, 0.2f, 0.0875f, 0.0875f, 0.0875f, 0.0875f, 0.05f};
    LuckySpinReward currentReward;
    int32_t targetAngle = 0;
    bool isSpinning = false;

    // A uniform draw in [0, 1] (tests set their own).
    static inline std::function<float()> Random01;

    // Builds the wheel and the bar on first use and brings the free-spin timer up to date; runs
    // each time the screen is shown.
    void FillData();
    void Ins_BtnSpinClick();
    void Ins_BtnAdsSpinClick();
    void Show();
    // Back to the main screen (refused while spinning).
    void Hide();
    // Draws a slot by the weights.
    LuckySpinReward GetRandomGift();
    // The turn, in degrees, that brings `drawn` under the pointer from currentReward.
    int32_t TurnTo(const LuckySpinReward& drawn) const;
    // "{0}m : {1}s": minutes within the hour and seconds within the minute.
    static std::string FormatRemain(int32_t seconds);
    // The bar's fill, 0..1, as last drawn.
    float Progress() const { return progress_; }

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnApplicationQuit() override;

  private:
    void OnSpinDone(const LuckySpinReward& reward);
    void OnReceiverGift(const GiftBoxReward& gift);
    void Spin();
    void ShowSpinNow();
    void StartCountdown();
    void StopCountdown();
    Routine Countdown();
    void AnimateProgress();
    void SetProgress(float value);
    int32_t LastBoxSpins() const;
    void SaveQuitTime();

    Subscription spinDone_, receiverGift_, showStart_;
    RoutineHandle countdown_ = 0;
    TweenPtr spinTween_, progressTween_, popupDelay_;
    float progress_ = 0;
    float lastTickAngle_ = 0;
    double lastTickTime_ = -1;
};
