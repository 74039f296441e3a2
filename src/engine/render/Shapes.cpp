/*
 * Checks and clamps the arguments of each shape, then draws it from a cached texture where
 * possible and as triangles otherwise. A method builds a key from what the shape looks like,
 * leaving out its position, and passes it to DrawCached with the bounds and a draw callback. When
 * DrawCached returns false the method runs that callback itself, so ShapeGeometry does the drawing
 * on both paths. Some shapes skip the cache: polygons with many points, opaque axis-aligned
 * rounded rectangles and those with corners too small to see.
 */
#include "engine/render/Shapes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/render/ShapeGeometry.h"

namespace {
// In software each triangle pixel costs several times a blit, so a shape is rasterised once
// into a cached texture (keyed by its look and pixel size) and blitted 1:1 from then on. Its
// position snaps to whole pixels. Returns false when the direct path should draw instead.
template <class Draw> bool DrawCached(Renderer& r, std::string key, const Rect& bounds, Draw draw) {
    if (!r.RasterCaching()) return false;
    auto clip = r.CurrentClip();
    // True means handled, so the caller does not go on to draw directly.
    if (!r.IsDrawable() || (clip && (clip->width <= 0 || clip->height <= 0)))
        return true; // nothing would show
    Affine2D m = r.PixelTransform();
    // The texture is blitted upright and unscaled, so a turned or mirrored shape cannot use it.
    // The negated tests also catch NaN.
    if (!m.IsAxisAligned() || !(m.a > 0) || !(m.d > 0)) return false;
    // Room on each side for the soft edge, which reaches past the bounds.
    constexpr int pad = 2;
    Vector2 p0 = m.Apply({bounds.x, bounds.y}), p1 = m.Apply({bounds.xMax(), bounds.yMax()});
    if (!std::isfinite(p0.x) || !std::isfinite(p0.y) || !std::isfinite(p1.x) || !std::isfinite(p1.y))
        return false;
    // Rounded up, then padded: a shape 10.2 pixels wide gets a texture of 11 + 4 = 15.
    int w = static_cast<int>(std::ceil(p1.x - p0.x)) + 2 * pad,
        h = static_cast<int>(std::ceil(p1.y - p0.y)) + 2 * pad;
    // The limit is on area, not on each side, so 1024x256 still passes. The product is taken in
    // long long so that it cannot overflow.
    if (w <= 0 || h <= 0 || static_cast<long long>(w) * h > 512 * 512) return false;
    char scale[64];
    // The pixel size and scale join the key, so the same shape at another zoom gets its own
    // texture.
    std::snprintf(scale, sizeof scale, "|%dx%d|%.3f,%.3f", w, h, m.a, m.d);
    key += scale;
    auto texture = r.FindRaster(key);
    if (!texture) {
        texture = r.RenderToTexture(w, h, [&] {
            // Read from right to left: moves the corner of the bounds to the origin, scales to
            // screen pixels, then steps in by the padding. The scale must match the screen's for
            // the 1:1 blit.
            r.PushTransform(Affine2D::Translate(pad, pad) * Affine2D::Scale(m.a, m.d) *
                            Affine2D::Translate(-bounds.x, -bounds.y));
            draw();
            r.PopTransform();
        });
        if (!texture) return false;
        r.KeepRaster(key, texture);
    }
    // Takes the padding off again: with p0.x = 10.6 the texture goes to 11 - 2 = 9 and the shape
    // itself starts at pixel 11.
    r.DrawTexturePixels(*texture, static_cast<int>(std::lround(p0.x)) - pad,
                        static_cast<int>(std::lround(p0.y)) - pad);
    return true;
}

// A compact text key: shape kind, then numbers to 1/100 and colours as hex.
struct Key {
    std::string text;
    explicit Key(const char* kind) : text(kind) {}
    // Numbers that round to the same hundredth share a texture, as 10.001 and 10.004 do. The bar
    // keeps neighbouring numbers from running together.
    Key& operator<<(float v) {
        char buf[24];
        std::snprintf(buf, sizeof buf, "|%.2f", v);
        text += buf;
        return *this;
    }
    Key& operator<<(const Color& c) {
        text += '|';
        text += c.ToHexRGBA();
        return *this;
    }
};
} // namespace

