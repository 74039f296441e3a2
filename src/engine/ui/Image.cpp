/*
 * Draws sprites and run-time textures into the rectangle the canvas gives them. A sprite name is
 * resolved to a file once, the texture cache supplies a raster suited to the drawn size, and
 * ImageDraw lays it out by image type. The sizes reported to layout come from the same path,
 * borders and multiplier that drawing uses, so both must change together.
 */
#include "engine/ui/Image.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <set>

#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/resources/Resources.h"
#include "engine/ui/SliceTable.h"
#include "engine/ui/UISystem.h"

namespace {
bool IsFile(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

// In software, a sliced image is drawn once into a texture of its pixel size and blitted 1:1
// from then on: nine scaled, blended pieces per frame are the slow path there. Only for
// untransformed draws, whose size stays put from frame to frame.
bool DrawSlicedCached(Renderer& r, const Texture& tex, const std::string& path, const Rect& dst,
                      const SliceBorders& b, const SpriteDraw& how, float k, bool fillCenter) {
    // Returning false means nothing was drawn and the caller must draw the pieces itself; true
    // means the draw is finished.
    if (!r.RasterCaching() || tex.IsPlaceholder()) return false;
    const Affine2D& t = r.CurrentTransform();
    if (!(t.IsAxisAligned() && t.a == 1 && t.d == 1)) return false;
    Affine2D m = r.PixelTransform();
    Vector2 p0 = m.Apply({dst.x, dst.y}), p1 = m.Apply({dst.xMax(), dst.yMax()});
    // This has to come before the rounding, because lround has no defined result for infinity or
    // NaN.
    if (!std::isfinite(p0.x) || !std::isfinite(p0.y) || !std::isfinite(p1.x) || !std::isfinite(p1.y))
        return false;
    // Both edges are rounded, not the size, so neighbours sharing an edge still meet: edges at
    // 10.4 and 20.6 give x0 = 10 and w = 11.
    long x0 = std::lround(p0.x), y0 = std::lround(p0.y);
    long w = std::lround(p1.x) - x0, h = std::lround(p1.y) - y0;
    // Less than a pixel is left after rounding, so the draw counts as done.
    if (w <= 0 || h <= 0) return true;
    // Rasters above 1,048,576 pixels are not kept; such panels go through the piecewise path.
    if (w * h > 1024 * 1024) return false;
    char buf[160];
    // The key must hold whatever changes the raster's pixels, or an outdated one would be reused.
    // Tint is left out on purpose: the raster is drawn in white and coloured at the blit, so a
    // fading panel keeps using one raster.
    std::snprintf(buf, sizeof buf, "|%ldx%ld|%d|%.3f|%.1f,%.1f,%.1f,%.1f|%.1f,%.1f,%.1f,%.1f|%d", w, h,
                  tex.Width(), k * m.a, b.left, b.top, b.right, b.bottom, how.source.x, how.source.y,
                  how.source.width, how.source.height, fillCenter ? 1 : 0);
    std::string key = "ui9|" + path + buf;
    auto raster = r.FindRaster(key);
    if (!raster) {
        SpriteDraw plain = how;
        plain.tint = Color::white();
        raster = r.RenderToTexture(static_cast<int>(w), static_cast<int>(h), [&] {
            ImageDraw::Sliced(r, &tex, {0, 0, float(w), float(h)}, b, plain, k * m.a, fillCenter);
        });
        if (!raster) return false;
        r.KeepRaster(key, raster);
    }
    bool tinted = how.tint != Color::white();
    if (tinted) r.PushColor(how.tint);
    r.DrawTexturePixels(*raster, static_cast<int>(x0), static_cast<int>(y0));
    if (tinted) r.PopColor();
    return true;
}

void ReportMissing(const std::string& sprite) {
    // Shared by all images for the life of the process, so drawing a bad name every frame logs one
    // line.
    static std::set<std::string> reported;
    if (reported.insert(sprite).second) Log::Error("Image: sprite \"" + sprite + "\" not found");
}
} // namespace

const std::string& Image::ResolvedPath() const {
    // Failures are remembered too: resolved_ stays empty while the name is unchanged, which spares
    // a file search per call. A file that appears later is noticed only after `sprite` changes.
    if (sprite == resolvedFor_) return resolved_;
    resolvedFor_ = sprite;
    resolved_.clear();
    if (sprite.empty()) return resolved_;
    if (std::filesystem::path(sprite).has_extension() && IsFile(sprite)) {
        resolved_ = sprite;
    } else if (auto found = Resources::Resolve(sprite, {".svg", ".png", ""})) {
        resolved_ = *found;
    } else {
        ReportMissing(sprite);
    }
    return resolved_;
}

Vector2 Image::NaturalSize() const {
    // An explicit region gives its own size, so this works even before any texture cache exists.
    if (spriteRect.width > 0 && spriteRect.height > 0) return spriteRect.size();
    auto* textures = UISystem::Current().textures();
    const std::string& path = ResolvedPath();
    if (!textures || path.empty()) return {};
    return textures->NaturalSize(path);
}

Vector2 Image::PreferredSize() const {
    if (sprite.empty()) return {};
    if (type == Type::Sliced || type == Type::Tiled) {
        auto b = Borders();
        if (!b) return {};
        // Left and right borders of 12 each at a multiplier of 2 give a preferred width of 12.
        return Vector2{b->left + b->right, b->top + b->bottom} / Multiplier();
    }
    return NaturalSize() / Multiplier();
}

void Image::SetNativeSize() {
    Vector2 n = NaturalSize() / Multiplier();
    if (auto* rt = rectTransform(); rt && n.x > 0 && n.y > 0) {
        rt->SetSizeWithCurrentAnchors(true, n.x);
        rt->SetSizeWithCurrentAnchors(false, n.y);
    }
}

std::optional<SliceBorders> Image::Borders() const {
    if (border) return border;
    return SliceTable::Find(sprite);
}

Rect Image::FitAspect(const Rect& dst, Vector2 natural) const {
    if (!(natural.x > 0 && natural.y > 0) || !(dst.width > 0 && dst.height > 0)) return dst;
    float aspect = natural.x / natural.y;
    Rect r = dst;
    // A 200x100 picture in a 300x100 rectangle has aspect 2 against 3, so the width shrinks to
    // 200; a pivot of 0.5 then moves it right by half of the spare 100.
    if (dst.width / dst.height > aspect)
        r.width = dst.height * aspect;
    else
        r.height = dst.width / aspect;
    Vector2 pivot = rectTransform() ? rectTransform()->pivot : Vector2{0.5f, 0.5f};
    r.x += (dst.width - r.width) * pivot.x;
    // The pivot counts upwards while the rectangle's y runs down, hence the flip.
    r.y += (dst.height - r.height) * (1 - pivot.y);
    return r;
}

void Image::Draw(const UIDrawContext& ctx, const Rect& dst) {
    Color c = drawColor();
    if (!(c.a > 0) || !(dst.width > 0) || !(dst.height > 0)) return;
    bool hasSprite = !sprite.empty();
    if (hasSprite && !ctx.textures) return;
    const std::string& path = ResolvedPath();
    std::shared_ptr<Texture> placeholder = hasSprite && path.empty() ? ctx.textures->Placeholder() : nullptr;
    auto texture = [&](Vector2 size) -> std::shared_ptr<Texture> {
        if (!hasSprite) return nullptr;
        if (placeholder) return placeholder;
        return ctx.textures->GetForSize(path, size);
    };
    // The whole picture filling its rectangle: a raster of exactly the drawn pixels, copied 1:1.
    auto drawnTexture = [&](Vector2 size) -> std::shared_ptr<Texture> {
        // An exact raster covers the whole picture, so placeholders and partial regions take the
        // ordinary lookup instead.
        if (!hasSprite || placeholder || spriteRect.width > 0 || spriteRect.height > 0) return texture(size);
        return ctx.textures->GetExact(path, size);
    };
    SpriteDraw how;
    how.source = spriteRect;
    how.tint = c;
    Vector2 natural = hasSprite ? NaturalSize() : Vector2{};
    // Converts sprite pixels to screen units: a canvas scale of 3 with a multiplier of 2 gives
    // 1.5, so a border of 10 is drawn 15 wide.
    float k = ctx.scale / Multiplier();
    Renderer& r = ctx.renderer;

    Type t = type;
    std::optional<SliceBorders> borders;
    if (t == Type::Sliced) {
        borders = Borders();
        // Falls back for this draw only, leaving `type` alone. It also guarantees that the Sliced
        // case below can dereference `borders`.
        if (!borders || !hasSprite) t = Type::Simple;
    }
    switch (t) {
    case Type::Simple: {
        Rect d = preserveAspect ? FitAspect(dst, natural) : dst;
        auto tex = drawnTexture(d.size());
        ImageDraw::Simple(r, tex.get(), d, how);
        break;
    }
    case Type::Filled: {
        Rect d = preserveAspect ? FitAspect(dst, natural) : dst;
        auto tex = drawnTexture(d.size());
        ImageDraw::Filled(r, tex.get(), d, {fillMethod, fillOrigin, fillAmount, fillClockwise}, how);
        break;
    }
    case Type::Sliced: {
        // Rasterised at the borders' scale, so corners stay crisp at any rectangle size.
        Vector2 whole = ctx.textures->NaturalSize(path);
        auto tex = texture(whole * k);
        if (tex && DrawSlicedCached(r, *tex, path, dst, *borders, how, k, fillCenter)) break;
        // Borrows `tex` and `path` by reference, so it must not be kept beyond this draw.
        auto pieces = [&](const PixelRect& crop, int w, int h) {
            return ctx.textures->GetStretchedPiece(path, *tex, crop, w, h);
        };
        ImageDraw::Sliced(r, tex.get(), dst, *borders, how, k, fillCenter,
                          tex ? StretchedPiece(pieces) : nullptr);
        break;
    }
    case Type::Tiled: {
        // The raster is sized for the whole picture, but the tile step uses `natural`, which is
        // only the region when spriteRect is set.
        Vector2 whole = hasSprite ? ctx.textures->NaturalSize(path) : Vector2{};
        auto tex = texture(whole * k);
        ImageDraw::Tiled(r, tex.get(), dst, natural * k, {}, how);
        break;
    }
    }
}

float RawImage::preferredWidth() const {
    // Showing half of a 400-wide texture (uvRect.width 0.5) asks for 200.
    return texture ? texture->NaturalSize().x * uvRect.width : 0;
}

float RawImage::preferredHeight() const {
    return texture ? texture->NaturalSize().y * uvRect.height : 0;
}

void RawImage::Draw(const UIDrawContext& ctx, const Rect& dst) {
    Color c = drawColor();
    if (!texture || !(c.a > 0)) return;
    Vector2 n = texture->NaturalSize();
    SpriteDraw how;
    how.tint = c;
    // Scales the 0..1 fractions to the texture's own units, which SpriteDraw's source region uses.
    how.source = {uvRect.x * n.x, uvRect.y * n.y, uvRect.width * n.x, uvRect.height * n.y};
    ImageDraw::Simple(ctx.renderer, texture.get(), dst, how);
}
