#pragma once
#include <string>
#include <string_view>
#include <vector>

// Sorting layers, back to front: "Background", "Default", "Foreground", "Effects". Within a
// layer, lower sortingOrder draws first; ties go to the renderer created first.
class SortingLayer {
  public:
    static const std::vector<std::string>& layers();
    // Position of the layer, back to front; an unknown name sorts as "Default" and is logged once.
    static int GetLayerValueFromName(std::string_view name);
};