void Shapes::FillPolygon(Renderer& r, std::span<const Vector2> points, const Color& color, bool antialias) {
    auto draw = [&] { ShapeGeometry::Polygon(r, points, color, antialias); };
    // The key holds every point, so the limit of 64 bounds its length.
    if (points.size() >= 3 && points.size() <= 64) {
        float x0 = points[0].x, y0 = points[0].y, x1 = x0, y1 = y0;
        for (Vector2 p : points)
            x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
        Key key("poly");
        key << color << float(antialias);
        // Points are taken from the corner of the bounding box, so a polygon moved without
        // changing shape finds the same texture.
        for (Vector2 p : points)
            key << p.x - x0 << p.y - y0;
        if (DrawCached(r, key.text, {x0, y0, x1 - x0, y1 - y0}, draw)) return;
    }
    draw();
}

void Shapes::FillCircle(Renderer& r, Vector2 center, float radius, const Color& color) {
    // Written as a negation so that NaN is turned away too.
    if (!(radius > 0)) return;
    Rect bounds{center.x - radius, center.y - radius, 2 * radius, 2 * radius};
    auto draw = [&] { ShapeGeometry::Circle(r, center, radius, color); };
    if (!DrawCached(r, (Key("circle") << radius << color).text, bounds, draw)) draw();
}

void Shapes::FillRing(Renderer& r, Vector2 center, float outerRadius, float innerRadius, const Color& color) {
    if (innerRadius <= 0) return FillCircle(r, center, outerRadius, color);
    FillArc(r, center, outerRadius, innerRadius, 0, 360, color);
}

void Shapes::FillArc(Renderer& r, Vector2 center, float outerRadius, float innerRadius, float startDegrees,
                     float sweepDegrees, const Color& color) {
    if (!(outerRadius > 0) || !std::isfinite(startDegrees) || !std::isfinite(sweepDegrees)) return;
    innerRadius = std::clamp(innerRadius, 0.0f, outerRadius);
    // More than a full turn draws as one: 400 becomes 360.
    sweepDegrees = std::clamp(sweepDegrees, -360.0f, 360.0f);
    if (sweepDegrees == 0) return;
    // The square of the whole circle, whatever the sweep, so the centre stays at the same place in
    // the texture.
    Rect bounds{center.x - outerRadius, center.y - outerRadius, 2 * outerRadius, 2 * outerRadius};
    auto draw = [&] {
        ShapeGeometry::Arc(r, center, outerRadius, innerRadius, startDegrees, sweepDegrees, color);
    };
    Key key("arc");
    // The angles are part of the key, so an arc that grows or turns needs a new texture for each
    // step.
    key << outerRadius << innerRadius << startDegrees << sweepDegrees << color;
    if (!DrawCached(r, key.text, bounds, draw)) draw();
}

void Shapes::FillRoundedRect(Renderer& r, const Rect& rc, float radius, const Color& color) {
    if (!(rc.width > 0 && rc.height > 0)) return;
    // At most half the shorter side: a 100x40 rectangle asked for radius 30 gets 20, which makes
    // its ends half circles.
    float rad = std::clamp(radius, 0.0f, std::min(rc.width, rc.height) / 2);
    // Corners under half a pixel would not show. This also keeps a zero radius away from
    // ShapeGeometry::RoundedRect, which divides by it.
    if (rad * r.PixelsPerUnit() < 0.5f) return r.FillRect(rc, color);
    // Opaque ones are mostly plain rectangle fills, already fast: only translucent ones cache.
    bool opaque = (color * r.CurrentColor()).A8() == 255;
    auto draw = [&] { ShapeGeometry::RoundedRect(r, rc, rad, color); };
    // The same test by which ShapeGeometry::RoundedRect picks its plain rectangle fills.
    if (opaque && r.CurrentTransform().IsAxisAligned()) return draw();
    Key key("rrect");
    key << rc.width << rc.height << rad << color;
    if (!DrawCached(r, key.text, rc, draw)) draw();
}

