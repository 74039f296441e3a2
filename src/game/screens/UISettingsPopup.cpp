/*
 * Runs the settings popup: its opening and closing, the choice of language and the mark beside the
 * active one. The marks are never set from the pressed button; MarkLanguage compares each entry
 * with the code LocalizedManager reports, after a choice, on opening and on the manager's event.
 * Button handlers are added once in Start, while the language subscription comes and goes with
 * OnEnable and OnDisable.
 */
#include "game/screens/UISettingsPopup.h"

#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "game/ui/localization/LocalizedManager.h"

void UISettingsPopup::Awake() {
    RegisterInstance();
    if (!anim) anim = GetComponent<UIAnimation>();
}

void UISettingsPopup::Start() {
    if (closeButton) closeButton->onClick.Add({this, [this] { Close(); }});
    for (Language& language : languages) {
        if (!language.button) continue;
        // Captured by value, since the loop's reference would be tied to the vector's storage.
        const std::string code = language.code;
        language.button->onClick.Add({this, [this, code] { ChooseLanguage(code); }});
    }
    MarkLanguage();
}

void UISettingsPopup::OnEnable() {
    // The test keeps a live subscription from being replaced by a second one.
    if (!languageLoaded_)
        languageLoaded_ = LocalizedManager::onSetLocalized().Subscribe(
            Delegate<void(bool)>(this, &UISettingsPopup::MarkLanguage));
    MarkLanguage();
}

void UISettingsPopup::OnDisable() {
    languageLoaded_.Reset();
}

void UISettingsPopup::Open() {
    if (!anim || IsOpen()) return;
    Log::Info("[UISettingsPopup] Open");
    MarkLanguage();
    anim->Show();
}

void UISettingsPopup::Close() {
    // Closing acts on a popup that is shown or still coming in; one already leaving is not hidden
    // twice.
    if (anim && IsOpen()) anim->Hide();
}

bool UISettingsPopup::IsOpen() const {
    if (!anim) return false;
    const UIAnimStatus status = anim->Status();
    return status == UIAnimStatus::IsShow || status == UIAnimStatus::IsAnimationShow;
}

void UISettingsPopup::ChooseLanguage(const std::string& code) {
    bool shipped = false;
    for (const auto& language : LocalizedManager::languages())
        if (language.code == code) {
            LocalizedManager::Current(language);
            shipped = true;
        }
    if (!shipped) {
        Log::Warning("[UISettingsPopup] Unknown language " + code);
        return;
    }
    Log::Info("[UISettingsPopup] Language " + code);
    LocalizedManager::SetLocalized(code);
    MarkLanguage();
}

void UISettingsPopup::MarkLanguage(bool) {
    const std::string& active = LocalizedManager::stringCode();
    for (Language& language : languages)
        if (language.mark) language.mark->SetActive(language.code == active);
}
