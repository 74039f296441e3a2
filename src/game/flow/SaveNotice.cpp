/*
 * Checks each frame until the game data exists, then settles the matter once. If saving works, the
 * notice is finished at once; if it is blocked, the notice stays pending until the menu is free to
 * show a popup. The texts are built from the data manager's current problem at the moment they are
 * asked for.
 */
#include "game/flow/SaveNotice.h"

#include "engine/text/Format.h"
#include "game/data/DataManager.h"
#include "game/flow/GameUIManager.h"
#include "game/screens/ScreenText.h"
#include "game/ui/toast/PopupMes.h"

namespace {

// The main screen is on and nothing covers it.
bool MenuIsUp() {
    GameUIManager* flow = GameUIManager::instance.get();
    UIMainScreen* menu = flow ? flow->mainScreen.get() : nullptr;
    if (!menu || menu->Status() != UIAnimStatus::IsShow) return false;
    // Asks whether the object is active, not its Status: a splash shown by activation alone
    // reports IsHide while it still covers the menu.
    UIAnimation* splash = flow->splashScreen.get();
    if (splash && splash->gameObject().activeInHierarchy()) return false;
    // Without a popup instance this is false, so the notice stays pending instead of being used up
    // unseen.
    return PopupMes::instance && PopupMes::Status() == UIAnimStatus::IsHide;
}

} // namespace

std::string SaveNotice::Title() {
    if (!DataManager::SavingBlocked()) return "";
    return ScreenText::Tr("ui_save_title", "Progress will not be saved");
}

std::string SaveNotice::Message() {
    auto blocked = DataManager::SavingBlocked();
    if (!blocked) return "";
    switch (blocked->status) {
    case FileReadStatus::Denied:
        return Format(ScreenText::Tr("ui_save_denied",
                                     "The game is not allowed to open its save file:\n{0}\nThe file is left "
                                     "untouched and nothing is saved until its permissions are fixed and the "
                                     "game is restarted."),
                      blocked->path);
    case FileReadStatus::NotRegular:
        return Format(ScreenText::Tr("ui_save_notAFile",
                                     "The save file's place is taken by a folder or a broken link:\n{0}\n"
                                     "It is left untouched and nothing is saved until it is a file again and "
                                     "the game is restarted."),
                      blocked->path);
    // Every other status ends up here, so a blocked save always gets a message with its path.
    default:
        return Format(
            ScreenText::Tr("ui_save_unreadable",
                           "The save file could not be read:\n{0}\nIt is left untouched and nothing "
                           "is saved until the game is restarted."),
            blocked->path);
    }
}

void SaveNotice::Update() {
    // The problem, if any, is known once the data is.
    if (done_ || !DataManager::gameData()) return;
    if (!DataManager::SavingBlocked()) {
        done_ = true;
        return;
    }
    if (!MenuIsUp()) return;
    // Set only after the menu check has passed; setting it earlier would lose the notice whenever
    // the splash or another popup was still up.
    done_ = true;
    PopupMes::Show(Title(), Message(), PopupMes::OkLabel(), {}, "");
}
