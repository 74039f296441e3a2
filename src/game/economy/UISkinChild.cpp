/*
 * Turns catalogue items into shop rows and carries out the player's buy, advert and equip presses
 * on them. The typed public methods forward to the templates Fill, BuyItem and EquipeItem, while
 * Decor and CategoryOf tie each item class to its catalogue, row field and category. Fill stores
 * the item pointer in the row, and later presses and refills work from that pointer, so a row does
 * nothing useful before its first fill. Purchases and equips write to the shared catalogue item
 * rather than to the row, and rows subscribed to that item class then refill from it.
 */
#include "game/economy/UISkinChild.h"

#include <algorithm>
#include <array>
#include <memory>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/text/Format.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/audio/SoundManager.h"
#include "game/data/DataManager.h"
#include "game/economy/CoinManager.h"
#include "game/economy/UIDecor.h"
#include "game/ui/toast/UIToast.h"
#include "game/ui/widgets/LocalizedOr.h"

namespace {

// The catalogue DataManager holds for an item class, and the row's field for it.
template <class T> struct Decor;
// Fill writes the row through `field` without knowing the item class. The primary template has no
// body, so using an item class without a specialisation here stops the build. A new class needs
// this, a CategoryOf and a case in each category switch below.
template <> struct Decor<SkinData> {
    static auto& Asset(DataManager& d) { return d.skinsAsset; }
    static constexpr SkinData* UISkinChild::*field = &UISkinChild::data;
};
template <> struct Decor<WindowsData> {
    static auto& Asset(DataManager& d) { return d.windowsAsset; }
    static constexpr WindowsData* UISkinChild::*field = &UISkinChild::windowsData;
};
template <> struct Decor<FloorData> {
    static auto& Asset(DataManager& d) { return d.floorsAsset; }
    static constexpr FloorData* UISkinChild::*field = &UISkinChild::floorData;
};
template <> struct Decor<CeillingData> {
    static auto& Asset(DataManager& d) { return d.ceillingAsset; }
    static constexpr CeillingData* UISkinChild::*field = &UISkinChild::ceillingData;
};
template <> struct Decor<CarpetData> {
    static auto& Asset(DataManager& d) { return d.carpetsAsset; }
    static constexpr CarpetData* UISkinChild::*field = &UISkinChild::carpetData;
};
template <> struct Decor<ChairData> {
    static auto& Asset(DataManager& d) { return d.chairsAsset; }
    static constexpr ChairData* UISkinChild::*field = &UISkinChild::chairData;
};
template <> struct Decor<TableData> {
    static auto& Asset(DataManager& d) { return d.tablesAsset; }
    static constexpr TableData* UISkinChild::*field = &UISkinChild::tableData;
};
template <> struct Decor<LampData> {
    static auto& Asset(DataManager& d) { return d.lampsAsset; }
    static constexpr LampData* UISkinChild::*field = &UISkinChild::lampData;
};

// Must agree with the switches below: Fill sets the row's category from this, and Refill, Buy and
// Item then choose the typed field from that category.
template <class T> DecorCategory CategoryOf();
template <> DecorCategory CategoryOf<SkinData>() {
    return DecorCategory::Wall;
}
template <> DecorCategory CategoryOf<WindowsData>() {
    return DecorCategory::Windows;
}
template <> DecorCategory CategoryOf<FloorData>() {
    return DecorCategory::Floor;
}
template <> DecorCategory CategoryOf<CeillingData>() {
    return DecorCategory::Ceilling;
}
template <> DecorCategory CategoryOf<CarpetData>() {
    return DecorCategory::Carpet;
}
template <> DecorCategory CategoryOf<ChairData>() {
    return DecorCategory::Chair;
}
template <> DecorCategory CategoryOf<TableData>() {
    return DecorCategory::Table;
}
template <> DecorCategory CategoryOf<LampData>() {
    return DecorCategory::Lamp;
}

// The catalogue holding `item`, kept alive for as long as an answer may come.
template <class T>
auto AssetOf(const T* item)
    -> std::remove_reference_t<decltype(Decor<T>::Asset(std::declval<DataManager&>()))> {
    // Null from here on means "not in the catalogue now held", whether the manager, the item or
    // the catalogue is absent.
    DataManager* dm = DataManager::instance.get();
    if (!dm || !item) return nullptr;
    // Plain `auto` drops the reference, so this is the caller's own handle and not a view of
    // DataManager's field, which may be reassigned while an advert plays.
    auto asset = Decor<T>::Asset(*dm);
    if (!asset) return nullptr;
    // The match is by address, not by index or content: an equal-looking item from a replaced
    // catalogue does not count as held.
    for (const T& t : asset->list)
        if (&t == item) return asset;
    return nullptr;
}

// A row template may leave a button unset; it is then skipped.
void SetShown(const Ref<Button>& button, bool shown) {
    if (button) button->gameObject().SetActive(shown);
}

// The hook is looked up at each call, so setting or clearing it affects the next request. `done`
// is moved into just one of the two branches.
void ShowReward(AdsManager::AdsCallback done, const std::string& placement, const std::string& item) {
    if (UISkinChild::showVideoReward)
        UISkinChild::showVideoReward(std::move(done), placement, item);
    else
        AdsManager::ShowVideoReward(std::move(done), placement, item);
}

// The callback is empty because nothing in a row waits for an interstitial's outcome.
void ShowInter(const std::string& placement) {
    if (UISkinChild::showInterstitial)
        UISkinChild::showInterstitial(AdsManager::AdsCallback{}, placement, "default", false);
    else
        AdsManager::ShowInterstitial(AdsManager::AdsCallback{}, placement, "default", false);
}

// The item's picture; a catalogue path that names no file falls back to the room art's own
// naming with the item's index, as the room does.
std::string Picture(const DecorationItem& item, DecorCategory category) {
    // The catalogue path counts only if a .svg or .png can be resolved for it; otherwise control
    // falls through to the generated name.
    if (item.main && !item.main->empty()) {
        std::string path = UIDecor::PicturePath(*item.main);
        if (Resources::Resolve(path, {".svg", ".png"})) return path;
    }
    // The clamp keeps the number at two digits: a window with index 7 gives art/room/window_07,
    // and index 120 gives art/room/window_99.
    return Format("art/room/{0}_{1:00}", CategoryInfo(category).art, std::clamp(item.index, 0, 99));
}

} // namespace

