#pragma once
#include <span>

#include "engine/render/RenderTypes.h"

class Renderer;

enum class GradientDirection { Vertical, Horizontal }; // `from` at the top / at the left

// Filled shapes through SDL_RenderGeometry, in screen units, under the renderer's transform,
// clip and colour stacks. Curved and slanted edges get a one-pixel antialiasing fringe.
struct Shapes {
    // Any simple polygon, convex or concave, in either winding.
    static void FillPolygon(Renderer& r, std::span<const Vector2> points, const Color& color,
                            bool antialias = true);
    static void FillCircle(Renderer& r, Vector2 center, float radius, const Color& color);
    static void FillRing(Renderer& r, Vector2 center, float outerRadius, float innerRadius,
                         const Color& color);
    // Part of a ring (innerRadius 0: a pie slice); degrees clockwise from twelve o'clock.
    static void FillArc(Renderer& r, Vector2 center, float outerRadius, float innerRadius, float startDegrees,
                        float sweepDegrees, const Color& color);
    static void FillRoundedRect(Renderer& r, const Rect& rect, float radius, const Color& color);
    static void StrokeRoundedRect(Renderer& r, const Rect& rect, float radius, float thickness,
                                  const Color& color);
    static void DrawLine(Renderer& r, Vector2 a, Vector2 b, float thickness, const Color& color);

    // Gradients by vertex colour.
    static void FillRectGradient(Renderer& r, const Rect& rect, const Color& from, const Color& to,
                                 GradientDirection direction);
    static void FillRoundedRectGradient(Renderer& r, const Rect& rect, float radius, const Color& from,
                                        const Color& to, GradientDirection direction);
    // `inner` at the centre fading to `outer` at the rim (glows: outer with alpha 0).
    static void FillRadialGradient(Renderer& r, Vector2 center, Vector2 radii, const Color& inner,
                                   const Color& outer);
    static void FillRadialGradient(Renderer& r, Vector2 center, float radius, const Color& inner,
                                   const Color& outer) {
        FillRadialGradient(r, center, {radius, radius}, inner, outer);
    }
};
