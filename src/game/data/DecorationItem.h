#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "game/data/SaveData.h"

// A room item: the fields every decoration item class adds to SaveData. The shop applies
// `_unlockType` and `_unlockPrice`; the base record's own unlock fields keep their defaults.
class DecorationItem : public SaveData {
  public:
    UnlockType _unlockType = UnlockType::Gold;
    int32_t _unlockPrice = 1;
    std::optional<std::string> main;       // picture asset path
    std::optional<std::string> background; // picture asset path (authored, not shown)
    std::optional<std::string> gameObject; // name of the item's scene template
};