// The table is indexed by the enum's numeric value, so its entries must stay in DecorCategory
// order. It is static, which keeps the returned reference valid after the call.
const DecorCategoryInfo& CategoryInfo(DecorCategory category) {
    // Windows keep the wall's rewarded placement: the ad reports are keyed on these names.
    static const std::array<DecorCategoryInfo, kDecorCategoryCount> kInfo{{
        {"wall", 0.05f, "", "unlock_wall_{0}", "wall"},
        {"windows", 0.1f, "buy_windows", "unlock_wall_{0}", "window"},
        {"floor", 0.05f, "buy_floor", "unlock_floor_{0}", "floor"},
        {"ceilling", 0.1f, "buy_ceilling", "unlock_ceilling_{0}", "ceiling"},
        {"carpet", 0.085f, "buy_carpet", "unlock_carpet_{0}", "carpet"},
        {"chair", 0.1f, "buy_chair", "unlock_chair_{0}", "chair"},
        {"table", 0.15f, "buy_table", "unlock_table_{0}", "table"},
        {"lamp", 0.15f, "buy_lamp", "unlock_lamp_{0}", "lamp"},
    }};
    // A value outside 0 to 7 gets the wall entry instead of reading past the table.
    const int i = static_cast<int>(category);
    return kInfo[i >= 0 && i < kDecorCategoryCount ? static_cast<size_t>(i) : 0];
}

