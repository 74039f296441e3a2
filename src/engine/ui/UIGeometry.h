#pragma once
#include <optional>

#include "engine/math/Rect.h"
#include "engine/render/RenderTypes.h"

class Canvas;
class RectTransform;

// Canvas units to screen pixels. A RectTransform's CanvasRect ignores every scale and rotation;
// they are applied here, each about its element's pivot, parents before children.
namespace UIGeometry {

Affine2D Inverse(const Affine2D& m);
// Bounding box of `r` mapped by `m`.
Rect Bounds(const Affine2D& m, const Rect& r);
bool Contains(const Rect& r, Vector2 p);
Rect Intersect(const Rect& a, const Rect& b);

// A canvas rectangle (y up) as a pixel rectangle (y down) at `scale` on a screen `screenHeight` tall.
Rect ToPixels(const Rect& canvasRect, float scale, float screenHeight);
// Rotation and scale of the element about its pivot, in pixels; identity when it has neither.
Affine2D LocalTransform(const RectTransform& rt, const Rect& pixelRect, float extraScale = 1);

struct Placement {
    Canvas* canvas = nullptr; // the root canvas
    float scale = 1;
    float screenHeight = 0;
    Affine2D matrix; // ancestors' and the element's own rotation and scale
    Rect pixelRect;  // before `matrix`
};
// Where an element shows on screen; none when it is not under an enabled canvas.
std::optional<Placement> Place(const RectTransform& rt);

} // namespace UIGeometry

// Screen points here are output pixels with the origin at the bottom-left and y up.
struct RectTransformUtility {
    static bool RectangleContainsScreenPoint(const RectTransform& rt, Vector2 screenPoint);
    // The point in the element's own space: canvas units relative to its pivot, as rect() is.
    static bool ScreenPointToLocalPointInRectangle(const RectTransform& rt, Vector2 screenPoint,
                                                   Vector2& localPoint);
    // The element's on-screen bounding box in pixels (origin top-left, y down).
    static Rect PixelRect(const RectTransform& rt);
};
