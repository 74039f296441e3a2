// Catalogues: the current item, unlock filters, save records, authoring commands and the
// shipped assets.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/json/Json.h"
#include "game/data/CarpetsAsset.h"
#include "game/data/CatalogueJson.h"
#include "game/data/CeillingAsset.h"
#include "game/data/ChairsAsset.h"
#include "game/data/CharacterSetting.h"
#include "game/data/ConfigAsset.h"
#include "game/data/ExercisesAsset.h"
#include "game/data/FloorsAsset.h"
#include "game/data/GGDataAsset.h"
#include "game/data/LampsAsset.h"
#include "game/data/LevelAsset.h"
#include "game/data/PremiumStoryAsset.h"
#include "game/data/SkinsAsset.h"
#include "game/data/TablesAsset.h"
#include "game/data/WeaponsAsset.h"
#include "game/data/WindowsAsset.h"
#include "game/data/YWeaponDataExtend.h"

namespace {

// Makes n carpets the way the authoring command does, from thumbnail names. The names have a fixed
// 0 before the number, so they keep two digits for n up to 10. Two templates match carpets 00 and
// 01; the third matches none on purpose.
CarpetsAsset Carpets(int n) {
    CarpetsAsset a;
    for (int i = 0; i < n; ++i)
        a.allThumbsTier1.push_back("art/room/carpets/carpet_0" + std::to_string(i));
    a.allTemplates = {"Room_carpet_00", "Room_carpet_01", "Room_rug_99"};
    a.ConfigAllCharacters();
    return a;
}

// Reads one shipped catalogue. A file that does not open leaves the stream empty, so Json::Parse
// is handed an empty text.
nlohmann::json Asset(const std::string& name) {
    std::ifstream in(std::string(STARFALL_TEST_ASSETS) + "/data/" + name + ".json");
    std::stringstream s;
    s << in.rdbuf();
    return Json::Parse(s.str());
}

// Notes the id at each change event, so a test can check both which item was announced and how
// often.
struct Seen {
    std::vector<std::string> ids;
    void On(CarpetData* c, const std::vector<CarpetData*>&) {
        ids.push_back(c ? c->id.value_or("") : "none");
    }
};

} // namespace

TEST(Catalogue, ConfigAllCharactersPricesItemsFromTheThumbnails) {
    LogCapture log;
    CarpetsAsset a = Carpets(5);
    ASSERT_EQ(a.list.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        // The price follows the position: 100 for item 0, 200 for item 1, up to 500 for item 4. It
        // lands in the underscore field, which is separate from the base record's unlockPrice.
        EXPECT_EQ(a.list[i]._unlockPrice, 100 * (i + 1));
        EXPECT_EQ(a.list[i]._unlockType, UnlockType::Gold);
        EXPECT_EQ(a.list[i].unlockType, UnlockType::Gem); // the base record keeps its defaults
        EXPECT_EQ(a.list[i].isUnlocked, i == 0);
        EXPECT_EQ(a.list[i].isSelected, i == 0);
        EXPECT_EQ(a.list[i].index, i);
    }
    EXPECT_EQ(a.list[1].id, "carpet_01");
    EXPECT_EQ(a.list[1].main, "art/room/carpets/carpet_01");
    EXPECT_EQ(a.list[1].gameObject, "Room_carpet_01");
    // No template is named for carpet 02, so its object stays unset instead of naming one that
    // does not exist.
    EXPECT_FALSE(a.list[2].gameObject.has_value());
    EXPECT_TRUE(log.Contains("'Room_rug_99' is not configable"));
    EXPECT_EQ(a.GetNotUnlockedSkin().size(), 4u);
}