void Shapes::StrokeRoundedRect(Renderer& r, const Rect& rc, float radius, float thickness,
                               const Color& color) {
    if (!(rc.width > 0 && rc.height > 0 && thickness > 0)) return;
    // Stops the inner outline from turning inside out: at height 20 a thickness of 15 becomes 10,
    // leaving an inner height of 0.
    float t = std::min(thickness, std::min(rc.width, rc.height) / 2);
    float rad = std::clamp(radius, 0.0f, std::min(rc.width, rc.height) / 2);
    auto draw = [&] { ShapeGeometry::StrokeRoundedRect(r, rc, rad, t, color); };
    Key key("stroke");
    key << rc.width << rc.height << rad << t << color;
    if (!DrawCached(r, key.text, rc, draw)) draw();
}

void Shapes::DrawLine(Renderer& r, Vector2 a, Vector2 b, float thickness, const Color& color) {
    Vector2 d = b - a;
    // A line of no length has no direction, and ShapeGeometry::Line divides by the length.
    if (!(std::hypot(d.x, d.y) > 0) || !(thickness > 0)) return;
    float h = thickness / 2;
    // Half the thickness on each side is enough at any slant: from (0,0) to (30,40) with thickness
    // 10 the corners lie only 4 across and 3 down from the ends.
    Rect bounds{std::min(a.x, b.x) - h, std::min(a.y, b.y) - h, std::fabs(d.x) + thickness,
                std::fabs(d.y) + thickness};
    auto draw = [&] { ShapeGeometry::Line(r, a, b, thickness, color); };
    Key key("line");
    // The differences keep their signs, so lines slanting opposite ways get different keys.
    key << d.x << d.y << thickness << color;
    if (!DrawCached(r, key.text, bounds, draw)) draw();
}

void Shapes::FillRectGradient(Renderer& r, const Rect& rc, const Color& from, const Color& to,
                              GradientDirection direction) {
    if (!(rc.width > 0 && rc.height > 0)) return;
    bool vertical = direction == GradientDirection::Vertical;
    auto draw = [&] { ShapeGeometry::RectGradient(r, rc, from, to, vertical); };
    // The direction goes into the kind, because the numbers that follow are the same for both.
    Key key(vertical ? "vgrad" : "hgrad");
    key << rc.width << rc.height << from << to;
    if (!DrawCached(r, key.text, rc, draw)) draw();
}

void Shapes::FillRoundedRectGradient(Renderer& r, const Rect& rc, float radius, const Color& from,
                                     const Color& to, GradientDirection direction) {
    if (!(rc.width > 0 && rc.height > 0)) return;
    // A radius of 0 is let through here; the geometry then draws square corners without a soft
    // edge.
    float rad = std::clamp(radius, 0.0f, std::min(rc.width, rc.height) / 2);
    bool vertical = direction == GradientDirection::Vertical;
    auto draw = [&] { ShapeGeometry::RoundedRectGradient(r, rc, rad, from, to, vertical); };
    Key key(vertical ? "vrgrad" : "hrgrad");
    key << rc.width << rc.height << rad << from << to;
    if (!DrawCached(r, key.text, rc, draw)) draw();
}

void Shapes::FillRadialGradient(Renderer& r, Vector2 center, Vector2 radii, const Color& inner,
                                const Color& outer) {
    if (!(radii.x > 0 && radii.y > 0)) return;
    Rect bounds{center.x - radii.x, center.y - radii.y, 2 * radii.x, 2 * radii.y};
    auto draw = [&] { ShapeGeometry::Radial(r, center, radii, inner, outer); };
    Key key("radial");
    // Both radii are in the key, since a wide ellipse and a tall one differ only there.
    key << radii.x << radii.y << inner << outer;
    if (!DrawCached(r, key.text, bounds, draw)) draw();
}
