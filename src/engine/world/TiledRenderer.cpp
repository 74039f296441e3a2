/*
 * Fills a world rectangle with repeats of one image, or with a plain tint when no sprite is set.
 * drawTileSize settles the size of one repetition, while size alone sets the area covered, so
 * bounds doesn't depend on the image.
 */
#include "engine/world/TiledRenderer.h"

#include "engine/render/ImageDraw.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"

Vector2 TiledRenderer::drawTileSize() const {
    Vector2 natural = sprite.empty() ? Vector2{} : WorldAssets::NaturalSize(sprite);
    float ppu = pixelsPerUnit > 0 ? pixelsPerUnit : 100;
    if (natural.x <= 0 || natural.y <= 0) natural = {ppu, ppu};
    Vector2 tile = natural / ppu;
    // Each axis is overridden on its own, so giving one doesn't keep the aspect: a natural 2 by 1
    // tile with tileSize.x 3 becomes 3 by 1.
    if (tileSize.x > 0) tile.x = tileSize.x;
    if (tileSize.y > 0) tile.y = tileSize.y;
    return tile;
}

Rect TiledRenderer::bounds() const {
    Affine2D m = WorldAssets::ObjectMatrix(transform()) * WorldAssets::PivotBox(size, pivot);
    return WorldAssets::MapBounds(m, {0, 0, size.x, size.y});
}

void TiledRenderer::Draw(const WorldDrawContext& ctx) {
    if (color.a <= 0 || size.x <= 0 || size.y <= 0) return;
    Vector2 tile = drawTileSize();
    ctx.renderer.PushTransform(ctx.view * WorldAssets::ObjectMatrix(transform()) *
                               WorldAssets::PivotBox(size, pivot));
    SpriteDraw how;
    how.tint = color;
    if (sprite.empty()) {
        ImageDraw::Simple(ctx.renderer, nullptr, {0, 0, size.x, size.y}, how);
    } else {
        // Rasterised for one repetition, not for the whole area.
        auto texture = ctx.textures.GetForSize(image_.Resolve(sprite), tile);
        // The box is y down, so a texture offset upwards is a negative one here.
        ImageDraw::Tiled(ctx.renderer, texture.get(), {0, 0, size.x, size.y}, tile,
                         {mainTextureOffset.x, -mainTextureOffset.y}, how);
    }
    ctx.renderer.PopTransform();
}
