#pragma once
#include <optional>
#include <string>
#include <vector>

#include "game/data/SaveData.h"

// What the data manager needs of a catalogue to carry its state through the save file.
class ItemCatalogue {
  public:
    virtual ~ItemCatalogue() = default;
    virtual std::vector<SaveData> itemSaveList() const = 0;
    virtual void ConvertToData(const std::vector<SaveData>& saveData) = 0;
    // True when an item of the catalogue carries `id`: ConvertToData applies a record of it.
    virtual bool Lists(const std::optional<std::string>& id) const = 0;
};
