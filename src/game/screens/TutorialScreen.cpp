/*
 * Holds the start button back until the fourth toggle is on, then hides the overlay and loads the
 * game.
 */
#include "game/screens/TutorialScreen.h"

#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"
#include "game/core/GameStateManager.h"

void TutorialScreen::Awake() {
    if (!anim) anim = GetComponent<UIAnimation>();
}

void TutorialScreen::OnEnable() {
    if (playGameButton) playGameButton->gameObject().SetActive(false);
}

void TutorialScreen::CheckIsTutorialDone() {
    // The size test must come before toogles[3] is read; once completed, unticking changes
    // nothing.
    if (isTutShowCompleted || toogles.size() < 4 || !toogles[3]) return;
    if (!toogles[3]->isOn()) return;
    isTutShowCompleted = true;
    if (playGameButton) playGameButton->gameObject().SetActive(true);
}

void TutorialScreen::StartGame() {
    if (anim) anim->Hide();
    GameStateManager::LoadGame();
}