TEST(Catalogue, CurrentItem) {
    CarpetsAsset a = Carpets(4);
    // ConfigAllCharacters has already selected item 0, so the flags are cleared to reach the
    // fallback.
    for (auto& item : a.list)
        item.isSelected = false;
    EXPECT_EQ(a.Current(), &a.list[0]); // nothing selected: item 0, now owned and selected
    EXPECT_TRUE(a.list[0].isSelected);

    Seen seen;
    // OnChanged is static and so shared by the carpet catalogues. The listener is a local and has
    // to be removed before it goes out of scope.
    CarpetsAsset::OnChanged += Delegate<void(CarpetData*, const std::vector<CarpetData*>&)>(&seen, &Seen::On);
    a.list[2].isUnlocked = true;
    a.Current(&a.list[2]);
    a.Current(&a.list[2]); // already current
    CarpetsAsset::OnChanged -= Delegate<void(CarpetData*, const std::vector<CarpetData*>&)>(&seen, &Seen::On);
    // Two calls but one entry: setting the item that is already current raises no event.
    EXPECT_EQ(seen.ids, std::vector<std::string>{"carpet_02"});
    EXPECT_FALSE(a.list[0].isSelected);
    EXPECT_EQ(a.Current(), &a.list[2]);

    a.list[2].name = ""; // a nameless current item is replaced on the next read
    a.list[3].isUnlocked = a.list[3].isSelected = true;
    EXPECT_EQ(a.Current(), &a.list[3]);
    CarpetsAsset empty;
    EXPECT_EQ(empty.Current(), nullptr);
}

TEST(Catalogue, FiltersAndToggles) {
    CarpetsAsset a = Carpets(4);
    // The price filter reads unlockPrice, not the _unlockPrice that ConfigAllCharacters fills, so
    // the test sets it by hand.
    for (auto& item : a.list)
        item.unlockPrice = 100;
    a.list[3].unlockPrice = 50;
    // The limit is inclusive: the item at 50 is left out at 49.5 and found at 50, while the ones
    // at 100 are beyond both.
    EXPECT_EQ(a.GetNotUnlockedList(49.5f).size(), 0u);
    EXPECT_EQ(a.GetNotUnlockedList(50).size(), 1u);
    // Item 0 is the one owned item; with a price of -1 it is not listed, and the list comes out
    // empty.
    a.list[0].unlockPrice = -1;
    EXPECT_TRUE(a.unlockedList().empty());

    a.UnlockAll();
    for (auto& i : a.list)
        EXPECT_TRUE(i.isUnlocked);
    // The second call undoes the first: it locks the items again but leaves item 0 owned.
    a.UnlockAll();
    EXPECT_TRUE(a.list[0].isUnlocked);
    EXPECT_FALSE(a.list[1].isUnlocked);

    a.list[2].count = a.list[2].countHit = a.list[2].unlockPay = 4;
    // Clears counters and the selection but keeps item 0 owned, so the player is not left without
    // a usable item.
    a.ResetData();
    EXPECT_EQ(a.list[2].countHit, 0);
    EXPECT_FALSE(a.list[0].isSelected);
    EXPECT_TRUE(a.list[0].isUnlocked);
    a.list[1].index = 9;
    // Renumbers items by their position, so the 9 becomes 1, and selects item 0 again.
    a.ResetStageAndIndex();
    EXPECT_EQ(a.list[1].index, 1);
    EXPECT_TRUE(a.list[0].isSelected);

    a.list[1]._unlockType = UnlockType::Ads;
    // Gives coin items 250 as their payment and opens those whose price it covers. Item 2 costs
    // 300 and stays locked with 250 paid.
    a.UpdateUnlockPrice(250);
    EXPECT_EQ(a.list[2].unlockPay, 250);
    EXPECT_TRUE(a.list[1].isUnlocked == false && a.list[1].unlockPay == 0); // not a coin item
    EXPECT_TRUE(a.list[0].isUnlocked);                                      // 100 <= 250
    EXPECT_FALSE(a.list[2].isUnlocked);                                     // 300 > 250
}

TEST(Catalogue, SaveRecordsRoundTrip) {
    CarpetsAsset a = Carpets(4);
    a.list[1].unlockPay = 3; // locked but with progress: kept
    a.list[2].isUnlocked = true;
    a.list[2].count = 7;
    std::vector<SaveData> records = a.itemSaveList();
    ASSERT_EQ(records.size(), 3u); // item 3 is locked with no progress
    EXPECT_EQ(records[1].id, "carpet_01");
    EXPECT_FALSE(records[1].name.has_value());

    CarpetsAsset fresh = Carpets(4);
    // An id that no carpet has: the merge must pass over it and still apply the others.
    records.push_back(SaveData(0, "gone", "", "", true, true, 0, UnlockType::Gold));
    records[0].isSelected = false; // a false never clears
    // Records are merged onto a catalogue that already has its own state. Flags are switched on
    // but not off, which is why item 0 stays selected.
    fresh.ConvertToData(records);
    EXPECT_TRUE(fresh.list[0].isSelected);
    EXPECT_EQ(fresh.list[1].unlockPay, 3);
    EXPECT_FALSE(fresh.list[1].isUnlocked);
    EXPECT_TRUE(fresh.list[2].isUnlocked);
    EXPECT_EQ(fresh.list[2].count, 7);

    nlohmann::json j = CatalogueJson::ToJson(a);
    CarpetsAsset again;
    CatalogueJson::FromJson(j, again);
    // Comparing the JSON of both sides avoids needing an equality operator on the items.
    EXPECT_EQ(CatalogueJson::ToJson(again), j);
}

