/*
 * Fills a record from given values and passes the unlock question to ItemExtend, which knows the
 * player's coins.
 */
#include "game/data/SaveData.h"

#include "game/data/ItemExtend.h"

// idThumb, count, countHit and unlockPay keep their class defaults.
SaveData::SaveData(int32_t idx, std::string itemId, std::string itemName, std::string text, bool selected,
                   bool unlocked, int32_t price, UnlockType type)
    : name(std::move(itemName)), id(std::move(itemId)), index(idx), description(std::move(text)),
      unlockType(type), unlockPrice(price), isUnlocked(unlocked), isSelected(selected) {}

bool SaveData::isCanUnlock() const {
    return ItemExtend::IsCanUnlock(*this);
}
