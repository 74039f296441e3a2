#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Event.h"
#include "engine/platform/RetryPause.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/core/SingleInstance.h"
#include "game/data/CarpetsAsset.h"
#include "game/data/CeillingAsset.h"
#include "game/data/ChairsAsset.h"
#include "game/data/ConfigAsset.h"
#include "game/data/FloorsAsset.h"
#include "game/data/GameData.h"
#include "game/data/LampsAsset.h"
#include "game/data/LevelAsset.h"
#include "game/data/SaveFile.h"
#include "game/data/SkinsAsset.h"
#include "game/data/TablesAsset.h"
#include "game/data/WindowsAsset.h"

// Owns the player's persistent state: loads the save file (or starts fresh), counts sessions,
// stamps versions, announces that data is ready, and writes everything back on pause, quit and
// request. Decoration state goes through the save file's eight lists: they are filled from the
// catalogues before every save and applied to them after a load; saved items a catalogue does
// not list stay in the lists as they were, so a content update cannot erase a purchase.
//
// A save file that exists but cannot be opened turns saving off for the session (it is never
// written over). A failed write is reported once and retried with a growing pause (1 s doubling
// to a minute, real time) while the data stays in memory; the quit save always tries.
class DataManager : public Component, public SingleInstance<DataManager> {
  public:
    // Scene settings. Awake loads what the scene left unset from assets/data.
    std::shared_ptr<::LevelAsset> levelAsset;
    std::shared_ptr<ConfigAsset> configAsset;
    bool saveOnPause = true;
    bool saveOnQuit = true;
    std::shared_ptr<SkinsAsset> skinsAsset;
    std::shared_ptr<WindowsAsset> windowsAsset;
    std::shared_ptr<FloorsAsset> floorsAsset;
    std::shared_ptr<CeillingAsset> ceillingAsset;
    std::shared_ptr<CarpetsAsset> carpetsAsset;
    std::shared_ptr<ChairsAsset> chairsAsset;
    std::shared_ptr<TablesAsset> tablesAsset;
    std::shared_ptr<LampsAsset> lampsAsset;

    static inline int32_t selectedLevel = -1; // -1: the frontier level
    static inline bool IsFirstTime = false;
    static inline bool adInterOrRewardClicked = false;
    static inline Event<::GameData*> OnLoaded;

    static ::GameData* gameData() { return gameData_.get(); }
    static ::UserData* UserData();
    static ::GameConfig* GameConfig();
    static ::LevelAsset* LevelAsset() { return levelAssetCopy_.get(); }

    // Builds or loads the data; throws std::runtime_error when no instance exists.
    static void Load();
    // Loads unless data exists, then waits up to 5 s for it; starts fresh if it never came.
    static Routine DoLoad();
    static void Save(bool saveCloud);
    // The same save without the file write on the frame: the data is taken now, the file is
    // written on a thread of its own (the quit save waits for it and comes last).
    static void SaveInBackground(bool saveCloud = false);
    // Saves written this session (for the play report).
    static int64_t SaveCount() { return saveCount_; }
    // Why this session does not save, when the save file could not be opened at load.
    static std::optional<SaveFile::Blocked> SavingBlocked();
    // True while writes fail and the next try waits for its pause.
    static bool RetryingSave() { return retry_.failing(); }
    // The real-time clock of the retry pause, in seconds (tests; none: the steady clock).
    static inline std::function<double()> retryClock;
    // Deletes the save file and every preference; the data in memory stays.
    static void Reset();
    void ResetAndUpdateData();

    void Awake() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
    void Update() override;
    void OnDestroy() override;

    // Forgets the loaded data and the level copy (tests: a new process).
    static void Unload();

  private:
    void LoadMissingAssets();
    void FillDecorations(::GameData& data) const;
    void ApplyDecorations(const ::GameData& data);
    static void Write(bool saveCloud);
    // Makes `data` the game's data: the first-play steps, then OnLoaded.
    static void Publish(std::unique_ptr<::GameData> data);
    static void CollectBackgroundSaves();
    static void Reported(bool ok, const std::string& failure);

    static inline RetryPause retry_;
    static inline bool retryPending_ = false; // a save waits for the next try
    static inline int64_t saveCount_ = 0;
    static inline std::unique_ptr<::GameData> gameData_;
    static inline std::unique_ptr<::LevelAsset> levelAssetCopy_;
};
