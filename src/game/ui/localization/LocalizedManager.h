#pragma once
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/core/SingleInstance.h"
#include "game/ui/localization/LocalizationCode.h"
#include "game/ui/localization/LocalizationData.h"

class UILocalizedText;

// Turns text keys into the texts of the chosen language. One language file per code lives in the
// resources folder "lang"; the chosen code is kept in the preference "localize" and, on the first
// start, comes from the device's language. `--lang CODE` picks the language for one run.
class LocalizedManager : public Component, public SingleInstance<LocalizedManager> {
  public:
    using SetLocalizedEvent = Delegate<void(bool)>;

    // Scene settings.
    bool dontDestroyOnLoad = false;
    bool loadAtStart = true;

    // Class-wide state; a new Engine starts with none of it.
    static const std::string& stringCode();
    static void stringCode(std::string value);
    // The active language; the first read while unset picks the entry whose code is `stringCode`.
    static std::optional<LocalizationCode> Current();
    static void Current(const LocalizationCode& value);
    static const std::vector<LocalizationCode>& languages();
    static std::unordered_map<std::string, std::string>& localizedData();
    static std::vector<Ref<UILocalizedText>>& uiTextList();
    // Raised after a language file load: true when the requested file was read.
    static Event<bool>& onSetLocalized();

    // The text of `key` in the active language; "..." while nothing is loaded; a missing key gives
    // the key without "base_" and logs an error naming `go` when given.
    static std::string Key(const std::string& key, const GameObject* go = nullptr);
    // The text of `key`, or `fallback` while no language is loaded or the key is missing. A key
    // missing from the loaded language is logged once per load, so a gap in a file gets noticed.
    static std::string KeyOr(const std::string& key, const std::string& fallback);
    // A code: stored and loaded. No code: the device's language picks one.
    static void SetLocalized(const std::string& code = "");
    static void LoadLocalized(std::string fileName);
    // Moves `next` places through `languages` (wrapping both ways) and loads that language.
    static void NextLanguage(int next = 1);
    static void UpdateAllText();
    static void UpdateText(UILocalizedText* ui);

    // Called by UILocalizedText on its first activation.
    static void Register(UILocalizedText* ui);

  protected:
    void Awake() override;
    void Start() override;

  private:
    static void FallBackToEnglish(const std::string& fileName);
};
