/*
 * Numbers premium stories and their levels, and converts them to and from nested JSON arrays under
 * "allStories". Reading replaces the whole list and does not renumber it; SetIndex does that as a
 * separate step.
 */
#include "game/data/PremiumStoryAsset.h"

#include "engine/json/Json.h"

void PremiumStoryAsset::SetIndex() {
    for (size_t i = 0; i < allStories.size(); ++i) {
        allStories[i].index = static_cast<int32_t>(i);
        auto& levels = allStories[i].premiumLevels;
        // Level numbers restart in each story: stories with 3 and 2 levels get 0, 1, 2 and 0, 1.
        for (size_t k = 0; k < levels.size(); ++k)
            levels[k].index = static_cast<int32_t>(k);
    }
}

nlohmann::json PremiumStoryAsset::ToJson() const {
    nlohmann::json stories = nlohmann::json::array();
    for (const PremiumStory& s : allStories) {
        nlohmann::json levels = nlohmann::json::array();
        for (const PremiumLevel& l : s.premiumLevels)
            levels.push_back({{"index", l.index}, {"gameObject", l.gameObject}});
        stories.push_back({{"index", s.index},
                           {"storyName", s.storyName},
                           {"storyAvatar", s.storyAvatar},
                           {"premiumLevels", std::move(levels)}});
    }
    return {{"allStories", std::move(stories)}};
}

void PremiumStoryAsset::FromJson(const nlohmann::json& j) {
    // Old stories go first, so a document of the wrong shape leaves the list empty.
    allStories.clear();
    if (!j.is_object()) return;
    auto it = j.find("allStories");
    if (it == j.end() || !it->is_array()) return;
    for (const auto& e : *it) {
        PremiumStory s;
        Json::Read(e, "index", s.index);
        Json::Read(e, "storyName", s.storyName);
        Json::Read(e, "storyAvatar", s.storyAvatar);
        // find gives end() on a value that is not an object, so it may run before the is_object
        // check. A story without a level array is still added, with no levels.
        if (auto l = e.find("premiumLevels"); e.is_object() && l != e.end() && l->is_array())
            for (const auto& le : *l) {
                PremiumLevel level;
                Json::Read(le, "index", level.index);
                Json::Read(le, "gameObject", level.gameObject);
                s.premiumLevels.push_back(std::move(level));
            }
        allStories.push_back(std::move(s));
    }
}
