/*
 * Drives a run frame by frame and turns its events into state changes. Update first spends the
 * start countdown, then in the Play state adds to the clock, asks for hearts and compares the
 * user's experience with the current target. A reached target raises `levelCurrent`, which later
 * decides whether losing the last life counts as a win or a loss. State changes and bus events
 * arrive through subscriptions held from OnEnable to OnDisable; they switch the buttons, update
 * the life icons and reset the run. ResetRun has to refresh the labels itself, because Update
 * returns early during the countdown.
 */
#include "game/screens/UIInGame.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <string>

#include "engine/core/Log.h"
#include "engine/text/Format.h"
#include "engine/time/Time.h"
#include "engine/tween/Shortcuts.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/audio/SoundManager.h"
#include "game/core/EventDispatcher.h"
#include "game/core/GameStateManager.h"
#include "game/data/DataManager.h"
#include "game/gameplay/GamePlayManager.h"
#include "game/gameplay/Heart.h"
#include "game/screens/ScreenText.h"
#include "game/screens/UIConfetti.h"
#include "game/screens/UIInfo.h"
#include "game/ui/toast/PopupMes.h"
#include "game/ui/toast/UIToast.h"
#include "game/ui/widgets/FocusPanel.h"

namespace {
// The heart requests come at this rhythm of play time.
constexpr float kSpawnBuffEvery = 30;
// The banner stays for most of the map's scroll to the next section.
constexpr float kBannerSeconds = 2.2f;
constexpr float kBannerPopSeconds = 0.3f;
// The target text reaches a new goal in this time.
constexpr float kTargetCountSeconds = 0.8f;
} // namespace

void UIInGame::Awake() {
    if (!anim) anim = GetComponent<UIAnimation>();
}

void UIInGame::Start() {
    if (pauseButton) pauseButton->onClick.Add({this, [] { GameStateManager::Pause(); }});
    if (resumeButton) resumeButton->onClick.Add({this, [] { GameStateManager::Play(); }});
    if (backButton)
        backButton->onClick.Add({this, [] {
                                     if (GameStateManager::CurrentState() == GameState::Pause)
                                         GameStateManager::Idle();
                                 }});
}

void UIInGame::OnEnable() {
    subscriptions_.push_back(
        GameStateManager::OnStateChanged.Subscribe(StateDelegate(this, &UIInGame::OnGameStateChanged)));
    auto* bus = EventDispatcher::Instance();
    if (!bus) return;
    subscriptions_.push_back(bus->Subscribe<EventID::OnSetHeart>(this, &UIInGame::OnSetHeart));
    subscriptions_.push_back(bus->Subscribe<EventID::OnRestartGame>(this, &UIInGame::OnRestartGame));
    subscriptions_.push_back(bus->Subscribe<EventID::OnNewGame>(this, &UIInGame::OnNewGame));
    subscriptions_.push_back(bus->Subscribe<EventID::OnHitBuff>(this, &UIInGame::OnHitBuff));
}

void UIInGame::OnDisable() {
    // Dropping the subscriptions ends the listening; if kept, they would be joined by a second set
    // on the next enable, and each handler would run twice.
    subscriptions_.clear();
}

void UIInGame::Show() {
    if (!anim) return;
    anim->Show(
        [this] {
            SetShown(resumeButton, false);
            SetShown(backButton, false);
            SetShown(playButton, false);
            if (touchPanel) touchPanel->SetActive(false);
        },
        [this] {
            SetShown(playButton, true);
            if (touchPanel) touchPanel->SetActive(false);
        });
}

void UIInGame::Hide() {
    if (anim) anim->Hide();
}

UIAnimStatus UIInGame::Status() const {
    return anim ? anim->Status() : UIAnimStatus::IsHide;
}

float UIInGame::CurrentTarget() const {
    // The inner max keeps a negative level from turning into a huge unsigned index, and the min
    // stops at the last entry: levels 0, 1 and 2 give 50, 150 and 250, and 3 or more give 500.
    size_t i = std::min<size_t>(static_cast<size_t>(std::max(levelCurrent, 0)), expCummulative.size() - 1);
    return expCummulative[i];
}

