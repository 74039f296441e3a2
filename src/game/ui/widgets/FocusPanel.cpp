/*
 * Opens a focus scope for the panel in OnEnable and closes it in OnDisable. In between, Update
 * acts only while this scope is the current one, so a panel under another stays quiet.
 */
#include "game/ui/widgets/FocusPanel.h"

#include "engine/input/Input.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "game/ui/anim/UIAnimation.h"

bool FocusPanel::TakeBack() {
    if (!Input::GetBackDown() || backTakenFrame_ == Time::frameCount()) return false;
    // Storing the frame makes later calls in the same frame return false, so one press can't step
    // back through two panels.
    backTakenFrame_ = Time::frameCount();
    return true;
}

GameObject* FocusPanel::Default() const {
    EventSystem* events = EventSystem::Current();
    for (const Ref<Selectable>& button : defaultButtons)
        if (button && events && events->IsFocusable(*button)) return &button->gameObject();
    return nullptr;
}

void FocusPanel::OnEnable() {
    EventSystem* events = EventSystem::Current();
    if (!events) return;
    events->PushFocusScope(&gameObject(), Default());
    // With nothing selected yet, Update picks the default as soon as one can be focused.
    pending_ = !events->currentSelectedGameObject();
}

void FocusPanel::OnDisable() {
    if (EventSystem* events = EventSystem::Current()) events->PopFocusScope(&gameObject());
}

void FocusPanel::Update() {
    EventSystem* events = EventSystem::Current();
    if (!events || events->focusScope() != &gameObject()) return;
    // Buttons grow in, appear after a delay or take turns: the default follows them, and is
    // selected once there is one, unless the player already chose something.
    GameObject* def = Default();
    events->SetFocusScopeDefault(&gameObject(), def);
    if (pending_ && def && !events->currentSelectedGameObject()) {
        events->SetSelectedGameObject(def);
        pending_ = false;
    }
    if (!backButton) return;
    UIAnimation* anim = GetComponent<UIAnimation>();
    // Tested before TakeBack, so that a panel still animating doesn't use up the press.
    if (anim && anim->Status() != UIAnimStatus::IsShow) return;
    if (TakeBack()) backButton->Press();
}