// Safe to repeat on the same row: each run sets picture, buttons and texts afresh from the item's
// current flags. Refill relies on this after every announced change.
template <class T> void UISkinChild::Fill(T* item) {
    if (!item) return;
    // A row enabled earlier is subscribed to its old category's catalogue and has to be moved
    // over. A disabled row needs only the new category, since OnEnable subscribes by it. During a
    // Refill the category already matches, so no subscription is swapped inside its own callback.
    if (category != CategoryOf<T>()) {
        category = CategoryOf<T>();
        if (isActiveAndEnabled()) Follow<T>();
    }
    if (Image* img = imgMain.get()) {
        // Index 0 uses the row's firstSprite at a fixed size instead of catalogue art.
        if (item->index != 0) {
            img->sprite = Picture(*item, category);
            // The native size is set first, then scaled: a chair picture 1000 wide at 0.1 shows
            // 100 wide.
            img->SetNativeSize();
            const float s = CategoryInfo(category).thumbScale;
            img->transform().localScale({s, s, 1});
        } else {
            // Size and scale are both reset, as the row may have shown a scaled thumbnail before.
            img->sprite = firstSprite;
            img->rectTransform()->sizeDelta(noDecorIconSize);
            img->transform().localScale({1, 1, 1});
        }
        img->rectTransform()->anchoredPosition({0, 8});
    }
    // The progress grant comes first, so that an item it unlocks shows as owned at once.
    const UserData* user = DataManager::UserData();
    // Without user data the win count is 0, so only items priced 0 or less meet the test below.
    const int32_t totalWin = user ? user->TotalWin() : 0;
    // For Gold items the price doubles as a win target: at a price of 50, the 50th win unlocks the
    // item and no coins are taken.
    if (item->_unlockType == UnlockType::Gold && totalWin >= item->_unlockPrice) {
        if (!item->isUnlocked) {
            // Clearing the selection makes the grant give ownership only; the player still has to
            // equip the item.
            item->isUnlocked = true;
            item->isSelected = false;
        }
        DataManager::SaveInBackground(true);
    }
    // Both flags are needed, so a locked item marked as selected is not shown as in use.
    const bool inUse = item->isSelected && item->isUnlocked;
    if (selectedObj) selectedObj->SetActive(inUse);
    if (backgrounMain) backgrounMain->sprite = inUse ? selectedSprite : nonSelectSprite;
    // At most one of the gold, advert and equip buttons shows: a locked item shows the one for its
    // unlock type, an owned one shows equip, and an owned item in use shows none.
    SetShown(btnGold, !item->isUnlocked && item->_unlockType == UnlockType::Gold);
    if (txtGold) txtGold->text = std::to_string(item->_unlockPrice);
    SetShown(btnAds, !item->isUnlocked && item->_unlockType == UnlockType::Ads);
    if (txtAds) txtAds->text = LocalizedOr("ui_shop_free", "FREE");
    SetShown(btnStar, false);
    if (txtStar) txtStar->text = Format("{0}/{1}", totalWin, item->_unlockPrice);
    SetShown(btnEquipe, item->isUnlocked && !item->isSelected);
    // Kept for the handlers, Item and Refill. The row does not own the item; the catalogue does.
    this->*Decor<T>::field = item;
}

// Coins unlock at once; an advert unlocks later, in its callback. Neither path equips the item.
template <class T> void UISkinChild::BuyItem(T* item) {
    if (!item || item->isUnlocked) return;
    const DecorCategoryInfo& info = CategoryInfo(CategoryOf<T>());
    auto asset = AssetOf(item);
    if (item->_unlockType == UnlockType::Gold) {
        // Exact change is enough: with a price of 100, 100 coins buy and 99 are refused with
        // nothing altered.
        if (CoinManager::totalCoin() < item->_unlockPrice) {
            SoundManager::Play("sfx_error");
            UIToast::ShowNotice(LocalizedOr("ui_shop_notEnoughMoney", "Not enough money!"));
            return;
        }
        CoinManager::Add(-item->_unlockPrice, nullptr, nullptr);
        item->isUnlocked = true;
        SoundManager::Play("sfx_purchase");
        DataManager::SaveInBackground(true);
        // Announces the unchanged current item: buying alters ownership, not what is in use, but
        // the rows still have to refill.
        if (asset) asset->SetChanged(asset->Current());
        // The wall entry has an empty placement, so a wall bought with coins shows no
        // interstitial.
        if (info.buyPlacement[0] != '\0') ShowInter(info.buyPlacement);
        return;
    }
    if (item->_unlockType != UnlockType::Ads) return;
    // One advert at a time: a second tap while it is up asks for nothing.
    if (waitingForAd_) return;
    // Set before the request, so that an answer arriving during the call itself clears the flag
    // and is not overwritten afterwards.
    waitingForAd_ = true;
    // The callback tests this before touching the row, and the unlock itself does not depend on
    // it, so a row that has gone does not cost the player the reward.
    Ref<UISkinChild> self(this);
    const bool wall = CategoryOf<T>() == DecorCategory::Wall;
    // Shared, because a std::function may be copied: every copy of the callback must see the same
    // "already answered" mark.
    auto answered = std::make_shared<bool>(false);
    ShowReward(
        [self, asset, item, wall, answered](AdEvent e, AdType) {
            if (*answered) return; // a network that answers twice pays once
            *answered = true;
            if (self) self->waitingForAd_ = false;
            // Any other event ends the attempt: the player gets a notice and the item stays
            // locked.
            if (e != AdEvent::ShowSuccess) {
                AdsManager::ShowNotice(e);
                return;
            }
            // The catalogue may have been replaced meanwhile; the item is only touched while held.
            if (!asset || item->isUnlocked) return;
            item->isUnlocked = true;
            SoundManager::Play("sfx_unlock");
            DataManager::SaveInBackground(true);
            // Only walls show an interstitial after the rewarded unlock.
            if (wall) ShowInter("buy_wall");
            asset->SetChanged(asset->Current());
        },
        Format(info.unlockPlacement, item->index), "default");
}

