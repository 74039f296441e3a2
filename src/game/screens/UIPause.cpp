/*
 * Shows and hides the pause screen and turns its two buttons into state changes. Neither handler
 * hides the screen: each only asks GameStateManager for the next state, Idle or Play.
 */
#include "game/screens/UIPause.h"

#include "engine/ui/Button.h"
#include "game/ads/AdsManager.h"
#include "game/core/GameStateManager.h"

void UIPause::Awake() {
    if (!anim) anim = GetComponent<UIAnimation>();
}

void UIPause::Start() {
    if (backButton) backButton->onClick.Add({this, [this] { Ins_BtnBackClick(); }});
    if (resumeButton) resumeButton->onClick.Add({this, [this] { Ins_BtnResumeClick(); }});
}

void UIPause::Show() {
    if (anim) anim->Show();
}

void UIPause::Hide() {
    if (anim) anim->Hide();
}

void UIPause::Ins_BtnBackClick() {
    if (GameStateManager::CurrentState() != GameState::Pause) return;
    // The callback is empty: the change to Idle does not hang on the ad's outcome.
    AdsManager::ShowInterstitial([](AdEvent, AdType) {}, "Pause_Home", "default", false);
    GameStateManager::Idle();
}

void UIPause::Ins_BtnResumeClick() {
    if (GameStateManager::CurrentState() != GameState::Pause) return;
    GameStateManager::Play();
}
