/*
 * Presents the end of a run and carries the player's choice back into the game. Show records a
 * loss's survival time, then ShowResult resets buttons and flags before the animations bring up
 * the panel and, last, its buttons. The leaving handlers set leaving_, call Hide and change the
 * game state from its callback. The advert handlers share adPending_ and adPaid_, so a result runs
 * one advert at a time and pays for one. Delayed callbacks that use the screen hold a Ref, since
 * they can run after it has gone.
 */
#include "game/screens/UIGameOver.h"

#include <cmath>
#include <cstdint>

#include "engine/core/Log.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/text/Format.h"
#include "engine/tween/Shortcuts.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/ads/AdsManager.h"
#include "game/analytics/FirebaseManager.h"
#include "game/analytics/GameStatisticsManager.h"
#include "game/audio/SoundManager.h"
#include "game/core/EventDispatcher.h"
#include "game/core/GameStateManager.h"
#include "game/data/DataManager.h"
#include "game/economy/CoinManager.h"
#include "game/gameplay/AssistSetting.h"
#include "game/gameplay/GamePlayManager.h"
#include "game/screens/ScreenText.h"
#include "game/screens/UIConfetti.h"
#include "game/ui/toast/UIToast.h"

namespace {
// The restart button waits this long while a revival is still on offer.
constexpr float kRestartDelay = 3;

int UserLevel() {
    UserData* user = DataManager::UserData();
    return user ? user->level : 0;
}

// One revival is allowed while no configuration is loaded.
int MaxRebornTime() {
    GameConfig* config = DataManager::GameConfig();
    return config ? config->maxRebornTime : 1;
}
} // namespace

void UIGameOver::Awake() {
    RegisterInstance();
    if (!anim) anim = GetComponent<UIAnimation>();
    for (auto* panel : {&animLose, &animWin, &animContinue})
        if (*panel) (*panel)->gameObject().SetActive(true);
}

void UIGameOver::Start() {
    auto wire = [this](const Ref<Button>& button, void (UIGameOver::*handler)()) {
        // Buttons the scene leaves out are skipped. x5Button is not wired here because its handler
        // carries the bonus of one particular win.
        if (button) button->onClick.Add({this, [this, handler] { (this->*handler)(); }});
    };
    wire(backOrNextButton, &UIGameOver::OnBackOrNextClick);
    wire(restartButton, &UIGameOver::OnRestartClick);
    wire(rebornByFreeButton, &UIGameOver::OnRebornFreeClick);
    wire(rebornByAdsButton, &UIGameOver::OnRebornAdsClick);
    wire(rebornByCoinButton, &UIGameOver::OnRebornCoinClick);
    wire(rebornByDiamondButton, &UIGameOver::OnRebornDiamondClick);
    wire(rebornBySkipButton, &UIGameOver::OnSkipClick);
    wire(noThanksButton, &UIGameOver::OnNoThanksClick);
    wire(continueButton, &UIGameOver::OnContinueClick);
}

void UIGameOver::OnEnable() {
    adClosed_ = AdsManager::OnStateChanged.Subscribe(
        {this, [this](AdType type, AdEvent event, const std::string&, const std::string&) {
             // Closing a reward advert also frees the buttons, so they do not depend on the result
             // callback alone. A result that arrives after the close is still handled, as that
             // callback tests adPaid_ and not adPending_.
             if (type == AdType::Reward && event == AdEvent::Close) adPending_ = false;
         }});
}

void UIGameOver::OnDisable() {
    adClosed_.Reset();
    // This id covers the delayed restart button, which would otherwise pop up after the screen was
    // disabled.
    Tween::Kill(uiGameOverId);
    counting_ = false;
}

bool UIGameOver::IsShowContinue() const {
    // With a limit of 1 this holds at count 0 and fails at count 1.
    return rebornCount < MaxRebornTime();
}

void UIGameOver::SetShown(const Ref<Button>& button, bool shown) {
    if (button) button->gameObject().SetActive(shown);
}

float UIGameOver::BestSurvivalTime() {
    const float best = PlayerPrefs::GetFloat(kBestTimeKey, 0);
    // A damaged preference must not hide every later record.
    return std::isfinite(best) && best > 0 ? best : 0;
}

