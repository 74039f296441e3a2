#pragma once
#include <optional>
#include <string_view>

#include "engine/math/Vector.h"

// The intrinsic size of an SVG document as the rasteriser sees it: the root element's width
// and height in pixels, else its viewBox size. Nullopt for other units or when absent.
std::optional<Vector2> SvgIntrinsicSize(std::string_view document);
