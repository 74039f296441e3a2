#pragma once
#include <string>
#include <vector>

#include "engine/core/Subscription.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/core/SingleInstance.h"
#include "game/ui/anim/UIAnimation.h"

class Button;
class GameObject;
class UIToggle;
class UIVibrate;

// The settings popup, opened from the main screen and from the pause screen: the music, sound,
// vibration and assist switches and the language choice. It draws over the screen it was opened
// from and leaves the game's state alone, so closing it from the pause screen returns there.
class UISettingsPopup : public Component, public SingleInstance<UISettingsPopup> {
  public:
    // One entry of the language choice: the code it loads and the mark shown while it is active.
    struct Language {
        std::string code;
        Ref<Button> button;
        Ref<GameObject> mark;
    };

    // Scene settings.
    Ref<UIAnimation> anim;
    Ref<Button> closeButton;
    Ref<UIToggle> musicSwitch, soundSwitch, assistSwitch;
    Ref<UIVibrate> vibrateSwitch;
    std::vector<Language> languages;

    void Open();
    void Close();
    bool IsOpen() const;
    // Loads the language at once (every visible text follows) and keeps it for the next start.
    void ChooseLanguage(const std::string& code);

  protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    void MarkLanguage(bool loaded = true);

    Subscription languageLoaded_;
};
