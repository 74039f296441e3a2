#include "game/gameplay/GamePlayManager.h"

#include <algorithm>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/routine/Wait.h"
#include "engine/tween/Shortcuts.h"
#include "game/audio/SoundManager.h"
#include "game/core/EventDispatcher.h"
#include "game/core/GameStateManager.h"
#include "game/core/ObjectPool.h"
#include "game/data/DataManager.h"
#include "game/gameplay/AssistSetting.h"
#include "game/gameplay/Map.h"
#include "game/gameplay/ModelView.h"
#include "game/gameplay/PlayerController.h"
#include "game/gameplay/ScreenRange.h"

namespace {
constexpr float kScrollSeconds = 3;
constexpr float kRestartDelay = 1;

template <EventID Id, class... V> void Post(V&&... param) {
    if (auto* bus = EventDispatcher::Instance()) bus->PostEvent<Id>(std::forward<V>(param)...);
}

// Once a run is lost or won nothing more falls on it.
bool RunIsOver() {
    switch (GameStateManager::CurrentState()) {
    case GameState::GameOver:
    case GameState::WaitComplete:
    case GameState::Complete:
        return true;
    default:
        return false;
    }
}
} // namespace

void GamePlayManager::OnEnable() {
    if (auto* bus = EventDispatcher::Instance()) {
        subscriptions_.push_back(
            bus->Subscribe<EventID::OnRestartGame>(this, &GamePlayManager::OnRestartGame));
        subscriptions_.push_back(bus->Subscribe<EventID::OnStartGame>(this, &GamePlayManager::OnStartGame));
        subscriptions_.push_back(
            bus->Subscribe<EventID::OnCompleteLevel>(this, &GamePlayManager::OnCompleteLevel));
        subscriptions_.push_back(bus->Subscribe<EventID::OnSpawnBuff>(this, &GamePlayManager::OnSpawnBuff));
    }
    rangeDrop = ScreenRange::Scaled(refMoveRange, refScreenRatio);
    if (map.size() < 2) Log::Warning("[GamePlayManager] the map table needs at least 2 sections");
    StartAtLevel(LevelToPlay());
}

int GamePlayManager::LevelToPlay() {
    if (DataManager::selectedLevel >= 0) return DataManager::selectedLevel;
    UserData* user = DataManager::UserData();
    // A damaged save may hold a negative level; it plays as the first.
    return user ? std::max(user->level, 0) : 0;
}

void GamePlayManager::StartAtLevel(int levelIndex) {
    levelIndex = std::max(levelIndex, 0);
    firstSkin_ = levelIndex;
    if (_playerClone)
        if (auto* view = _playerClone->gameObject().GetComponentInChildren<ModelView>())
            view->StartOnSkin(levelIndex);

    if (bgCurrent && bgNext) {
        // A scroll still running belongs to the run that ended.
        Tween::Kill(static_cast<const Object*>(bgCurrent.get()));
        Tween::Kill(static_cast<const Object*>(bgNext.get()));
        if (!currentHome_) currentHome_ = bgCurrent->position();
        for (Transform* holder : {bgCurrent.get(), bgNext.get()})
            while (holder->childCount() > 0)
                ObjectPool::Recycle(&holder->GetChild(0)->gameObject());
        bgCurrent->position(*currentHome_);
        bgNext->position(offSetMap);
    }

    // The completion sequence goes on from here as from the first section: idMap names the
    // section shown, except that the last one is followed by section 1, as when the cycle wraps.
    const int n = static_cast<int>(map.size());
    const int first = n > 0 ? levelIndex % n : 0;
    idMap = first + 1 < n ? first : 0;
    SpawnMap(first, bgCurrent.get());
    SpawnMap(idMap + 1, bgNext.get());
}

void GamePlayManager::OnDisable() {
    subscriptions_.clear();
}

void GamePlayManager::SpawnMap(int index, Transform* holder) {
    if (index < 0 || index >= static_cast<int>(map.size()) || !map[index]) return;
    GameObject* section = ObjectPool::Spawn(map[index], holder);
    curMap = section->GetComponent<Map>();
}

