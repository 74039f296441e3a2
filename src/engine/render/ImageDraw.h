#pragma once
#include <functional>
#include <memory>

#include "engine/render/RenderTypes.h"
#include "engine/render/Texture.h"

class Renderer;
class Texture;

// How an image is drawn into its destination rectangle.
struct SpriteDraw {
    Rect source;                 // region in the texture's natural units; empty = whole texture
    Color tint = Color::white(); // multiplies the texture (or is the colour of a solid image)
    bool flipX = false, flipY = false;
    float rotation = 0;        // degrees clockwise on screen, around the pivot
    Vector2 pivot{0.5f, 0.5f}; // 0..1 within the destination, (0, 0) = top-left
};

enum class FillMethod { Horizontal, Vertical, Radial360 };
// Horizontal: Left or Right. Vertical: Bottom or Top. Radial360: the angle it starts from.
enum class FillOrigin { Left, Right, Bottom, Top };

struct FillSettings {
    FillMethod method = FillMethod::Horizontal;
    FillOrigin origin = FillOrigin::Left;
    float amount = 1;      // 0..1
    bool clockwise = true; // Radial360 only
};

// Slice borders in the texture's natural units, measured in from each edge of the source.
struct SliceBorders {
    float left = 0, top = 0, right = 0, bottom = 0;
};

// A crop (texture pixels) of the sliced texture stretched to width x height pixels, as the
// renderer's smooth scaler would; null when there is none to give.
using StretchedPiece = std::function<std::shared_ptr<Texture>(const PixelRect& crop, int width, int height)>;

// Image drawing for sprites and the UI Image: simple, filled, 9-sliced and tiled. A null
// texture draws a solid rectangle in the tint colour.
struct ImageDraw {
    static void Simple(Renderer& r, const Texture* texture, const Rect& dst, const SpriteDraw& how = {});
    // Shows `amount` of the image: a bar growing from the origin, or a clock-hand sweep
    // starting at the origin (Top = twelve o'clock).
    static void Filled(Renderer& r, const Texture* texture, const Rect& dst, const FillSettings& fill,
                       const SpriteDraw& how = {});
    // Corners keep their size (times borderScale), edges stretch along one axis, the centre
    // along both; borders shrink proportionally when the destination is smaller than they are.
    // In software, `stretched` may hand out the stretched pieces ready made: copied 1:1, they
    // show the same pixels as a scaled copy, without scaling every frame.
    static void Sliced(Renderer& r, const Texture* texture, const Rect& dst, const SliceBorders& borders,
                       const SpriteDraw& how = {}, float borderScale = 1, bool fillCenter = true,
                       const StretchedPiece& stretched = {});
    // Repeats the image in tiles of `tileSize` screen units (zero: its natural size), shifted
    // by `offset` tiles; animating the offset scrolls a backdrop.
    static void Tiled(Renderer& r, const Texture* texture, const Rect& dst, Vector2 tileSize, Vector2 offset,
                      const SpriteDraw& how = {});
};