void UIInGame::Update() {
    UserData* user = DataManager::UserData();
    if (!user || user->TotalTimePlay() < 2) return;
    // The back key pauses, as the pause button does, unless a panel over the run takes it.
    if (GameStateManager::CurrentState() == GameState::Play && EventSystem::Current() &&
        !EventSystem::Current()->focusScope() && FocusPanel::TakeBack()) {
        GameStateManager::Pause();
        return;
    }
    AdvanceBanner(Time::deltaTime());

    const bool counting = countDown > 1;
    if (countDownTxt) countDownTxt->gameObject().SetActive(counting);
    if (fade) fade->gameObject().SetActive(counting);
    // Starting at 4, the first frame drops just below it and shows 3, so the count lasts about
    // three seconds. The frame that falls below 1 plays the go sound and still returns; the next
    // one hides the text and lets the run begin.
    if (countDown >= 1) {
        countDown -= Time::deltaTime();
        // The frame that crosses below one second still shows 1: the text reads 3, 2, 1.
        const int left = std::max(1, static_cast<int>(std::floor(std::fmod(countDown, 60.0f))));
        if (countDownTxt) countDownTxt->text = Format("{0}", left);
        if (countDown < 1) {
            SoundManager::Play("sfx_go");
        } else if (left <= 3 && left != countDownBeeped_) {
            countDownBeeped_ = left;
            SoundManager::Play("sfx_countdown");
        }
        return;
    }

    auto* bus = EventDispatcher::Instance();
    // This goes out on each frame that gets past the countdown, whatever the state, so listeners
    // must accept repeats.
    if (bus) bus->PostEvent<EventID::OnStartGame>();
    if (GameStateManager::CurrentState() != GameState::Play) return;

    elapsedTime += Time::deltaTime();
    ShowTime();

    timerSpawnBuff += Time::deltaTime();
    if (timerSpawnBuff >= kSpawnBuffEvery) {
        timerSpawnBuff = 0;
        if (bus) bus->PostEvent<EventID::OnSpawnBuff>();
    }

    expCurrent = static_cast<float>(user->totalExp());
    expCummulativeCurrent = CurrentTarget();
    // Experience counts from zero for each target: after the first 50, another 150 are needed, and
    // a total of 53 loses the extra 3. The total is cleared last, so listeners to the two events
    // can still read it, and the text keeps the old goal until the next frame reads the new one.
    if (expCurrent >= expCummulativeCurrent) {
        ++levelCurrent;
        if (bus) {
            bus->PostEvent<EventID::OnCompleteLevel>(std::nullopt);
            bus->PostEvent<EventID::OnChangeSkin>(levelCurrent);
        }
        ShowLevel();
        if (confettiBlastParticles) confettiBlastParticles->Play();
        if (confettiBlastParticlesx2) confettiBlastParticlesx2->Play();
        ShowBanner();
        user->totalExp(0);
    }
    AdvanceShownTarget(Time::deltaTime());
    ShowProgress();
}

// Counts the shown goal up at a fixed speed: from 50 to 150 the step is 100 / 0.8 = 125 per
// second, so after 0.4 s it has reached 100.
void UIInGame::AdvanceShownTarget(float dt) {
    if (shownTarget_ <= 0 || shownTarget_ > expCummulativeCurrent) {
        // First frame of a run, or a lower goal (a new run): nothing to count.
        shownTarget_ = expCummulativeCurrent;
        targetStep_ = 0;
        return;
    }
    if (shownTarget_ == expCummulativeCurrent) return;
    // Computed once per goal; if it were recomputed on each frame, the gap would shrink and the
    // count would slow down as it neared the end.
    if (targetStep_ <= 0) targetStep_ = (expCummulativeCurrent - shownTarget_) / kTargetCountSeconds;
    shownTarget_ = std::min(expCummulativeCurrent, shownTarget_ + targetStep_ * dt);
    if (shownTarget_ == expCummulativeCurrent) targetStep_ = 0;
}

void UIInGame::ShowBanner() {
    GameObject* banner = levelCompleteBanner.get();
    if (!banner) return;
    bannerLeft_ = kBannerSeconds;
    banner->SetActive(true);
    Transform& t = banner->transform();
    Tween::Kill(static_cast<const Object*>(&t));
    t.localScale({0.4f, 0.4f, 1});
    Tweens::DOScale(t, Vector3::one(), kBannerPopSeconds)->SetEase(Ease::OutBack);
}

void UIInGame::HideBanner() {
    bannerLeft_ = 0;
    if (levelCompleteBanner) levelCompleteBanner->SetActive(false);
}

void UIInGame::AdvanceBanner(float dt) {
    if (bannerLeft_ <= 0) return;
    bannerLeft_ -= dt;
    if (bannerLeft_ <= 0) HideBanner();
}

void UIInGame::ShowTime() {
    ScreenText::TimeParts parts = ScreenText::SplitTime(elapsedTime);
    minutes = parts.minutes;
    seconds = parts.seconds;
    miliSeconds = parts.miliSeconds;
    if (_timesTxt) _timesTxt->text = ScreenText::FormatTime(elapsedTime);
}

void UIInGame::ShowProgress() {
    if (progress) progress->fillAmount = expCummulativeCurrent > 0 ? expCurrent / expCummulativeCurrent : 0;
    // Whole numbers while the goal counts up; the goal itself once it is there.
    const float target = shownTarget_ > 0 ? std::floor(shownTarget_) : expCummulativeCurrent;
    if (!exp) return;
    // Packs the bits of both floats into one key, the experience in the upper half.
    // `progressKnown_` covers the first call, because no key value is reserved for "nothing
    // written yet".
    const uint64_t of = uint64_t{std::bit_cast<uint32_t>(expCurrent)} << 32 | std::bit_cast<uint32_t>(target);
    if (!progressKnown_ || of != progressOf_) {
        progressText_ = Format("{0}/{1}", expCurrent, target);
        progressOf_ = of;
        progressKnown_ = true;
    }
    // Assigned even when the cached text is reused, since OnNewGame writes this label without
    // updating the cache.
    exp->text = progressText_;
}

