/*
 * Runs the prize wheel: it builds the slots and gift boxes, times the free spin, draws a reward
 * and turns the wheel to it. The result is drawn before the animation starts, and the end of the
 * turn posts an event that raises the spin count, moves the progress bar and opens the popup a
 * second later. Waiting time lives in the user data as remaining seconds plus the moment the panel
 * was left. A remaining time of -1 means the free spin is ready. The flag isSpinning blocks a new
 * spin and closing while the wheel turns.
 */
#include "game/economy/LuckySpin.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "engine/core/Random.h"
#include "engine/loop/Engine.h"
#include "engine/routine/Wait.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/text/Format.h"
#include "engine/time/SystemClock.h"
#include "engine/time/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/audio/SoundManager.h"
#include "game/core/EventDispatcher.h"
#include "game/core/GameStateManager.h"
#include "game/data/DataManager.h"
#include "game/economy/RewardPopUp.h"
#include "game/ui/toast/UIToast.h"
#include "game/ui/widgets/LocalizedOr.h"

namespace {

// Sources are tried in order: the Random01 hook if one is set, the engine's seeded source, then a
// generator seeded once from the system.
float Draw01() {
    if (LuckySpin::Random01) return LuckySpin::Random01();
    // A seeded run must repeat itself, so it draws from the engine's seeded source.
    if (const Engine* engine = Engine::Current(); engine && engine->options().hasSeed) return Random::value();
    static std::mt19937 rng{std::random_device{}()};
    return std::uniform_real_distribution<float>(0.0f, 1.0f)(rng);
}

void PleaseWait() {
    UIToast::ShowNotice(LocalizedOr("ui_spin_pleaseWait", "Please Wait...!!!"));
}

// Whole seconds from `since` to now; a clock set back reads as no time at all.
int64_t SecondsAwaySince(DateTime since) {
    const int64_t ticks = SystemClock::UtcNow().Ticks() - since.ToUniversalTime().Ticks();
    return ticks > 0 ? ticks / TimeSpan::TicksPerSecond : 0;
}

} // namespace

void LuckySpin::Awake() {
    RegisterInstance();
    if (!anim) anim = GetComponent<UIAnimation>();
    // The panel is filled when its show animation starts, so Show leads to FillData without
    // calling it.
    if (anim) showStart_ = anim->OnStart().Subscribe({this, [this] { FillData(); }});
}

void LuckySpin::OnEnable() {
    if (auto* bus = EventDispatcher::Instance()) {
        spinDone_ = bus->Subscribe<EventID::OnSpinDone>(this, &LuckySpin::OnSpinDone);
        receiverGift_ = bus->Subscribe<EventID::OnReceiverGift>(this, &LuckySpin::OnReceiverGift);
    }
}

void LuckySpin::OnDisable() {
    spinDone_.Reset();
    receiverGift_.Reset();
    // Forgets the handle, so a later StartCountdown does not try to stop a routine from before the
    // disable.
    countdown_ = 0;
}

void LuckySpin::OnDestroy() {
    showStart_.Reset();
    if (spinTween_) spinTween_->Kill();
    if (progressTween_) progressTween_->Kill();
    if (popupDelay_) popupDelay_->Kill();
}

void LuckySpin::OnApplicationQuit() {
    // A closed panel already stored its time in Hide. Storing a later one would drop the wait that
    // passed between closing and quitting.
    if (anim && anim->Status() == UIAnimStatus::IsShow) SaveQuitTime();
}

void LuckySpin::SaveQuitTime() {
    if (UserData* user = DataManager::UserData()) user->TimeOnQuitSpinner(SystemClock::UtcNow());
}

// The last box is taken as the furthest goal, so the boxes are expected in rising order of spins.
// The result is at least 1 because it is used as a divisor.
int32_t LuckySpin::LastBoxSpins() const {
    return spinAsset.giftBoxRewards.empty()
               ? 1
               : std::max(1, spinAsset.giftBoxRewards.back().spinTimeRequiredToGetThisGift);
}