void GamePlayManager::OnStartGame() {
    if (restartPending_) {
        // A restarted run keeps its character and begins to fall once the countdown is over.
        restartPending_ = false;
        StartSpawning();
        return;
    }
    if (isGameBegun) return;
    auto* user = DataManager::UserData();
    if (!user || user->TotalTimePlay() < 2) return;
    if (!playerTemplate) {
        Log::Error("[GamePlayManager] no player template");
        return;
    }
    Vector3 at = playerSpawnTrasform ? playerSpawnTrasform->position() : Vector3{};
    GameObject* player = playerTemplate->Instantiate(&transform(), at);
    _playerClone = player->GetComponent<PlayerController>();
    StartSpawning();
    isGameBegun = true;
}

void GamePlayManager::OnRestartGame() {
    const bool revival = GameStateManager::CurrentState() == GameState::RebornContinue;
    // A restart is a new run of the same level: its first map section and skin again.
    if (!revival && isGameBegun && !isComplete) StartAtLevel(LevelToPlay());
    GameStateManager::Play();
    // A revival carries on with its run; a restart is a new run and waits for its countdown,
    // which ends in OnStartGame.
    if (revival || !isGameBegun)
        StartSpawning();
    else
        restartPending_ = true;
}

// One meteorite routine at a time: a new run does not inherit the last one's rhythm.
void GamePlayManager::StartSpawning() {
    if (spawning_) StopRoutine(spawnRoutine_);
    spawning_ = true;
    spawnRoutine_ = StartRoutine(DoSpawnMete(kRestartDelay));
}

void GamePlayManager::OnSpawnBuff() {
    DropFrom(buffTemplates, 0.7f);
}

void GamePlayManager::DropFrom(const std::vector<PrefabPtr>& templates, float scale) {
    if (templates.empty()) return;
    const PrefabPtr& pick = templates[Random::Range(0, static_cast<int>(templates.size()))];
    if (!pick) return;
    GameObject* obj = ObjectPool::Spawn(pick, meteSpawn.get());
    obj->transform().localScale({scale, scale, scale});
    obj->transform().position({Random::Range(-rangeDrop, rangeDrop), SpawnHeight, 0});
}

Routine GamePlayManager::DoSpawnMete(float firstDelay) {
    co_await Wait::Seconds(firstDelay);
    isGameBegun = true;
    if (meteTemplates.empty()) co_return;
    for (;;) {
        if (RunIsOver() || isComplete) {
            spawning_ = false;
            co_return;
        }
        DropFrom(meteTemplates, 0.5f);
        const float gap = Random::Range(0.1f, 0.5f);
        co_await Wait::Seconds(AssistSetting::IsOn() ? gap * AssistSetting::kSpawnIntervalScale : gap);
    }
}

void GamePlayManager::OnCompleteLevel(std::optional<bool> sequenceRunning) {
    // Our own posts carry a flag; only the HUD's bare post starts a sequence.
    if (sequenceRunning.has_value()) return;
    StartRoutine(DoCompleteLevel());
}

Routine GamePlayManager::DoCompleteLevel() {
    SoundManager::Play("win");
    if (_playerClone) _playerClone->transform().position({0, 0, 0});
    Post<EventID::OnDestroyMete>();
    isComplete = true;
    Post<EventID::OnCompleteLevel>(true);

    if (bgCurrent && bgNext) {
        Vector3 current = bgCurrent->position();
        Vector3 d = bgNext->position() - current;
        Tweens::DOMove(*bgCurrent, current - d, kScrollSeconds);
        Tweens::DOMove(*bgNext, current, kScrollSeconds);
    }
    co_await Wait::Seconds(kScrollSeconds);

    isComplete = false;
    Post<EventID::OnCompleteLevel>(false);
    if (!RunIsOver()) StartSpawning();

    if (bgCurrent && bgNext) {
        // The scroll may still owe its last step this frame; land it before moving the holders on.
        Tween::Complete(static_cast<const Object*>(bgCurrent.get()));
        Tween::Complete(static_cast<const Object*>(bgNext.get()));
        if (bgCurrent->childCount() > 0) ObjectPool::Recycle(&bgCurrent->GetChild(0)->gameObject());
        bgCurrent->position(offSetMap);
        std::swap(bgCurrent, bgNext);
    }

    const int a = idMap;
    idMap = a + 1;
    if (a + 2 >= static_cast<int>(map.size())) idMap = 0;
    SpawnMap(idMap + 1, bgNext.get());
}

void GamePlayManager::WaitComplete() {
    GameStateManager::WaitComplete();
    // The level is won: what is still falling goes up in smoke.
    Post<EventID::OnDestroyMete>();
}

void GamePlayManager::WaitGameOver() {
    GameStateManager::WaitGameOver();
}
