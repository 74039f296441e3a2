/*
 * Answers questions about the player by asking DataManager for the record on each call, so nothing
 * is cached here and a null record counts as zero.
 */
#include "game/data/ItemExtend.h"

#include "game/data/DataManager.h"

int32_t ItemExtend::totalCoin() {
    const UserData* user = DataManager::UserData();
    return user ? user->totalCoin() : 0;
}

int32_t ItemExtend::totalDiamond() {
    const UserData* user = DataManager::UserData();
    return user ? user->totalDiamond() : 0;
}

int32_t ItemExtend::userLevel() {
    const UserData* user = DataManager::UserData();
    return user ? user->level : 0;
}

bool ItemExtend::IsCanUnlock(const SaveData& item) {
    switch (item.unlockType) {
    case UnlockType::Gold:
        // A price equal to the coins passes. Without a record the coins are 0, so a Gold item
        // priced 0 still passes.
        return totalCoin() >= item.unlockPrice;
    case UnlockType::Ads:
        return true;
    default:
        return false;
    }
}

SaveData ItemExtend::Clone(const SaveData& item) {
    SaveData copy;
    copy.index = item.index;
    copy.name = item.name;
    copy.isUnlocked = item.isUnlocked;
    copy.isSelected = item.isSelected;
    copy.unlockPay = item.unlockPay;
    copy.unlockType = item.unlockType;
    copy.unlockPrice = item.unlockPrice;
    return copy;
}