void LuckySpin::FillData() {
    UserData* user = DataManager::UserData();
    if (!user) return;
    // The first fill creates the slots and boxes; once boxes exist, later ones just refresh them.
    if (giftBoxContents.empty()) {
        const int n = static_cast<int>(spinAsset.luckySpinRewards.size());
        for (int i = 0; i < n && contentTemplate && contentContainer; ++i) {
            LuckySpinReward& reward = spinAsset.luckySpinRewards[static_cast<size_t>(i)];
            GameObject* obj = contentTemplate->Instantiate(contentContainer.get());
            auto* slot = obj ? obj->GetComponent<SpinContent>() : nullptr;
            if (!slot) continue;
            // Whole-number angles: with 8 slots the step is 45 and the half step 22, so slot 0
            // sits at 22 degrees and slot 1 at -23.
            obj->transform().localEulerAngles({0, 0, static_cast<float>(-(360 / n) * i + (360 / n) / 2)});
            // The reward is a reference into spinAsset, so the type set here is carried by the
            // copies that GetRandomGift returns later.
            reward.rewardsTypes = LuckyRewardsTypes::Coins;
            slot->Setup(reward);
            spinContents.emplace_back(slot);
        }
        // TurnTo measures from currentReward, so it has to name a slot before the first spin.
        if (!spinAsset.luckySpinRewards.empty()) currentReward = spinAsset.luckySpinRewards.front();
        if (contentContainer) contentContainer->localEulerAngles({0, 0, 180});
        const float width = giftBoxContainer ? giftBoxContainer->rect().width : 0;
        for (GiftBoxReward& gift : spinAsset.giftBoxRewards) {
            if (!giftBoxTemplate || !giftBoxContainer) break;
            GameObject* obj = giftBoxTemplate->Instantiate(giftBoxContainer.get());
            auto* box = obj ? obj->GetComponent<GiftBoxContent>() : nullptr;
            if (!box) continue;
            gift.rewardsTypes = LuckyRewardsTypes::Coins;
            box->Init(gift);
            if (auto* rect = obj->rectTransform()) {
                // Places the box by its share of the last goal: on a bar 600 wide with a last box
                // at 30 spins, a box at 10 spins stands at 200.
                const float x = width / static_cast<float>(LastBoxSpins()) *
                                static_cast<float>(gift.spinTimeRequiredToGetThisGift);
                rect->anchoredPosition({x, rect->anchoredPosition().y});
            }
            giftBoxContents.emplace_back(box);
        }
        AnimateProgress();
        if (user->RemainSpinTime() == 0) user->RemainSpinTime(spinAsset.timeBetweenTwoFreeSpinInSeconds);
    } else {
        // A box opened or reached elsewhere shows as it is now.
        for (auto& box : giftBoxContents)
            if (box) box->Init(box->gift);
        AnimateProgress();
    }

    const DateTime quit = user->TimeOnQuitSpinner();
    // The minimum date stands for no stored leaving time, and in that case the free spin is ready
    // at once.
    if (quit.Ticks() != DateTime::MinValue().Ticks()) {
        // With 300 seconds left and 120 away, 180 remain and the countdown goes on. After 400 away
        // the result is -100, which is stored as -1 and shown as ready.
        const int64_t left = static_cast<int64_t>(user->RemainSpinTime()) - SecondsAwaySince(quit);
        if (left < 0) {
            user->RemainSpinTime(-1);
            ShowSpinNow();
        } else {
            // The cast cannot overflow: time away is never negative, so the result is at most the
            // int32_t it started from, and it is not below 0 in this branch.
            user->RemainSpinTime(static_cast<int32_t>(left));
            // Away time is counted once: from here on the open screen counts down itself.
            user->TimeOnQuitSpinner(SystemClock::UtcNow());
            StartCountdown();
        }
    } else {
        user->RemainSpinTime(-1);
        ShowSpinNow();
    }
}

void LuckySpin::ShowSpinNow() {
    if (!timerTxt) return;
    // The text's first child goes with the running timer: hidden here, shown again by Countdown.
    if (timerTxt->transform().childCount() > 0)
        timerTxt->transform().GetChild(0)->gameObject().SetActive(false);
    timerTxt->text = LocalizedOr("ui_spin_spinNow", "Spin Now");
}

// 125 seconds gives 2 and 5 for the two placeholders. Negative values are shown as 0.
std::string LuckySpin::FormatRemain(int32_t seconds) {
    const int32_t s = std::max(0, seconds);
    return Format(LocalizedOr("ui_spin_timer", "{0}m : {1}s"), s / 60 % 60, s % 60);
}

void LuckySpin::StartCountdown() {
    // The old routine goes first; two running together would take off two seconds for each one
    // that passes.
    StopCountdown();
    if (gameObject().activeInHierarchy()) countdown_ = StartRoutine(Countdown());
}

void LuckySpin::StopCountdown() {
    if (countdown_) StopRoutine(countdown_);
    countdown_ = 0;
}

