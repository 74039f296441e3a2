// The tuning record: defaults, clamping readers and its JSON form.
#include <gtest/gtest.h>

#include "game/data/ConfigAsset.h"

#include <nlohmann/json.hpp>

// The first checks read an untouched record. The later ones store a value outside the permitted
// range and read the same setting back, so each pair pins the value that replaces bad input.
TEST(GameConfig, DefaultsAndClamps) {
    GameConfig c;
    EXPECT_EQ(c.timePlayToShowAd(), 15);
    EXPECT_EQ(c.timePlayToShowAdReduce(), -5);
    EXPECT_FLOAT_EQ(c.timeToWaitOpenAd(), 5);
    EXPECT_EQ(c.minLevelToShowInter(), 1);
    EXPECT_EQ(c.maxRebornTime, 1);
    EXPECT_EQ(c.rebornType, RebornType::Continue);
    EXPECT_EQ(c.rebornBy, RebornBy::Ads);
    EXPECT_EQ(c.BankCoinStage(), (std::vector<int32_t>{2000, 5000}));
    c.BankCoinStage().push_back(9000); // the list itself
    EXPECT_EQ(c.BankCoinStage().size(), 3u);

    c.goldByAds(0);
    EXPECT_EQ(c.goldByAds(), 150);
    // Checked after goldByAds has been read, so it covers the 150 having replaced the stored 0,
    // not just having been returned.
    EXPECT_EQ(c.ToJson()["_goldByAds"], 150); // stored back
    c.reviceCountDown(-3);
    EXPECT_EQ(c.reviceCountDown(), 5);
    c.reviceCountMax(-1);
    // The replacement is chosen per setting: a negative maximum becomes 0, while the negative
    // countdown above becomes 5.
    EXPECT_EQ(c.reviceCountMax(), 0);
    c.reviceNoThankCountDown(-9);
    EXPECT_EQ(c.reviceNoThankCountDown(), 2);
    c.adShowFromLevel(-2);
    EXPECT_EQ(c.adShowFromLevel(), 0);
    // A value in range passes unchanged, so 8 must not turn into the 5 that replaced -3.
    c.reviceCountDown(8);
    EXPECT_EQ(c.reviceCountDown(), 8);
}

TEST(GameConfig, JsonKeepsEveryFieldAndIgnoresTheUnknown) {
    GameConfig c;
    c.timeToWaitOpenAd(0);
    c.minLevelToShowInter(7);
    c.suggestUpdateVersion = 120;
    c.rebornType = RebornType::Checkpoint;
    c.removeAdsCost = 2.49f;
    nlohmann::json j = c.ToJson();
    // Pins the number of written fields, so adding or removing one in ToJson means changing this
    // count.
    EXPECT_EQ(j.size(), 52u);
    EXPECT_EQ(j["_minLevelToShowInter"], 7);
    EXPECT_EQ(j["rebornType"], 1);

    ConfigAsset asset;
    nlohmann::json authored = {{"gameConfig", j}};
    authored["gameConfig"]["somethingNew"] = true;
    authored["gameConfig"]["maxRebornTime"] = "two"; // wrong type: the default stays
    asset.FromJson(authored);
    EXPECT_EQ(asset.gameConfig.minLevelToShowInter(), 7);
    EXPECT_EQ(asset.gameConfig.maxRebornTime, 1);
    EXPECT_EQ(asset.gameConfig.rebornType, RebornType::Checkpoint);
    // Turns the input into what the asset should write back: the unknown key is gone, and
    // maxRebornTime holds the default 1 that survived "two".
    authored["gameConfig"].erase("somethingNew");
    authored["gameConfig"]["maxRebornTime"] = 1;
    EXPECT_EQ(asset.ToJson(), authored);
}
