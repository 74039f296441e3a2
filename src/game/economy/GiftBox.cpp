/*
 * Fills the wheel's slots and runs the gift boxes beside it. A box keeps no state of its own
 * beyond its gift: whether it is locked or opened is worked out from the user's spin count and
 * opened flags on each call. A click records the opening, then posts an event that leads to the
 * reward popup.
 */
#include "game/economy/GiftBox.h"

#include "engine/text/Format.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/audio/SoundManager.h"
#include "game/core/EventDispatcher.h"
#include "game/data/DataManager.h"
#include "game/economy/RewardPopUp.h"

namespace {
// Without user data the count is 0, which leaves boxes with a positive requirement locked.
int32_t SpinsSoFar() {
    const UserData* user = DataManager::UserData();
    return user ? user->TotalSpinTime() : 0;
}
} // namespace

void SpinContent::OnEnable() {
    if (rewardTxt) rewardTxt->text.clear();
}

void SpinContent::Setup(const LuckySpinReward& reward) {
    if (image) image->color = reward.color;
    if (rewardTxt) rewardTxt->text.clear();
    if (rewardIconImg) rewardIconImg->sprite = reward.rewardSpriteIcon;
    if (amountTxt) amountTxt->text = Format("{0}", reward.rewardAmount);
}

bool GiftBoxContent::Reachable() const {
    return SpinsSoFar() >= gift.spinTimeRequiredToGetThisGift;
}

bool GiftBoxContent::Opened() const {
    const UserData* user = DataManager::UserData();
    return user && user->GetLuckyWheelOpenedGiftState(gift.index);
}

void GiftBoxContent::Init(const GiftBoxReward& reward) {
    gift = reward;
    if (iconImg) {
        // The lock is tested first, so the tick can show only on a box whose spin count has been
        // reached.
        if (!Reachable())
            iconImg->sprite = lockIconSpr;
        else
            iconImg->sprite = Opened() ? tickIconSpr : gift.rewardSpriteIcon;
    }
    if (totalSpinRequiredTxt) totalSpinRequiredTxt->text = Format("{0}", gift.spinTimeRequiredToGetThisGift);
}

void GiftBoxContent::Unlock() {
    if (iconImg) iconImg->sprite = gift.rewardSpriteIcon;
}

void GiftBoxContent::Ins_Onclick() {
    UserData* user = DataManager::UserData();
    if (!user || !Reachable() || Opened()) return;
    // Marked as opened before the event goes out, so a repeated click stops at the Opened test
    // above.
    user->SetLuckyWheelOpenedGiftState(gift.index, true);
    SoundManager::Play("sfx_gift_open");
    if (auto* bus = EventDispatcher::Instance()) bus->PostEvent<EventID::OnReceiverGift>(gift);
    if (iconImg) iconImg->sprite = tickIconSpr;
}
