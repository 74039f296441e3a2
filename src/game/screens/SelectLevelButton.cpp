#include "game/screens/SelectLevelButton.h"

#include "engine/text/Format.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/EventDispatcher.h"
#include "game/core/GameStateManager.h"
#include "game/data/DataManager.h"
#include "game/screens/ScreenText.h"
#include "game/screens/UIMainScreen.h"
#include "game/ui/toast/UIToast.h"

namespace {
int Frontier() {
    UserData* user = DataManager::UserData();
    return user ? user->level : 0;
}
} // namespace

void SelectLevelButton::Init(int index) {
    levelIndex = index;
    const int frontier = Frontier();
    if (levelTextlevelText) levelTextlevelText->text = index <= frontier ? Format("{0}", index + 1) : "";
    if (btnImg)
        btnImg->sprite = index < frontier ? unlockedSprite : index == frontier ? currentSprite : lockedSprite;
}

void SelectLevelButton::OnClick() {
    const int frontier = Frontier();
    if (levelIndex > frontier) {
        UIToast::ShowError(
            Format(ScreenText::Tr("ui_levels_locked", "Level {0} not unlocked yet"), levelIndex + 1));
        return;
    }
    DataManager::selectedLevel = levelIndex < frontier ? levelIndex : -1;
    if (auto* bus = EventDispatcher::Instance()) bus->PostEvent<EventID::OnSelectLevel>();
    // From the menu a picked level starts as Play does: a fresh run, and the tutorial hint a
    // new player has to acknowledge before the first run begins.
    UIMainScreen* menu = UIMainScreen::instance.get();
    if (menu && GameStateManager::CurrentState() == GameState::Idle)
        menu->Ins_BtnPlayClick();
    else
        GameStateManager::LoadGame();
}
