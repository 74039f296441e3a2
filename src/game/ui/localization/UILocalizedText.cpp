/*
 * Connects one Text to a localization key. The first activation registers the element with
 * LocalizedManager and asks for its text; the manager answers through Text(), which applies the
 * letter case. Later language changes arrive the same way, through the manager's list.
 */
#include "game/ui/localization/UILocalizedText.h"

#include "engine/ui/Text.h"
#include "game/ui/localization/LocalizedManager.h"
#include "game/ui/localization/TextCase.h"

::Text* UILocalizedText::uiText() {
    if (!uiText_) uiText_ = gameObject().GetComponent<::Text>();
    return uiText_.get();
}

void UILocalizedText::Key(std::string value) {
    if (value == key_) return;
    key_ = std::move(value);
    LocalizedManager::UpdateText(this);
}

void UILocalizedText::Text(const std::string& value) {
    ::Text* target = uiText();
    if (!target) return;
    std::string shown;
    switch (textStyle) {
    case TextStyle::ToLower:
        shown = TextCase::ToLower(value);
        break;
    case TextStyle::ToUpper:
        shown = TextCase::ToUpper(value);
        break;
    default:
        shown = value;
        break;
    }
    // Assigns only on a real difference, so repeated refreshes leave an unchanged Text alone.
    if (target->text != shown) target->text = std::move(shown);
}

void UILocalizedText::Awake() {
    uiText();
}

void UILocalizedText::OnEnable() {
    // Later activations skip the refresh, since a registered element is updated by the manager on
    // each load.
    if (registered_) return;
    RegisterOnce();
    LocalizedManager::UpdateText(this);
}

void UILocalizedText::Start() {
    RegisterOnce();
}

void UILocalizedText::RegisterOnce() {
    if (registered_) return;
    registered_ = true;
    LocalizedManager::Register(this);
}
