/*
 * Holds the actions behind the grid and language buttons, and a routine that plays them in a loop.
 * Buttons and routine call the same methods, so a change to one shows in both. The widget fields
 * are filled before the object is activated and are tested before use, so a missing widget just
 * drops its part of an action. The first press on the screen clears the tour flag and stops the
 * routine, while the buttons go on working. Language changes come back through OnLanguage, which
 * rewrites the label.
 */
#include "content/uidemo/UiDemoTour.h"

#include <algorithm>
#include <string>

#include "engine/routine/Wait.h"
#include "engine/scene/GameObject.h"
#include "engine/text/Format.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/analytics/GameStatisticsManager.h"
#include "game/audio/SoundManager.h"
#include "game/ui/anim/UIAnimation.h"
#include "game/ui/debug/DebugMode.h"
#include "game/ui/localization/LocalizedManager.h"
#include "game/ui/localization/TextCase.h"
#include "game/ui/toast/PopupMes.h"
#include "game/ui/toast/UIPerfectToast.h"
#include "game/ui/toast/UIToast.h"
#include "game/ui/widgets/LocalizedOr.h"
#include "game/ui/widgets/ParticleLockAt.h"
#include "game/ui/widgets/UITextNumber.h"

namespace {
// Equals the number of presses the hidden button takes to open debug mode; with fewer, Debug would
// not open it.
constexpr int kDebugPresses = 10;
} // namespace

void UiDemoTour::Loading() {
    UIToast::ShowLoading(
        LocalizedOr("base_Loading", "Loading... ") + LocalizedOr("base_PleaseWait", "Please wait!"), 2);
}

void UiDemoTour::Notice() {
    UIToast::ShowNotice(LocalizedOr("ui_ads_notReady", "Video not ready, please try again...!"));
}

void UiDemoTour::Error() {
    // The number replaces {0}, giving "Level 3 not unlocked yet" in English; translations need to
    // keep the placeholder.
    UIToast::ShowError(Format(LocalizedOr("ui_levels_locked", "Level {0} not unlocked yet"), 3));
    DebugMode::LogError("Level 3 is locked");
}

void UiDemoTour::Unlock() {
    UIToast::ShowUnlock(LocalizedOr("ui_reward_title", "You got a reward!"), "art/ui/icon_gift_open");
}

void UiDemoTour::PopupOne() {
    PopupMes::Show(
        LocalizedOr("ui_tutorial_title", "How to play"),
        LocalizedOr("ui_main_tutorialHint", "Move left and right to dodge the falling meteorites!"),
        LocalizedOr("ui_main_tutorialGotIt", "Got it!"), [] { DebugMode::Log("Popup -> Got it"); }, "");
}

void UiDemoTour::PopupTwo() {
    PopupMes::Show(
        LocalizedOr("ui_update_title", "New version avaiable!"),
        LocalizedOr("ui_update_message",
                    "We are trying to improve the game quality by updating it regularly.\n"
                    "Please update new version for the best experience!"),
        LocalizedOr("ui_update_confirm", "Update"), [] { DebugMode::Log("Popup -> Update"); },
        LocalizedOr("ui_update_later", "Later"), [] { DebugMode::Log("Popup -> Later"); });
}

void UiDemoTour::Word() {
    // Upper case is applied after the lookup, so it also affects translated text.
    if (perfectToast)
        perfectToast->Show(TextCase::ToUpper(LocalizedOr("ui_hud_highScore", "high score")), 1.5f, true);
}

void UiDemoTour::Coins() {
    SoundManager::Play("sfx_coin_fly");
    if (coinBurst) coinBurst->Emit(16, coinSource.get(), coinTarget.get());
    // The number waits for half a particle's lifetime, so it starts to climb while the coins are
    // in flight: a lifetime of 1.2 gives 0.6. Without a burst it starts at once.
    const float wait = coinBurst ? coinBurst->StartLifetime() * 0.5f : 0;
    if (coinNumber) coinNumber->DOAnimation(coins_, coins_ + 100, 1.0f, wait);
    // Raised at once and not when the animation ends. From 250 one press counts to 350, and a
    // second press during that count runs from 350 to 450.
    coins_ += 100;
    DebugMode::Log("Coins +100");
}

void UiDemoTour::Score() {
    // A negative score counts as 0, so -1 becomes 10 and not 9. The call without an argument
    // reads, the one with an argument writes.
    GameStatisticsManager::Score(std::max(GameStatisticsManager::Score(), 0) + 10);
    GameStatisticsManager::Perfect(std::max(GameStatisticsManager::Perfect(), 0) + 1);
}

