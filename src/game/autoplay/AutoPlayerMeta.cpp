// The built-in player between runs: the shop, the wheel, the gift boxes, the reward popup and the
// random gift, all through the buttons on screen.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/time/DateTime.h"
#include "engine/time/SystemClock.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UIGeometry.h"
#include "engine/ui/UISystem.h"
#include "game/autoplay/AutoPlayer.h"
#include "game/data/DataManager.h"
#include "game/economy/CoinManager.h"
#include "game/economy/GiftBox.h"
#include "game/economy/LuckySpin.h"
#include "game/economy/RewardPopUp.h"
#include "game/economy/UIPopupSkin.h"
#include "game/economy/UISkinChild.h"
#include "game/screens/UIMainScreen.h"
#include "game/ui/anim/UIAnimation.h"

namespace {

// Only the IsShow status counts, so a panel that is active but in any other state is treated as
// not up and gets no clicks.
bool Shown(const UIAnimation* anim) {
    return anim && anim->gameObject().activeInHierarchy() && anim->Status() == UIAnimStatus::IsShow;
}

bool On(const Button* button) {
    return button && button->gameObject().activeInHierarchy();
}

// The button called `name` under `root`, shown or not.
Button* Named(Component* root, const char* name) {
    if (!root) return nullptr;
    // The `true` takes in inactive children too, so a result says nothing about whether the button
    // can be pressed. With two buttons of one name the first found wins.
    for (Button* b : root->gameObject().GetComponentsInChildren<Button>(true))
        if (b->gameObject().name() == name) return b;
    return nullptr;
}

// What the wheel screen's timer says, worked out as it does: a fresh player's spin is ready, and
// otherwise the time left at the last look less the time since.
bool FreeSpinReady() {
    const UserData* user = DataManager::UserData();
    if (!user) return false;
    if (user->RemainSpinTime() == -1) return true;
    const DateTime quit = user->TimeOnQuitSpinner();
    // No time was recorded for a last look, so there is nothing to count down from and the spin is
    // taken as ready.
    if (quit.Ticks() == DateTime::MinValue().Ticks()) return true;
    const int64_t ticks = SystemClock::UtcNow().Ticks() - quit.ToUniversalTime().Ticks();
    // A clock that was set back gives zero seconds away rather than a negative span, which would
    // lengthen the wait.
    const int64_t away = ticks > 0 ? ticks / TimeSpan::TicksPerSecond : 0;
    // The test is strict: with 30 seconds left and 30 away the result is 0 and the spin is not
    // ready yet; at 31 away it is -1 and ready.
    return static_cast<int64_t>(user->RemainSpinTime()) - away < 0;
}

// Each edge may stick out by one unit, so rounding in the layout does not make a fully scrolled-in
// button count as out of view.
bool Contains(const Rect& outer, const Rect& inner) {
    return inner.x >= outer.x - 1 && inner.y >= outer.y - 1 &&
           inner.x + inner.width <= outer.x + outer.width + 1 &&
           inner.y + inner.height <= outer.y + outer.height + 1;
}

} // namespace

float AutoPlayer::MetaUniform(float lo, float hi) {
    return std::uniform_real_distribution<float>(lo, hi)(metaRng_);
}

// Draws the visit's wishes once, so that they hold still while the menu is polled frame after
// frame. The shop's own counters are not touched here.
void AutoPlayer::PlanMenuVisit() {
    wheelVisited_ = shopVisited_ = giftTried_ = false;
    // The draw starts at 0 and the comparison is strict, so a chance of 0 turns the choice off
    // entirely.
    adSpinWanted_ = MetaUniform(0, 1) < adSpinChance;
    adUnlockWanted_ = MetaUniform(0, 1) < adUnlockChance;
    giftWanted_ = MetaUniform(0, 1) < randomGiftChance;
}

// Offers the wheel first, then the shop, then the gift. True with `clicked` still false means the
// button is wanted but not pressed yet, and the same branch is tried again next time; false means
// the visit has nothing left to do here.
bool AutoPlayer::MetaFromMenu(UIMainScreen* menu, bool& clicked) {
    if (!visitMeta) return false;
    if (!wheelVisited_) {
        if (FreeSpinReady() || adSpinWanted_) {
            clicked = Click(Named(menu, "SpinButton"));
            if (clicked) wheelVisited_ = true;
            return true;
        }
        // No spin to be had: the question is closed for this visit, even if the free spin falls
        // due a moment later.
        wheelVisited_ = true;
    }
    if (!shopVisited_) {
        // Worth a look when the coins buy something, or an advert is to unlock something.
        bool worth = false;
        const int32_t coins = CoinManager::totalCoin();
        if (DataManager* dm = DataManager::instance.get()) {
            // With 300 coins a locked gold item at 300 makes the trip worthwhile and one at 301
            // does not. Items unlocked by advert count only when this visit wants one.
            auto scan = [&](const auto& asset) {
                if (!asset) return;
                for (const auto& item : asset->list)
                    if (!item.isUnlocked && (item._unlockType == UnlockType::Gold
                                                 ? item._unlockPrice <= coins
                                                 : adUnlockWanted_ && item._unlockType == UnlockType::Ads))
                        worth = true;
            };
            scan(dm->skinsAsset);
            scan(dm->windowsAsset);
            scan(dm->floorsAsset);
            scan(dm->ceillingAsset);
            scan(dm->carpetsAsset);
            scan(dm->chairsAsset);
            scan(dm->tablesAsset);
            scan(dm->lampsAsset);
        }
        if (worth) {
            clicked = Click(Named(menu, "ShopButton"));
            if (clicked) shopVisited_ = true;
            return true;
        }
        shopVisited_ = true;
    }
    if (!giftTried_ && giftWanted_) {
        clicked = Click(Named(menu, "GiftButton"));
        if (clicked) giftTried_ = true;
        return true;
    }
    return false;
}

