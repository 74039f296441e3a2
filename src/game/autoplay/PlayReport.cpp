#include "game/autoplay/PlayReport.h"

#include <nlohmann/json.hpp>

#include "game/flow/GameState.h"

#include <algorithm>

#include "engine/loop/Engine.h"
#include "engine/scene/GameObject.h"
#include "game/core/EventDispatcher.h"
#include "game/data/DataManager.h"
#include "game/flow/GameStateManager.h"

void PlayReport::Install(Engine& engine) {
    static uint64_t installedFor = 0;
    if (installedFor == engine.generation()) return; // once per engine
    installedFor = engine.generation();
    GameObject* obj = GameObject::Create("PlayReport");
    DontDestroyOnLoad(obj);
    std::shared_ptr<Stats> stats = obj->AddComponent<PlayReport>()->stats;
    engine.reportFilling.Add(Delegate<void(nlohmann::json*)>(stats.get(), [stats](nlohmann::json* j) {
        (*j)["runs"] = stats->runs;
        (*j)["deaths"] = stats->deaths;
        (*j)["levelsCompleted"] = stats->levelsCompleted;
        (*j)["bestSurvivalSeconds"] = stats->bestSurvivalSeconds;
        (*j)["totalSurvivalSeconds"] = stats->totalSurvivalSeconds;
        const UserData* user = DataManager::UserData();
        (*j)["coins"] = user ? user->totalCoin() : 0;
        (*j)["state"] = GameStateName(GameStateManager::CurrentState());
    }));
}

void PlayReport::OnEnable() {
    auto* bus = EventDispatcher::Instance();
    if (!bus) return;
    bus->RegisterListener(EventID::OnRestartGame, EventCallback(this, &PlayReport::OnRestartGame));
    bus->RegisterListener(EventID::OnSetScore, EventCallback(this, &PlayReport::OnSetScore));
    bus->RegisterListener(EventID::OnCompleteLevel, EventCallback(this, &PlayReport::OnCompleteLevel));
    listening_ = true;
}

void PlayReport::OnDisable() {
    if (!listening_) return;
    listening_ = false;
    auto* bus = EventDispatcher::Instance();
    if (!bus) return;
    bus->RemoveListener(EventID::OnRestartGame, EventCallback(this, &PlayReport::OnRestartGame));
    bus->RemoveListener(EventID::OnSetScore, EventCallback(this, &PlayReport::OnSetScore));
    bus->RemoveListener(EventID::OnCompleteLevel, EventCallback(this, &PlayReport::OnCompleteLevel));
}

void PlayReport::OnRestartGame(const std::any&) {
    // A revival carries on with the run it saves.
    if (GameStateManager::CurrentState() != GameState::RebornContinue) ++stats->runs;
}

void PlayReport::OnSetScore(const std::any& param) {
    ++stats->deaths;
    double seconds = 0;
    if (auto* f = std::any_cast<float>(&param))
        seconds = *f;
    else if (auto* d = std::any_cast<double>(&param))
        seconds = *d;
    stats->bestSurvivalSeconds = std::max(stats->bestSurvivalSeconds, seconds);
    stats->totalSurvivalSeconds += seconds;
}

void PlayReport::OnCompleteLevel(const std::any& param) {
    // The HUD's announcement has no payload; level play's own start and end posts carry a flag.
    if (!param.has_value()) ++stats->levelsCompleted;
}
