/*
 * Flips a switch on a click or submit and keeps the toggles of a group exclusive. Each later
 * change of state runs through Set: it may refuse to switch off the group's last toggle, then
 * stores the value, lets the group switch the others off, fades the graphic and fires the event
 * last. Toggles are on the group's list only while enabled, so OnEnable and OnDisable decide whom
 * its rules cover.
 */
#include "engine/ui/Toggle.h"

#include <algorithm>

void Toggle::group(ToggleGroup* g) {
    if (group_.get() == g) return;
    if (auto* old = group_.get()) old->UnregisterToggle(*this);
    group_ = g;
    if (g && isActiveAndEnabled()) {
        g->RegisterToggle(*this);
        // Joining while on makes this toggle the group's choice: the others go off, with their
        // callbacks.
        if (isOn_) g->NotifyToggleOn(*this);
    }
}

void Toggle::Set(bool value, bool notify) {
    if (isOn_ == value) return;
    ToggleGroup* g = group_.get();
    // The last toggle on in a group that must keep one stays on.
    if (!value && g && g->isActiveAndEnabled() && !g->allowSwitchOff && isActiveAndEnabled()) {
        bool othersOn = false;
        for (Toggle* t : g->ActiveToggles())
            if (t != this) othersOn = true;
        if (!othersOn) return;
    }
    // Stored before the group is told, so callbacks of the toggles going off already see this one
    // on.
    isOn_ = value;
    if (value && g && g->isActiveAndEnabled() && isActiveAndEnabled()) g->NotifyToggleOn(*this, notify);
    PlayEffect(toggleTransition == ToggleTransition::None);
    if (notify) onValueChanged.Invoke(isOn_);
}

void Toggle::PlayEffect(bool instant) {
    if (Graphic* g = graphic.get()) g->CrossFadeAlpha(isOn_ ? 1.0f : 0.0f, instant ? 0.0f : 0.1f, true);
}

void Toggle::OnPointerClick(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left || !IsInteractable()) return;
    isOn(!isOn_);
}

void Toggle::OnSubmit(BaseEventData&) {
    if (!IsInteractable()) return;
    FlashPressed();
    isOn(!isOn_);
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    if (auto* g = group_.get()) g->RegisterToggle(*this);
    PlayEffect(true);
}

void Toggle::OnDisable() {
    if (auto* g = group_.get()) g->UnregisterToggle(*this);
    Selectable::OnDisable();
}

void Toggle::Start() {
    PlayEffect(true);
}

bool ToggleGroup::AnyTogglesOn() const {
    return !ActiveToggles().empty();
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (auto& r : toggles_)
        if (Toggle* t = r.get(); t && t->isOn()) out.push_back(t);
    return out;
}

void ToggleGroup::NotifyToggleOn(Toggle& toggle, bool sendCallback) {
    bool keep = allowSwitchOff;
    // While this is raised Set skips its keep-one check, so the others go off even if `toggle` is
    // not on the list.
    allowSwitchOff = true;
    for (auto& r : toggles_)
        if (Toggle* t = r.get(); t && t != &toggle) t->Set(false, sendCallback);
    allowSwitchOff = keep;
}

void ToggleGroup::RegisterToggle(Toggle& toggle) {
    for (auto& r : toggles_)
        if (r.get() == &toggle) return;
    toggles_.emplace_back(&toggle);
}

void ToggleGroup::UnregisterToggle(Toggle& toggle) {
    // Entries whose toggle no longer exists go too.
    std::erase_if(toggles_, [&](const Ref<Toggle>& r) { return !r || r.get() == &toggle; });
}
