// Shop rows: buying with coins, advert unlocks and their placements, the progress grant, item 0's
// picture and the use button.
#include "engine/scene/RectTransform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/data/SaveWriter.h"
#include "game/economy/UISkinChild.h"
#include "game/ui/toast/UIToast.h"
#include "screens_fixture.h"

namespace {

// Runs one shop row against the real data assets, with its two advert calls replaced by hooks that
// record requests. FillData binds an item to the row, the Ins_ methods act on that item, and a
// test answers the rewarded advert by calling the stored callback or by raising the ad state
// event. The outcome is read from the item's flags, the coins, the recorded requests and the count
// of finished saves. The hooks are static and capture the fixture, so they live exactly from SetUp
// to TearDown.
struct AdRequest {
    bool rewarded;
    std::string placement, item;
};

class ShopRows : public ScreensFixture {
  protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        RootScreens::BuildToast(canvas);
        dm = DataManager::instance.get();
        UISkinChild::showVideoReward = [this](AdsManager::AdsCallback done, const std::string& p,
                                              const std::string& i) {
            requests.push_back({true, p, i});
            // Only the latest rewarded callback is kept. The test decides when and how often it is
            // answered.
            pending = std::move(done);
        };
        // Recorded but not kept, so an interstitial leaves the rewarded callback in pending
        // untouched.
        UISkinChild::showInterstitial = [this](AdsManager::AdsCallback, const std::string& p,
                                               const std::string& i, bool) {
            requests.push_back({false, p, i});
        };
        row = GameObject::CreateUI("Row", canvas)->AddComponent<UISkinChild>();
        GameObject* thumb = GameObject::CreateUI("Thumb", &row->gameObject());
        row->imgMain = thumb->AddComponent<Image>();
        row->txtStar = GameObject::CreateUI("Star", &row->gameObject())->AddComponent<Text>();
        row->selectedObj = GameObject::CreateUI("InUse", &row->gameObject());
        row->firstSprite = "art/room/lamp_00";
        row->noDecorIconSize = {54, 150};
        Frames(1);
    }
    void TearDown() override {
        // The hooks hold this fixture's address and must go before it is destroyed.
        UISkinChild::showVideoReward = nullptr;
        UISkinChild::showInterstitial = nullptr;
        ScreensFixture::TearDown();
    }
    // Empty when the toast has no message text; the toast itself has to exist, which BuildToast in
    // SetUp takes care of.
    std::string Toast() const { return UIToast::instance->message ? UIToast::instance->message->text : ""; }
    // Saves are written on the save thread in real time; counted once the next frame hears of them.
    int64_t SavesLanded() {
        // Waiting for the writer alone is not enough, because the count moves on only in the frame
        // that follows.
        SaveWriter::Instance().Wait();
        Frames(1);
        return DataManager::SaveCount();
    }

    DataManager* dm = nullptr;
    UISkinChild* row = nullptr;
    std::vector<AdRequest> requests;
    AdsManager::AdsCallback pending;
};

TEST_F(ShopRows, ALampAtThreeHundredNeedsThreeHundredCoins) {
    LampData& lamp = dm->lampsAsset->list.at(2);
    lamp._unlockType = UnlockType::Gold;
    lamp._unlockPrice = 300;
    row->FillData(&lamp);
    User().totalCoin(250);
    // Taken before the first attempt, so the later comparison shows that a save landed without
    // fixing how many.
    const int64_t saves = DataManager::SaveCount();
    row->Ins_OnBuyLamp();
    // Gives the toast time to take over the message before its text is read.
    Frames(2);
    EXPECT_EQ(Toast(), "Not enough money!");
    EXPECT_EQ(User().totalCoin(), 250);
    EXPECT_FALSE(lamp.isUnlocked);
    EXPECT_TRUE(requests.empty());

    // Exactly the price: equal is enough, and the balance goes to 0.
    User().totalCoin(300);
    row->Ins_OnBuyLamp();
    EXPECT_EQ(User().totalCoin(), 0);
    EXPECT_TRUE(lamp.isUnlocked);
    EXPECT_FALSE(lamp.isSelected); // owned, not yet in use
    EXPECT_GT(SavesLanded(), saves);
    // The purchase is paid for in coins, yet a lamp still asks for an interstitial afterwards,
    // which a wall does not.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_FALSE(requests[0].rewarded);
    EXPECT_EQ(requests[0].placement, "buy_lamp");
    EXPECT_EQ(requests[0].item, "default");
}

