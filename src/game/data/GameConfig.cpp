/*
 * Corrects the coin reward when it is read and converts the whole tuning record to and from one
 * flat JSON object. ToJson and FromJson let the base class handle its fields first, then treat
 * this class's fields under keys equal to the member names. A key must be spelled alike in both
 * methods, odd spellings included, or a written value is not read back.
 */
#include "game/data/GameConfig.h"

#include "engine/json/Json.h"

// The setter and FromJson can store any number, so the correction happens here and changes the
// field, which is why this getter is not const. With -1 stored, the first call stores and returns
// 150; with 200 stored, it returns 200.
int32_t GameConfig::goldByAds() {
    if (_goldByAds <= 0) _goldByAds = 150;
    return _goldByAds;
}

nlohmann::json GameConfig::ToJson() const {
    // Base and derived keys share one level, so a key must not occur in both classes: the later
    // assignment would replace the earlier value.
    nlohmann::json j = GameConfigBase::ToJson();
    j["adUseBackup"] = adUseBackup;
    j["adUseOpenBackup"] = adUseOpenBackup;
    j["adUseNative"] = adUseNative;
    j["adUseInPlay"] = adUseInPlay;
    j["forceInterToReward"] = forceInterToReward;
    j["forceRewardToInter"] = forceRewardToInter;
    j["forceInterEverywhere"] = forceInterEverywhere;
    j["timeToWaitOpenInter"] = timeToWaitOpenInter;
    j["isNeedInternet"] = isNeedInternet;
    j["timePlayToShowAds"] = timePlayToShowAds;
    j["timePlayReduceToShowAds"] = timePlayReduceToShowAds;
    // Enumerations are written as integers, so renumbering an enumerator changes what existing
    // documents mean.
    j["rebornType"] = static_cast<int>(rebornType);
    j["rebornBy"] = static_cast<int>(rebornBy);
    j["adRewardNotToInter"] = adRewardNotToInter;
    j["adInterNotToReward"] = adInterNotToReward;
    j["adInterViewToReward"] = adInterViewToReward;
    j["coinRewardByRemoveAds"] = coinRewardByRemoveAds;
    j["removeAdsCost"] = removeAdsCost;
    j["isAdsByPass"] = isAdsByPass;
    j["threeStar"] = threeStar;
    j["twoStar"] = twoStar;
    j["totalLevel"] = totalLevel;
    j["promtRateAtWin"] = promtRateAtWin;
    j["unlockChestEachLevel"] = unlockChestEachLevel;
    j["buffHintReward"] = buffHintReward;
    j["buyCoinWithAdsCoolDownInSeconds"] = buyCoinWithAdsCoolDownInSeconds;
    j["isTestRewarPopup"] = isTestRewarPopup;
    j["levelsToNextChallenge"] = levelsToNextChallenge;
    j["playChallengeCoinUse"] = playChallengeCoinUse;
    // Written as stored: 0 or a negative number appears unchanged if goldByAds() has not been
    // called since it was set.
    j["_goldByAds"] = _goldByAds;
    j["startPerMatch"] = startPerMatch;
    j["bankCoinStage"] = bankCoinStage;
    j["_minLevelToShowInter"] = _minLevelToShowInter;
    j["rebornTimeAdding"] = rebornTimeAdding;
    j["buffPrice"] = buffPrice;
    j["maxLevel"] = maxLevel;
    j["warningTimePercent"] = warningTimePercent;
    j["detectColliderRadius"] = detectColliderRadius;
    j["timeBonusByAds"] = timeBonusByAds;
    j["maxRebornTime"] = maxRebornTime;
    return j;
}

void GameConfig::FromJson(const nlohmann::json& j) {
    GameConfigBase::FromJson(j);
    Json::Read(j, "adUseBackup", adUseBackup);
    Json::Read(j, "adUseOpenBackup", adUseOpenBackup);
    Json::Read(j, "adUseNative", adUseNative);
    Json::Read(j, "adUseInPlay", adUseInPlay);
    Json::Read(j, "forceInterToReward", forceInterToReward);
    Json::Read(j, "forceRewardToInter", forceRewardToInter);
    Json::Read(j, "forceInterEverywhere", forceInterEverywhere);
    Json::Read(j, "timeToWaitOpenInter", timeToWaitOpenInter);
    Json::Read(j, "isNeedInternet", isNeedInternet);
    Json::Read(j, "timePlayToShowAds", timePlayToShowAds);
    Json::Read(j, "timePlayReduceToShowAds", timePlayReduceToShowAds);
    Json::Read(j, "rebornType", rebornType);
    Json::Read(j, "rebornBy", rebornBy);
    Json::Read(j, "adRewardNotToInter", adRewardNotToInter);
    Json::Read(j, "adInterNotToReward", adInterNotToReward);
    Json::Read(j, "adInterViewToReward", adInterViewToReward);
    Json::Read(j, "coinRewardByRemoveAds", coinRewardByRemoveAds);
    Json::Read(j, "removeAdsCost", removeAdsCost);
    Json::Read(j, "isAdsByPass", isAdsByPass);
    Json::Read(j, "threeStar", threeStar);
    Json::Read(j, "twoStar", twoStar);
    Json::Read(j, "totalLevel", totalLevel);
    Json::Read(j, "promtRateAtWin", promtRateAtWin);
    Json::Read(j, "unlockChestEachLevel", unlockChestEachLevel);
    Json::Read(j, "buffHintReward", buffHintReward);
    Json::Read(j, "buyCoinWithAdsCoolDownInSeconds", buyCoinWithAdsCoolDownInSeconds);
    Json::Read(j, "isTestRewarPopup", isTestRewarPopup);
    Json::Read(j, "levelsToNextChallenge", levelsToNextChallenge);
    Json::Read(j, "playChallengeCoinUse", playChallengeCoinUse);
    Json::Read(j, "_goldByAds", _goldByAds);
    Json::Read(j, "startPerMatch", startPerMatch);
    // find gives end() for a missing key and also for a document that is not an object, so the
    // current list stays in both cases.
    if (auto it = j.find("bankCoinStage"); it != j.end() && it->is_array()) {
        std::vector<int32_t> stages;
        // Elements that are not JSON integers are dropped: [2000, "x", 7500.5, 9000] gives 2000
        // and 9000. An empty array gives an empty list, not the default one.
        for (const auto& v : *it)
            if (v.is_number_integer()) stages.push_back(v.get<int32_t>());
        bankCoinStage = std::move(stages);
    }
    Json::Read(j, "_minLevelToShowInter", _minLevelToShowInter);
    Json::Read(j, "rebornTimeAdding", rebornTimeAdding);
    Json::Read(j, "buffPrice", buffPrice);
    Json::Read(j, "maxLevel", maxLevel);
    Json::Read(j, "warningTimePercent", warningTimePercent);
    Json::Read(j, "detectColliderRadius", detectColliderRadius);
    Json::Read(j, "timeBonusByAds", timeBonusByAds);
    Json::Read(j, "maxRebornTime", maxRebornTime);
}
