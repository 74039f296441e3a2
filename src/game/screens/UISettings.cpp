/*
 * Opens and closes the settings screen, loads the language picked there and marks the active one.
 * Start wires the buttons, and a press on a language goes through ChooseLanguage, which turns away
 * codes LocalizedManager does not list. MarkLanguage sets the marks from the manager's active
 * code; it also runs on the manager's event, so a language set elsewhere shows here too.
 */
#include "game/screens/UISettings.h"

#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "game/ui/localization/LocalizedManager.h"

void UISettings::Awake() {
    RegisterInstance();
    if (!anim) anim = GetComponent<UIAnimation>();
}

void UISettings::Start() {
    if (closeButton) closeButton->onClick.Add({this, [this] { Close(); }});
    for (Language& language : languages) {
        if (!language.button) continue;
        // The handler gets its own copy of the code, so it does not depend on the vector's entries
        // staying in place.
        const std::string code = language.code;
        language.button->onClick.Add({this, [this, code] { ChooseLanguage(code); }});
    }
    MarkLanguage();
}

void UISettings::OnEnable() {
    if (!languageLoaded_)
        languageLoaded_ = LocalizedManager::onSetLocalized().Subscribe(
            Delegate<void(bool)>(this, &UISettings::MarkLanguage));
    MarkLanguage();
}

void UISettings::OnDisable() {
    languageLoaded_.Reset();
}

void UISettings::Open() {
    // A screen that is animating out does not count as open, so it can be opened again before it
    // is gone.
    if (!anim || IsOpen()) return;
    Log::Info("[UISettings] Open");
    MarkLanguage();
    anim->Show();
}

void UISettings::Close() {
    if (anim && IsOpen()) anim->Hide();
}

bool UISettings::IsOpen() const {
    if (!anim) return false;
    const UIAnimStatus status = anim->Status();
    return status == UIAnimStatus::IsShow || status == UIAnimStatus::IsAnimationShow;
}

void UISettings::ChooseLanguage(const std::string& code) {
    bool shipped = false;
    for (const auto& language : LocalizedManager::languages())
        if (language.code == code) {
            LocalizedManager::Current(language);
            shipped = true;
        }
    if (!shipped) {
        Log::Warning("[UISettings] Unknown language " + code);
        return;
    }
    Log::Info("[UISettings] Language " + code);
    LocalizedManager::SetLocalized(code);
    MarkLanguage();
}

void UISettings::MarkLanguage(bool) {
    const std::string& active = LocalizedManager::stringCode();
    for (Language& language : languages)
        if (language.mark) language.mark->SetActive(language.code == active);
}
