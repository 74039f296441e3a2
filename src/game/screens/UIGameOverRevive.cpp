// The revival panel of the result screen: its countdown and its revival buttons.
#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/core/Log.h"
#include "engine/routine/Wait.h"
#include "engine/text/Format.h"
#include "engine/time/Time.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/analytics/GameStatisticsManager.h"
#include "game/audio/SoundManager.h"
#include "game/core/GameStateManager.h"
#include "game/data/DataManager.h"
#include "game/economy/CoinManager.h"
#include "game/screens/ScreenText.h"
#include "game/screens/UIGameOver.h"
#include "game/ui/manager/UIManager.h"
#include "game/ui/toast/UIToast.h"

void UIGameOver::ShowContinue() {
    status_ = UIAnimStatus::IsAnimationShow;
    // Revive leaves this flag set, so without the reset each later tap on a revival button would
    // be ignored.
    reviving_ = false;
    if (GameConfig* config = DataManager::GameConfig()) rebornType = config->rebornType;

    SetShown(rebornByFreeButton, false);
    SetShown(rebornByCoinButton, false);
    SetShown(rebornByDiamondButton, false);
    SetShown(rebornByAdsButton, false);
    SetShown(noThanksButton, false);

    if (rebornByDes)
        rebornByDes->text = rebornType == RebornType::Checkpoint
                                ? ScreenText::Tr("ui_revive_fromCheckpoint", "from last checkpoint")
                                : ScreenText::Tr("ui_revive_secondChance", "second change");
    if (rebornByCountDownText) rebornByCountDownText->text = Format("{0}", rebornElapsedMaxTime);
    if (rebornByInfo)
        rebornByInfo->text =
            GameStatisticsManager::Score() > 10
                ? ScreenText::Tr("ui_revive_newRecord",
                                 "Wow... <size=32><color=#FFFFFF>NEW RECORD</color></size> has been set ...!")
                : ScreenText::Tr("ui_revive_tryALittle", "Try a lite bit!");

    // All buttons are hidden above and one is shown here, chosen by `rebornBy`. Gold and Gem also
    // need their button and price text to be assigned; if either is missing, the free button is
    // shown instead.
    if (rebornBy == RebornBy::Gold && rebornByCoinButton && rebornByCoinDes) {
        SetShown(rebornByCoinButton, true);
        // The price grows with each revival taken: at 50 coins a step, the first costs 50, the
        // second 100, the third 150. The total is kept in a field so that OnRebornCoinClick
        // charges what the label shows.
        rebornByCoinTotalCost = rebornByCoinCost * (rebornCount + 1);
        rebornByCoinDes->text = "-" + std::to_string(rebornByCoinTotalCost);
    } else if (rebornBy == RebornBy::Ads) {
        SetShown(rebornByAdsButton, true);
    } else if (rebornBy == RebornBy::Gem && rebornByDiamondButton && rebornByDiamondDes) {
        SetShown(rebornByDiamondButton, true);
        rebornByDiamondDes->text = "-" + std::to_string(rebornByDiamondCost * (rebornCount + 1));
    } else {
        SetShown(rebornByFreeButton, true);
    }

    Ref<UIGameOver> self(this);
    Action showPanel = [self] {
        if (!self || !self->animContinue) return;
        self->animContinue->Show(Action{}, [self] {
            if (!self) return;
            // A countdown left from an earlier show is stopped first; two routines would both add
            // to `rebornElapsedTime`, and the seconds would run at double speed.
            if (self->counting_) self->StopRoutine(self->countdown_);
            self->counting_ = true;
            self->countdown_ = self->StartRoutine(self->DoRebornCountDown());
        });
    };
    if (!anim) return;
    // Already on screen (over a result): the panel comes in on its own.
    if (anim->Status() == UIAnimStatus::IsShow)
        showPanel();
    else
        anim->Show(showPanel);
}

bool UIGameOver::CountdownHeld() const {
    for (const Ref<UIAnimation>& popup : UIManager::listPopup)
        if (popup && popup->Status() != UIAnimStatus::IsHide) return true;
    return UIToast::toastType == ToastType::Loading && UIToast::Status != 0;
}

