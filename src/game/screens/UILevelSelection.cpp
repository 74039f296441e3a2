#include "game/screens/UILevelSelection.h"

#include "engine/scene/RectTransform.h"
#include "game/core/EventDispatcher.h"
#include "game/core/ObjectPool.h"
#include "game/data/DataManager.h"
#include "game/screens/SelectLevelButton.h"

void UILevelSelection::Awake() {
    if (!anim) anim = GetComponent<UIAnimation>();
}

void UILevelSelection::OnEnable() {
    if (auto* bus = EventDispatcher::Instance())
        selectLevel_ = bus->Subscribe<EventID::OnSelectLevel>(this, &UILevelSelection::OnSelectLevel);
}

void UILevelSelection::OnDisable() {
    selectLevel_.Reset();
}

void UILevelSelection::OnSelectLevel() {
    if (anim) anim->Hide();
}

void UILevelSelection::FillData() {
    std::erase_if(selectLevelButtons, [](const Ref<SelectLevelButton>& b) { return !b; });
    if (!selectLevelButtons.empty()) {
        for (size_t i = 0; i < selectLevelButtons.size(); ++i)
            selectLevelButtons[i]->Init(static_cast<int>(i));
        return;
    }
    if (!levelButtonTemplate || !stagesRect) return;
    // Buttons come from the pool, so a rebuilt list reuses the copies of an earlier one.
    ObjectPool::CreatePool(levelButtonTemplate, 0);
    ObjectPool::RecycleAll(levelButtonTemplate);
    LevelAsset* levels = DataManager::LevelAsset();
    if (!levels) return;
    for (size_t i = 0; i < levels->allLevels.size(); ++i) {
        GameObject* obj = ObjectPool::Spawn(levelButtonTemplate, stagesRect.get());
        obj->SetActive(true);
        auto* button = obj->GetComponent<SelectLevelButton>();
        if (!button) continue;
        button->Init(static_cast<int>(i));
        selectLevelButtons.emplace_back(button);
    }
}

void UILevelSelection::UnlockAllLevels() {
    LevelAsset* levels = DataManager::LevelAsset();
    UserData* user = DataManager::UserData();
    if (!levels || !user) return;
    user->level = static_cast<int>(levels->allLevels.size()) - 1;
    for (size_t i = 0; i < selectLevelButtons.size(); ++i)
        if (selectLevelButtons[i]) selectLevelButtons[i]->Init(static_cast<int>(i));
    if (auto* bus = EventDispatcher::Instance()) bus->PostEvent<EventID::OnUnlockedAllLevel>();
}
