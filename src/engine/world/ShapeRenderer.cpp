/*
 * Draws one filled shape and reports the world rectangle it covers. The bounds come from a box in
 * local, y-up units mapped through the object's matrix; drawing sends the same geometry through
 * that matrix and the view, mirrored to y-down. Both read the same shape fields, so a change to
 * how a shape is placed has to be made in both.
 */
#include "engine/world/ShapeRenderer.h"

#include <algorithm>

#include "engine/render/Renderer.h"
#include "engine/render/Shapes.h"
#include "engine/world/WorldAssets.h"

Rect ShapeRenderer::LocalBox() const {
    switch (shape) {
    case ShapeType::Circle:
    case ShapeType::Ring:
        return {offset.x - radius, offset.y - radius, 2 * radius, 2 * radius};
    case ShapeType::RoundedBox:
        return {offset.x - size.x / 2, offset.y - size.y / 2, size.x, size.y};
    case ShapeType::Polygon: {
        if (points.empty()) return {};
        // Starts from the first point, not from zero, so a polygon away from the origin gets a
        // tight box. Points (0,0), (2,1), (-1,3) with offset (1,1) give x 0, y 1, width 3, height
        // 3.
        float x0 = points[0].x, x1 = x0, y0 = points[0].y, y1 = y0;
        for (Vector2 p : points)
            x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
        return {offset.x + x0, offset.y + y0, x1 - x0, y1 - y0};
    }
    }
    return {};
}

Rect ShapeRenderer::bounds() const {
    return WorldAssets::MapBounds(WorldAssets::ObjectMatrix(transform()), LocalBox());
}

void ShapeRenderer::Draw(const WorldDrawContext& ctx) {
    // A gradient is skipped only when both its colours are fully transparent, as either end can be
    // visible alone.
    if (color.a <= 0 && (fill == ShapeFill::Solid || gradientColor.a <= 0)) return;
    Renderer& r = ctx.renderer;
    // Shapes draw in y-down units: mirror the local space once, then give y negated.
    r.PushTransform(ctx.view * WorldAssets::ObjectMatrix(transform()) * Affine2D::Scale(1, -1));
    // The negated y and the mirroring transform cancel out, so the shape lands at its y-up offset.
    Vector2 c{offset.x, -offset.y};
    GradientDirection dir =
        fill == ShapeFill::HorizontalGradient ? GradientDirection::Horizontal : GradientDirection::Vertical;
    bool linear = fill == ShapeFill::VerticalGradient || fill == ShapeFill::HorizontalGradient;
    switch (shape) {
    case ShapeType::Circle:
        if (fill == ShapeFill::RadialGradient)
            Shapes::FillRadialGradient(r, c, radius, color, gradientColor);
        else if (linear)
            Shapes::FillRoundedRectGradient(r, {c.x - radius, c.y - radius, 2 * radius, 2 * radius}, radius,
                                            color, gradientColor, dir);
        else
            Shapes::FillCircle(r, c, radius, color);
        break;
    case ShapeType::Ring:
        // Clamped so the hole can't be larger than the ring or have a negative radius.
        Shapes::FillRing(r, c, radius, std::clamp(innerRadius, 0.0f, radius), color);
        break;
    case ShapeType::RoundedBox: {
        Rect box{c.x - size.x / 2, c.y - size.y / 2, size.x, size.y};
        if (linear)
            Shapes::FillRoundedRectGradient(r, box, cornerRadius, color, gradientColor, dir);
        else if (fill == ShapeFill::RadialGradient)
            Shapes::FillRadialGradient(r, c, size / 2, color, gradientColor);
        else
            Shapes::FillRoundedRect(r, box, cornerRadius, color);
        break;
    }
    case ShapeType::Polygon:
        scratch_.clear();
        // Each point's y is negated along with the offset: offset 1 and point 3 give -4, which the
        // transform mirrors back to 4.
        for (Vector2 p : points)
            scratch_.push_back({c.x + p.x, c.y - p.y});
        // Fewer than three points enclose no area. The case still breaks rather than returns,
        // because the pushed transform has to be popped.
        if (scratch_.size() >= 3) Shapes::FillPolygon(r, scratch_, color);
        break;
    }
    r.PopTransform();
}
