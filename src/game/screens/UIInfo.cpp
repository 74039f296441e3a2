#include "game/screens/UIInfo.h"

#include "engine/text/Format.h"
#include "engine/ui/Text.h"
#include "game/core/GameStateManager.h"
#include "game/data/DataManager.h"
#include "game/gameplay/GamePlayManager.h"

void UIInfo::OnEnable() {
    stateChanged_ =
        GameStateManager::OnStateChanged.Subscribe(StateDelegate(this, &UIInfo::OnGameStateChanged));
}

void UIInfo::OnDisable() {
    stateChanged_.Reset();
}

void UIInfo::OnGameStateChanged(GameState current, GameState, const GameStateData&) {
    if (current != GameState::Init) return;
    try {
        // The level this run plays: the picked one, else the frontier (the HUD's badge agrees).
        if (levelTxt && DataManager::UserData())
            levelTxt->text = Format("{0}", static_cast<int64_t>(GamePlayManager::LevelToPlay()) + 1);
    } catch (...) {
        // A label that cannot be written must not stop the run from starting.
    }
}
