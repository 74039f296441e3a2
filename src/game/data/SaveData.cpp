#include "game/data/SaveData.h"

#include "game/data/ItemExtend.h"

SaveData::SaveData(int32_t index, std::string id, std::string name, std::string description, bool isSelected,
                   bool isUnlocked, int32_t unlockPrice, UnlockType unlockType)
    : name(std::move(name)), id(std::move(id)), index(index), description(std::move(description)),
      unlockType(unlockType), unlockPrice(unlockPrice), isUnlocked(isUnlocked), isSelected(isSelected) {}

bool SaveData::isCanUnlock() const {
    return ItemExtend::IsCanUnlock(*this);
}