void UIInGame::OnGameStateChanged(GameState current, GameState, const GameStateData&) {
    switch (current) {
    case GameState::WaitGameOver:
    case GameState::WaitComplete:
    case GameState::Idle:
        HideBanner();
        break;
    case GameState::GameOver:
        SetShown(resumeButton, false);
        SetShown(backButton, false);
        break;
    case GameState::Pause:
        SetShown(playButton, false);
        SetShown(resumeButton, true);
        SetShown(backButton, true);
        break;
    case GameState::Ready:
        // Content preparation made a new run: it starts from scratch like a restart.
        ResetRun();
        break;
    case GameState::Play:
        SetShown(playButton, false);
        SetShown(resumeButton, false);
        SetShown(backButton, false);
        if (touchPanel) touchPanel->SetActive(false);
        ShowLevel();
        break;
    default:
        break;
    }
}

// The badge counts on from the level the run started at, one up at every target reached.
void UIInGame::ShowLevel() {
    UIInfo* info = GetComponent<UIInfo>();
    if (!info || !info->levelTxt) return;
    // The level is zero-based, so one is added: a start level of 4 with 2 targets reached shows 7.
    const int64_t level = int64_t{GamePlayManager::LevelToPlay()} + std::max(levelCurrent, 0) + 1;
    info->levelTxt->text = Format("{0}", level);
}

void UIInGame::OnSetHeart(int lives) {
    // `lives` is both the number left and the index of the icon to empty, so with three icons 3 is
    // rejected and 2 empties the last one. An empty list rejects 0 too, and the run is then not
    // ended here.
    if (lives < 0 || lives >= static_cast<int>(_heart.size())) {
        Log::Error("UIInGame: no life icon for " + std::to_string(lives) + " lives");
        return;
    }
    if (lives > 0) {
        if (_heart[lives]) _heart[lives]->LoseHeart();
        return;
    }
    // The run is over already (a won run cannot turn into a loss).
    const GameState state = GameStateManager::CurrentState();
    if (state == GameState::WaitComplete || state == GameState::Complete) return;
    score = elapsedTime;
    // The score goes out before the state changes, so listeners to the new state find it already
    // reported.
    if (auto* bus = EventDispatcher::Instance()) bus->PostEvent<EventID::OnSetScore>(score);
    if (_heart[0]) _heart[0]->LoseHeart();
    // A run that reached a level target is won when its last life goes.
    if (levelCurrent > 0)
        GameStateManager::WaitComplete();
    else
        GameStateManager::WaitGameOver();
}

void UIInGame::OnHitBuff(int lives) {
    // Refills the first `lives` icons; a count above the list is cut to its size, and a negative
    // one refills none.
    lives = std::min(lives, static_cast<int>(_heart.size()));
    for (int i = 0; i < lives; ++i)
        if (_heart[i]) _heart[i]->SetAddHeart();
}

void UIInGame::OnRestartGame() {
    for (auto& heart : _heart)
        if (heart) heart->SetAddHeart();
    // A revival gives the lives back to the same run; anything else starts a new one.
    if (GameStateManager::CurrentState() != GameState::RebornContinue) ResetRun();
}

// A new run is scored on its own: its clock, heart rhythm, experience and level targets start
// over, and it counts down before anything falls.
void UIInGame::ResetRun() {
    elapsedTime = 0;
    timerSpawnBuff = 0;
    levelCurrent = 0;
    expCurrent = 0;
    countDown = 4;
    countDownBeeped_ = 0;
    if (UserData* user = DataManager::UserData()) user->totalExp(0);
    // Needs `levelCurrent` already at 0 to pick the first target. The shown goal is set to it
    // directly, so the text goes to 0/50 without counting.
    expCummulativeCurrent = CurrentTarget();
    shownTarget_ = expCummulativeCurrent;
    targetStep_ = 0;
    HideBanner();
    ShowTime();
    ShowProgress();
}

// Starts the clock, level and countdown over, but does not touch the experience total or the heart
// timer, which ResetRun clears.
void UIInGame::OnNewGame() {
    seconds = 0;
    miliSeconds = 0;
    elapsedTime = 0;
    minutes = 0;
    levelCurrent = 0;
    countDown = 4;
    countDownBeeped_ = 0;
    if (_timesTxt) _timesTxt->text = ScreenText::FormatTime(0);
    if (progress) progress->fillAmount = 0;
    if (exp) exp->text = Format("0/{0}", expCummulativeCurrent);
}

void UIInGame::SetShown(const Ref<Button>& button, bool shown) {
    if (button) button->gameObject().SetActive(shown);
}

void UIInGame::Ins_BtnBack() {
    GameStateManager::Idle();
}

void UIInGame::Ins_Toast() {
    UIToast::ShowNotice("This is toast!!");
}

void UIInGame::Ins_Popup() {
    PopupMes::Show(
        "This is Popup", "This is popup description", "OK", [] { Log::Info("Popup -> OK"); }, "Cancel",
        [] { Log::Info("Popup -> Cancel"); }, true);
}
