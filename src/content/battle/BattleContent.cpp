/*
 * Registers two ways into the battle. "3_Battle" builds just the scene, while "battle" first
 * creates the missing managers under its own BattleDev object, then builds the same scene and adds
 * the driver that runs it.
 */
#include "content/battle/BattleContent.h"

#include "content/battle/BattleDevDriver.h"
#include "content/battle/BattleScene.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GestureSource.h"
#include "game/audio/MusicManager.h"
#include "game/audio/SoundManager.h"
#include "game/core/GameStateManager.h"
#include "game/data/DataManager.h"

namespace {

// The developer scene runs without the root scene's managers; it brings what is missing.
void EnsureManagers(GameObject& holder) {
    if (!GameStateManager::instance)
        GameObject::Create("GameStateManager", &holder)->AddComponent<GameStateManager>();
    // Missing user data and a missing manager are checked apart: a DataManager that exists but has
    // no user data yet is reused, and Load runs in both cases.
    if (!DataManager::UserData()) {
        if (!DataManager::instance) GameObject::Create("DataManager", &holder)->AddComponent<DataManager>();
        DataManager::Load();
    }
    if (!EventSystem::Current()) {
        GameObject* obj = GameObject::Create("EventSystem", &holder);
        // The arrow keys steer the character here, not the selection.
        obj->AddComponent<EventSystem>()->sendNavigationEvents = false;
        obj->AddComponent<GestureSource>();
    }
    if (!SoundManager::instance) GameObject::Create("SoundManager", &holder)->AddComponent<SoundManager>();
    // The track is started here just when this code creates the manager; one that already exists
    // is left as it is.
    if (!MusicManager::instance) {
        GameObject* obj = GameObject::Create("MusicManager", &holder);
        obj->AddComponent<AudioSource>();
        auto* music = obj->AddComponent<MusicManager>();
        music->StartRoutine(MusicManager::DoPlay("tracks/battle", true, nullptr));
    }
}

} // namespace

void RegisterBattleContent() {
    SceneManager::RegisterBuilder("3_Battle", [](Scene&) { BattleScene::Build(); });
    SceneManager::RegisterBuilder("battle", [](Scene&) {
        GameObject* dev = GameObject::Create("BattleDev");
        EnsureManagers(*dev);
        BattleScene::Build();
        dev->AddComponent<BattleDevDriver>();
    });
}