void UIGameOver::RecordSurvivalTime(float time) {
    lastTime_ = time;
    // The comparison must come before the new time is stored, or no run could beat the record. An
    // equal time is not a record, and an infinite or NaN time is refused.
    newBest_ = std::isfinite(time) && time > BestSurvivalTime();
    if (!newBest_) return;
    PlayerPrefs::SetFloat(kBestTimeKey, time);
    PlayerPrefs::Save();
}

// Reads the best time back from the preferences, so RecordSurvivalTime has to run first for a new
// record to appear in the line.
void UIGameOver::ShowRunLines(bool isWin) {
    if (newBestLine) newBestLine->SetActive(!isWin && newBest_);
    if (txtBest)
        txtBest->text =
            Format(ScreenText::Tr("ui_result_best", "Best {0}"), ScreenText::FormatTime(BestSurvivalTime()));
    const bool assist = AssistSetting::IsOn();
    for (const Ref<GameObject>& line : assistLines)
        if (line) line->SetActive(assist);
}

void UIGameOver::LogRunEnd(bool isWin) const {
    FirebaseParams params{{"result", std::string(isWin ? "win" : "lose")}, {"assist", AssistSetting::IsOn()}};
    // Only a loss has a time to report; it is 0 when Show was given none.
    if (!isWin) params.emplace_back("time", static_cast<double>(lastTime_));
    FirebaseManager::LogEvent("run_end", params);
}

void UIGameOver::Show(GameState gameState, std::optional<float> survivalTime) {
    status_ = UIAnimStatus::IsAnimationShow;
    // Cleared first so that a win, or a loss without a time, does not inherit the record flag or
    // time of an earlier run.
    newBest_ = false;
    lastTime_ = 0;
    if (gameState == GameState::Complete) {
        ShowResult(true);
    } else if (gameState == GameState::GameOver) {
        if (const std::optional<float>& time = survivalTime) {
            SoundManager::Play("sfx_type");
            ScreenText::TimeParts parts = ScreenText::SplitTime(*time);
            minutes = parts.minutes;
            seconds = parts.seconds;
            miliSeconds = parts.miliSeconds;
            if (scoreTxt) scoreTxt->text = ScreenText::FormatTime(*time);
            // Must precede ShowResult, which uses newBest_ and lastTime_ for the result lines, the
            // log and the confetti.
            RecordSurvivalTime(*time);
        }
        ShowResult(false);
    }
}

void UIGameOver::ShowResult(bool isWin) {
    UIToast::ShowLoading("", 1);

    const int goldEarn = GameStatisticsManager::goldEarn;
    if (txtCoin)
        if (Transform* line = txtCoin->transform().parent()) line->gameObject().SetActive(isWin);
    // The level the next run starts (raised already by a win); widened, as INT_MAX may be saved.
    if (txtLevel)
        txtLevel->text = Format(ScreenText::Tr("ui_result_level", "LEVEL {0}"),
                                static_cast<int64_t>(GamePlayManager::LevelToPlay()) + 1);
    if (txtCoin) txtCoin->text = isWin ? Format("+{0}", goldEarn) : "0";
    ShowRunLines(isWin);
    LogRunEnd(isWin);

    SetShown(backOrNextButton, false);
    SetShown(restartButton, false);
    SetShown(x5Button, false);
    SetShown(continueButton, false);
    status_ = UIAnimStatus::IsAnimationShow;
    // The click handlers return early on these flags, so without the reset the buttons would stay
    // dead after the first result.
    leaving_ = false;
    adPending_ = false;
    adPaid_ = false;

    Ref<UIAnimation> panel = isWin ? animWin : animLose;
    Ref<UIGameOver> self(this);
    Action appeared = [self, isWin] {
        if (self) self->ShowButtons(isWin);
    };
    if (!anim) return;
    // A screen that is already up plays only the result panel; the outer animation, whose
    // callbacks also start the confetti, is not run again.
    if (anim->Status() == UIAnimStatus::IsShow) {
        if (panel) panel->Show(Action{}, appeared);
        return;
    }
    anim->Show(
        [panel, appeared] {
            if (panel) panel->Show(Action{}, appeared);
        },
        [self, isWin] {
            // A loss celebrates only a new best survival time.
            if (self && self->confettiParticle && (isWin || self->newBest_)) self->confettiParticle->Play();
        });
}