TEST(Catalogue, OtherCatalogues) {
    CharacterSetting characters;
    characters.totalPosePerCharacter = 3;
    for (int i = 0; i < 10; ++i)
        characters.allSprites.push_back("p" + std::to_string(i));
    // Ten sprites at three poses each fill three characters and leave p9 over. Character 2, pose 1
    // takes sprite 2 * 3 + 1 = 7.
    characters.FillCharactersList();
    ASSERT_EQ(characters.characters.size(), 3u);
    EXPECT_EQ(characters.characters[2].poseDatas[1].sprite, "p7");
    // Zero poses per character must give an empty list and not a division by zero.
    characters.totalPosePerCharacter = 0;
    characters.FillCharactersList();
    EXPECT_TRUE(characters.characters.empty());

    // Without rows there is nothing to clamp an index to, so the lookup throws.
    GGDataAsset sheet;
    EXPECT_THROW(
        {
            bool max = false;
            sheet.GetDataByIndex(0, max);
        },
        std::runtime_error);
    // Rows that share a name are levels of one weapon and are numbered in order of appearance,
    // which gives Gun-lvl0 and Gun-lvl1.
    sheet.ConvertData(
        R"({"rows":[{"name":"Gun","guntype":"Spread"},{"name":"Gun","guntype":"Laser","targetingtype":"8","onaxis":" TRUE "}]})");
    ASSERT_EQ(sheet.list.size(), 2u);
    EXPECT_EQ(sheet.list[0].name, "Gun-lvl0");
    EXPECT_EQ(sheet.list[1].name, "Gun-lvl1");
    bool max = false;
    // Indexes are clamped to the sheet: 99 gives the last row and reports the maximum, -1 gives
    // the first and does not. Addresses are compared to show that a reference into the list comes
    // back.
    EXPECT_EQ(&sheet.GetDataByIndex(99, max), &sheet.list[1]);
    EXPECT_TRUE(max);
    EXPECT_EQ(&sheet.GetDataByIndex(-1, max), &sheet.list[0]);
    EXPECT_FALSE(max);
    LogCapture log;
    YWeaponData w = YWeaponDataExtend::Convert(sheet.list[1]);
    // An unknown name is logged and falls back to Single. A number written as text is accepted for
    // an enum, and a flag is read despite spaces and capitals.
    EXPECT_EQ(w.gunType, WhatIsThisGun::Single);
    EXPECT_TRUE(log.Contains("Cannot Parse 'Laser' to enum 'WhatIsThisGun'"));
    EXPECT_EQ(w.targetingType, TargetingType::MostHealth);
    EXPECT_TRUE(w.onAxis);
    EXPECT_EQ(YWeaponDataExtend::Convert(sheet.list[0]).gunType, WhatIsThisGun::Spread);

    ExercisesAsset ex;
    ex.spritesIconEx = {"art/exercises/curl"};
    ex.AddAllExercises({"curl", "push_up", "dip"}, ExerciseType::Arm, 1.5f, 1, 1, 10);
    ASSERT_EQ(ex.list.size(), 3u);
    EXPECT_EQ(ex.list[1].name, "push up");
    EXPECT_EQ(ex.list[2].priceUpgrate, 4000);
    EXPECT_FLOAT_EQ(ex.list[2].health, 30.0f);
    EXPECT_EQ(ex.list[2].income, 20);
    EXPECT_EQ(ex.list[0].spIcon, "art/exercises/curl");
    EXPECT_TRUE(ex.list[0].isUnlocked);
    // At the top level an upgrade opens the next exercise and makes it current. Below the top, as
    // for exercise 2 further down, it just raises the level.
    ex.list[0].level = ex.upgradeLevelMax;
    ex.UpgradeLevel(ex.list[0]); // at the top: the next exercise opens
    EXPECT_TRUE(ex.list[1].isUnlocked);
    EXPECT_EQ(ex.Current(), &ex.list[1]);
    ex.UpgradeLevel(ex.list[2]);
    EXPECT_EQ(ex.list[2].level, 2);
    // Out of range gives null here, unlike the clamped lookup of GGDataAsset.
    EXPECT_EQ(ex.GetExerciseByIndex(7), nullptr);

    PremiumStoryAsset stories;
    stories.allStories.resize(2);
    stories.allStories[1].premiumLevels.resize(3);
    // A wrong index is planted to show that SetIndex overwrites it with the position, 2.
    stories.allStories[1].premiumLevels[2].index = 9;
    stories.SetIndex();
    EXPECT_EQ(stories.allStories[1].index, 1);
    EXPECT_EQ(stories.allStories[1].premiumLevels[2].index, 2);
}

