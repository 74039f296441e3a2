/*
 * Groups a flat picture list into characters with a fixed number of poses, and moves the result to
 * and from JSON. FromJson restores the stored groups as they are instead of regrouping allSprites,
 * so a changed list or pose count shows only after FillCharactersList runs again.
 */
#include "game/data/CharacterSetting.h"

#include "engine/json/Json.h"

void CharacterSetting::FillCharactersList() {
    characters.clear();
    // Keeps a zero out of the division below and a negative count from turning into a huge size_t.
    if (totalPosePerCharacter <= 0) return;
    auto poses = static_cast<size_t>(totalPosePerCharacter);
    // Seven pictures at three poses give 7 / 3 = 2 characters: pictures 0 to 2, then 3 to 5.
    size_t count = allSprites.size() / poses;
    for (size_t i = 0; i < count; ++i) {
        CharacterData c;
        c.index = static_cast<int32_t>(i);
        for (size_t j = 0; j < poses; ++j)
            c.poseDatas.push_back({static_cast<int32_t>(j), allSprites[i * poses + j]});
        characters.push_back(std::move(c));
    }
}

nlohmann::json CharacterSetting::ToJson() const {
    nlohmann::json list = nlohmann::json::array();
    for (const CharacterData& c : characters) {
        nlohmann::json poses = nlohmann::json::array();
        for (const PoseData& p : c.poseDatas)
            poses.push_back({{"index", p.index}, {"sprite", p.sprite}});
        list.push_back({{"index", c.index}, {"poseDatas", std::move(poses)}});
    }
    return {{"characters", std::move(list)},
            {"totalPosePerCharacter", totalPosePerCharacter},
            {"allSprites", allSprites}};
}

void CharacterSetting::FromJson(const nlohmann::json& j) {
    characters.clear();
    allSprites.clear();
    Json::Read(j, "totalPosePerCharacter", totalPosePerCharacter);
    if (!j.is_object()) return;
    if (auto it = j.find("allSprites"); it != j.end() && it->is_array())
        for (const auto& s : *it)
            if (s.is_string()) allSprites.push_back(s.get<std::string>());
    if (auto it = j.find("characters"); it != j.end() && it->is_array())
        for (const auto& e : *it) {
            CharacterData c;
            Json::Read(e, "index", c.index);
            // find returns end() for a value that is not an object, so such an entry gets no
            // poses.
            if (auto p = e.find("poseDatas"); e.is_object() && p != e.end() && p->is_array())
                for (const auto& pe : *p) {
                    PoseData pose;
                    Json::Read(pe, "index", pose.index);
                    Json::Read(pe, "sprite", pose.sprite);
                    c.poseDatas.push_back(std::move(pose));
                }
            characters.push_back(std::move(c));
        }
}
