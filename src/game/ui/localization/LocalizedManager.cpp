/*
 * Loads one language file into a key-to-text table and pushes the texts into the registered UI
 * elements. Start chooses a code from the command line, the stored preference or the device, and
 * each route ends in LoadLocalized, which refills the table, raises the event and refreshes the
 * elements. A file that is missing or broken leads through FallBackToEnglish back into
 * SetLocalized. All methods share the state behind S(), which is replaced when the runtime session
 * changes.
 */
#include "game/ui/localization/LocalizedManager.h"

#include <algorithm>
#include <cstdint>
#include <unordered_set>

#include "engine/core/Log.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/SystemInfo.h"
#include "engine/resources/Resources.h"
#include "game/core/GameOptions.h"
#include "game/core/RuntimeSession.h"
#include "game/ui/localization/LanguageCodes.h"
#include "game/ui/localization/UILocalizedText.h"

namespace {
const std::string kPrefKey = "localize";
const std::string kEnglish = "en-UK";
const std::string kFolder = "lang/";
const std::string kTag = "[LocalizationHelper] ";

// Class-wide state belongs to one run of the runtime: a new Engine starts afresh.
struct LocalizedState {
    uint64_t session = 0;
    std::string stringCode;
    std::optional<LocalizationCode> current;
    std::unordered_map<std::string, std::string> localizedData;
    std::unordered_set<std::string> reportedMissing; // keys KeyOr has logged since the last load
    std::vector<Ref<UILocalizedText>> uiTextList;
    // Part of the session state, so listeners are dropped together with the table when S() resets.
    Event<bool> onSetLocalized;
};

// Each access compares the stored session number with the current one and resets everything on a
// mismatch. Go through S() rather than keeping a reference across sessions: the address stays the
// same but the contents are replaced.
LocalizedState& S() {
    static LocalizedState s;
    uint64_t now = RuntimeSession::Current();
    if (s.session != now) {
        s = LocalizedState{};
        s.session = now;
    }
    return s;
}

// The preference and --lang are outside input: only a plain file name is looked up.
bool IsPlainName(const std::string& name) {
    // "vi-VN" and "zh_Hant" pass; "../x", "a.b" and an empty name do not, because dots and slashes
    // are outside the allowed set.
    return !name.empty() && std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
               c == '_';
    });
}

// Copies the stretches between the matches and so removes each "base_", not just a leading one:
// "base_ok_base_x" gives "ok_x".
std::string WithoutBase(const std::string& key) {
    static const std::string base = "base_";
    std::string out;
    size_t pos = 0;
    while (true) {
        size_t at = key.find(base, pos);
        out.append(key, pos, at == std::string::npos ? std::string::npos : at - pos);
        if (at == std::string::npos) return out;
        pos = at + base.size();
    }
}

void StoreCode(const std::string& code) {
    PlayerPrefs::SetString(kPrefKey, code);
    PlayerPrefs::Save();
}
} // namespace

const std::string& LocalizedManager::stringCode() {
    return S().stringCode;
}
void LocalizedManager::stringCode(std::string value) {
    S().stringCode = std::move(value);
}

std::optional<LocalizationCode> LocalizedManager::Current() {
    auto& s = S();
    // The match is cached. If no entry has the code, the result stays empty and the next call
    // searches again.
    if (!s.current) {
        for (auto& language : languages())
            if (language.code == s.stringCode) s.current = language;
    }
    return s.current;
}

void LocalizedManager::Current(const LocalizationCode& value) {
    auto& current = S().current;
    if (!current || *current != value) current = value;
}

const std::vector<LocalizationCode>& LocalizedManager::languages() {
    return LanguageCodes::All();
}
std::unordered_map<std::string, std::string>& LocalizedManager::localizedData() {
    return S().localizedData;
}
std::vector<Ref<UILocalizedText>>& LocalizedManager::uiTextList() {
    return S().uiTextList;
}
Event<bool>& LocalizedManager::onSetLocalized() {
    return S().onSetLocalized;
}
void LocalizedManager::Awake() {
    if (!ClaimInstance()) return; // the first manager stays the one
    if (dontDestroyOnLoad) DontDestroyOnLoad(&gameObject());
}

void LocalizedManager::Start() {
    // A manager that did not win the claim in Awake must not load over the one that did.
    if (instance != this || !loadAtStart) return;
    if (const std::string& argument = CurrentGameOptions().lang; !argument.empty()) {
        if (auto code = LanguageCodes::FromArgument(argument)) {
            // For this run only: the stored choice stays the player's.
            Log::Info(kTag + "--lang " + argument + " -> " + *code);
            // Calls LoadLocalized directly because SetLocalized would write the code to the
            // preference.
            stringCode(*code);
            LoadLocalized(*code);
            return;
        }
        // Also for scripts we do not ship (right-to-left ones among them): English for this run.
        Log::Warning(kTag + "Unknown language \"" + argument + "\" given by --lang; English is used");
        stringCode(kEnglish);
        LoadLocalized(kEnglish);
        return;
    }
    // With no stored choice this is empty, and SetLocalized then asks for the device's language.
    stringCode(PlayerPrefs::GetString(kPrefKey, ""));
    SetLocalized(stringCode());
}

std::string LocalizedManager::Key(const std::string& key, const GameObject* go) {
    auto& s = S();
    if (!instance || s.localizedData.empty()) return "...";
    if (auto it = s.localizedData.find(key); it != s.localizedData.end()) return it->second;
    std::string text = WithoutBase(key);
    // Logged on each lookup of a missing key, unlike KeyOr, which remembers what it has reported.
    Log::Error(kTag + text + " not found " + s.stringCode + (go ? " " + go->name() : std::string()));
    return text;
}

