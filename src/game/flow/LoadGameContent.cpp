/*
 * Takes the game from menu to battle in one routine, started on the registered instance through
 * the static entry point. The routine moves the state first, advances the loading bar itself frame
 * by frame, swaps the scene behind it and requests Ready last. A nonzero running_ means a
 * preparation is under way.
 */
#include "game/flow/LoadGameContent.h"

#include "engine/core/Log.h"
#include "engine/routine/Wait.h"
#include "engine/time/Time.h"
#include "game/audio/MusicManager.h"
#include "game/core/GameStateManager.h"
#include "game/flow/SceneHelper.h"
#include "game/flow/UILoadGame.h"
#include "game/gameplay/fsm/MessageGSReady.h"
#include "game/ui/localization/LocalizedManager.h"
#include "game/ui/toast/UIToast.h"

void LoadGameContent::Awake() {
    RegisterInstance();
}

void LoadGameContent::PrepairDataToPlay() {
    LoadGameContent* self = instance.get();
    if (!self) {
        Log::Error("[LoadGameContent] NULL: the run cannot be prepared");
        return;
    }
    // A second request while one is on its way starts over rather than loading the scene twice.
    if (self->running_) self->StopRoutine(self->running_);
    self->running_ = self->StartRoutine(self->DoPrepairDataToPlay());
}

Routine LoadGameContent::DoPrepairDataToPlay() {
    GameStateManager::Init();
    UILoadGame::Init(true, {});
    while (UILoadGame::currentProcess < 0.1f) {
        UILoadGame::Process(0, 1, -1,
                            LocalizedManager::Key("base_Loading") + LocalizedManager::Key("base_PleaseWait"));
        co_await Wait::NextFrame();
    }
    MusicManager::Stop({}, false, 0.25f);
    // The room goes only once the loading screen hides it.
    const double coverBy = Time::unscaledTime() + 1;
    // Limited to one second of unscaled time, and skipped without a loading screen, so the swap
    // goes ahead even if the cover never closes.
    while (!UILoadGame::Covers() && UILoadGame::instance && Time::unscaledTime() < coverBy)
        co_await Wait::NextFrame();
    co_await SceneHelper::DoLoadScene("3_Battle");
    while (!SceneHelper::isLoaded())
        co_await Wait::NextFrame();
    while (GameStateManager::CurrentState() == GameState::LoadGame && UILoadGame::currentProcess < 1) {
        UILoadGame::Process(0, 1, -1, "");
        co_await Wait::NextFrame();
    }
    UIToast::Hide();
    // Cleared before Ready, so a request made in answer to that state would not stop this routine
    // from inside itself.
    running_ = 0;
    GameStateManager::Ready(MessageGSReady{});
}