void UIGameOver::ShowButtons(bool isWin) {
    status_ = UIAnimStatus::IsShow;
    Ref<UIGameOver> self(this);
    // The buttons wait for a zero-delay tween instead of being set up inside the panel's own
    // callback.
    Tween::DelayedCall(
        0,
        [self, isWin] {
            if (!self) return;
            if (isWin)
                self->ShowWinButtons();
            else
                self->ShowLoseButtons();
        },
        true)
        ->SetTarget(static_cast<const Object*>(this));
}

void UIGameOver::ShowWinButtons() {
    DataManager::SaveInBackground();
    if (backOrNextButton) {
        backOrNextButton->transform().localScale(Vector3::one());
        SetShown(backOrNextButton, true);
    }
    const int goldEarn = GameStatisticsManager::goldEarn;
    // Fixed here and captured below, so the label and the payment agree. A bonusAds of 5 and 20
    // gold give 100, and OnBackOrNextClick then adds the plain 20, for 120 in all.
    const int bonus = bonusAds * goldEarn;
    if (txtX5Coin) txtX5Coin->text = Format("{0}", bonus);
    if (!x5Button) return;
    SetShown(x5Button, true);
    // Each win adds a handler with its own bonus; without clearing, handlers of earlier wins would
    // answer the same click.
    x5Button->onClick.Clear();
    Ref<UIGameOver> self(this);
    x5Button->onClick.Add({this, [self, bonus] {
                               // One advert at a time, and one reward per result.
                               if (!self || self->adPending_ || self->adPaid_ || self->leaving_) return;
                               self->adPending_ = true;
                               AdsManager::ShowVideoReward(
                                   [self, bonus](AdEvent e, AdType) {
                                       if (!self) return;
                                       // Released before the result is examined, so a failed
                                       // advert leaves the button ready for another try.
                                       self->adPending_ = false;
                                       if (e != AdEvent::ShowSuccess) {
                                           AdsManager::ShowNotice(e);
                                           return;
                                       }
                                       if (self->adPaid_) return;
                                       self->adPaid_ = true;
                                       Transform* from =
                                           self->x5Button ? &self->x5Button->transform() : nullptr;
                                       CoinManager::Add(bonus, from, nullptr);
                                       // A reward that comes after the player left is still kept.
                                       if (self->leaving_)
                                           DataManager::SaveInBackground();
                                       else
                                           self->OnBackOrNextClick();
                                   },
                                   "gameover_x_coin", "default");
                           }});
}

// Restart comes late while revivals remain and at once when they are used up. With a limit of 1,
// the first loss delays it, a revival raises the count to 1, and the second loss shows it
// immediately.
void UIGameOver::ShowLoseButtons() {
    const int max = MaxRebornTime();
    if (restartButton) {
        Ref<Button> restart = restartButton;
        if (rebornCount < max) {
            Tween::DelayedCall(
                kRestartDelay,
                [restart] {
                    if (!restart) return;
                    // Shrunk to nothing before activation, so the button does not flash at full
                    // size ahead of its pop.
                    restart->transform().localScale(Vector3::zero());
                    restart->gameObject().SetActive(true);
                    Tweens::DOScale(restart->transform(), 1, 0.25f)->SetEase(Ease::OutBack)->SetUpdate(true);
                },
                true)
                ->SetId(uiGameOverId);
        } else {
            restart->transform().localScale(Vector3::one());
            SetShown(restart, true);
        }
    }
    // Starts the next run with a full allowance; it has to follow the branch above, which still
    // needs the old count.
    if (rebornCount >= max) rebornCount = 0;
}

