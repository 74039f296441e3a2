#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "engine/render/ImageDraw.h"

// 9-slice borders of sprites, by the sprite path images use. Content registers its art's
// borders once; an Image can also carry its own.
struct SliceTable {
    static void Register(const std::string& sprite, SliceBorders borders);
    static std::optional<SliceBorders> Find(std::string_view sprite);
    static void Clear();
};
