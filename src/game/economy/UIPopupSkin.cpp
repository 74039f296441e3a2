/*
 * Runs the decoration shop: a tab per list, with rows built from the catalogues. BuildRows hands
 * each of DataManager's catalogues to BuildList, which finds the row list, the template and the
 * parent through Rows, Template and Container, then fills the list from the object pool. ChangeTab
 * shows one scroll view and records it in currentTab, which Update uses to keep the selected row
 * visible. The view, button, sprite and scroll lists are matched by index, so they must share one
 * order.
 */
#include "game/economy/UIPopupSkin.h"

#include "engine/core/Log.h"
#include "engine/routine/Wait.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "game/ads/AdsManager.h"
#include "game/core/GameStateManager.h"
#include "game/core/ObjectPool.h"
#include "game/data/DataManager.h"
#include "game/economy/CoinManager.h"

// Only the wall template gets its pool here, with a count of 20; BuildList asks for the pools of
// all categories itself, with a count of 0.
void UIPopupSkin::Awake() {
    RegisterInstance();
    if (!anim) anim = gameObject().GetComponent<UIAnimation>();
    if (uiSkinBtnTemplate) ObjectPool::CreatePool(uiSkinBtnTemplate, 20);
    if (btnBack) {
        // The click handler holds a reference that can be tested, not a bare `this`, so a click
        // after the popup is gone does nothing.
        Ref<UIPopupSkin> self(this);
        btnBack->onClick.Add({this, [self] {
                                  if (self) self->Back();
                              }});
    }
}

void UIPopupSkin::Start() {
    // Button and label go together: if either is missing, the button gets no handler.
    if (coinGetWatchAVideoButton && coinGetWatchAVideoStatus) {
        Ref<UIPopupSkin> self(this);
        coinGetWatchAVideoButton->onClick.Add({this, [self] {
                                                   if (self) self->GetCoinsByAds();
                                               }});
        coinGetWatchAVideoStatus->text = CoinManager::CoinByAdsFormat(16);
    }
    // Each view is switched on once, even if the scene left it off, before ChangeTab(0) leaves
    // only the first active.
    for (const Ref<GameObject>& view : shopScrollView)
        if (view) view->SetActive(true);
    ChangeTab(0);
}

// Acts only when the selection changes. Scrolling on every frame would pull the list back to the
// selected row while the player drags it.
void UIPopupSkin::Update() {
    EventSystem* events = EventSystem::Current();
    GameObject* selected = events ? events->currentSelectedGameObject() : nullptr;
    if (selected == followed_.get()) return;
    // Recorded before the checks below, so a selection that can't be followed is dropped and not
    // tried again each frame.
    followed_ = selected;
    if (!selected || currentTab < 0 || static_cast<size_t>(currentTab) >= listScrolls.size()) return;
    ScrollRect* scroll = listScrolls[static_cast<size_t>(currentTab)].get();
    if (!scroll || !scroll->content) return;
    // A row's button is selected: bring its row into view.
    for (Transform* t = &selected->transform(); t && t->parent(); t = t->parent())
        if (t->parent() == scroll->content.get()) {
            // `t` is now a direct child of the content, which is the whole row however deep the
            // selected button sits in it. A selection outside this list climbs to the root without
            // a match and scrolls nothing.
            if (RectTransform* rt = t->gameObject().rectTransform()) scroll->EnsureVisible(*rt);
            return;
        }
}

void UIPopupSkin::Back() {
    GameStateManager::Idle({}, false);
    Hide();
}

// Stops before any request when there is no connection. The label is passed as the coins' starting
// point and may be null.
void UIPopupSkin::GetCoinsByAds() {
    if (!AdsManager::IsConnected()) {
        Log::Info("?? Error ??");
        return;
    }
    Transform* from = coinGetWatchAVideoStatus ? &coinGetWatchAVideoStatus->transform() : nullptr;
    CoinManager::GetByAds(from, gameObject().name(), {});
}

void UIPopupSkin::Show() {
    if (!anim) return;
    anim->Show(Action{[] {}}, Action{}, true);
}

// Acts only in the IsShow state; a call in any other state is ignored.
void UIPopupSkin::Hide() {
    if (anim && anim->Status() == UIAnimStatus::IsShow) anim->Hide();
}

// With tab 2, view 2 is active and button 2 takes buttonTabSelectedSprites[2], while button 0
// takes buttonTabNonSelectedSprites[0]. A tab outside the range hides every view, and Update
// checks for that before indexing.
void UIPopupSkin::ChangeTab(int32_t tab) {
    currentTab = tab;
    for (size_t i = 0; i < shopScrollView.size(); ++i)
        if (shopScrollView[i]) shopScrollView[i]->SetActive(static_cast<int32_t>(i) == tab);
    for (size_t i = 0; i < buttonTabImgsNew.size(); ++i) {
        if (!buttonTabImgsNew[i]) continue;
        const auto& sprites =
            static_cast<int32_t>(i) == tab ? buttonTabSelectedSprites : buttonTabNonSelectedSprites;
        // A sprite list shorter than the button list leaves the extra buttons with the picture
        // they have.
        if (i < sprites.size()) buttonTabImgsNew[i]->sprite = sprites[i];
    }
}

void UIPopupSkin::Ins_FillData() {
    StartRoutine(FillDataRoutine());
}

Routine UIPopupSkin::FillDataRoutine() {
    co_await Wait::NextFrame();
}