// Other methods steer this routine through two fields: OnSkipClick pushes `rebornElapsedTime`
// forward by a second, and `counting_` tells whether `countdown_` still names a running routine.
Routine UIGameOver::DoRebornCountDown() {
    rebornElapsedTime = 0;
    std::string shown;
    const float max = static_cast<float>(rebornElapsedMaxTime);
    while (rebornElapsedTime < max) {
        if (!CountdownHeld()) {
            const float progress = max > 0 ? 1 - rebornElapsedTime / max : 0;
            rebornElapsedTime += Time::deltaTime();
            if (rebornByCountDownImage) rebornByCountDownImage->fillAmount = progress;
            if (rebornByCountDownImageDotTransform)
                rebornByCountDownImageDotTransform->localEulerAngles({0, 0, progress * 360});

            // With a maximum of 5, the first frame already leaves just under 5 and shows 4. The
            // no-thanks button appears once 3 is reached, a little after one second; a last frame
            // that oversteps 5 gives -1 and the text "!?".
            const int s = static_cast<int>(std::floor(max - rebornElapsedTime));
            std::string text;
            if (s > 3) {
                text = ToString(s, "#0");
            } else {
                SetShown(noThanksButton, true);
                text = s < 0 ? "!?" : std::to_string(s);
            }
            // Only a changed text pops and sounds, so this happens once per number and not on each
            // frame.
            if (text != shown) {
                shown = text;
                if (rebornByCountDownText) {
                    rebornByCountDownText->text = text;
                    UIAnimation::DoScale(&rebornByCountDownText->transform(), 1.2f, 0.25f);
                }
                // The two timer sounds alternate with the seconds.
                if (rebornElapsedTime >= 0.5f)
                    SoundManager::Play("sfx_timer_" + std::to_string(std::abs(s % 2)));
            }
        }
        // The wait stands outside the hold test: a held countdown must still give up the frame, or
        // the loop would spin without end.
        co_await Wait::NextFrame();
    }
    rebornElapsedTime = 9999;
    counting_ = false;
}

void UIGameOver::OnSkipClick() {
    rebornElapsedTime += 1;
}

// The countdown is stopped in any state, but the result follows only in GameOver. The state is
// read again after the hide, as it may have changed while the panel animated out.
void UIGameOver::OnNoThanksClick() {
    if (counting_) StopRoutine(countdown_);
    counting_ = false;
    if (GameStateManager::CurrentState() != GameState::GameOver || !animContinue) return;
    Ref<UIGameOver> self(this);
    animContinue->Hide([self] {
        GameState state = GameStateManager::CurrentState();
        Log::Info(std::string("animContinue: Hide - GameStateManager: ") + GameStateName(state));
        if (self && state == GameState::GameOver) self->ShowResult(false);
    });
}

void UIGameOver::OnRebornFreeClick() {
    Revive();
}

// The panel offers it in place of a paid revival; it plays no advert of its own.
void UIGameOver::OnRebornAdsClick() {
    Revive();
}

void UIGameOver::OnRebornCoinClick() {
    // The flag is tested here as well as in Revive, because the coins are taken before Revive is
    // called. Owning exactly the price is enough.
    if (reviving_ || CoinManager::totalCoin() < rebornByCoinTotalCost) return;
    CoinManager::Add(-rebornByCoinTotalCost, nullptr, nullptr);
    Revive();
}

void UIGameOver::OnRebornDiamondClick() {
    Log::Error("UIGameOver: gems cannot buy a revival");
}

void UIGameOver::Revive() {
    // A second tap while the panel goes away neither charges nor revives again.
    if (reviving_) return;
    reviving_ = true;
    // Stopping the countdown skips its last lines, so `counting_` has to be cleared by hand.
    StopAllRoutines();
    counting_ = false;
    UIToast::Hide();
    Ref<UIGameOver> self(this);
    // The count, and with it the next price, rises only after the hide. The type is copied so that
    // the delayed call needs no `self`.
    Hide([self] {
        if (!self) return;
        ++self->rebornCount;
        const RebornType type = self->rebornType;
        Tween::DelayedCall(
            0.5f,
            [type] {
                if (type == RebornType::Checkpoint)
                    GameStateManager::RebornCheckPoint();
                else
                    GameStateManager::RebornContinue();
            },
            true);
    });
}
