/*
 * Shows one reward at a time and pays it in coins. An offer arrives by event or by a direct call
 * to Open, Configure copies it into the popup and sets pending_, and the buttons then settle it.
 * pending_ is the guard they share: claim and x3 act only while it is set and clear it before
 * doing anything else, so one offer can't be settled twice. The x3 payment happens later, in the
 * advert's callback, and works on its own copy of the offer.
 */
#include "game/economy/RewardPopUp.h"

#include <memory>

#include "engine/core/Log.h"
#include "engine/text/Format.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/audio/SoundManager.h"
#include "game/core/EventDispatcher.h"
#include "game/data/DataManager.h"
#include "game/economy/CoinManager.h"

namespace {
// The shared end of each payment: coins first, then the save, so that the saved data includes
// them. `from` may be null when there is no picture to start from.
void Pay(int32_t amount, Transform* from) {
    CoinManager::Add(amount, from, nullptr);
    SoundManager::Play("sfx_coin");
    DataManager::SaveInBackground();
}
} // namespace

// Subscribes here and lets go only in OnDestroy, so disabling the popup does not stop it hearing
// offers. Without a dispatcher it can still be opened through Open.
void RewardPopUp::Awake() {
    RegisterInstance();
    if (!anim) anim = GetComponent<UIAnimation>();
    if (auto* bus = EventDispatcher::Instance())
        showRewardPopup_ = bus->Subscribe<EventID::OnShowRewardPopup>(this, &RewardPopUp::OnShowRewardPopup);
}

void RewardPopUp::OnDestroy() {
    showRewardPopup_.Reset();
}

void RewardPopUp::OnShowRewardPopup(const RewardOffer& offer) {
    Open(offer);
}

void RewardPopUp::Open(const RewardOffer& offer) {
    // An empty offer must stop here: Configure would mark it as type 3 and claim would close
    // without paying.
    if (!offer.luckyReward && !offer.giftBox && !offer.randomGift) {
        Log::Warning("[RewardPopUp] Nothing to show");
        return;
    }
    // Configured at once rather than when the animation starts: a claim pressed on the first
    // frame must already pay this reward.
    Configure(offer);
    if (anim) anim->Show();
    SoundManager::Play("sfx_wheel_win");
}

void RewardPopUp::Configure(const RewardOffer& offer) {
    luckyReward = offer.luckyReward;
    giftBox = offer.giftBox;
    randomGift = offer.randomGift;
    // The wheel reward wins over the gift box, and the box over the random gift. Claim and x3 test
    // in the same order, so keep them in step.
    luckyType = luckyReward ? 1 : giftBox ? 2 : 3;
    pending_ = true;
    if (freeClaimGroup) freeClaimGroup->SetActive(true);
    if (watchVideoToClaimGroup) watchVideoToClaimGroup->SetActive(false);
    if (rewardImg) {
        rewardImg->sprite = offer.Icon();
        rewardImg->preserveAspect = true;
    }
    if (rewardTxtValue) {
        rewardTxtValue->text = Format("{0}", offer.Amount());
        rewardTxtValue->gameObject().SetActive(true);
    }
    if (x2RewardBtn) x2RewardBtn->gameObject().SetActive(true);
}

void RewardPopUp::Ins_BtnClaimClick() {
    if (!pending_) return;
    // Cleared before the payment: the reward fields stay filled after a claim, so this flag alone
    // stops a second press while the popup closes.
    pending_ = false;
    auto* bus = EventDispatcher::Instance();
    if (luckyReward) {
        // The callback is empty: the payment below does not depend on how the advert ends.
        AdsManager::ShowInterstitial(AdsManager::AdsCallback{}, "claim_lucky_spin_reward", "default", false);
        if (bus) bus->PostEvent<EventID::OnClaimReward>(*luckyReward);
        luckyReward->rewardsTypes = LuckyRewardsTypes::Coins;
        Pay(luckyReward->rewardAmount, nullptr);
    } else if (giftBox || randomGift) {
        if (bus) bus->PostEvent<EventID::OnClaimGiftBox>(RewardOffer{std::nullopt, giftBox, randomGift});
        // One of the two is set in this branch, so randomGift can be read whenever giftBox is
        // empty.
        Pay(giftBox ? giftBox->rewardAmount : randomGift->rewardAmount, nullptr);
    }
    Close();
}

// Gives the reward up unpaid; with pending_ cleared, a late press on claim or x3 does nothing.
void RewardPopUp::Ins_BtnCloseClick() {
    pending_ = false;
    Close();
}

void RewardPopUp::Ins_NoThanks() {
    Ins_BtnCloseClick();
}

void RewardPopUp::Ins_BtnX2Click() {
    if (!pending_) return;
    pending_ = false;
    // The reward as it stands now: the popup may show another one by the time the advert ends.
    RewardOffer offer{luckyReward, giftBox, randomGift};
    // Shared by pointer because the callback may be copied: all copies see the same flag, so a
    // repeated ShowSuccess pays once.
    auto paid = std::make_shared<bool>(false);
    // The popup may be destroyed before the advert ends. The callback checks this reference before
    // touching it, and the payment goes ahead without it.
    Ref<RewardPopUp> self(this);
    RequestVideoReward(
        [self, offer, paid](AdEvent event, AdType) mutable {
            if (event == AdEvent::ShowSuccess && !*paid) {
                *paid = true;
                Transform* from = self && self->rewardImg ? &self->rewardImg->transform() : nullptr;
                if (offer.luckyReward || offer.giftBox) {
                    int32_t& amount =
                        offer.luckyReward ? offer.luckyReward->rewardAmount : offer.giftBox->rewardAmount;
                    // Capped before multiplying, as signed overflow is undefined. 50 becomes 150;
                    // 715827882 still fits as 2147483646, and anything larger becomes INT32_MAX.
                    amount = amount > INT32_MAX / 3 ? INT32_MAX : amount * 3;
                    // Left alone if a new offer is pending by now, or its amount would be
                    // overwritten with this one's.
                    if (self && !self->pending_ && self->rewardTxtValue)
                        self->rewardTxtValue->text = Format("{0}", amount);
                    if (auto* bus = EventDispatcher::Instance()) bus->PostEvent<EventID::OnX2Coin>(amount);
                    Pay(amount, from);
                } else if (offer.randomGift) {
                    // A random gift has no multiplied payout: the advert earns its normal amount.
                    if (auto* bus = EventDispatcher::Instance())
                        bus->PostEvent<EventID::OnClaimGiftBox>(offer);
                    Pay(offer.randomGift->rewardAmount, from);
                }
            }
            // Runs for each event, paid or not; only ShowSuccess reaches the payment above.
            AdsManager::ShowNotice(event);
        },
        "x2_lucky_coin", "default");
    Close();
}

void RewardPopUp::Ins_ClaimByWatchingVideo() {
    pending_ = false;
    RequestVideoReward([](AdEvent event, AdType) { AdsManager::ShowNotice(event); }, "win_claim_reward",
                       "default");
    Close();
}

// Only hides. Callers clear pending_ themselves first.
void RewardPopUp::Close() {
    if (anim) anim->Hide();
}
