#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "game/data/ExerciseType.h"
#include "game/data/SaveData.h"

// One exercise of the exercise catalogue (kept with the game's data; no screen shows it yet).
class ExerciseData : public SaveData {
  public:
    ExerciseType exerciseType = ExerciseType::Arm;
    float health = 0;
    float power = 0;
    float time = 0;
    int32_t priceUpgrate = 0;
    int32_t income = 0;
    int32_t level = 0;
    std::optional<std::string> spIcon; // picture asset path
};