// A locked or null item is refused before anything is saved.
template <class T> void UISkinChild::EquipeItem(T* item) {
    if (!item || !item->isUnlocked) return;
    if (auto asset = AssetOf(item)) {
        // Goes ahead if either the flag or the catalogue's current item disagrees, which brings
        // the two back in step. If both already agree, no sound plays and only the save below
        // runs.
        if (!item->isSelected || asset->Current() != item) {
            asset->Current(item);
            SoundManager::Play("sfx_unlock");
        }
    }
    DataManager::SaveInBackground(true);
}

// OnChanged is shared by the whole item class, so each enabled row of the category refills,
// including the one whose item just went out of use. The arguments are ignored because the row
// rereads its own item. Assigning changed_ replaces the previous subscription.
template <class T> void UISkinChild::Follow() {
    changed_ = BaseAsset<T>::OnChanged.Subscribe(
        Delegate<void(T*, const std::vector<T*>&)>(this, [this](T*, const std::vector<T*>&) { Refill(); }));
}

// The overload chosen by the item's type decides the row's category; callers need not set it
// first.
void UISkinChild::FillData(SkinData* item) {
    Fill(item);
}
void UISkinChild::FillData(WindowsData* item) {
    Fill(item);
}
void UISkinChild::FillData(FloorData* item) {
    Fill(item);
}
void UISkinChild::FillData(CeillingData* item) {
    Fill(item);
}
void UISkinChild::FillData(CarpetData* item) {
    Fill(item);
}
void UISkinChild::FillData(ChairData* item) {
    Fill(item);
}
void UISkinChild::FillData(TableData* item) {
    Fill(item);
}
void UISkinChild::FillData(LampData* item) {
    Fill(item);
}

// These handlers read their own typed field and not `category`. A field that was never filled is
// null, and the press then does nothing.
void UISkinChild::Ins_OnBuy() {
    BuyItem(data);
}
void UISkinChild::Ins_OnBuyWindows() {
    BuyItem(windowsData);
}
void UISkinChild::Ins_OnBuyFloor() {
    BuyItem(floorData);
}
void UISkinChild::Ins_OnBuyCeilling() {
    BuyItem(ceillingData);
}
void UISkinChild::Ins_OnBuyCarpet() {
    BuyItem(carpetData);
}
void UISkinChild::Ins_OnBuyChair() {
    BuyItem(chairData);
}
void UISkinChild::Ins_OnBuyTable() {
    BuyItem(tableData);
}
void UISkinChild::Ins_OnBuyLamp() {
    BuyItem(lampData);
}

void UISkinChild::Ins_OnEquipe() {
    EquipeItem(data);
}
void UISkinChild::Ins_OnEquipeWindow() {
    EquipeItem(windowsData);
}
void UISkinChild::Ins_OnEquipeFloor() {
    EquipeItem(floorData);
}
void UISkinChild::Ins_OnEquipeCeilling() {
    EquipeItem(ceillingData);
}
void UISkinChild::Ins_OnEquipeCarpet() {
    EquipeItem(carpetData);
}
void UISkinChild::Ins_OnEquipeChair() {
    EquipeItem(chairData);
}
void UISkinChild::Ins_OnEquipeTable() {
    EquipeItem(tableData);
}
void UISkinChild::Ins_OnEquipelamp() {
    EquipeItem(lampData);
}