TEST(Catalogue, ShippedAssets) {
    const char* decorations[] = {"walls",   "windows", "floors", "ceillings",
                                 "carpets", "chairs",  "tables", "lamps"};
    for (const char* name : decorations) {
        SCOPED_TRACE(name);
        SkinsAsset a; // the eight families share one item layout
        CatalogueJson::FromJson(Asset(name), a);
        ASSERT_GE(a.list.size(), 12u);
        EXPECT_TRUE(a.list[0].isUnlocked);
        EXPECT_TRUE(a.list[0].isSelected);
        // Balanced against a won level's 1000 coins (assets/data/README): items 3 and 8 by advert.
        const int32_t prices[] = {100, 1500, 2000, 2500, 3000, 4000, 5000, 6500, 7500, 9000, 12000, 16000};
        int ads = 0;
        std::set<std::string> ids;
        for (size_t i = 0; i < a.list.size(); ++i) {
            const auto& item = a.list[i];
            // Prices are fixed for the first twelve items; a longer list passes without a change
            // here.
            if (i < std::size(prices)) {
                EXPECT_EQ(item._unlockPrice, prices[i]) << i;
            }
            if (i == 3 || i == 8) {
                EXPECT_EQ(item._unlockType, UnlockType::Ads) << i;
            }
            ads += item._unlockType == UnlockType::Ads;
            EXPECT_TRUE(item.gameObject.has_value());
            // insert reports false for an id already seen. Ids must be unique because saved
            // records find their item by id.
            EXPECT_TRUE(ids.insert(item.id.value_or("")).second);
        }
        EXPECT_GE(ads, 2);
        EXPECT_EQ(a.list[0]._unlockType, UnlockType::Gold);
    }
    LevelAsset levels;
    levels.FromJson(Asset("levels"));
    ASSERT_GE(levels.allLevels.size(), 30u);
    // The stored index has to equal the position in the list.
    for (size_t i = 0; i < levels.allLevels.size(); ++i)
        EXPECT_EQ(levels.allLevels[i].levelIndex, static_cast<int32_t>(i));
    ConfigAsset config;
    config.FromJson(Asset("config"));
    EXPECT_EQ(config.gameConfig.timeToWaitOpenAd(), 0.0f);
    EXPECT_EQ(config.gameConfig.goldByAds(), 150);

    ExercisesAsset ex;
    ex.FromJson(Asset("exercises"));
    EXPECT_GE(ex.list.size(), 3u);
    CharacterSetting characters;
    characters.FromJson(Asset("characters"));
    EXPECT_GE(characters.characters.size(), 2u);
    PremiumStoryAsset stories;
    stories.FromJson(Asset("stories"));
    EXPECT_GE(stories.allStories.size(), 2u);
    WeaponsAsset weapons;
    weapons.FromJson(Asset("weapons"));
    EXPECT_GE(weapons.list.size(), 3u);
    // Loading and writing back must reproduce the shipped file's JSON, so a field lost by either
    // direction shows up here.
    EXPECT_EQ(weapons.ToJson(), Asset("weapons"));
}