Routine LuckySpin::Countdown() {
    if (timerTxt && timerTxt->transform().childCount() > 0)
        timerTxt->transform().GetChild(0)->gameObject().SetActive(true);
    for (;;) {
        UserData* user = DataManager::UserData();
        if (!user) co_return;
        // Zero is still shown for a second. Starting from 2 the text shows 2, 1 and 0, then the
        // value drops to -1, which is what Ins_BtnSpinClick tests for.
        if (user->RemainSpinTime() < 0) break;
        if (timerTxt) timerTxt->text = FormatRemain(user->RemainSpinTime());
        co_await Wait::Seconds(1);
        // Fetched again because the user data may have gone during the wait.
        if ((user = DataManager::UserData()) == nullptr) co_return;
        user->RemainSpinTime(user->RemainSpinTime() - 1);
    }
    ShowSpinNow();
    // The routine ends by itself here, so its handle must not be stopped later.
    countdown_ = 0;
}

void LuckySpin::Ins_BtnSpinClick() {
    if (isSpinning) {
        PleaseWait();
        return;
    }
    UserData* user = DataManager::UserData();
    if (!user) return;
    if (user->RemainSpinTime() == -1) {
        Spin();
        // A new wait starts with the spin itself, not when the wheel stops. It is stored and saved
        // with the current time before the countdown starts taking seconds off.
        user->RemainSpinTime(spinAsset.timeBetweenTwoFreeSpinInSeconds);
        user->TimeOnQuitSpinner(SystemClock::UtcNow());
        DataManager::SaveInBackground();
        StartCountdown();
    } else {
        UIToast::ShowNotice(
            Format(LocalizedOr("ui_spin_freeIn", "Free spin will be availble in: {0} seconds"),
                   user->RemainSpinTime()));
    }
}

void LuckySpin::Ins_BtnAdsSpinClick() {
    if (isSpinning) {
        PleaseWait();
        return;
    }
    Ref<LuckySpin> self(this);
    RewardPopUp::RequestVideoReward(
        [self](AdEvent event, AdType) {
            // The wheel may have gone or begun turning while the advert was up, so both are tested
            // again. This spin leaves the free spin's waiting time alone.
            if (event == AdEvent::ShowSuccess && self && !self->isSpinning) self->Spin();
            AdsManager::ShowNotice(event);
        },
        "lucky_spin", "default");
}

// Walks the running sum of the weights until it reaches the draw. With weights 0.5, 0.3 and 0.2, a
// draw of 0.6 passes 0.5 and stops at 0.8, which is the second reward.
LuckySpinReward LuckySpin::GetRandomGift() {
    const auto& rewards = spinAsset.luckySpinRewards;
    if (rewards.empty()) return {};
    const float r = Draw01();
    // Weights pair with rewards by position, so a reward beyond the end of the weights is not
    // drawn.
    const size_t n = std::min(rewards.size(), probabilities.size());
    float sum = 0;
    for (size_t i = 0; i < n; ++i) {
        sum += probabilities[i];
        if (sum >= r) return rewards[i];
    }
    // Rounding can leave the weights' sum just under a draw of 1: that draw is the last slot's.
    return rewards[n - 1];
}

// Gives the angle from the current slot forward to the drawn one, wrapping past the last index.
// With 8 slots of 45 degrees, going from index 6 to 1 makes d -5, so 3 slots or 135 degrees; from
// 1 to 6 it is 225. This relies on the reward indexes following the slot order.
int32_t LuckySpin::TurnTo(const LuckySpinReward& drawn) const {
    const int32_t n = static_cast<int32_t>(std::max<size_t>(1, spinAsset.luckySpinRewards.size()));
    const int32_t step = 360 / n;
    const int32_t d = drawn.index - currentReward.index;
    if (d > 0) return step * d;
    if (d < 0) return step * (d + n);
    return static_cast<int32_t>(transform().localEulerAngles().z);
}

