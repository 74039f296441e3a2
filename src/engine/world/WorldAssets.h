#pragma once
#include <cstdint>
#include <string>

#include "engine/math/Vector.h"
#include "engine/render/RenderTypes.h"

class Transform;

// Image assets by path without extension ("art/battle/meteor_rocky"), found in the resource
// folders as .svg, .png or .jpg; a path with its extension or an existing absolute path also
// works. An unknown path comes back as given, so the texture cache logs it once by that name and
// draws the magenta placeholder.
namespace WorldAssets {
const std::string& ResolveImage(const std::string& assetPath);
// The image's own size (SVG width/height or viewBox, raster pixels); {0, 0} when unreadable.
Vector2 NaturalSize(const std::string& assetPath);

// Position, z rotation and lossy scale of a transform, as a world (y up) affine map.
Affine2D ObjectMatrix(const Transform& t);
// Maps a y-down box of `size` whose pivot (0..1, (0, 0) = bottom-left, y up) sits at the origin
// into y-up local space: images and shapes are drawn in that box.
Affine2D PivotBox(Vector2 size, Vector2 pivot);
// The axis-aligned bounds of `box` mapped by `m`.
Rect MapBounds(const Affine2D& m, const Rect& box);
bool Overlaps(const Rect& a, const Rect& b);
} // namespace WorldAssets

// A per-renderer memo of one resolved asset path.
class ImageRef {
  public:
    const std::string& Resolve(const std::string& assetPath);

  private:
    std::string asset_, full_;
    std::uint64_t generation_ = ~0ull;
};
