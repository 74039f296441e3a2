/*
 * Keeps the Text on its own object in the current language: while enabled it listens for the
 * language event, and Refresh writes the key's text or the English one.
 */
#include "content/uidemo/DemoLabel.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "game/ui/localization/LocalizedManager.h"
#include "game/ui/localization/TextCase.h"
#include "game/ui/widgets/LocalizedOr.h"

void DemoLabel::Refresh() {
    auto* text = GetComponent<Text>();
    if (!text) return;
    std::string value = LocalizedOr(key, english);
    text->text = upperCase ? TextCase::ToUpper(value) : value;
}

void DemoLabel::OnEnable() {
    LocalizedManager::onSetLocalized().Add(Delegate<void(bool)>(this, &DemoLabel::OnLanguage));
    // Catches up with a language set while the label was not listening.
    Refresh();
}

void DemoLabel::OnDisable() {
    LocalizedManager::onSetLocalized().Remove(Delegate<void(bool)>(this, &DemoLabel::OnLanguage));
}

void DemoLabel::OnLanguage(bool) {
    Refresh();
}
