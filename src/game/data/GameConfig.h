/*
 * Declares the settings as public members with defaults, and keeps three values behind accessors.
 * A default stands until code assigns the member or FromJson finds a usable value under its name.
 * The JSON methods override the base versions, so a call through the base type covers the fields
 * of both classes.
 */
#pragma once
#include <cstdint>
#include <vector>

#include "game/data/GameConfigBase.h"
#include "game/data/RebornBy.h"
#include "game/data/RebornType.h"

// The game's tuning record: authored in the configuration asset, reached through
// DataManager::GameConfig(), and patched by two remote values at start-up. Never saved.
class GameConfig : public GameConfigBase {
  public:
    // A new member needs a line in both ToJson and FromJson, or it stays out of the JSON.
    bool adUseBackup = false;
    bool adUseOpenBackup = false;
    bool adUseNative = false;
    bool adUseInPlay = false;
    bool forceInterToReward = false;
    bool forceRewardToInter = false;
    bool forceInterEverywhere = false;
    float timeToWaitOpenInter = 4.5f;
    int32_t isNeedInternet = 9999999;
    float timePlayToShowAds = 30;
    float timePlayReduceToShowAds = 15;
    RebornType rebornType = RebornType::Continue;
    RebornBy rebornBy = RebornBy::Ads;
    int32_t adRewardNotToInter = 1;
    int32_t adInterNotToReward = 1;
    int32_t adInterViewToReward = 5;
    int32_t coinRewardByRemoveAds = 800;
    float removeAdsCost = 5.99f;
    bool isAdsByPass = false;
    float threeStar = 0.75f;
    float twoStar = 0.9f;
    int32_t totalLevel = 100;
    int32_t promtRateAtWin = 5;
    int32_t unlockChestEachLevel = 25;
    int32_t buffHintReward = 1;
    int32_t buyCoinWithAdsCoolDownInSeconds = 300;
    bool isTestRewarPopup = false;
    int32_t levelsToNextChallenge = 5;
    int32_t playChallengeCoinUse = 100;
    int32_t startPerMatch = 5;
    float rebornTimeAdding = 0;
    int32_t buffPrice = 500;
    int32_t maxLevel = 100;
    float warningTimePercent = 30;
    float detectColliderRadius = 0.25f;
    int32_t timeBonusByAds = 10;
    int32_t maxRebornTime = 1;

    // Coins for one completed rewarded advertisement; 0 or below reads as 150 (stored back).
    int32_t goldByAds();
    // Stores 0 and negative numbers unchanged; the getter replaces them at the next read.
    void goldByAds(int32_t v) {
        if (_goldByAds != v) _goldByAds = v;
    }
    // The list itself, not a copy.
    std::vector<int32_t>& BankCoinStage() { return bankCoinStage; }
    int32_t minLevelToShowInter() const { return _minLevelToShowInter; }
    void minLevelToShowInter(int32_t v) { _minLevelToShowInter = v; }

    nlohmann::json ToJson() const override;
    void FromJson(const nlohmann::json& j) override;

  private:
    int32_t _goldByAds = 150;
    // FromJson assigns to this same member, so a reference from BankCoinStage() stays valid, while
    // iterators and references to elements do not.
    std::vector<int32_t> bankCoinStage{2000, 5000};
    int32_t _minLevelToShowInter = 1;
};
