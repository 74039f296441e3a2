#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/Ref.h"
#include "game/core/SingleInstance.h"
#include "game/economy/UISkinChild.h"
#include "game/ui/anim/UIAnimation.h"

class Button;
class Image;
class RectTransform;
class ScrollRect;
class Text;

// The decoration shop: one tab and one scrolling list per room category, a back button to the
// main screen and a button that pays coins for watching an advert. The rows are built from the
// catalogues each time the shop opens.
class UIPopupSkin : public Component, public SingleInstance<UIPopupSkin> {
  public:
    Ref<UIAnimation> anim;
    Ref<Button> btnBack;
    Ref<Button> closeBtn;
    Ref<RectTransform> stagesRect, windowsStagesRect, floorStagesRect, ceillingStagesRect, carpetStagesRect,
        chaiStagesRect, tableStagesRect, lampStagesRect;
    PrefabPtr uiSkinBtnTemplate, uiWindowsBtnTemplate, uiFloorBtnTemplate, uiCeillingBtnTemplate,
        uiCarpetBtnTemplate, uiChairBtnTemplate, uiTableBtnTemplate, uiLampBtnTemplate;
    Ref<Button> coinGetWatchAVideoButton;
    Ref<Text> coinGetWatchAVideoStatus;

    std::vector<Ref<UISkinChild>> allSkins, allWindows, allFloors, allCeillings, allCarpets, allChairs,
        allTables, allLamps;

    SkinData* currentSkinData = nullptr;
    WindowsData* currentWindowsData = nullptr;
    FloorData* currentFloorData = nullptr;
    CeillingData* currentCeillingData = nullptr;
    CarpetData* currentCarpetData = nullptr;
    ChairData* currentChairData = nullptr;
    TableData* currentTableData = nullptr;
    LampData* currentLamp = nullptr;

    std::vector<Ref<GameObject>> shopScrollView;
    std::vector<Ref<Image>> buttonTabImgsNew;
    std::vector<std::string> buttonTabSelectedSprites;
    std::vector<std::string> buttonTabNonSelectedSprites;
    int32_t currentTab = 0;
    // The list views' scrollers, in tab order: the open one follows the key-selected row.
    std::vector<Ref<ScrollRect>> listScrolls;

    void Show();
    void Hide();
    void ChangeTab(int32_t tab);
    void Ins_FillData();
    // Builds every list from the catalogues: one row per item, filled and following its catalogue.
    void BuildRows();
    // The rows of a category's list.
    std::vector<Ref<UISkinChild>>& Rows(DecorCategory category);
    // Coins for watching an advert (the button's press).
    void GetCoinsByAds();
    void Back();

  protected:
    void Awake() override;
    void Start() override;
    void Update() override;

  private:
    Routine FillDataRoutine();
    template <class Asset> void BuildList(const std::shared_ptr<Asset>& asset, DecorCategory category);
    PrefabPtr Template(DecorCategory category) const;
    RectTransform* Container(DecorCategory category) const;

    Ref<GameObject> followed_;
};
