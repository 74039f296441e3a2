#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "game/data/BaseAsset.h"
#include "game/data/ExerciseData.h"

class ExercisesAsset : public BaseAsset<ExerciseData> {
  public:
    float defaultHealth = 5;
    float defaultPower = 5;
    int32_t defaultPrice = 1000;
    int32_t upScale = 2;
    float upgradeStatsPercent = 0.1f;
    float upgradeTimePercent = 0.05f;
    int32_t upgradeLevelMax = 5;
    std::vector<std::string> spritesIconEx; // picture asset paths

    // Authoring: empties the list.
    void AddAllExercises();
    // Authoring: one exercise per animation clip, each step `upScale` times the one before.
    void AddAllExercises(const std::vector<std::string>& clips, ExerciseType eType, float healthScale,
                         float powerScale, float priceScale, int32_t incomeDefault);
    // The generic reset, then an empty list.
    void ResetData() override;

    // The first exercise with this index, marked unlocked; none when there is none.
    ExerciseData* GetExerciseByIndex(int32_t index);
    // Raises the level up to the maximum; at the maximum unlocks the next locked exercise of the
    // same type (lowest index) and makes it current.
    void UpgradeLevel(ExerciseData& ex);
    // The picture of spritesIconEx named `id`.
    std::optional<std::string> GetIcon(const std::string& id) const;

    nlohmann::json ToJson() const;
    void FromJson(const nlohmann::json& j);
};
