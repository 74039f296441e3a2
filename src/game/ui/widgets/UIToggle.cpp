/*
 * Keeps a Toggle, its label and its stored preference in step. Awake loads the stored state
 * without notifying, Start subscribes to the Toggle and draws the first status, and from then on
 * OnValueChanged redraws, stores and announces a change. The static OnStored event carries a
 * stored change to the enabled switches of the same name, which copy it without notifying and so
 * do not store it again.
 */
#include "game/ui/widgets/UIToggle.h"

#include "engine/core/Log.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Toggle.h"
#include "game/core/EventDispatcherExtension.h"
#include "game/ui/localization/UILocalizedText.h"

bool UIToggle::isOn() const {
    return toggle && toggle->isOn();
}

void UIToggle::isOn(bool value) {
    if (toggle) toggle->isOn(value);
}

void UIToggle::OnChangedAction(std::function<void(bool)> action) {
    if (!toggle || !action) return;
    toggle->onValueChanged.Add(Delegate<void(bool)>(this, std::move(action)));
}

void UIToggle::UpdateStatus() {
    const bool on = isOn();
    if (onObj) onObj->SetActive(!on);
    if (objOff) objOff->SetActive(on);
    if (status) status->Key(on ? keyOn : keyOff);
}

void UIToggle::Awake() {
    RegisterInstance();
    if (!toggle) toggle = GetComponent<Toggle>();
    if (autoSaveLoad && toggle) {
        const std::string& key = gameObject().name();
        // The toggle's own state is the default, so a name with nothing stored keeps the scene's
        // setting.
        toggle->SetIsOnWithoutNotify(PlayerPrefs::GetInt(key, toggle->isOn() ? 1 : 0) == 1);
    }
}

void UIToggle::Start() {
    if (toggle && !valueChanged_)
        valueChanged_ =
            toggle->onValueChanged.Subscribe(Delegate<void(bool)>(this, &UIToggle::OnValueChanged));
    UpdateStatus();
}

void UIToggle::OnEnable() {
    if (!peers_) peers_ = OnStored.Subscribe(Delegate<void(UIToggle*)>(this, &UIToggle::OnPeerStored));
    // A twin may have changed the setting while this one was hidden.
    if (autoSaveLoad && toggle) {
        // -1 stands for nothing stored: it matches neither 0 nor 1, so the toggle keeps its state.
        const int stored = PlayerPrefs::GetInt(gameObject().name(), -1);
        if (stored == 0 || stored == 1) {
            toggle->SetIsOnWithoutNotify(stored == 1);
            UpdateStatus();
        }
    }
}

void UIToggle::OnDisable() {
    // Peers are heard only while enabled; OnEnable reads the stored value to catch up on changes
    // missed meanwhile.
    peers_.Reset();
}

void UIToggle::OnDestroy() {
    valueChanged_.Reset();
    peers_.Reset();
}

void UIToggle::OnPeerStored(UIToggle* other) {
    if (other == this || !autoSaveLoad || !toggle || other->gameObject().name() != gameObject().name())
        return;
    toggle->SetIsOnWithoutNotify(other->isOn());
    UpdateStatus();
}

void UIToggle::OnValueChanged(bool value) {
    const std::string& name = gameObject().name();
    // The label follows the switch whether or not the state is kept.
    UpdateStatus();
    if (autoSaveLoad) {
        PlayerPrefs::SetInt(name, value ? 1 : 0);
        PlayerPrefs::Save();
        // Raised after the save; this switch hears it too, and OnPeerStored drops it by comparing
        // pointers.
        OnStored.Invoke(this);
    }
    Log::Info(name + " " + (value ? "True" : "False"));
    if (name == "BtnSound")
        EventDispatcherExtension::PostEvent<EventID::OnSoundChange>(this, PlayerPrefs::GetInt(name));
    else if (name == "BtnMusic")
        EventDispatcherExtension::PostEvent<EventID::OnMusicChange>(this, PlayerPrefs::GetInt(name));
}