TEST_F(ShopRows, AWallBoughtWithCoinsShowsNoInterstitialButOneUnlockedByAnAdvertDoes) {
    SkinData& gold = dm->skinsAsset->list.at(1);
    gold._unlockType = UnlockType::Gold;
    gold._unlockPrice = 10;
    User().totalCoin(10);
    row->FillData(&gold);
    row->Ins_OnBuy();
    EXPECT_TRUE(gold.isUnlocked);
    EXPECT_TRUE(requests.empty());

    SkinData& ad = dm->skinsAsset->list.at(3);
    ad._unlockType = UnlockType::Ads;
    row->FillData(&ad);
    row->Ins_OnBuy();
    row->Ins_OnBuy(); // a second tap while the advert is up asks for nothing
    ASSERT_EQ(requests.size(), 1u);
    ASSERT_TRUE(pending);
    pending(AdEvent::ShowSuccess, AdType::Reward);
    // The request count shows it: one rewarded request plus one interstitial makes two, and a
    // second payout would have added a third.
    pending(AdEvent::ShowSuccess, AdType::Reward); // a network answering twice pays once
    EXPECT_TRUE(ad.isUnlocked);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_FALSE(requests[1].rewarded);
    EXPECT_EQ(requests[1].placement, "buy_wall");
}

TEST_F(ShopRows, AdvertUnlocksAskForTheCategoryPlacementWithTheItemsIndex) {
    FloorData& floor = dm->floorsAsset->list.at(4);
    floor._unlockType = UnlockType::Ads;
    floor.index = 4;
    row->FillData(&floor);
    // Starts a wait that belongs to the row, not to the item: it goes on after the row has been
    // filled with the window.
    row->Ins_OnBuyFloor();
    WindowsData& window = dm->windowsAsset->list.at(2);
    window._unlockType = UnlockType::Ads;
    window.index = 2;
    row->FillData(&window);
    row->Ins_OnBuyWindows(); // the floor's advert has not answered: the row waits
    // Any answer ends the wait, even one without a reward, and the floor stays locked.
    pending(AdEvent::ShowNotAvailable, AdType::Reward);
    EXPECT_FALSE(floor.isUnlocked);
    row->Ins_OnBuyWindows();
    // The tap made during the wait left no request, so there is one for the floor and one for the
    // window.
    ASSERT_EQ(requests.size(), 2u);
    // The placement ends in the item's index, 4 here, which is why the test sets index itself.
    EXPECT_EQ(requests[0].placement, "unlock_floor_4");
    EXPECT_EQ(requests[1].placement, "unlock_wall_2");
    EXPECT_EQ(requests[1].item, "default");
    pending(AdEvent::ShowFailed, AdType::Reward);
    EXPECT_FALSE(window.isUnlocked);
}

TEST_F(ShopRows, ARewardedAdvertClosedBeforeItsRewardLetsTheRowAskAgain) {
    LampData& lamp = dm->lampsAsset->list.at(3);
    lamp._unlockType = UnlockType::Ads;
    row->FillData(&lamp);
    row->Ins_OnBuyLamp();
    ASSERT_EQ(requests.size(), 1u);
    // Closed early: no callback comes, only the ad's status.
    AdsManager::OnStateChanged(AdType::Reward, AdEvent::Close, "unlock_lamp_3", "default");
    EXPECT_FALSE(row->WaitingForAd());
    // This request replaces pending, so the success below answers the second advert and not the
    // closed one.
    row->Ins_OnBuyLamp();
    ASSERT_EQ(requests.size(), 2u);
    pending(AdEvent::ShowSuccess, AdType::Reward);
    EXPECT_TRUE(lamp.isUnlocked);
}