bool AutoPlayer::AnswerRewardPopup(bool& clicked) {
    RewardPopUp* popup = RewardPopUp::instance.get();
    if (!popup || !Shown(popup->anim.get())) {
        // Forgetting the popup once it is gone makes the next one draw its own x3 choice.
        popupSeen_ = false;
        return false;
    }
    if (!popupSeen_) {
        popupSeen_ = true;
        popupX3_ = MetaUniform(0, 1) < x3Chance;
        aimed_ = nullptr;
    }
    // The popup has two layouts. With the claim button up, x3 is pressed only if wanted and shown.
    // Otherwise the video button is pressed when x3 is wanted, and also when there is no button to
    // decline with.
    Button* press = nullptr;
    if (On(popup->claimRewardBtn.get()))
        press =
            popupX3_ && On(popup->x2RewardBtn.get()) ? popup->x2RewardBtn.get() : popup->claimRewardBtn.get();
    else if (On(popup->claimByWatchingVideoButton.get()))
        press = popupX3_ || !On(popup->noThanksButton.get()) ? popup->claimByWatchingVideoButton.get()
                                                             : popup->noThanksButton.get();
    clicked = Click(press);
    // True even when no button was found, so nothing behind the popup is acted on while it is up.
    return true;
}

// The order matters: wait out a spin, open the boxes within reach, take the free spin, then the
// advert spin, and leave only when none of these is left.
bool AutoPlayer::ActOnWheel(double now, bool& clicked) {
    LuckySpin* wheel = LuckySpin::instance.get();
    if (!wheel || !Shown(wheel->anim.get())) return false;
    // While it turns, and for the moment until its reward comes up, there is nothing to press.
    if (wheel->isSpinning) afterSpinUntil_ = now + 2.5;
    // The wait is pushed forward on each turning frame, so it runs from the last of them: a wheel
    // last seen turning at 100.0 is left alone until 102.5.
    if (wheel->isSpinning || now < afterSpinUntil_) return true;
    for (const Ref<GiftBoxContent>& box : wheel->giftBoxContents)
        if (box && box->Reachable() && !box->Opened()) {
            clicked = Click(box->gameObject().GetComponent<Button>());
            return true;
        }
    if (FreeSpinReady()) {
        clicked = Click(Named(wheel, "FreeSpinButton"));
        return true;
    }
    if (adSpinWanted_) {
        clicked = Click(Named(wheel, "AdSpinButton"));
        // Asked once: an advert that did not come is not asked for again this visit.
        if (clicked) adSpinWanted_ = false;
        return true;
    }
    clicked = Click(Named(wheel, "BackButton"));
    return true;
}

// Queues the whole drag at once, to be played one step a frame. Pixels are divided by the pixel
// ratio because gesture steps are window positions: at a ratio of 2, a drag of 320 pixels becomes
// 160, in eight moves of 20.
void AutoPlayer::DragBy(Vector2 fromPixel, float dxPixels) {
    const float ratio = UISystem::Current().pixelRatio();
    const Vector2 from{fromPixel.x / ratio, fromPixel.y / ratio};
    const float dx = dxPixels / ratio;
    gesture_.push_back({from, 0});
    gesture_.push_back({from, 1});
    constexpr int kSteps = 8;
    for (int i = 1; i <= kSteps; ++i)
        gesture_.push_back({{from.x + dx * static_cast<float>(i) / kSteps, from.y}, 0});
    // Repeats the end point, so the pointer rests for a step before the release.
    gesture_.push_back({{from.x + dx, from.y}, 0});
    gesture_.push_back({{from.x + dx, from.y}, 2});
    // The drag is meant to move the rows, so the remembered button position no longer holds.
    aimed_ = nullptr;
}

