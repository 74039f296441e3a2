#pragma once
#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.h"

// An asset filled from one sheet of a spreadsheet.
template <class T> class GGSAsset {
  public:
    virtual ~GGSAsset() = default;
    virtual std::string ClassName() const = 0;

    std::string sheet;
    std::vector<T> list;

    void PullData() { Log::Info(ClassName() + " '" + sheet + "' is pulling..."); }

    // The item at `index` clamped into the list; `max` tells whether it is the last one.
    const T& GetDataByIndex(int index, bool& max) const {
        if (list.empty()) throw std::runtime_error(ClassName() + ": list is null or empty.");
        int last = static_cast<int>(list.size()) - 1;
        max = index >= last;
        return list[static_cast<size_t>(std::clamp(index, 0, last))];
    }
};
