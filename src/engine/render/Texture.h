#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Vector.h"

struct SDL_Texture;

// Whole texture pixels, [x, x + width) x [y, y + height).
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool Empty() const { return width <= 0 || height <= 0; }
};

// A GPU (or software) texture owned by one Renderer. Shared through std::shared_ptr; a texture
// that outlives its renderer becomes inert instead of touching freed memory.
class Texture {
  public:
    Texture(SDL_Texture* native, int width, int height, Vector2 naturalSize, std::string name,
            std::weak_ptr<void> owner, bool opaque, bool placeholder, std::vector<int> translucentRows = {},
            bool round = false, PixelRect opaqueInner = {});
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int Width() const { return width_; }   // pixels
    int Height() const { return height_; } // pixels
    // Size in the image's own units: an SVG's intrinsic size, a PNG's pixel size. Source
    // regions and slice borders are given in these units, whatever resolution was rasterised.
    Vector2 NaturalSize() const { return natural_; }
    const std::string& Name() const { return name_; }
    // Every pixel fully opaque: drawn without blending when nothing fades it.
    bool IsOpaque() const { return opaque_; }
    // Rows [y0, y1) are all fully opaque: a draw that shows only those needs no blending, even
    // when a row elsewhere (an antialiased edge off screen) is not.
    bool RowsOpaque(int y0, int y1) const;
    // A rectangle of fully opaque pixels inside a picture whose only translucent pixels lie in
    // a few rows or columns along its edges (a raster's antialiased border); empty when there
    // is none. The whole texture when it is opaque.
    PixelRect OpaqueInner() const;
    // Square and the same at every angle (a soft dot, a spark): turning it changes nothing.
    bool IsRound() const { return round_; }
    // Unique for the process: caches key on it, never on an address a new texture may reuse.
    std::uint64_t Id() const { return id_; }
    // The magenta stand-in for a file that could not be loaded.
    bool IsPlaceholder() const { return placeholder_; }
    size_t Bytes() const { return static_cast<size_t>(width_) * height_ * 4; }
    SDL_Texture* Native() const { return owner_.expired() ? nullptr : native_; }

  private:
    SDL_Texture* native_;
    int width_, height_;
    Vector2 natural_;
    std::string name_;
    std::weak_ptr<void> owner_;
    bool opaque_, placeholder_, round_;
    std::vector<int> translucentRows_; // [y]: rows above y with a pixel that is not opaque
    PixelRect opaqueInner_;
    std::uint64_t id_;
};
