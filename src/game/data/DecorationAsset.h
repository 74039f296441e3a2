#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "game/data/BaseAsset.h"
#include "game/data/DecorationItem.h"

// The name a picture goes by: its asset path without folders.
std::string PictureName(const std::string& path);

// The player's runs started, for UpdateUnlockPrice (0 when no data is loaded).
int64_t CurrentTotalPlay();

// A decoration catalogue: the items plus the authored templates and thumbnails it is built from.
template <class T> class DecorationAsset : public BaseAsset<T> {
  public:
    std::vector<std::string> allTemplates;   // template names
    std::vector<std::string> allThumbsTier1; // picture asset paths, in display order

    // Authoring: rebuilds the list from the thumbnails, priced 100, 200, 300... in coins.
    void ConfigAllCharacters() {
        this->list.clear();
        for (size_t i = 0; i < allThumbsTier1.size(); ++i) {
            T item;
            std::string name = PictureName(allThumbsTier1[i]);
            item.name = name;
            item.id = name;
            item.index = static_cast<int32_t>(i);
            item.isUnlocked = i == 0;
            item.isSelected = i == 0;
            item.unlockPay = 0;
            item._unlockType = UnlockType::Gold;
            item._unlockPrice = static_cast<int32_t>(100 * (i + 1));
            item.main = allThumbsTier1[i];
            for (const std::string& t : allTemplates)
                if (t.find(name) != std::string::npos) {
                    item.gameObject = t;
                    break;
                }
            this->list.push_back(std::move(item));
        }
        for (const std::string& t : allTemplates) {
            bool used = false;
            for (const T& item : this->list)
                if (item.name && t.find(*item.name) != std::string::npos) used = true;
            if (!used) Log::Info("'" + t + "' is not configable");
        }
    }

    // Authoring: progress refresh of the coin-priced items from the player's runs started.
    void UpdateUnlockPrice() { UpdateUnlockPrice(CurrentTotalPlay()); }
    void UpdateUnlockPrice(int64_t totalPlay) {
        for (T& item : this->list) {
            if (item._unlockType != UnlockType::Gold) continue;
            item.unlockPay = static_cast<int32_t>(totalPlay);
            item.isUnlocked = item._unlockPrice <= item.unlockPay;
        }
    }

    // Every item but the first, whatever its unlock state.
    std::vector<T> GetNotUnlockedSkin() const {
        std::vector<T> out = this->list;
        if (!out.empty()) out.erase(out.begin());
        return out;
    }
};