std::string LocalizedManager::KeyOr(const std::string& key, const std::string& fallback) {
    auto& s = S();
    if (!instance || s.localizedData.empty()) return fallback;
    if (auto it = s.localizedData.find(key); it != s.localizedData.end()) return it->second;
    // insert reports true just the first time a key goes in; LoadLocalized empties the set, so a
    // new load can report the key again.
    if (s.reportedMissing.insert(key).second)
        Log::Warning(kTag + key + " not found " + s.stringCode + "; showing \"" + fallback + "\"");
    return fallback;
}

void LocalizedManager::SetLocalized(const std::string& code) {
    if (!code.empty()) {
        stringCode(code);
        // Stored before loading on purpose: if the file fails, FallBackToEnglish stores English
        // afterwards. The other order would overwrite that with the failing code.
        StoreCode(code);
        LoadLocalized(code);
        return;
    }
    const std::string language = SystemInfo::systemLanguage();
    const std::string chosen = LanguageCodes::ForSystemLanguage(language);
    Log::Info(kTag + "System language " + language + " -> " + chosen);
    // Must come before the load, which gets both its file name and stringCode from this
    // preference.
    StoreCode(chosen);
    LoadLocalized(""); // reads the stored choice back
}

void LocalizedManager::LoadLocalized(std::string fileName) {
    if (fileName.empty()) {
        // The default covers a preference that was never set; the check after it covers one stored
        // as an empty string.
        fileName = PlayerPrefs::GetString(kPrefKey, kEnglish);
        if (fileName.empty()) fileName = kEnglish;
        stringCode(fileName);
    }
    auto& data = localizedData();
    // Emptied before reading, so a failed load cannot leave texts of the previous language behind.
    data = {};
    S().reportedMissing.clear();
    std::optional<std::string> text;
    // Any other name leaves `text` empty and is handled like a missing file.
    if (IsPlainName(fileName)) text = Resources::LoadText(kFolder + fileName);
    if (!text) {
        Log::Warning("Cannot find file! " + fileName + ".json");
        FallBackToEnglish(fileName);
    } else {
        std::string error;
        auto parsed = LocalizationData::Parse(
            *text, error, [](const std::string& problem) { Log::Error(kTag + "SetLocalized: " + problem); });
        if (!parsed) {
            // A broken file is as good as a missing one: English rather than "..." everywhere.
            Log::Error(kTag + "SetLocalized: " + fileName + ".json: " + error);
            FallBackToEnglish(fileName);
        } else {
            // emplace keeps the first text of a repeated key; later ones are only logged.
            for (auto& item : parsed->items)
                if (!data.emplace(item.key, std::move(item.value)).second) Log::Error(item.key + " is EXIT");
            // Listeners run with the new table in place, but before UpdateAllText has refreshed
            // the registered elements.
            onSetLocalized()(true);
        }
    }
    // Also reached after a fallback, where the nested English load has refreshed the elements once
    // already. If English failed too, the table is empty and they show "...".
    UpdateAllText();
}

// Loads English through SetLocalized, which can lead back here once more with the English name;
// that second visit only logs, which ends the recursion. When "vi-VN" is broken and English loads,
// listeners hear true for English first and then false for the requested file.
void LocalizedManager::FallBackToEnglish(const std::string& fileName) {
    StoreCode(kEnglish);
    if (fileName != kEnglish) {
        SetLocalized(kEnglish);
        onSetLocalized()(false);
    } else {
        Log::Error("!!! Cannot find file! " + fileName + ".json in Resources folder");
    }
}

void LocalizedManager::NextLanguage(int next) {
    const auto& list = languages();
    auto current = Current();
    if (list.empty() || !current) return;
    auto it = std::find(list.begin(), list.end(), *current);
    // An entry not in the list counts as -1, so a step of 1 starts at the first language. With 3
    // languages, index 2 plus 1 gives 3 and becomes 0, while index 0 minus 1 gives -1 and becomes
    // 2. Overshooting by more still lands on the first or last entry.
    long index = (it == list.end() ? -1L : static_cast<long>(it - list.begin())) + next;
    const long count = static_cast<long>(list.size());
    if (index >= count)
        index = 0;
    else if (index < 0)
        index = count - 1;
    // SetLocalized changes stringCode but not the active entry, so that is moved first; listeners
    // called during the load already see it.
    Current(list[static_cast<size_t>(index)]);
    SetLocalized(list[static_cast<size_t>(index)].code);
}

void LocalizedManager::UpdateAllText() {
    auto texts = uiTextList(); // a refresh may register more texts
    for (auto& ui : texts)
        if (ui) UpdateText(ui.get());
}

void LocalizedManager::UpdateText(UILocalizedText* ui) {
    // An element without a key keeps whatever text it has.
    if (!ui || ui->Key().empty()) return;
    ui->Text(Key(ui->Key(), &ui->gameObject()));
}

void LocalizedManager::Register(UILocalizedText* ui) {
    auto& list = uiTextList();
    // Destroyed texts are dropped here so that reloaded scenes do not grow the list for ever.
    std::erase_if(list, [](const Ref<UILocalizedText>& r) { return !r; });
    // Listing an element once keeps it from being refreshed twice per load.
    if (std::find(list.begin(), list.end(), ui) == list.end()) list.emplace_back(ui);
}
