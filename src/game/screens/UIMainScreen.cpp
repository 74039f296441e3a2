/*
 * Shows the menu, keeps its level label current and turns button presses into events and state
 * changes. The label is rewritten each time the menu comes in, and again when a language loads
 * while the menu is not hidden. Play, level selection, shop and lucky wheel act only in the Idle
 * state. Play settles the tutorial hint, posts OnRestartGame and sets totalExp to 0 before it asks
 * for the game to load.
 */
#include "game/screens/UIMainScreen.h"

#include "engine/routine/Wait.h"
#include "engine/text/Format.h"
#include "engine/ui/Text.h"
#include "game/core/EventDispatcher.h"
#include "game/core/GameStateManager.h"
#include "game/data/DataManager.h"
#include "game/gameplay/GamePlayManager.h"
#include "game/gameplay/fsm/IAnimator.h"
#include "game/screens/ScreenText.h"
#include "game/screens/UILevelSelection.h"
#include "game/ui/localization/LocalizedManager.h"

void UIMainScreen::Awake() {
    RegisterInstance();
    if (!anim) anim = GetComponent<UIAnimation>();
    highLightTrigger = IAnimator::StringToHash("Highlighted");
}

// Without an animation the screen reports IsHide, so OnLanguageLoaded then leaves the label alone.
UIAnimStatus UIMainScreen::Status() const {
    return anim ? anim->Status() : UIAnimStatus::IsHide;
}

void UIMainScreen::Show(Action onStart, Action onCompleted) {
    if (!anim) return;
    Ref<UIMainScreen> self(this);
    anim->Show(
        [self, onStart] {
            // The caller's action runs first, so a level it changes is already in the label.
            if (onStart) onStart();
            if (self) self->UpdateLevelText();
        },
        onCompleted, true);
}

void UIMainScreen::OnEnable() {
    // A language chosen in the settings over the menu renames the level at once.
    if (!languageLoaded_)
        languageLoaded_ = LocalizedManager::onSetLocalized().Subscribe(
            Delegate<void(bool)>(this, &UIMainScreen::OnLanguageLoaded));
}

void UIMainScreen::OnDisable() {
    languageLoaded_.Reset();
}

void UIMainScreen::OnLanguageLoaded(bool) {
    // A hidden menu can skip this, because Show rewrites the label anyway.
    if (Status() != UIAnimStatus::IsHide) UpdateLevelText();
}

void UIMainScreen::UpdateLevelText() {
    if (!levelText) return;
    // The level Play starts: a picked one, else the frontier. Widened first: a saved level of
    // INT_MAX must not overflow.
    int64_t shown = static_cast<int64_t>(GamePlayManager::LevelToPlay()) + 1;
    levelText->text = Format(ScreenText::Tr("ui_main_level", "Level {0}"), shown);
}

void UIMainScreen::Hide() {
    if (anim) anim->Hide();
}

void UIMainScreen::Ins_BtnPlayClick() {
    if (GameStateManager::CurrentState() != GameState::Idle) return;
    UserData* user = DataManager::UserData();
    if (tutorial) {
        // Counts of 0 and 1 show the hint. Ins_BtnTutorialOnClick adds one per press, so from 0
        // the hint is gone after two acknowledgements.
        if (user && user->TotalTimePlay() <= 1) {
            // Once the loading screen hides the menu: it would show through its fade.
            Ref<UIAnimation> hint = tutorial;
            // The action may run much later, so it holds a Ref and skips a hint destroyed
            // meanwhile.
            auto show = [hint] {
                if (hint) hint->Show();
            };
            if (whenCovered)
                whenCovered(show);
            else
                show();
        } else
            tutorial->Hide();
    }
    if (auto* bus = EventDispatcher::Instance()) bus->PostEvent<EventID::OnRestartGame>();
    if (user) user->totalExp(0);
    GameStateManager::LoadGame();
}

void UIMainScreen::Ins_BtnLevelSelectClick() {
    if (GameStateManager::CurrentState() != GameState::Idle) return;
    UILevelSelection* levels = UILevelSelection::instance.get();
    if (!levels) return;
    // The menu hides only once the level selection is known to exist; otherwise the player would
    // be left with neither screen.
    Hide();
    levels->Show();
}

void UIMainScreen::Ins_BtnTutorialOnClick() {
    if (tutorial) tutorial->Hide();
    if (UserData* user = DataManager::UserData()) user->TotalTimePlay(user->TotalTimePlay() + 1);
}

void UIMainScreen::Ins_BtnShopClick() {
    if (GameStateManager::CurrentState() == GameState::Idle) GameStateManager::InShop();
}

void UIMainScreen::Ins_BtnLuckySpinClick() {
    if (GameStateManager::CurrentState() == GameState::Idle) GameStateManager::LuckyWheel();
}

void UIMainScreen::Ins_BtnRandomGift() {
    if (auto* bus = EventDispatcher::Instance()) bus->PostEvent<EventID::OnGetRandomGift>();
}

// The loop has no exit of its own, so whoever runs the routine has to stop it. The animator is
// tested on each round, and the trigger hash must have been set by Awake.
Routine UIMainScreen::YeildHightLight(Ref<IAnimator> animator, float timeDelay) {
    for (;;) {
        if (animator) animator->SetTrigger(highLightTrigger);
        co_await Wait::Seconds(timeDelay);
    }
}
