/*
 * Gives the localization tests a resources folder they can fill with language files, and helpers
 * to add a manager and labels to the scene. Search paths and device language are static settings,
 * so the constructor replaces them and the destructor puts the paths back and ends the "English"
 * override. A test writes its files first, then adds a manager, then calls FirstFrame, since
 * loading happens in that step.
 */
#pragma once
// A fresh engine whose resources folder is a temporary one (or the shipped assets), with the
// device language pinned.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/platform/SystemInfo.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "game/ui/localization/LocalizedManager.h"
#include "game/ui/localization/UILocalizedText.h"
#include "support/engine_fixture.h"

using LangItems = std::vector<std::pair<std::string, std::string>>;

class LocFixture : public EngineFixture {
  protected:
    LocFixture() : savedPaths_(Resources::SearchPaths()) {
        Resources::SetSearchPaths({assets_.path()});
        SystemInfo::OverrideSystemLanguage("English");
    }
    ~LocFixture() override {
        Resources::SetSearchPaths(savedPaths_);
        SystemInfo::OverrideSystemLanguage("");
    }

    // Replaces the search paths instead of adding to them, so files made by WriteLang are no
    // longer found afterwards.
    void UseShippedAssets() { Resources::SetSearchPaths({STARFALL_TEST_ASSETS}); }

    // The stream is a temporary that closes at the end of its statement, so the file is complete
    // when this returns.
    void WriteRaw(const std::string& relative, const std::string& text) {
        auto path = std::filesystem::path(assets_.path()) / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    // Items are written in the given order with repeats kept; an empty list gives "items": [].
    // Malformed content needs WriteRaw.
    void WriteLang(const std::string& code, const LangItems& items) {
        nlohmann::json doc{{"items", nlohmann::json::array()}};
        for (auto& [k, v] : items)
            doc["items"].push_back({{"key", k}, {"value", v}});
        WriteRaw("lang/" + code + ".json", doc.dump());
    }

    LocalizedManager* AddManager(const std::string& name = "Localization") {
        return GameObject::Create(name)->AddComponent<LocalizedManager>();
    }
    // The manager's first frame (it chooses and loads the language there).
    void FirstFrame() { engine().Step(); }

    // A UI label: a Text with a UILocalizedText showing `key`.
    Text* AddLabel(const std::string& name, const std::string& key,
                   UILocalizedText::TextStyle style = UILocalizedText::TextStyle::Normal) {
        GameObject* go = GameObject::CreateUI(name);
        auto* text = go->AddComponent<Text>();
        auto* loc = go->AddComponent<UILocalizedText>();
        loc->textStyle = style;
        loc->Key(key);
        return text;
    }

    // As a member it outlives the destructor's body, so the folder leaves the search paths before
    // it is destroyed.
    TempDir assets_;
    std::vector<std::string> savedPaths_;
};
