#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Subscription.h"
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/ads/AdsManager.h"
#include "game/data/CarpetData.h"
#include "game/data/CeillingData.h"
#include "game/data/ChairData.h"
#include "game/data/FloorData.h"
#include "game/data/LampData.h"
#include "game/data/SkinData.h"
#include "game/data/TableData.h"
#include "game/data/WindowsData.h"

class Button;
class GameObject;
class Image;
class Text;

// The eight room categories, in the shop's tab order.
enum class DecorCategory { Wall, Windows, Floor, Ceilling, Carpet, Chair, Table, Lamp };
inline constexpr int kDecorCategoryCount = 8;

struct DecorCategoryInfo {
    const char* name;
    float thumbScale;            // of the thumbnail's natural size on a shop row
    const char* buyPlacement;    // interstitial after a coin purchase ("" for none)
    const char* unlockPlacement; // rewarded unlock, formatted with the item's index
    const char* art;             // room art: art/room/<art>_NN
};
const DecorCategoryInfo& CategoryInfo(DecorCategory category);

// One row of a shop list: the item's thumbnail, whether it is owned and in use, and the buttons
// to buy it with coins, unlock it with an advert, or put it to use. A row refills itself when its
// catalogue announces a change, so a purchase, a grant or a new item in use shows at once.
class UISkinChild : public Component {
  public:
    // How the rows ask for adverts (tests answer in the network's place); unset: AdsManager.
    static inline std::function<void(AdsManager::AdsCallback, const std::string&, const std::string&)>
        showVideoReward;
    static inline std::function<void(AdsManager::AdsCallback, const std::string&, const std::string&, bool)>
        showInterstitial;

    DecorCategory category = DecorCategory::Wall;

    Ref<Image> imgMain;
    Ref<Image> backgrounMain;
    std::string firstSprite;
    std::string selectedSprite, nonSelectSprite;
    Ref<GameObject> selectedObj;
    Ref<Button> btnGold;
    Ref<Text> txtGold;
    Ref<Button> btnAds;
    Ref<Text> txtAds;
    Ref<Button> btnStar;
    Ref<Text> txtStar;
    Ref<Button> btnEquipe;
    Vector2 noDecorIconSize{120, 120};

    std::function<void(SkinData*)> OnSelected = [](SkinData*) {};
    std::function<void(WindowsData*)> OnWindowsSelected = [](WindowsData*) {};
    std::function<void(FloorData*)> OnFloorSelected = [](FloorData*) {};
    std::function<void(CeillingData*)> OnCeillingSelected = [](CeillingData*) {};
    std::function<void(CarpetData*)> OnCarpetSelected = [](CarpetData*) {};
    std::function<void(ChairData*)> OnChairSelected = [](ChairData*) {};
    std::function<void(TableData*)> OnTableSelected = [](TableData*) {};
    std::function<void(LampData*)> OnLampSelected = [](LampData*) {};

    // Items of the catalogues DataManager holds; valid while it holds them.
    SkinData* data = nullptr;
    WindowsData* windowsData = nullptr;
    FloorData* floorData = nullptr;
    CeillingData* ceillingData = nullptr;
    CarpetData* carpetData = nullptr;
    ChairData* chairData = nullptr;
    TableData* tableData = nullptr;
    LampData* lampData = nullptr;

    void FillData(SkinData* item);
    void FillData(WindowsData* item);
    void FillData(FloorData* item);
    void FillData(CeillingData* item);
    void FillData(CarpetData* item);
    void FillData(ChairData* item);
    void FillData(TableData* item);
    void FillData(LampData* item);

    void Ins_OnBuy();
    void Ins_OnBuyWindows();
    void Ins_OnBuyFloor();
    void Ins_OnBuyCeilling();
    void Ins_OnBuyCarpet();
    void Ins_OnBuyChair();
    void Ins_OnBuyTable();
    void Ins_OnBuyLamp();

    // Puts the row's item to use (it becomes its catalogue's current item), then saves.
    void Ins_OnEquipe();
    void Ins_OnEquipeWindow();
    void Ins_OnEquipeFloor();
    void Ins_OnEquipeCeilling();
    void Ins_OnEquipeCarpet();
    void Ins_OnEquipeChair();
    void Ins_OnEquipeTable();
    void Ins_OnEquipelamp();

    void Ins_OnSelected();

    // The buttons of the row's own category, for content that wires one template per category.
    void Buy();
    void Equipe();
    // The row's item whatever its category (none before FillData).
    const DecorationItem* Item() const;
    // An advert this row asked for has not answered yet.
    bool WaitingForAd() const { return waitingForAd_; }

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    template <class T> void Fill(T* item);
    template <class T> void BuyItem(T* item);
    template <class T> void EquipeItem(T* item);
    template <class T> void Follow();
    void Refill();

    bool waitingForAd_ = false;
    Subscription changed_, adClosed_;
};
