/*
 * Generates the exercise list, raises levels and converts the asset to and from JSON. The
 * authoring overload turns clip names into exercises whose price and strength grow by powers of
 * upScale. Afterwards GetExerciseByIndex and UpgradeLevel change the unlock and level state in
 * that same list. The pointers they work with refer to entries of the list, so clearing or
 * reloading it makes them invalid.
 */
#include "game/data/ExercisesAsset.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "engine/core/Log.h"
#include "game/data/CatalogueJson.h"

namespace {

// (int)value as the authoring tool takes it; values beyond the 32-bit range are refused.
int32_t ToInt(double value) {
    // The negated test also catches NaN, for which both comparisons are false, so the cast below
    // gets only values that fit.
    if (!(value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max()))
        throw std::overflow_error("value out of range");
    return static_cast<int32_t>(value);
}

} // namespace

void ExercisesAsset::AddAllExercises() {
    list.clear();
}

void ExercisesAsset::AddAllExercises(const std::vector<std::string>& clips, ExerciseType eType,
                                     float healthScale, float powerScale, float priceScale,
                                     int32_t incomeDefault) {
    for (size_t k = 0; k < clips.size(); ++k) {
        try {
            const std::string& clip = clips[k];
            // The growth factor: with upScale 2 successive clips get 1, 2, 4 and 8. k counts
            // within this call, so each call starts again at 1.
            double step = std::pow(static_cast<double>(upScale), static_cast<double>(k));
            ExerciseData ex;
            std::string name = clip;
            for (char& c : name)
                if (c == '_') c = ' ';
            ex.name = name;
            ex.id = clip;
            // Continues after the entries already present, so calls for several types share one
            // index range and a skipped clip leaves no gap.
            ex.index = static_cast<int32_t>(list.size());
            // The first clip of each call starts open; UpgradeLevel opens later ones of the type.
            ex.isUnlocked = k == 0;
            ex.isSelected = false;
            ex.exerciseType = eType;
            ex.time = 30;
            // With defaultPrice 1000, upScale 2, priceScale 1.5 and k = 2 this is floor(1000 * 4 *
            // 1.5) = 6000. At priceScale 1 the result leaves the 32-bit range at k = 22 and ToInt
            // throws.
            ex.priceUpgrate = ToInt(std::floor(static_cast<double>(defaultPrice) * ToInt(step) * priceScale));
            ex.health = static_cast<float>(defaultHealth * step * healthScale);
            ex.power = static_cast<float>(defaultPower * ToInt(step) * powerScale);
            ex.unlockType = UnlockType::Gold;
            // Rises by upgradeLevelMax per clip: from 10 with a maximum of 5, k = 3 gives 25.
            ex.income = ToInt(static_cast<double>(incomeDefault) + static_cast<double>(k) * upgradeLevelMax);
            ex.level = 1;
            ex.spIcon = GetIcon(clip);
            list.push_back(std::move(ex));
        } catch (const std::exception& e) {
            // Appending is the last step of the try block, so a failed clip adds no partial entry
            // and the loop goes on.
            Log::Info("AddAllExercises: " + std::to_string(k) + " " + e.what());
        }
    }
}

void ExercisesAsset::ResetData() {
    BaseAsset<ExerciseData>::ResetData();
    list.clear();
}

ExerciseData* ExercisesAsset::GetExerciseByIndex(int32_t index) {
    for (ExerciseData& ex : list)
        if (ex.index == index) {
            // The lookup itself unlocks the exercise, so it is not a plain query.
            ex.isUnlocked = true;
            return &ex;
        }
    return nullptr;
}

void ExercisesAsset::UpgradeLevel(ExerciseData& ex) {
    if (ex.level < upgradeLevelMax) {
        ++ex.level;
        return;
    }
    // Picks by index value, not list position: with locked indexes 3 and 2 of this type, 2 is
    // chosen.
    ExerciseData* next = nullptr;
    for (ExerciseData& other : list)
        if (!other.isUnlocked && other.exerciseType == ex.exerciseType &&
            (!next || other.index < next->index))
            next = &other;
    // With no locked exercise of this type left, neither the level nor the current exercise
    // changes.
    if (!next) return;
    next->isUnlocked = true;
    Current(next);
}

std::optional<std::string> ExercisesAsset::GetIcon(const std::string& id) const {
    for (const std::string& path : spritesIconEx)
        if (PictureName(path) == id) return path;
    return std::nullopt;
}

nlohmann::json ExercisesAsset::ToJson() const {
    nlohmann::json items = nlohmann::json::array();
    for (const ExerciseData& ex : list) {
        nlohmann::json j;
        CatalogueJson::Write(j, static_cast<const SaveData&>(ex));
        j["exerciseType"] = static_cast<int>(ex.exerciseType);
        j["health"] = ex.health;
        j["power"] = ex.power;
        j["time"] = ex.time;
        j["priceUpgrate"] = ex.priceUpgrate;
        j["income"] = ex.income;
        j["level"] = ex.level;
        j["spIcon"] = CatalogueJson::Text(ex.spIcon);
        items.push_back(std::move(j));
    }
    return {{"defaultHealth", defaultHealth},
            {"defaultPower", defaultPower},
            {"defaultPrice", defaultPrice},
            {"upScale", upScale},
            {"upgradeStatsPercent", upgradeStatsPercent},
            {"upgradeTimePercent", upgradeTimePercent},
            {"upgradeLevelMax", upgradeLevelMax},
            {"spritesIconEx", spritesIconEx},
            {"list", std::move(items)}};
}

void ExercisesAsset::FromJson(const nlohmann::json& j) {
    Json::Read(j, "defaultHealth", defaultHealth);
    Json::Read(j, "defaultPower", defaultPower);
    Json::Read(j, "defaultPrice", defaultPrice);
    Json::Read(j, "upScale", upScale);
    Json::Read(j, "upgradeStatsPercent", upgradeStatsPercent);
    Json::Read(j, "upgradeTimePercent", upgradeTimePercent);
    Json::Read(j, "upgradeLevelMax", upgradeLevelMax);
    // Emptied before the shape check, so loading replaces old entries even when the document is
    // not an object.
    spritesIconEx.clear();
    list.clear();
    if (!j.is_object()) return;
    if (auto it = j.find("spritesIconEx"); it != j.end() && it->is_array())
        for (const auto& s : *it)
            if (s.is_string()) spritesIconEx.push_back(s.get<std::string>());
    if (auto it = j.find("list"); it != j.end() && it->is_array())
        for (const auto& e : *it) {
            ExerciseData ex;
            CatalogueJson::Read(e, static_cast<SaveData&>(ex));
            Json::Read(e, "exerciseType", ex.exerciseType);
            Json::Read(e, "health", ex.health);
            Json::Read(e, "power", ex.power);
            Json::Read(e, "time", ex.time);
            Json::Read(e, "priceUpgrate", ex.priceUpgrate);
            Json::Read(e, "income", ex.income);
            Json::Read(e, "level", ex.level);
            CatalogueJson::ReadText(e, "spIcon", ex.spIcon);
            list.push_back(std::move(ex));
        }
}
