/*
 * Fills a rectangle with a bent two-colour ramp. Draw cuts it into bands at the bend and asks
 * Evaluate for the colours at their edges, which the renderer then blends across the triangles.
 * Both clamp _offset in the same way and must stay in step, or the bend would fall inside a band.
 */
#include "game/ui/widgets/UIGradient.h"

#include <algorithm>
#include <array>

#include "engine/render/Renderer.h"
#include "engine/ui/UISystem.h"

namespace {
Color Mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
Color Clamped(Color c) {
    return {std::clamp(c.r, 0.0f, 1.0f), std::clamp(c.g, 0.0f, 1.0f), std::clamp(c.b, 0.0f, 1.0f),
            std::clamp(c.a, 0.0f, 1.0f)};
}
} // namespace

Color UIGradient::Evaluate(float t, Color base) const {
    // The offset bends the ramp so that its middle moves without the ends changing.
    const float o = std::clamp(_offset, -0.99f, 0.99f);
    // An offset of 0.5 puts the middle at 0.75, so t = 0.75 gives u = 0.5 and t = 0.375 gives u =
    // 0.25. The clamp above keeps mid off 0 and 1, so neither division is by zero.
    const float mid = 0.5f + 0.5f * o;
    t = std::clamp(t, 0.0f, 1.0f);
    const float u = t <= mid ? 0.5f * t / mid : 0.5f + 0.5f * (t - mid) / (1 - mid);
    const Color g = Mix(effectGradient[0], effectGradient[1], u);
    switch (blendMode) {
    case Blend::Override:
        // The base gives only its alpha here, so fading the element still fades the gradient.
        return {g.r, g.g, g.b, g.a * base.a};
    case Blend::Add:
        return Clamped({base.r + g.r, base.g + g.g, base.b + g.b, base.a * g.a});
    case Blend::Multiply:
        return base * g;
    }
    return base;
}

void UIGradient::Draw(const UIDrawContext& ctx, const Rect& r) {
    const Color base = drawColor();
    // Three bands so that the offset's bend shows; the vertex colours blend between them.
    const std::array<float, 3> stops = {0.0f, 0.5f + 0.5f * std::clamp(_offset, -0.99f, 0.99f), 1.0f};
    const bool horizontal = gradientType == Type::Horizontal;
    std::vector<Vertex> vertices;
    vertices.reserve(12);
    // Each pass adds one band between neighbouring stops as two triangles sharing the p00 to p11
    // diagonal: six vertices, twelve in all.
    for (size_t i = 0; i + 1 < stops.size(); ++i) {
        const float t0 = stops[i], t1 = stops[i + 1];
        const Color c0 = Evaluate(t0, base), c1 = Evaluate(t1, base);
        Rect band = horizontal ? Rect{r.x + r.width * t0, r.y, r.width * (t1 - t0), r.height}
                               : Rect{r.x, r.y + r.height * t0, r.width, r.height * (t1 - t0)};
        Vector2 p00{band.x, band.y}, p10{band.x + band.width, band.y}, p01{band.x, band.y + band.height},
            p11{band.x + band.width, band.y + band.height};
        // Start colour on the left (or top) edge of the band.
        Color a = c0, b = horizontal ? c1 : c0, c = horizontal ? c0 : c1, d = c1;
        vertices.push_back({p00, a, {0, 0}});
        vertices.push_back({p10, b, {0, 0}});
        vertices.push_back({p11, d, {0, 0}});
        vertices.push_back({p00, a, {0, 0}});
        vertices.push_back({p11, d, {0, 0}});
        vertices.push_back({p01, c, {0, 0}});
    }
    ctx.renderer.DrawGeometry(nullptr, vertices);
}
