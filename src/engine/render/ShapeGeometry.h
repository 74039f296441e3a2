/*
 * Declares the stateless drawing routines that Shapes calls, either straight to the target or
 * while filling a cached texture.
 */
#pragma once
#include <span>

#include "engine/render/RenderTypes.h"

class Renderer;

// The shapes as triangles, drawn straight to the renderer (Shapes adds the software raster
// cache on top). Arguments arrive already validated and clamped.
struct ShapeGeometry {
    static void Polygon(Renderer& r, std::span<const Vector2> points, const Color& color, bool antialias);
    static void Circle(Renderer& r, Vector2 center, float radius, const Color& color);
    // Degrees run clockwise from twelve o'clock, and a negative sweep goes the other way. An inner
    // radius of 0 gives a pie slice.
    static void Arc(Renderer& r, Vector2 center, float outerRadius, float innerRadius, float startDegrees,
                    float sweepDegrees, const Color& color);
    // The radius must be above 0, as the corner fans divide by it.
    static void RoundedRect(Renderer& r, const Rect& rc, float radius, const Color& color);
    static void StrokeRoundedRect(Renderer& r, const Rect& rc, float radius, float thickness,
                                  const Color& color);
    // The ends must differ: the normal is divided by the length.
    static void Line(Renderer& r, Vector2 a, Vector2 b, float thickness, const Color& color);
    static void RectGradient(Renderer& r, const Rect& rc, const Color& from, const Color& to, bool vertical);
    static void RoundedRectGradient(Renderer& r, const Rect& rc, float radius, const Color& from,
                                    const Color& to, bool vertical);
    // Unequal radii give an ellipse.
    static void Radial(Renderer& r, Vector2 center, Vector2 radii, const Color& inner, const Color& outer);
};
