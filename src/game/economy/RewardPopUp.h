#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Subscription.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/ads/AdsManager.h"
#include "game/core/EventPayload.h"
#include "game/economy/LuckySpinAsset.h"
#include "game/ui/anim/UIAnimation.h"

class Button;
class GameObject;
class Image;
class Text;

// The popup that pays a wheel reward, a gift box or a random gift: claim pays the amount once and
// closes; x3 closes at once and pays three times the amount only when the advert was watched.
class RewardPopUp : public Component, public SingleInstance<RewardPopUp> {
  public:
    // Every rewarded advert of the wheel, the gift boxes and the random gift goes through here
    // (tests answer it themselves).
    static inline std::function<void(AdsManager::AdsCallback, const std::string&, const std::string&)>
        RequestVideoReward =
            [](AdsManager::AdsCallback cb, const std::string& placement, const std::string& item) {
                AdsManager::ShowVideoReward(std::move(cb), placement, item);
            };

    Ref<UIAnimation> anim;
    Ref<Image> rewardImg;
    Ref<Text> rewardTxtValue;
    Ref<GameObject> freeClaimGroup;
    Ref<GameObject> watchVideoToClaimGroup;
    Ref<Button> claimByWatchingVideoButton, noThanksButton;
    Ref<Button> x2RewardBtn;
    Ref<Button> claimRewardBtn;

    std::optional<LuckySpinReward> luckyReward;
    std::optional<GiftBoxReward> giftBox;
    std::optional<RandomGift> randomGift;
    int32_t luckyType = 0; // 1 wheel reward, 2 gift box, 3 random gift

    // Shows the popup for `offer` (what OnShowRewardPopup does).
    void Open(const RewardOffer& offer);
    // Sets the picture, the amount and the claim action for `offer`.
    void Configure(const RewardOffer& offer);
    // Pays the shown reward once and closes.
    void Ins_BtnClaimClick();
    void Ins_BtnCloseClick();
    void Ins_NoThanks();
    void Ins_BtnX2Click();
    void Ins_ClaimByWatchingVideo();
    // True while the shown reward has not been paid or given up.
    bool Pending() const { return pending_; }

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    void OnShowRewardPopup(const RewardOffer& offer);
    void Close();

    Subscription showRewardPopup_;
    bool pending_ = false;
};