void UIGameOver::OnBackOrNextClick() {
    // Taps that come while the screen goes away pay nothing more.
    if (leaving_) return;
    // Set before Hide because the buttons can still be tapped while the animation runs.
    leaving_ = true;
    const int goldEarn = GameStatisticsManager::goldEarn;
    Transform* from = txtCoin ? &txtCoin->transform() : nullptr;
    CoinManager::Add(goldEarn, from, nullptr);
    // The coins are kept at once: a crash on the way to the menu must not take them.
    if (goldEarn != 0) DataManager::SaveInBackground();
    Ref<UIGameOver> self(this);
    Hide([self] {
        if (!self) return;
        self->rebornCount = 0;
        const bool idle = self->nextGameFunction == ActionOnNextGame::IdleState;
        // The empty callback means the state change below does not wait for the advert to finish.
        self->CheckToShowInterstitialAds(idle ? "Back" : "Next", {});
        if (idle)
            GameStateManager::Idle();
        else
            GameStateManager::Next();
    });
}

void UIGameOver::OnRestartClick() {
    if (leaving_) return;
    leaving_ = true;
    Ref<UIGameOver> self(this);
    Hide([self] {
        if (!self) return;
        Tween::DelayedCall(0.5f, [] {})->SetId(self->uiGameOverId);
        self->rebornCount = 0;
        self->CheckToShowInterstitialAds("Restart", {});
        // Restart first, so that level play's answer to OnRestartGame is the run's one entry
        // into Play (a play is counted on every entry).
        GameStateManager::Restart();
        if (auto* bus = EventDispatcher::Instance()) bus->PostEvent<EventID::OnRestartGame>();
        // Without level play to answer, the run still goes on in Play.
        if (GameStateManager::CurrentState() == GameState::Restart) GameStateManager::Play();
    });
}

void UIGameOver::OnContinueClick() {
    // One advert at a time; a revival is paid once and only while this loss is still on show.
    if (adPending_ || adPaid_ || leaving_) return;
    adPending_ = true;
    Ref<UIGameOver> self(this);
    AdsManager::ShowVideoReward(
        [self](AdEvent e, AdType) {
            if (!self) return;
            self->adPending_ = false;
            if (e != AdEvent::ShowSuccess) {
                AdsManager::ShowNotice(e);
                return;
            }
            // The game may have moved on while the advert played, so everything is tested again
            // before the revival is granted.
            if (self->adPaid_ || self->leaving_ || GameStateManager::CurrentState() != GameState::GameOver)
                return;
            self->adPaid_ = true;
            // Counted before the game resumes, so that whatever reacts to the revival already
            // finds it used.
            ++self->rebornCount;
            GameStateManager::RebornContinue();
        },
        "gameover_continue", "default");
}

// Goes to the menu without paying the run's gold, and asks for its advert without the level test
// of CheckToShowInterstitialAds.
void UIGameOver::Ins_BackToHome() {
    if (leaving_) return;
    leaving_ = true;
    Hide([] {
        AdsManager::ShowInterstitial([](AdEvent, AdType) {}, "Pause_Home_GameOver", "default", false);
        GameStateManager::Idle();
    });
}

void UIGameOver::CheckToShowInterstitialAds(const std::string& itemId, Action onDone) {
    GameConfig* config = DataManager::GameConfig();
    const int threshold = config ? config->minLevelToShowInter() : 1;
    // With a threshold of 1, levels 0 and 1 see no advert and level 2 is the first that does.
    // onDone is not called on this early return, so a caller must not hang its next step on it.
    if (UserLevel() <= threshold) return;
    AdsManager::ShowInterstitial(
        [onDone](AdEvent, AdType) {
            UIToast::Hide();
            if (onDone) onDone();
        },
        itemId, "default", false);
}

// All three panels are told to hide, whichever is up, while onHideDone waits for the outer
// animation alone.
void UIGameOver::Hide(Action onHideDone) {
    status_ = UIAnimStatus::IsAnimationHide;
    if (animLose) animLose->Hide();
    if (animContinue) animContinue->Hide();
    if (animWin) animWin->Hide();
    Ref<UIGameOver> self(this);
    if (!anim) return;
    anim->Hide([self, onHideDone] {
        if (onHideDone) onHideDone();
        // Tested only after onHideDone, since that call switches the game state and may take the
        // screen with it.
        if (self) self->status_ = UIAnimStatus::IsHide;
    });
}