// Returns a reference so that BuildList clears and fills the member itself. A new category needs a
// case here and in both Template and Container.
std::vector<Ref<UISkinChild>>& UIPopupSkin::Rows(DecorCategory category) {
    switch (category) {
    case DecorCategory::Wall:
        return allSkins;
    case DecorCategory::Windows:
        return allWindows;
    case DecorCategory::Floor:
        return allFloors;
    case DecorCategory::Ceilling:
        return allCeillings;
    case DecorCategory::Carpet:
        return allCarpets;
    case DecorCategory::Chair:
        return allChairs;
    case DecorCategory::Table:
        return allTables;
    case DecorCategory::Lamp:
        return allLamps;
    }
    // A reference can't be null, so an unlisted value ends up at the wall rows; Template and
    // Container answer null for it.
    return allSkins;
}

// Null, for an unset template or an unlisted category, makes BuildList leave that list empty.
PrefabPtr UIPopupSkin::Template(DecorCategory category) const {
    switch (category) {
    case DecorCategory::Wall:
        return uiSkinBtnTemplate;
    case DecorCategory::Windows:
        return uiWindowsBtnTemplate;
    case DecorCategory::Floor:
        return uiFloorBtnTemplate;
    case DecorCategory::Ceilling:
        return uiCeillingBtnTemplate;
    case DecorCategory::Carpet:
        return uiCarpetBtnTemplate;
    case DecorCategory::Chair:
        return uiChairBtnTemplate;
    case DecorCategory::Table:
        return uiTableBtnTemplate;
    case DecorCategory::Lamp:
        return uiLampBtnTemplate;
    }
    return nullptr;
}

// The parent under which the category's rows are spawned; null stops BuildList just as a missing
// template does.
RectTransform* UIPopupSkin::Container(DecorCategory category) const {
    switch (category) {
    case DecorCategory::Wall:
        return stagesRect.get();
    case DecorCategory::Windows:
        return windowsStagesRect.get();
    case DecorCategory::Floor:
        return floorStagesRect.get();
    case DecorCategory::Ceilling:
        return ceillingStagesRect.get();
    case DecorCategory::Carpet:
        return carpetStagesRect.get();
    case DecorCategory::Chair:
        return chaiStagesRect.get();
    case DecorCategory::Table:
        return tableStagesRect.get();
    case DecorCategory::Lamp:
        return lampStagesRect.get();
    }
    return nullptr;
}

// Works for any asset type whose `list` holds items that UISkinChild::FillData accepts. Its body
// is in this source file, so it can only be instantiated from here, as BuildRows does.
template <class Asset>
void UIPopupSkin::BuildList(const std::shared_ptr<Asset>& asset, DecorCategory category) {
    std::vector<Ref<UISkinChild>>& rows = Rows(category);
    // Emptied before the early return, so no references to rows of an earlier build remain.
    rows.clear();
    PrefabPtr prefab = Template(category);
    RectTransform* parent = Container(category);
    if (!prefab || !parent) return;
    // Rows come from the pool, so a shop opened again reuses the rows of the last visit.
    ObjectPool::CreatePool(prefab, 0);
    // Comes before the asset check: a missing catalogue then shows an empty list and not the rows
    // of the last visit.
    ObjectPool::RecycleAll(prefab);
    if (!asset) return;
    // Iterates by reference because the row is given the item's address. A copy would leave that
    // address dangling after each pass.
    for (auto& item : asset->list) {
        GameObject* obj = ObjectPool::Spawn(prefab, parent);
        auto* row = obj ? obj->GetComponent<UISkinChild>() : nullptr;
        if (!row) continue;
        // Set before FillData, so the row already knows its category when it is filled.
        row->category = category;
        obj->SetActive(true);
        row->FillData(&item);
        rows.emplace_back(row);
    }
}

// Rebuilds all eight lists, then takes the item in use from each catalogue. Without a DataManager
// nothing changes, and the old rows and current items stay.
void UIPopupSkin::BuildRows() {
    DataManager* dm = DataManager::instance.get();
    if (!dm) return;
    BuildList(dm->skinsAsset, DecorCategory::Wall);
    BuildList(dm->windowsAsset, DecorCategory::Windows);
    BuildList(dm->floorsAsset, DecorCategory::Floor);
    BuildList(dm->ceillingAsset, DecorCategory::Ceilling);
    BuildList(dm->carpetsAsset, DecorCategory::Carpet);
    BuildList(dm->chairsAsset, DecorCategory::Chair);
    BuildList(dm->tablesAsset, DecorCategory::Table);
    BuildList(dm->lampsAsset, DecorCategory::Lamp);
    // Each catalogue is tested on its own: a missing one sets its pointer to null, so no item from
    // an earlier build lingers, and the other categories still load.
    currentSkinData = dm->skinsAsset ? dm->skinsAsset->Current() : nullptr;
    currentWindowsData = dm->windowsAsset ? dm->windowsAsset->Current() : nullptr;
    currentFloorData = dm->floorsAsset ? dm->floorsAsset->Current() : nullptr;
    currentCeillingData = dm->ceillingAsset ? dm->ceillingAsset->Current() : nullptr;
    currentCarpetData = dm->carpetsAsset ? dm->carpetsAsset->Current() : nullptr;
    currentChairData = dm->chairsAsset ? dm->chairsAsset->Current() : nullptr;
    currentTableData = dm->tablesAsset ? dm->tablesAsset->Current() : nullptr;
    currentLamp = dm->lampsAsset ? dm->lampsAsset->Current() : nullptr;
}