void UiDemoTour::Slide() {
    if (slideScreen) slideScreen->Show();
}

void UiDemoTour::Fade() {
    if (fadeScreen) fadeScreen->Show();
}

void UiDemoTour::Debug() {
    // Works as a switch: when debug mode is on, the log panel is closed first, then the mode is
    // left.
    if (DebugMode::IsDebugMode()) {
        if (logPanelToggle) logPanelToggle->isOn(false);
        DebugMode::IsDebugMode(false);
        return;
    }
    // As a player finds it: ten presses on the hidden button.
    for (int i = 0; i < kDebugPresses && hiddenDebugButton; ++i)
        hiddenDebugButton->Press();
    if (logPanelToggle) logPanelToggle->isOn(true);
    DebugMode::Log("Debug overlay on");
}

void UiDemoTour::Language() {
    // The label is not touched here; OnLanguage updates it when the manager reports the change.
    LocalizedManager::NextLanguage(1);
}

void UiDemoTour::OnEnable() {
    // Both events are shared and not owned by this object, so OnDisable must remove the same
    // object and method pairs that are added here.
    EventSystem::onPointerInput.Add(Delegate<void(const PointerInput&)>(this, &UiDemoTour::OnPointer));
    LocalizedManager::onSetLocalized().Add(Delegate<void(bool)>(this, &UiDemoTour::OnLanguage));
    // The language may have changed while this object was disabled and not listening.
    RefreshLanguage();
}

void UiDemoTour::OnDisable() {
    EventSystem::onPointerInput.Remove(Delegate<void(const PointerInput&)>(this, &UiDemoTour::OnPointer));
    LocalizedManager::onSetLocalized().Remove(Delegate<void(bool)>(this, &UiDemoTour::OnLanguage));
}

void UiDemoTour::Start() {
    RefreshLanguage();
    if (tour) StartRoutine(DoTour());
}

void UiDemoTour::OnPointer(const PointerInput& input) {
    // Moves and releases do not end the tour, and after the first press there is nothing left to
    // stop.
    if (input.type != PointerEventType::Down || !tour) return;
    // Hands on: the tour steps aside.
    tour = false;
    // A popup or screen that the tour had open stays open for the user to close.
    StopAllRoutines();
}

void UiDemoTour::OnLanguage(bool) {
    RefreshLanguage();
}

void UiDemoTour::RefreshLanguage() {
    if (!languageLabel) return;
    auto current = LocalizedManager::Current();
    // With no language loaded the label falls back to "English".
    languageLabel->text = current ? current->name : std::string("English");
}

// One round takes about 20 seconds and repeats until StopAllRoutines. It adds 60 to the score
// through six Score calls and 100 coins, and these totals carry over into the next round.
Routine UiDemoTour::DoTour() {
    while (true) {
        co_await Wait::Seconds(0.5f);
        Notice();
        co_await Wait::Seconds(0.5f);
        Score();
        co_await Wait::Seconds(1.0f);
        PopupTwo();
        co_await Wait::Seconds(0.5f);
        Error();
        co_await Wait::Seconds(2.0f);
        PopupMes::Hide();
        co_await Wait::Seconds(0.2f);
        // No wait inside the loop: five calls in a row add 50 points at once, to show rapid
        // scoring.
        for (int i = 0; i < 5; ++i)
            Score();
        co_await Wait::Seconds(1.8f);
        Slide();
        co_await Wait::Seconds(2.0f);
        if (slideScreen) slideScreen->Hide();
        co_await Wait::Seconds(0.3f);
        Fade();
        co_await Wait::Seconds(2.0f);
        if (fadeScreen) fadeScreen->Hide();
        co_await Wait::Seconds(0.3f);
        PopupOne();
        Loading();
        co_await Wait::Seconds(2.0f);
        PopupMes::Hide();
        Unlock();
        Coins();
        co_await Wait::Seconds(1.5f);
        Debug();
        co_await Wait::Seconds(2.5f);
        // The second call closes the overlay that the first one opened.
        Debug();
        Language();
        Word();
        co_await Wait::Seconds(2.0f);
        // Steps back by one to undo the Language call above, so each round ends in the language it
        // began with.
        LocalizedManager::NextLanguage(-1);
        co_await Wait::Seconds(1.0f);
    }
}
