#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/math/Rect.h"
#include "engine/math/Vector.h"

// A picture decoded into memory: width x height pixels, 4 bytes each (R, G, B, A), rows from the
// top. Downloads hand this over until the renderer turns pictures into its own textures.
struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
    std::string name;
};

// A region of a picture with a pivot, both in the picture's pixels (y up, origin lower left).
struct ImageSprite {
    std::shared_ptr<const DecodedImage> texture;
    Rect rect;
    Vector2 pivot;
};

// PNG, JPEG, BMP, GIF, or SVG at its own size, decided by content. The size is read from the
// header first: pictures wider or taller than maxSide, or of more than 16 M pixels, are refused
// before decoding, as is an SVG whose size cannot be read. Returns null and sets `error` when the
// bytes are no picture we accept.
std::shared_ptr<DecodedImage> DecodeImage(std::span<const std::byte> bytes, std::string name,
                                          std::string* error = nullptr, int maxSide = 4096);
