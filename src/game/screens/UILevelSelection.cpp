/*
 * Fills the list of level buttons, brings the screen in and out and keeps the selected button in
 * view. FillData gives each button its index in the list, and SelectLevelToPlay looks up the level
 * a run would start at by that index. Show passes that lookup to the animation as its second
 * callback, and Update then follows the selection while the status is IsShow. An OnSelectLevel
 * event just hides the screen, whereas Back may also bring the main screen in again.
 */
#include "game/screens/UILevelSelection.h"

#include "engine/input/Input.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/ScrollRect.h"
#include "game/core/EventDispatcher.h"
#include "game/core/GameStateManager.h"
#include "game/core/ObjectPool.h"
#include "game/data/DataManager.h"
#include "game/gameplay/GamePlayManager.h"
#include "game/screens/SelectLevelButton.h"
#include "game/screens/UIMainScreen.h"
#include "game/ui/manager/UIManager.h"

namespace {
// A popup that is still animating in or out counts as on screen, since only IsHide is passed over.
bool PopupOnScreen() {
    for (const Ref<UIAnimation>& popup : UIManager::listPopup)
        if (popup && popup->Status() != UIAnimStatus::IsHide) return true;
    return false;
}
} // namespace

void UILevelSelection::Awake() {
    RegisterInstance();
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
    // Dead references go first, so the test below sees live buttons only and the indexes close up.
    std::erase_if(selectLevelButtons, [](const Ref<SelectLevelButton>& b) { return !b; });
    if (!selectLevelButtons.empty()) {
        for (size_t i = 0; i < selectLevelButtons.size(); ++i)
            selectLevelButtons[i]->Init(static_cast<int>(i));
        return;
    }
    if (!levelButtonTemplate || !stagesRect) return;
    // Buttons come from the pool, so a rebuilt list reuses the copies of an earlier one.
    ObjectPool::CreatePool(levelButtonTemplate, 0);
    // Copies still out from an earlier build go back to the pool first, or they would stay beside
    // the new ones.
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
    // With 30 levels in the catalogue this stores 29, the index of the last one.
    user->level = static_cast<int>(levels->allLevels.size()) - 1;
    for (size_t i = 0; i < selectLevelButtons.size(); ++i)
        if (selectLevelButtons[i]) selectLevelButtons[i]->Init(static_cast<int>(i));
    if (auto* bus = EventDispatcher::Instance()) bus->PostEvent<EventID::OnUnlockedAllLevel>();
}

void UILevelSelection::Show() {
    if (!anim) return;
    // The callback may come after this screen is gone, so it tests a Ref instead of relying on a
    // bare this.
    Ref<UILevelSelection> self(this);
    // The buttons are filled as the screen starts to come in (the content wires that).
    anim->Show(Action{}, [self] {
        if (self) self->SelectLevelToPlay();
    });
}

void UILevelSelection::Back() {
    // A screen that is hidden or on its way out is left alone, so a second press does not show the
    // menu twice.
    if (!anim || anim->Status() == UIAnimStatus::IsHide || anim->Status() == UIAnimStatus::IsAnimationHide)
        return;
    anim->Hide();
    if (UIMainScreen* menu = UIMainScreen::instance.get())
        if (GameStateManager::CurrentState() == GameState::Idle) menu->Show();
}

// The level a run would start at gets the selection, so arrows and the d-pad start from it;
// the focus ring shows only when the screen was opened by keys or a gamepad.
void UILevelSelection::SelectLevelToPlay() {
    EventSystem* events = EventSystem::Current();
    if (!events || !events->sendNavigationEvents) return;
    // A negative level becomes a huge size_t here, so the single bound check below turns it away
    // too.
    const size_t index = static_cast<size_t>(GamePlayManager::LevelToPlay());
    if (index >= selectLevelButtons.size() || !selectLevelButtons[index]) return;
    events->SetSelectedGameObject(&selectLevelButtons[index]->gameObject(), events->showingFocus());
    // Forgetting the last followed object makes FollowSelection scroll even if the same button is
    // selected again.
    followed_ = nullptr;
    FollowSelection();
}

void UILevelSelection::FollowSelection() {
    EventSystem* events = EventSystem::Current();
    GameObject* selected = events ? events->currentSelectedGameObject() : nullptr;
    if (selected == followed_.get()) return;
    followed_ = selected;
    // Only a direct child of stagesRect is scrolled to; a selection elsewhere is remembered but
    // moves nothing.
    if (!selected || !scroll || !stagesRect || selected->transform().parent() != stagesRect.get()) return;
    if (RectTransform* rt = selected->rectTransform()) scroll->EnsureVisible(*rt);
}

void UILevelSelection::Update() {
    if (!anim || anim->Status() != UIAnimStatus::IsShow) return;
    if (Input::GetBackDown() && !PopupOnScreen()) {
        Back();
        return;
    }
    FollowSelection();
}
