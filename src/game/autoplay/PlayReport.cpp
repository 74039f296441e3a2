/*
 * Tallies game events into a shared block of counters and writes them, with values read from the
 * saved user data, into the engine's JSON report. Install puts the component on a persistent
 * object; OnEnable subscribes its handlers to state changes, ads and the event bus, and those
 * handlers raise the counters. The report delegate holds the same block, so the counters are read
 * when the report is filled. Coins, level, saves, state and room are not tracked along the way but
 * fetched at that moment.
 */
#include "game/autoplay/PlayReport.h"

#include <nlohmann/json.hpp>

#include "game/core/GameState.h"

#include <algorithm>

#include "engine/loop/Engine.h"
#include "engine/scene/GameObject.h"
#include "game/ads/AdsManager.h"
#include "game/core/EventDispatcher.h"
#include "game/core/GameStateManager.h"
#include "game/data/DataManager.h"

PlayReport::Room PlayReport::RoomNow() {
    Room room;
    DataManager* dm = DataManager::instance.get();
    if (!dm) return room;
    // Item 0 of every catalogue is the free default: only the others count as unlocked.
    auto look = [&room](const auto& asset, size_t category) {
        // A null catalogue adds nothing, and its slot keeps the 0 it was initialised with.
        if (!asset) return;
        // Three items with flags true, false, true add 1; an empty list runs no pass.
        for (size_t i = 1; i < asset->list.size(); ++i)
            room.itemsUnlocked += asset->list[i].isUnlocked;
        const auto* current = asset->Current();
        room.itemsInUse[category] = current ? current->index : 0;
    };
    // The second argument is the slot in `itemsInUse`, so it must be unique and below 8.
    look(dm->skinsAsset, 0);
    look(dm->windowsAsset, 1);
    look(dm->floorsAsset, 2);
    look(dm->ceillingAsset, 3);
    look(dm->carpetsAsset, 4);
    look(dm->chairsAsset, 5);
    look(dm->tablesAsset, 6);
    look(dm->lampsAsset, 7);
    return room;
}

void PlayReport::Install(Engine& engine) {
    static uint64_t installedFor = 0;
    // The static outlives an engine, so an engine with another generation installs again.
    if (installedFor == engine.generation()) return; // once per engine
    installedFor = engine.generation();
    GameObject* obj = GameObject::Create("PlayReport");
    DontDestroyOnLoad(obj);
    std::shared_ptr<Stats> stats = obj->AddComponent<PlayReport>()->stats;
    // The lambda's own shared pointer keeps the counters alive even if the component is destroyed
    // before the report is filled.
    engine.reportFilling.Add(Delegate<void(nlohmann::json*)>(stats.get(), [stats](nlohmann::json* j) {
        (*j)["runs"] = stats->runs;
        (*j)["deaths"] = stats->deaths;
        (*j)["levelsCompleted"] = stats->levelsCompleted;
        (*j)["bestSurvivalSeconds"] = stats->bestSurvivalSeconds;
        (*j)["totalSurvivalSeconds"] = stats->totalSurvivalSeconds;
        (*j)["adsShown"] = stats->adsShown;
        (*j)["adsRewarded"] = stats->adsRewarded;
        (*j)["adsInterstitial"] = stats->adsInterstitial;
        const UserData* user = DataManager::UserData();
        (*j)["levelsWon"] = stats->levelsWon;
        (*j)["coins"] = user ? user->totalCoin() : 0;
        (*j)["level"] = user ? user->level : 0;
        (*j)["saves"] = DataManager::SaveCount();
        (*j)["state"] = GameStateName(GameStateManager::CurrentState());
        const Room room = RoomNow();
        (*j)["itemsUnlocked"] = room.itemsUnlocked;
        (*j)["itemsInUse"] = room.itemsInUse;
        (*j)["spins"] = user ? user->TotalSpinTime() : 0;
        int64_t opened = 0;
        // With no user the loop ends before its first pass and 0 is reported.
        for (int i = 0; user && i < kGiftBoxes; ++i)
            opened += user->GetLuckyWheelOpenedGiftState(i);
        (*j)["giftsOpened"] = opened;
    }));
}

void PlayReport::OnEnable() {
    // The handles are kept because releasing one ends its registration.
    subscriptions_.push_back(
        GameStateManager::OnStateChanged.Subscribe(StateDelegate(this, &PlayReport::OnGameStateChanged)));
    subscriptions_.push_back(AdsManager::OnStateChanged.Subscribe(
        {this, [this](AdType type, AdEvent event, const std::string& placement, const std::string& item) {
             OnAdState(type, event, placement, item);
         }}));
    auto* bus = EventDispatcher::Instance();
    // Without a bus the state and ad subscriptions above still stand.
    if (!bus) return;
    subscriptions_.push_back(bus->Subscribe<EventID::OnRestartGame>(this, &PlayReport::OnRestartGame));
    subscriptions_.push_back(bus->Subscribe<EventID::OnSetScore>(this, &PlayReport::OnSetScore));
    subscriptions_.push_back(bus->Subscribe<EventID::OnCompleteLevel>(this, &PlayReport::OnCompleteLevel));
}

void PlayReport::OnDisable() {
    // Releasing the handles here keeps a later OnEnable from registering twice and counting events
    // double.
    subscriptions_.clear();
}

void PlayReport::OnRestartGame() {
    // A revival carries on with the run it saves.
    if (GameStateManager::CurrentState() != GameState::RebornContinue) ++stats->runs;
}

void PlayReport::OnGameStateChanged(GameState current, GameState, const GameStateData&) {
    if (current == GameState::Complete) ++stats->levelsWon;
}

void PlayReport::OnSetScore(float survivalTime) {
    ++stats->deaths;
    const double seconds = survivalTime;
    // Runs of 12 and 8 seconds leave a best of 12 and a total of 20.
    stats->bestSurvivalSeconds = std::max(stats->bestSurvivalSeconds, seconds);
    stats->totalSurvivalSeconds += seconds;
}

void PlayReport::OnCompleteLevel(std::optional<bool> sequenceRunning) {
    // The HUD's announcement has no payload; level play's own start and end posts carry a flag.
    if (!sequenceRunning.has_value()) ++stats->levelsCompleted;
}

void PlayReport::OnAdState(AdType type, AdEvent event, const std::string&, const std::string&) {
    if (type != AdType::Reward && type != AdType::Inter) return;
    if (event == AdEvent::ShowStart) ++stats->adsShown;
    // A rewarded ad that starts and then succeeds adds one to `adsShown` and one to `adsRewarded`;
    // without the success only `adsShown` grows.
    if (event != AdEvent::ShowSuccess) return;
    if (type == AdType::Reward)
        ++stats->adsRewarded;
    else
        ++stats->adsInterstitial;
}
