/*
 * Draws one image, or a plain tinted rectangle when no sprite is set, under its object's
 * transform. drawSize fixes the size in world units, and both bounds and Draw build the same
 * object and pivot matrices from it, so the culling box matches what is drawn.
 */
#include "engine/world/SpriteRenderer.h"

#include "engine/render/ImageDraw.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"

Vector2 SpriteRenderer::drawSize() const {
    if (size.x > 0 && size.y > 0) return size;
    Vector2 natural = sprite.empty() ? Vector2{} : WorldAssets::NaturalSize(sprite);
    if (textureRect.width > 0 && textureRect.height > 0) natural = textureRect.size();
    float ppu = pixelsPerUnit > 0 ? pixelsPerUnit : 100;
    if (natural.x <= 0 || natural.y <= 0) natural = {ppu, ppu}; // unreadable: one unit square
    Vector2 n = natural / ppu;
    // One given axis keeps the aspect: a natural 2 by 1 with size.x 3 gives 3 by 1.5.
    if (size.x > 0) return {size.x, size.x * n.y / n.x};
    if (size.y > 0) return {size.y * n.x / n.y, size.y};
    return n;
}

Rect SpriteRenderer::bounds() const {
    Vector2 s = drawSize();
    Affine2D m = WorldAssets::ObjectMatrix(transform()) * WorldAssets::PivotBox(s, pivot);
    return WorldAssets::MapBounds(m, {0, 0, s.x, s.y});
}

void SpriteRenderer::Draw(const WorldDrawContext& ctx) {
    Vector2 s = drawSize();
    if (color.a <= 0) return;
    Affine2D m = ctx.view * WorldAssets::ObjectMatrix(transform()) * WorldAssets::PivotBox(s, pivot);
    ctx.renderer.PushTransform(m);
    SpriteDraw how;
    how.tint = color;
    how.flipX = flipX, how.flipY = flipY;
    how.source = textureRect;
    if (sprite.empty()) {
        ImageDraw::Simple(ctx.renderer, nullptr, {0, 0, s.x, s.y}, how);
    } else {
        // A region is drawn out of the whole image, rasterised at the matching scale.
        Vector2 raster = s;
        if (textureRect.width > 0 && textureRect.height > 0) {
            Vector2 natural = WorldAssets::NaturalSize(sprite);
            // Sizes the whole image so that the region lands at the drawn size: a 50 wide region
            // of a 200 wide image, drawn 2 units wide, asks for 8 units.
            raster = {natural.x * s.x / textureRect.width, natural.y * s.y / textureRect.height};
        }
        auto texture = ctx.textures.GetForSize(image_.Resolve(sprite), raster);
        ImageDraw::Simple(ctx.renderer, texture.get(), {0, 0, s.x, s.y}, how);
    }
    ctx.renderer.PopTransform();
}
