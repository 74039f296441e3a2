#pragma once
#include <functional>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Subscription.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/core/SingleInstance.h"

class Toggle;
class UILocalizedText;

// A settings switch (sound, music, vibration) whose state is kept in the preferences under its
// object's name (1 on, 0 off). Its status label shows the key `keyOn` or `keyOff`; `onObj` shows
// while it is off and `objOff` while it is on. The switches named "BtnSound" and "BtnMusic" post
// OnSoundChange and OnMusicChange with the stored 0 or 1. Switches kept under the same name (the
// assist switch on the main screen and in the settings) show the same state: a change to one
// is copied to the others, and a switch shown again reads the stored state.
//
// Set the fields before the object first becomes active.
class UIToggle : public Component, public SingleInstance<UIToggle> {
  public:
    // Scene settings.
    Ref<Toggle> toggle; // the Toggle on this object when left empty
    Ref<UILocalizedText> status;
    std::string keyOn = "On";
    std::string keyOff = "Off";
    bool autoSaveLoad = true;
    Ref<GameObject> onObj;
    Ref<GameObject> objOff;

    bool isOn() const;
    // Through the toggle: listeners hear the change.
    void isOn(bool value);
    // Called with the new state on every change.
    void OnChangedAction(std::function<void(bool)> action);
    void UpdateStatus();

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  protected:
    virtual void OnValueChanged(bool value);

  private:
    // Raised by a kept switch after it stored a change.
    static inline Event<UIToggle*> OnStored;
    void OnPeerStored(UIToggle* other);

    Subscription valueChanged_;
    Subscription peers_;
};