// Takes one step towards pressing the row's button: open its tab, drag the list, or click. False
// means the row cannot be reached and the caller should give it up. A true `clicked` may be for
// the tab alone, so callers must check which tab was open.
bool AutoPlayer::ReachRow(UIPopupSkin* shop, UISkinChild* row, Button* button, bool& clicked) {
    const auto category = static_cast<size_t>(row->category);
    if (shop->currentTab != static_cast<int32_t>(category)) {
        Button* tab = category < shop->buttonTabImgsNew.size() && shop->buttonTabImgsNew[category]
                          ? shop->buttonTabImgsNew[category]->gameObject().GetComponent<Button>()
                          : nullptr;
        clicked = Click(tab);
        return tab != nullptr;
    }
    ScrollRect* scroll = category < shop->listScrolls.size() ? shop->listScrolls[category].get() : nullptr;
    RectTransform* view = scroll && scroll->viewport ? scroll->viewport.get() : nullptr;
    RectTransform* rt = button ? button->gameObject().rectTransform() : nullptr;
    if (!view || !rt) return false;
    const Rect viewBox = RectTransformUtility::PixelRect(*view);
    const Rect box = RectTransformUtility::PixelRect(*rt);
    if (Contains(viewBox, box)) {
        clicked = Click(button);
        return true;
    }
    // Out of sight: drag the list until the row comes in, as a finger would; a few tries.
    if (dragTarget_ != row->Item()) {
        dragTarget_ = row->Item();
        dragTries_ = 0;
    }
    // Four drags are allowed and the fifth attempt gives up. The count restarts only when a
    // different item becomes the target.
    if (++dragTries_ > 4) return false;
    // Brings the button's centre to the middle of the view, at most 0.7 of its width per drag.
    // With centres at 500 and 900 and a width of 500, the wanted -400 is cut to -350 and a later
    // try does the rest.
    const float dx =
        std::clamp(viewBox.center().x - box.center().x, -viewBox.width * 0.7f, viewBox.width * 0.7f);
    DragBy(viewBox.center(), dx);
    return true;
}

bool AutoPlayer::ActInShop(double now, bool& clicked) {
    UIPopupSkin* shop = UIPopupSkin::instance.get();
    if (!shop || !Shown(shop->anim.get())) return false;
    auto back = [&] {
        clicked = Click(shop->btnBack.get());
        return true;
    };
    // Ends this frame without a click; the next call then chooses among the remaining items.
    auto skip = [&](const void* item) {
        skipped_.push_back(item);
        return true;
    };
    // However it went, a visit ends a little after its time.
    if (now >= shopUntil_ + 10) return back();
    // Bought or unlocked: put it to use.
    if (UISkinChild* row = toUse_.get()) {
        const DecorationItem* item = row->Item();
        // Already in use, or the row has no item any more: fall through and choose the next
        // purchase in this same call.
        if (!item || (item->isUnlocked && item->isSelected)) {
            toUse_ = nullptr;
        } else if (item->isUnlocked) {
            if (!ReachRow(shop, row, row->btnEquipe.get(), clicked)) toUse_ = nullptr;
            return true;
        } else if (now - toUseAt_ < 6 || now - lastCardAt_ < 2) {
            return true; // the advert for it is on its way, or its reward
        } else {
            toUse_ = nullptr; // given up, or no advert came
        }
    }
    if (now >= shopUntil_ || buys_ >= buysPerVisit) return back();

    // The cheapest item the coins buy, looking from a tab of this visit's choosing; else an
    // advert item when this visit wants one.
    const int32_t coins = CoinManager::totalCoin();
    UISkinChild* best = nullptr;
    UISkinChild* byAd = nullptr;
    for (int k = 0; k < kDecorCategoryCount; ++k) {
        // Starting elsewhere does not change which price wins, as all categories are searched. It
        // settles ties between equal prices, and which advert item is found first.
        const auto category = static_cast<DecorCategory>((shopStart_ + buys_ + k) % kDecorCategoryCount);
        for (const Ref<UISkinChild>& ref : shop->Rows(category)) {
            UISkinChild* row = ref.get();
            const DecorationItem* item = row ? row->Item() : nullptr;
            if (!item || item->isUnlocked ||
                std::find(skipped_.begin(), skipped_.end(), item) != skipped_.end())
                continue;
            if (item->_unlockType == UnlockType::Gold && item->_unlockPrice <= coins &&
                (!best || item->_unlockPrice < best->Item()->_unlockPrice))
                best = row;
            if (item->_unlockType == UnlockType::Ads && !byAd) byAd = row;
        }
    }
    UISkinChild* target = best ? best : adUnlockWanted_ ? byAd : nullptr;
    if (!target) return back();
    Button* button = best ? target->btnGold.get() : target->btnAds.get();
    // A missing button counts against the item only on its own tab; from another tab, ReachRow has
    // to open the right one first.
    if (!On(button) && shop->currentTab == static_cast<int32_t>(target->category))
        return skip(target->Item());
    if (!ReachRow(shop, target, button, clicked)) return skip(target->Item());
    // Separates a press on the buy button from a click that only switched tabs. Just the former
    // uses up a purchase.
    if (clicked && shop->currentTab == static_cast<int32_t>(target->category) && button &&
        (button == target->btnGold.get() || button == target->btnAds.get())) {
        ++buys_;
        if (!best) adUnlockWanted_ = false; // one advert unlock a visit
        // From the next call on, this row is followed until it is in use or given up, before
        // anything else is bought.
        toUse_ = target;
        toUseAt_ = now;
    }
    return true;
}
