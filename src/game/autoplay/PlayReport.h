#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Subscription.h"
#include "engine/scene/Component.h"
#include "game/ads/AdEvent.h"
#include "game/ads/AdType.h"
#include "game/core/GameState.h"
#include "game/core/GameStateData.h"

class Engine;

// Counts what happened in the runs of this launch for the --report summary: runs started, deaths,
// level targets reached, won levels, survival times, the ads shown, rewarded and shown in full,
// and at the end the coin balance, the saved level, the number of saves, the final state, and what
// the save holds of the meta-game: the room items owned beyond the free defaults, the item in use
// of each of the eight catalogues (in the shop's tab order), the wheel's spins and the gift boxes
// opened.
class PlayReport : public Component {
  public:
    struct Stats {
        int64_t runs = 0;
        int64_t deaths = 0;
        int64_t levelsCompleted = 0;
        int64_t levelsWon = 0; // runs that ended in Complete
        double bestSurvivalSeconds = 0;
        double totalSurvivalSeconds = 0;
        int64_t adsShown = 0;        // full-screen ads that came up
        int64_t adsRewarded = 0;     // rewarded ads watched to their reward
        int64_t adsInterstitial = 0; // interstitials shown in full
    };

    // Creates the counter in the persistent scene and adds its fields to the engine's report;
    // a second call for the same engine does nothing.
    static void Install(Engine& engine);

    std::shared_ptr<Stats> stats = std::make_shared<Stats>();

    struct Room {
        int64_t itemsUnlocked = 0;
        std::array<int32_t, 8> itemsInUse{};
    };
    // The room as the catalogues hold it now.
    static Room RoomNow();
    static constexpr int kGiftBoxes = 3;

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    void OnGameStateChanged(GameState current, GameState last, const GameStateData& data);
    void OnRestartGame();
    void OnSetScore(float survivalTime);
    void OnCompleteLevel(std::optional<bool> sequenceRunning);
    void OnAdState(AdType type, AdEvent event, const std::string& placement, const std::string& item);

    std::vector<Subscription> subscriptions_;
};