// Passes the wall field, which is null on a row never filled with a SkinData. The test is needed
// because calling an emptied std::function throws.
void UISkinChild::Ins_OnSelected() {
    if (OnSelected) OnSelected(data);
}

void UISkinChild::Buy() {
    switch (category) {
    case DecorCategory::Wall:
        return Ins_OnBuy();
    case DecorCategory::Windows:
        return Ins_OnBuyWindows();
    case DecorCategory::Floor:
        return Ins_OnBuyFloor();
    case DecorCategory::Ceilling:
        return Ins_OnBuyCeilling();
    case DecorCategory::Carpet:
        return Ins_OnBuyCarpet();
    case DecorCategory::Chair:
        return Ins_OnBuyChair();
    case DecorCategory::Table:
        return Ins_OnBuyTable();
    case DecorCategory::Lamp:
        return Ins_OnBuyLamp();
    }
}

void UISkinChild::Equipe() {
    switch (category) {
    case DecorCategory::Wall:
        return Ins_OnEquipe();
    case DecorCategory::Windows:
        return Ins_OnEquipeWindow();
    case DecorCategory::Floor:
        return Ins_OnEquipeFloor();
    case DecorCategory::Ceilling:
        return Ins_OnEquipeCeilling();
    case DecorCategory::Carpet:
        return Ins_OnEquipeCarpet();
    case DecorCategory::Chair:
        return Ins_OnEquipeChair();
    case DecorCategory::Table:
        return Ins_OnEquipeTable();
    case DecorCategory::Lamp:
        return Ins_OnEquipelamp();
    }
}

// The final return covers a category value outside the enum.
const DecorationItem* UISkinChild::Item() const {
    switch (category) {
    case DecorCategory::Wall:
        return data;
    case DecorCategory::Windows:
        return windowsData;
    case DecorCategory::Floor:
        return floorData;
    case DecorCategory::Ceilling:
        return ceillingData;
    case DecorCategory::Carpet:
        return carpetData;
    case DecorCategory::Chair:
        return chairData;
    case DecorCategory::Table:
        return tableData;
    case DecorCategory::Lamp:
        return lampData;
    }
    return nullptr;
}

// Runs Fill again on the stored item; before the first fill that is null and nothing happens.
void UISkinChild::Refill() {
    switch (category) {
    case DecorCategory::Wall:
        return Fill(data);
    case DecorCategory::Windows:
        return Fill(windowsData);
    case DecorCategory::Floor:
        return Fill(floorData);
    case DecorCategory::Ceilling:
        return Fill(ceillingData);
    case DecorCategory::Carpet:
        return Fill(carpetData);
    case DecorCategory::Chair:
        return Fill(chairData);
    case DecorCategory::Table:
        return Fill(tableData);
    case DecorCategory::Lamp:
        return Fill(lampData);
    }
}

// Only subscribes and does not refill, so a change made while the row was disabled shows at the
// next fill or announcement. A row enabled before its first fill follows the default Wall category
// until Fill moves it.
void UISkinChild::OnEnable() {
    // A rewarded advert closed before its reward answers no callback: the row may ask again
    // (a reward that still comes pays once, the item being unlocked by then).
    adClosed_ = AdsManager::OnStateChanged.Subscribe(
        {this, [this](AdType type, AdEvent event, const std::string&, const std::string&) {
             if (type == AdType::Reward && event == AdEvent::Close) waitingForAd_ = false;
         }});
    switch (category) {
    case DecorCategory::Wall:
        return Follow<SkinData>();
    case DecorCategory::Windows:
        return Follow<WindowsData>();
    case DecorCategory::Floor:
        return Follow<FloorData>();
    case DecorCategory::Ceilling:
        return Follow<CeillingData>();
    case DecorCategory::Carpet:
        return Follow<CarpetData>();
    case DecorCategory::Chair:
        return Follow<ChairData>();
    case DecorCategory::Table:
        return Follow<TableData>();
    case DecorCategory::Lamp:
        return Follow<LampData>();
    }
}

// Replacing both subscriptions with empty ones stops refills of a disabled row; OnEnable makes
// them anew.
void UISkinChild::OnDisable() {
    changed_ = {};
    adClosed_ = {};
}
