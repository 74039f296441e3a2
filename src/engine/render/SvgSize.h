#pragma once
#include <optional>
#include <string_view>

#include "engine/math/Vector.h"

// Largest width or height in pixels an SVG may state; beyond it (or not finite) the document is
// refused rather than handed to the rasteriser.
constexpr float kMaxSvgSide = 1e6f;

struct SvgSizeReading {
    enum class Kind {
        Known,      // `size` holds the size
        Unknown,    // units we do not read, or no size at all
        OutOfRange, // a stated size that is not finite or is absurdly large
    };
    Kind kind = Kind::Unknown;
    Vector2 size;
};

// The intrinsic size of an SVG document as the rasteriser sees it: the root element's width
// and height in pixels, else its viewBox size.
SvgSizeReading ReadSvgSize(std::string_view document);

// As ReadSvgSize; nullopt unless the size is known.
std::optional<Vector2> SvgIntrinsicSize(std::string_view document);