void LuckySpin::Spin() {
    if (spinAsset.luckySpinRewards.empty() || !contentContainer) return;
    const LuckySpinReward drawn = GetRandomGift();
    // 3960 is eleven full turns. For a distance of 135 the wheel turns 3825 degrees, ten turns and
    // 225 more. TurnTo must run before currentReward is replaced below.
    targetAngle = 3960 - TurnTo(drawn);
    isSpinning = true;
    // Holds the result while the wheel still turns: the completion callback posts it, and the next
    // spin measures from it.
    currentReward = drawn;
    SoundManager::Play("sfx_click");
    const float startZ = contentContainer->localEulerAngles().z;
    const float turn = static_cast<float>(targetAngle);
    lastTickAngle_ = 0;
    Ref<LuckySpin> self(this);
    Ref<Transform> wheel = contentContainer;
    spinTween_ = Tween::Value(0, turn, timeSpin,
                              [self, wheel, startZ](float v) {
                                  if (!wheel) return;
                                  // The angle falls as v grows, and fmod keeps it within one turn.
                                  // From 180, a turn of 3825 gives -3645, which becomes -45.
                                  wheel->localEulerAngles({0, 0, std::fmod(startZ - v, 360.0f)});
                                  // A peg passes the pointer at every slot boundary; at full
                                  // speed the ticks are thinned so they do not pile up.
                                  if (self && v - self->lastTickAngle_ >= 45.0f) {
                                      // Rounded down to a multiple of 45, so a long frame does not
                                      // shift later ticks: at 100 it stores 90 and the next tick
                                      // is due at 135. The mark moves even when the sound is held
                                      // back, so skipped ticks are not made up later.
                                      self->lastTickAngle_ = std::floor(v / 45.0f) * 45.0f;
                                      if (Time::time() - self->lastTickTime_ >= 0.06) {
                                          self->lastTickTime_ = Time::time();
                                          SoundManager::Play("sfx_wheel_tick");
                                      }
                                  }
                              })
                     ->SetEase(Ease::OutExpo)
                     ->SetTarget(&gameObject())
                     ->OnComplete([self] {
                         if (!self) return;
                         // Cleared before the event is posted, so its listeners find the wheel
                         // free again.
                         self->isSpinning = false;
                         if (auto* bus = EventDispatcher::Instance())
                             bus->PostEvent<EventID::OnSpinDone>(self->currentReward);
                     });
}

void LuckySpin::OnSpinDone(const LuckySpinReward& reward) {
    UserData* user = DataManager::UserData();
    if (!user) return;
    user->TotalSpinTime(user->TotalSpinTime() + 1);
    AnimateProgress();
    for (auto& box : giftBoxContents) {
        // The count rises by one for each finished spin, so equality catches the moment a goal is
        // reached. The loop stops at the first box that matches.
        if (box && box->gift.spinTimeRequiredToGetThisGift == user->TotalSpinTime()) {
            box->Unlock();
            break;
        }
    }
    DataManager::SaveInBackground();
    // The callback carries its own copy of the reward, so a later change of currentReward cannot
    // alter the offer.
    popupDelay_ = Tween::DelayedCall(1.0f, [reward] {
                      RewardOffer offer;
                      offer.luckyReward = reward;
                      if (auto* bus = EventDispatcher::Instance())
                          bus->PostEvent<EventID::OnShowRewardPopup>(offer);
                  })->SetTarget(&gameObject());
}

// Passes an opened box on to the same popup event that wheel rewards use, with giftBox filled in
// place of luckyReward.
void LuckySpin::OnReceiverGift(const GiftBoxReward& gift) {
    RewardOffer offer;
    offer.giftBox = gift;
    if (auto* bus = EventDispatcher::Instance()) bus->PostEvent<EventID::OnShowRewardPopup>(offer);
}

void LuckySpin::AnimateProgress() {
    const UserData* user = DataManager::UserData();
    // The share of the last goal, held between 0 and 1: 15 of 30 spins fills half the bar, and 45
    // of 30 still gives 1.
    const float target =
        user ? std::clamp(static_cast<float>(user->TotalSpinTime()) / static_cast<float>(LastBoxSpins()),
                          0.0f, 1.0f)
             : 0.0f;
    // An older tween would write the same bar, so it is ended first. The new one starts from
    // progress_, the last value drawn, so the bar does not jump back.
    if (progressTween_) progressTween_->Kill();
    Ref<LuckySpin> self(this);
    progressTween_ = Tween::Value(progress_, target, timeAnimateSliderValue, [self](float v) {
                         if (self) self->SetProgress(v);
                     })->SetTarget(&gameObject());
}

void LuckySpin::SetProgress(float value) {
    progress_ = value;
    if (giftBoxProgressImg) giftBoxProgressImg->fillAmount = value;
    if (currentProgressImg && giftBoxContainer) {
        // Uses the same container width as the box positions in FillData, so the marker meets a
        // box when its spin count is reached.
        const float width = giftBoxContainer->rect().width;
        currentProgressImg->anchoredPosition({width * value, currentProgressImg->anchoredPosition().y});
    }
}

void LuckySpin::Show() {
    if (anim) anim->Show();
}

void LuckySpin::Hide() {
    if (isSpinning) {
        PleaseWait();
        return;
    }
    // A panel that is not fully shown is left alone, so a second call cannot store a new leaving
    // time.
    if (!anim || anim->Status() != UIAnimStatus::IsShow) return;
    GameStateManager::Idle({}, false);
    anim->Hide();
    // The countdown stops before the leaving time is stored. From that moment the wait is measured
    // by the clock in FillData, and no second is taken off twice.
    StopCountdown();
    SaveQuitTime();
    DataManager::SaveInBackground();
}
