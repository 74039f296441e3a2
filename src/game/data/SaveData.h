#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "game/data/UnlockType.h"

// One item of a decoration catalogue, and the small record of it kept in the save file.
// Catalogue item classes derive from it. Texts may be null, as in the file.
class SaveData {
  public:
    SaveData() = default;
    SaveData(int32_t index, std::string id, std::string name, std::string description, bool isSelected,
             bool isUnlocked, int32_t unlockPrice, UnlockType unlockType);
    virtual ~SaveData() = default;
    SaveData(const SaveData&) = default;
    SaveData& operator=(const SaveData&) = default;

    // ItemExtend::IsCanUnlock on this item.
    bool isCanUnlock() const;

    std::optional<std::string> name;
    std::optional<std::string> id;
    std::optional<std::string> idThumb;
    int32_t index = 0;
    std::optional<std::string> description;
    UnlockType unlockType = UnlockType::Gem;
    int32_t unlockPrice = 1;
    bool isUnlocked = false;
    bool isSelected = false;
    int32_t count = 0;
    int32_t countHit = 0;
    int32_t unlockPay = 0;
};