TEST_F(ShopRows, TwelveWinsGrantAnItemPricedTenAndSave) {
    ChairData& chair = dm->chairsAsset->list.at(5);
    chair._unlockType = UnlockType::Gold;
    chair._unlockPrice = 10;
    // Total wins, not coins, are measured against the price here: 12 wins reach a price of 10, and
    // filling the row is enough to grant the item.
    User().TotalWin(12);
    const int64_t saves = DataManager::SaveCount();
    row->FillData(&chair);
    EXPECT_EQ(row->txtStar->text, "12/10");
    EXPECT_TRUE(chair.isUnlocked);
    EXPECT_FALSE(chair.isSelected);
    // An exact count, so a grant that saved twice would fail.
    EXPECT_EQ(SavesLanded(), saves + 1);
    row->FillData(&chair); // already owned: saved again
    EXPECT_EQ(SavesLanded(), saves + 2);
}

TEST_F(ShopRows, ItemZeroShowsTheFirstPictureAtItsOwnSizeOthersTheirArtScaled) {
    row->FillData(&dm->lampsAsset->list.at(0));
    Image* img = row->imgMain.get();
    EXPECT_EQ(img->sprite, "art/room/lamp_00");
    // Item 0 takes firstSprite and noDecorIconSize from the row, at scale 1.
    EXPECT_EQ(img->rectTransform()->sizeDelta(), (Vector2{54, 150}));
    EXPECT_FLOAT_EQ(img->transform().localScale().x, 1);
    EXPECT_EQ(img->rectTransform()->anchoredPosition(), (Vector2{0, 8}));
    struct Case {
        DecorCategory category;
        float scale;
    };
    row->FillData(&dm->lampsAsset->list.at(3));
    EXPECT_NE(img->sprite.find("lamp_03"), std::string::npos);
    // The same row is filled again, so the scale of 1 left by item 0 has to be replaced by the
    // lamp's 0.15.
    EXPECT_FLOAT_EQ(img->transform().localScale().x, 0.15f);
    for (const Case& c : {Case{DecorCategory::Wall, 0.05f}, Case{DecorCategory::Windows, 0.1f},
                          Case{DecorCategory::Floor, 0.05f}, Case{DecorCategory::Ceilling, 0.1f},
                          Case{DecorCategory::Carpet, 0.085f}, Case{DecorCategory::Chair, 0.1f},
                          Case{DecorCategory::Table, 0.15f}, Case{DecorCategory::Lamp, 0.15f}})
        EXPECT_FLOAT_EQ(CategoryInfo(c.category).thumbScale, c.scale);
}

TEST_F(ShopRows, UsePutsTheItemInTheRoomClearsTheOldMarkAndSaves) {
    // A second row showing the item now in use, to see that its mark goes when another row's item
    // is chosen.
    UISkinChild* old = GameObject::CreateUI("Old", canvas)->AddComponent<UISkinChild>();
    old->selectedObj = GameObject::CreateUI("InUse", &old->gameObject());
    TableData& first = *dm->tablesAsset->Current();
    old->FillData(&first);
    EXPECT_TRUE(old->selectedObj->activeSelf());
    TableData& next = dm->tablesAsset->list.at(1);
    // Owned but not selected, the state in which an item can be put to use.
    next.isUnlocked = true;
    row->FillData(&next);
    int changes = 0;
    Subscription s =
        BaseAsset<TableData>::OnChanged.Subscribe(Delegate<void(TableData*, const std::vector<TableData*>&)>(
            this, [&](TableData* c, const std::vector<TableData*>&) { changes += c == &next; }));
    const int64_t saves = DataManager::SaveCount();
    row->Ins_OnEquipeTable();
    EXPECT_EQ(dm->tablesAsset->Current(), &next);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(row->selectedObj->activeSelf());
    // Nothing refills the old row here; it has to clear its own mark when the choice changes.
    EXPECT_FALSE(old->selectedObj->activeSelf());
    EXPECT_GT(SavesLanded(), saves);
}

} // namespace
