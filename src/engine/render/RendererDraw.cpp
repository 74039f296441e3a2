// Drawing, textures and rasters of the Renderer.
#include <SDL2/SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Blit.h"
#include "engine/render/Renderer.h"
#include "engine/render/RendererScratch.h"
#include "engine/render/SdlColor.h"

namespace {
// Copies the message into a string at once, because SDL keeps it in a buffer of its own that a
// later SDL error can overwrite.
std::string SdlError() {
    return SDL_GetError();
}

// The software renderer truncates positions and sizes separately, which opens one-pixel gaps
// between adjacent pieces (slices, tiles); rounding both edges keeps neighbours touching.
SDL_FRect SnapEdges(const SDL_FRect& r) {
    // Pieces at x 0 and 10.4, both 10.4 wide, become 0 to 10 and 10 to 21: the second grows to 11
    // pixels so that the shared edge rounds to the same place in both.
    float x0 = std::round(r.x), y0 = std::round(r.y);
    return {x0, y0, std::round(r.x + r.w) - x0, std::round(r.y + r.h) - y0};
}
// Whole pixels at the source's size: what the blitter's copy draws exactly as SDL would.
bool IsOneToOne(const SDL_FRect& d, const SDL_Rect& src) {
    // The sizes are compared exactly because callers set them from the source once they have
    // snapped. The bound on the position keeps the callers' casts to int in range.
    return d.w == float(src.w) && d.h == float(src.h) && d.x == std::floor(d.x) && d.y == std::floor(d.y) &&
           std::fabs(d.x) < 1e7f && std::fabs(d.y) < 1e7f;
}
// Small square images whose pixels depend only on the distance from the centre, within a
// few steps per channel: turning one draws the same picture.
bool IsRoundImage(const SDL_Surface* s) {
    // The tolerance is per channel, out of 255, between the lowest and highest value seen at one
    // distance. The caller must pass 32-bit pixels with alpha in the top byte, and lock the
    // surface if it needs locking.
    constexpr int kTolerance = 40;
    if (s->w != s->h || s->w < 4 || s->w > 256) return false;
    const int rings = s->w + 2;
    // Each ring keeps the minimum of its four channels in entries 0 to 3 and the maximum in 4 to
    // 7. Starting inverted, at 255 and 0, lets the first pixel set both and leaves a ring without
    // pixels recognisable.
    std::vector<std::array<std::uint8_t, 8>> range(rings, {255, 255, 255, 255, 0, 0, 0, 0});
    const float c = s->w / 2.0f;
    for (int y = 0; y < s->h; ++y) {
        auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x) {
            float dist = std::hypot(x + 0.5f - c, y + 0.5f - c);
            Uint32 p = row[x];
            // Turned, the corners outside the inscribed circle go missing.
            if (dist > c) {
                // A faint corner, with alpha up to 8, is tolerated since its loss would hardly
                // show. Anything stronger would visibly change with the angle.
                if ((p >> 24) > 8) return false;
                continue;
            }
            // Rings are half a pixel wide: a distance of 3.7 falls in ring 7. The distance is at
            // most half the width here, so the index stays within the vector.
            int ring = std::min(rings - 1, static_cast<int>(dist * 2));
            // Colours compared as they show: weighted by their alpha.
            Uint32 a = p >> 24;
            auto& r = range[ring];
            for (int k = 0; k < 4; ++k) {
                Uint32 v8 = (p >> (8 * k)) & 0xFF;
                // Alpha itself, channel 3, is kept as it is. A red of 200 at alpha 51 counts as
                // 40, so colour noise in nearly transparent pixels does not disqualify an image.
                auto v = static_cast<std::uint8_t>(k == 3 ? v8 : v8 * a / 255);
                r[k] = std::min(r[k], v), r[4 + k] = std::max(r[4 + k], v);
            }
        }
    }
    // A ring that received no pixel still has its maximum below its minimum, and the first half of
    // the test skips it.
    for (const auto& r : range)
        for (int k = 0; k < 4; ++k)
            if (r[4 + k] > r[k] && r[4 + k] - r[k] > kTolerance) return false;
    return true;
}
} // namespace

// Multiplies the colour by the top of the colour stack, then fills directly when the transform
// keeps the rectangle upright. Otherwise two untextured triangles go through DrawGeometry. Empty
// or fully transparent fills leave a pending clear untouched.
void Renderer::FillRect(const Rect& rect, const Color& color) {
    if (!CanDraw()) return;
    Color c = color * colors_.back();
    if (c.a <= 0 || rect.width <= 0 || rect.height <= 0) return;
    Affine2D m = ToPixels();
    if (m.IsAxisAligned()) {
        Vector2 p0 = m.Apply({rect.x, rect.y}), p1 = m.Apply({rect.xMax(), rect.yMax()});
        // A mirroring transform can put the second corner before the first, so the origin is the
        // smaller coordinate and the size the absolute difference.
        SDL_FRect r{std::min(p0.x, p1.x), std::min(p0.y, p1.y), std::fabs(p1.x - p0.x),
                    std::fabs(p1.y - p0.y)};
        if (software_) r = SnapEdges(r);
        bool opaque = c.A8() == 255;
        // This has to come before FlushClear, which would otherwise carry out the clear that this
        // fill may make needless. It also changes the draw colour and blend mode for its strips,
        // so the fill sets its own afterwards.
        if (opaque) SkipClearUnder(r.x, r.y, r.x + r.w, r.y + r.h);
        FlushClear();
        SDL_SetRenderDrawBlendMode(renderer_, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer_, c.R8(), c.G8(), c.B8(), c.A8());
        SDL_RenderFillRectF(renderer_, &r);
        return;
    }
    // The vertices take the unmultiplied colour, because DrawGeometry applies the colour stack
    // itself. Passing c would apply it twice.
    Vertex v[4] = {{{rect.x, rect.y}, color, {}},
                   {{rect.xMax(), rect.y}, color, {}},
                   {{rect.xMax(), rect.yMax()}, color, {}},
                   {{rect.x, rect.yMax()}, color, {}}};
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    DrawGeometry(nullptr, v, idx);
}

// `opaque`: what is drawn is fully opaque, so it may be copied without blending.
void Renderer::SetTextureState(const Texture& texture, const Color& c, bool opaque) {
    // Modulation and blend mode stay on the SDL texture between draws, and other methods change
    // them, so all three are set anew for each draw.
    SDL_Texture* t = texture.Native();
    // SDL skips modulation when neutral: the software blitters are several times faster without.
    SDL_SetTextureColorMod(t, c.R8(), c.G8(), c.B8());
    SDL_SetTextureAlphaMod(t, c.A8());
    SDL_SetTextureBlendMode(t, opaque && c.A8() == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
}

// The clear is skipped when the draw covers the target, or every column of it, the rows above and
// below being cleared here (a backdrop a row short of the screen, or one whose antialiased top and
// bottom rows are blended separately).
void Renderer::SkipClearUnder(float x0, float y0, float x1, float y1) {
    // A raster's draws go to another target: the frame's clear still waits.
    if (!clearPending_ || rasterising_ || !clips_.empty() || x0 > 0 || x1 < float(renderW_)) return;
    // Partly covered rows count as uncovered: a draw from 0.4 to 1079.6 on a target 1080 high
    // gives top 1 and bottom 1079, so rows 0 and 1079 are cleared here and can be blended over.
    int top = static_cast<int>(std::ceil(std::max(y0, 0.0f)));
    int bottom = static_cast<int>(std::floor(std::min(y1, float(renderH_))));
    const bool whole = top <= 0 && bottom >= renderH_;
    // Worth it only when the draw spares most of the clear.
    if (!whole && bottom - top < renderH_ / 2) return;
    clearPending_ = false;
    if (whole) return;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, pendingClear_.R8(), pendingClear_.G8(), pendingClear_.B8(),
                           pendingClear_.A8());
    const SDL_Rect strips[2] = {{0, 0, renderW_, top}, {0, bottom, renderW_, renderH_ - bottom}};
    for (const SDL_Rect& strip : strips)
        if (strip.h > 0) SDL_RenderFillRect(renderer_, &strip);
}

// Shrinks the rectangle in place to what the target and the innermost clip let through, in target
// pixels, and returns false when nothing is left. Callers that still need the full rectangle pass
// copies.
bool Renderer::VisiblePart(float& x0, float& y0, float& x1, float& y1) const {
    x0 = std::max(x0, 0.0f), y0 = std::max(y0, 0.0f);
    x1 = std::min(x1, float(renderW_)), y1 = std::min(y1, float(renderH_));
    if (!clips_.empty()) {
        const Rect& c = clips_.back();
        // Clips are kept in output units, which may differ from target pixels: with an output 960
        // wide and a target of 1920, a clip at 10.3 starts at 20.6. Rounding outwards to 20 counts
        // a partly shown pixel as visible.
        float sx = outW_ > 0 ? static_cast<float>(renderW_) / outW_ : 1;
        float sy = outH_ > 0 ? static_cast<float>(renderH_) / outH_ : 1;
        x0 = std::max(x0, std::floor(c.x * sx)), y0 = std::max(y0, std::floor(c.y * sy));
        x1 = std::min(x1, std::ceil(c.xMax() * sx)), y1 = std::min(y1, std::ceil(c.yMax() * sy));
    }
    return x1 > x0 && y1 > y0;
}

// Picks the cheapest way that fits the transform: a plain copy when upright, a turned copy when
// the axes stay perpendicular, a mapped blit or triangles when sheared. `source` is in the
// texture's natural units, and an empty one means the whole image. A negative size in `dst`
// mirrors the picture; a zero one draws nothing.
void Renderer::DrawTexture(const Texture& texture, const Rect& dst, const Rect& source, const Color& tint,
                           bool flipX, bool flipY) {
    if (!CanDraw() || !texture.Native()) return;
    Color c = tint * colors_.back();
    if (c.a <= 0 || dst.width == 0 || dst.height == 0) return;
    Vector2 natural = texture.NaturalSize();
    if (natural.x <= 0 || natural.y <= 0) natural = {float(texture.Width()), float(texture.Height())};
    // A placeholder does not have the real image's layout, so a source rectangle meant for that
    // image is ignored and the placeholder is shown whole.
    bool whole = source.width <= 0 || source.height <= 0 || texture.IsPlaceholder();
    Rect s = whole ? Rect{0, 0, natural.x, natural.y} : source;
    // Texture pixels per natural unit. A texture 200 wide with a natural width of 100 gives 2, so
    // a source from 10 to 30 reads columns 20 to 60. Rounding edges, not sizes, lets adjacent
    // sources meet without overlap.
    float kx = texture.Width() / natural.x, ky = texture.Height() / natural.y;
    int sx0 = std::clamp(static_cast<int>(std::lround(s.x * kx)), 0, texture.Width());
    int sy0 = std::clamp(static_cast<int>(std::lround(s.y * ky)), 0, texture.Height());
    int sx1 = std::clamp(static_cast<int>(std::lround(s.xMax() * kx)), 0, texture.Width());
    int sy1 = std::clamp(static_cast<int>(std::lround(s.yMax() * ky)), 0, texture.Height());
    if (sx1 <= sx0 || sy1 <= sy0) return;
    SDL_Rect src{sx0, sy0, sx1 - sx0, sy1 - sy0};

    Affine2D m = ToPixels();
    if (m.IsAxisAligned()) {
        Vector2 p0 = m.Apply({dst.x, dst.y}), p1 = m.Apply({dst.xMax(), dst.yMax()});
        // A negative size and a mirroring transform both arrive here as swapped corners. Toggling
        // the flip, not setting it, lets a mirrored draw that also asks for a flip come out
        // unmirrored.
        if (p1.x < p0.x) std::swap(p0.x, p1.x), flipX = !flipX;
        if (p1.y < p0.y) std::swap(p0.y, p1.y), flipY = !flipY;
        SDL_FRect d{p0.x, p0.y, p1.x - p0.x, p1.y - p0.y};
        // Within a pixel of the source size: snap to 1:1, crisper and the blitters' fast path.
        if (std::fabs(d.w - src.w) < 0.75f && std::fabs(d.h - src.h) < 0.75f) {
            // The difference in size is shared between both sides to keep the centre in place:
            // 64.5 pixels at x 10 for a source of 64 becomes 64 pixels at round(10.25), which is
            // 10.
            d.x = std::round(d.x + (d.w - src.w) / 2), d.y = std::round(d.y + (d.h - src.h) / 2);
            d.w = float(src.w), d.h = float(src.h);
        } else if (software_) {
            d = SnapEdges(d);
        }
        // Only the rows that show decide: a backdrop whose antialiased edge lies off screen
        // is still copied without blending.
        bool opaque = texture.IsOpaque();
        // Copies, because VisiblePart narrows them in place while d is still needed whole for the
        // draw.
        float vx0 = d.x, vy0 = d.y, vx1 = d.x + d.w, vy1 = d.y + d.h;
        if (!opaque && c.A8() == 255 && VisiblePart(vx0, vy0, vx1, vy1)) {
            // Source rows per drawn pixel. A source of 100 rows drawn 50 high gives 2, so visible
            // pixels 10 to 30 show rows 20 to 60, checked as 19 to 61 with the extra row on each
            // side.
            float k = float(src.h) / d.h;
            float a = (vy0 - d.y) * k, b = (vy1 - d.y) * k;
            // Upside down, the top of the drawing shows the bottom of the source: rows 20 to 60 of
            // 100 become 40 to 80. The pair is built before either variable is assigned, so both
            // results use the old values.
            if (flipY) std::tie(a, b) = std::pair{float(src.h) - b, float(src.h) - a};
            // One row more on each side for the smooth scaler's neighbours.
            int r0 = std::max(src.y, src.y + static_cast<int>(std::floor(a)) - 1);
            int r1 = std::min(src.y + src.h, src.y + static_cast<int>(std::ceil(b)) + 1);
            opaque = texture.RowsOpaque(r0, r1);
        }
        // A translucent draw must keep the clear, since its background shows through. As in
        // FillRect, this has to precede FlushClear.
        if (opaque && c.A8() == 255) SkipClearUnder(d.x, d.y, d.x + d.w, d.y + d.h);
        FlushClear();
        bool blended = !opaque || c.A8() < 255;
        // The blitter takes only blended copies that need no scaling or flipping; opaque ones go
        // to SDL as straight copies. When BlitCopy returns false it has drawn nothing, so the SDL
        // path below can still do the whole draw.
        if (software_ && blended && !flipX && !flipY && IsOneToOne(d, src) &&
            BlitCopy(texture, src, static_cast<int>(d.x), static_cast<int>(d.y), c))
            return;
        SetTextureState(texture, c, opaque);
        if (!flipX && !flipY) {
            SDL_RenderCopyF(renderer_, texture.Native(), &src, &d);
        } else {
            int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
            SDL_RenderCopyExF(renderer_, texture.Native(), &src, &d, 0, nullptr, SDL_RendererFlip(flip));
        }
        return;
    }
    // Rotation with scale but no shear goes through RenderCopyEx, much cheaper in software than
    // textured triangles.
    float sxLen = std::hypot(m.a, m.b), det = m.a * m.d - m.b * m.c;
    float syLen = std::hypot(m.c, m.d);
    if (sxLen > 0 && syLen > 0 && std::fabs(m.a * m.c + m.b * m.d) <= 1e-4f * sxLen * syLen) {
        if (dst.width < 0) flipX = !flipX;
        if (dst.height < 0) flipY = !flipY;
        // A negative determinant means the transform mirrors. The angle is taken from the x axis
        // alone, which already includes any reversal of that axis, so what remains of the
        // mirroring belongs to y.
        if (det < 0) flipY = !flipY;
        float w = std::fabs(dst.width) * sxLen, h = std::fabs(dst.height) * syLen;
        Vector2 center = m.Apply(dst.center());
        // The rectangle before turning, placed around the transformed centre. SDL turns about the
        // rectangle's middle when given no centre point, which puts the picture where the
        // transform does.
        SDL_FRect d{center.x - w / 2, center.y - h / 2, w, h};
        double angle = std::atan2(m.b, m.a) * 180.0 / 3.14159265358979;
        int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
        // The blitters write straight into the surface, so a pending clear must be issued first or
        // it would later wipe out what they drew.
        FlushClear();
        // A round sprite drawn square looks the same at every angle and either way round.
        bool square = std::fabs(w - h) < 0.5f && src.x == 0 && src.y == 0 && src.w == texture.Width() &&
                      src.h == texture.Height();
        // Roundness was measured on the complete image, so a part of it or a stretched one does
        // not qualify. The angle and flips are then dropped, which turns the draw into a plain
        // copy.
        if (software_ && texture.IsRound() && square) {
            if (std::fabs(w - src.w) < 0.75f && std::fabs(h - src.h) < 0.75f) {
                d.x = std::round(d.x + (d.w - src.w) / 2), d.y = std::round(d.y + (d.h - src.h) / 2);
                d.w = float(src.w), d.h = float(src.h);
            } else {
                d = SnapEdges(d);
            }
            if (IsOneToOne(d, src) && BlitCopy(texture, src, static_cast<int>(d.x), static_cast<int>(d.y), c))
                return;
            SetTextureState(texture, c, false);
            SDL_RenderCopyF(renderer_, texture.Native(), &src, &d);
            return;
        }
        if (software_ && BlitTurned(texture, src, center, w, h, angle, flip, c)) return;
        // A rotated copy has transparent corners (and soft edges) even from an opaque texture.
        SetTextureState(texture, c, false);
        // Smooth software rotation costs about six times the nearest one: too much per sprite.
        if (software_) SDL_SetTextureScaleMode(texture.Native(), SDL_ScaleModeNearest);
        SDL_RenderCopyExF(renderer_, texture.Native(), &src, &d, angle, nullptr, SDL_RendererFlip(flip));
        // The scale mode belongs to the texture and would affect its later upright draws, so the
        // smooth mode is put back. A placeholder is created with the nearest mode and keeps it.
        if (software_ && !texture.IsPlaceholder())
            SDL_SetTextureScaleMode(texture.Native(), SDL_ScaleModeLinear);
        return;
    }
    // Sheared (a skeleton's part under a parent scaled unevenly): in software our blitter maps
    // it, several times cheaper than SDL's textured triangles.
    if (software_) {
        FlushClear();
        // Source pixels to the rectangle's units, then through the transform.
        const double su = (flipX ? -1.0 : 1.0) * dst.width / src.w,
                     sv = (flipY ? -1.0 : 1.0) * dst.height / src.h;
        // The point where the source's first pixel lands. Flipped, it is the far edge with a
        // negative step: 10 source pixels over a width of 20 starting at x 10 begin at 30 and go
        // by -2, ending at 10.
        const double bx = dst.x + (flipX ? dst.width : 0.0f), by = dst.y + (flipY ? dst.height : 0.0f);
        const Blit::Affine to{
            m.a * su, m.b * su, m.c * sv, m.d * sv, m.a * bx + m.c * by + m.tx, m.b * bx + m.d * by + m.ty};
        if (BlitMapped(texture, src, to, c)) return;
    }
    // Reached when the blitter could not draw or the renderer is not a software one. Triangles
    // take coordinates as fractions of the texture, so a flip is a swap of the two ends.
    float u0 = float(src.x) / texture.Width(), u1 = float(src.x + src.w) / texture.Width();
    float v0 = float(src.y) / texture.Height(), v1 = float(src.y + src.h) / texture.Height();
    if (flipX) std::swap(u0, u1);
    if (flipY) std::swap(v0, v1);
    // The original tint goes in, not c, because DrawGeometry multiplies by the colour stack.
    DrawQuadGeometry(texture, dst, u0, v0, u1, v1, tint);
}

// Lists the corners clockwise from the top left, so the two triangles share the diagonal from
// corner 0 to corner 2.
void Renderer::DrawQuadGeometry(const Texture& texture, const Rect& dst, float u0, float v0, float u1,
                                float v1, const Color& color) {
    Vertex v[4] = {{{dst.x, dst.y}, color, {u0, v0}},
                   {{dst.xMax(), dst.y}, color, {u1, v0}},
                   {{dst.xMax(), dst.yMax()}, color, {u1, v1}},
                   {{dst.x, dst.yMax()}, color, {u0, v1}}};
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    DrawGeometry(&texture, v, idx);
}

// Transforms the vertices to target pixels and multiplies their colours by the top of the colour
// stack. Without indices, each run of three vertices is a triangle. A null texture draws plain
// colours, but one without an SDL texture draws nothing.
void Renderer::DrawGeometry(const Texture* texture, std::span<const Vertex> vertices,
                            std::span<const int> indices, bool blend) {
    if (!CanDraw() || vertices.empty()) return;
    SDL_Texture* t = texture ? texture->Native() : nullptr;
    if (texture && !t) return;
    const Color& mul = colors_.back();
    if (mul.a <= 0) return;
    Affine2D m = ToPixels();
    // The vertex buffer lives in the scratch data and is refilled by each call, which spares an
    // allocation per draw. Its contents last only until the next DrawGeometry.
    auto& out = scratch_->vertices;
    out.resize(vertices.size());
    for (size_t i = 0; i < vertices.size(); ++i) {
        const Vertex& v = vertices[i];
        Vector2 p = m.Apply(v.position);
        // Software rasterisation truncates vertices to whole pixels: round them instead.
        if (software_) p = {std::floor(p.x + 0.5f), std::floor(p.y + 0.5f)};
        out[i].position = {p.x, p.y};
        out[i].color = ToSdlColor(v.color * mul);
        out[i].tex_coord = {v.uv.x, v.uv.y};
    }
    FlushClear();
    // A faded colour stack forces blending even when the caller asked for none. Alpha in the
    // vertices alone does not, so a caller passing translucent vertices has to leave blending on.
    blend = blend || mul.A8() < 255;
    SDL_BlendMode mode = blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE;
    if (t) {
        // The tint is already in the vertex colours. Modulation left from an earlier
        // SetTextureState would be applied on top of it.
        SDL_SetTextureColorMod(t, 255, 255, 255);
        SDL_SetTextureAlphaMod(t, 255);
        SDL_SetTextureBlendMode(t, mode);
    } else {
        SDL_SetRenderDrawBlendMode(renderer_, mode);
    }
    int n = static_cast<int>(vertices.size());
    if (indices.empty()) {
        // Leftover vertices that do not complete a triangle are dropped: 7 vertices draw 6. The
        // index count below is trimmed in the same way.
        if (n >= 3) SDL_RenderGeometry(renderer_, t, out.data(), n - n % 3, nullptr, 0);
        return;
    }
    // A bad index would make SDL read outside the vertices.
    for (int i : indices)
        if (i < 0 || i >= n) return;
    int count = static_cast<int>(indices.size() - indices.size() % 3);
    if (count > 0) SDL_RenderGeometry(renderer_, t, out.data(), n, indices.data(), count);
}

// Gives the surface the blitter may write to, or null when drawing has to go through SDL: with an
// accelerated renderer, on a render target, during a raster, or when the pixels cannot be written
// directly in a known 32-bit layout.
SDL_Surface* Renderer::BlitSurface() const {
    if (!ownBlitter_ || !software_ || onTarget_ || rasterising_) return nullptr;
    // A window's software renderer draws into the window's surface (fetched anew: a resize
    // replaces it); its padding byte of XRGB takes the blended alpha harmlessly.
    SDL_Surface* s = surface_ ? surface_ : window_ ? SDL_GetWindowSurface(window_) : nullptr;
    if (!s || !s->pixels || SDL_MUSTLOCK(s)) return nullptr;
    const Uint32 format = s->format->format;
    return format == SDL_PIXELFORMAT_ARGB8888 || (!surface_ && format == SDL_PIXELFORMAT_RGB888) ? s
                                                                                                 : nullptr;
}

// Returns a copy of the texture's pixels in main memory, cached by texture id. `made` reports that
// the render target was switched on the way, which is possible even when the result is null. The
// pointer holds until the mirror is evicted, which a later call that adds one may do.
const Renderer::Scratch::Mirror* Renderer::Scratch::MirrorOf(SDL_Renderer* r, const Texture& texture,
                                                             bool& made) {
    made = false;
    if (auto it = mirrors.find(texture.Id()); it != mirrors.end()) {
        // Splicing moves the list node without invalidating iterators, so the one stored in the
        // mirror stays right.
        mirrorLru.splice(mirrorLru.begin(), mirrorLru, it->second.lru);
        return &it->second;
    }
    const int w = texture.Width(), h = texture.Height();
    if (texture.Bytes() > kMirrorLargest || w <= 0 || h <= 0) return nullptr;
    // Copied unblended into a target and read back: the texture's own straight-alpha pixels.
    SDL_Texture* n = texture.Native();
    SDL_Texture* copy = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!copy) return nullptr;
    SDL_Texture* previous = SDL_GetRenderTarget(r);
    made = true;
    Mirror m;
    m.width = w, m.height = h;
    m.pixels.resize(static_cast<size_t>(w) * h);
    bool read = false;
    if (SDL_SetRenderTarget(r, copy) == 0) {
        // Neutral modulation and no blending make the copy take the pixels unchanged, whatever
        // tint the last draw left on the texture.
        SDL_SetTextureColorMod(n, 255, 255, 255);
        SDL_SetTextureAlphaMod(n, 255);
        SDL_SetTextureBlendMode(n, SDL_BLENDMODE_NONE);
        read = SDL_RenderCopy(r, n, nullptr, nullptr) == 0 &&
               SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, m.pixels.data(), w * 4) == 0;
        SDL_SetTextureBlendMode(n, SDL_BLENDMODE_BLEND);
        SDL_SetRenderTarget(r, previous);
    }
    SDL_DestroyTexture(copy);
    if (!read) return nullptr;
    // Drops the least recently used mirrors until the new one fits. The loop also ends when the
    // list is empty. Map entry, list entry and byte count have to change together.
    while (!mirrorLru.empty() && mirrorBytes + texture.Bytes() > kMirrorBudget) {
        auto victim = mirrors.find(mirrorLru.back());
        mirrorBytes -= victim->second.pixels.size() * 4;
        mirrors.erase(victim);
        mirrorLru.pop_back();
    }
    mirrorBytes += texture.Bytes();
    mirrorLru.push_front(texture.Id());
    m.lru = mirrorLru.begin();
    // The spans come first because the shape is worked out with them.
    m.spans = Blit::RowSpans({m.pixels.data(), w, h, w * 4});
    m.shape = Blit::ShapeOf({m.pixels.data(), w, h, w * 4, m.spans.data()});
    return &mirrors.emplace(texture.Id(), std::move(m)).first->second;
}

namespace {
// Without an SDL clip the whole surface is the limit, so the blitter obeys the same bounds as
// SDL's own draws.
Blit::Box ClipBox(SDL_Renderer* r, const SDL_Surface* s) {
    if (!SDL_RenderIsClipEnabled(r)) return {0, 0, s->w, s->h};
    SDL_Rect c{};
    SDL_RenderGetClipRect(r, &c);
    return {c.x, c.y, c.w, c.h};
}
Blit::Modulation ToModulation(const Color& c) {
    return {c.R8(), c.G8(), c.B8(), c.A8()};
}
} // namespace

// The common frame of the three blits below: finds the surface and the mirror, then hands both to
// `draw` with the current clip. It returns false before anything is drawn, so callers can fall
// back to SDL.
bool Renderer::DrawWithBlitter(
    const Texture& texture,
    const std::function<void(const Blit::Target&, const Blit::Box&, const Blit::Source&)>& draw) {
    SDL_Surface* out = BlitSurface();
    if (!out) return false;
    bool made = false;
    const Scratch::Mirror* m = scratch_->MirrorOf(renderer_, texture, made);
    // Making a mirror switches the render target and back, so the clip is set again. This precedes
    // the null check because a failed attempt may have switched it too.
    if (made) ApplyClip();
    if (!m) return false;
    // SDL's queued draws land first.
    SDL_RenderFlush(renderer_);
    Blit::Target target{static_cast<std::uint32_t*>(out->pixels), out->w, out->h, out->pitch};
    Blit::Source source{m->pixels.data(), m->width, m->height, m->width * 4, m->spans.data(), &m->shape};
    draw(target, ClipBox(renderer_, out), source);
    return true;
}

// `center` is in target pixels, `w` and `h` are the size before turning, and `angle` is in
// degrees. The SDL flip bits are split into the two booleans the blitter takes.
bool Renderer::BlitTurned(const Texture& texture, const SDL_Rect& src, Vector2 center, float w, float h,
                          double angle, int flip, const Color& c) {
    return DrawWithBlitter(
        texture, [&](const Blit::Target& target, const Blit::Box& clip, const Blit::Source& source) {
            Blit::Turn turn{center.x,
                            center.y,
                            w,
                            h,
                            angle,
                            (flip & SDL_FLIP_HORIZONTAL) != 0,
                            (flip & SDL_FLIP_VERTICAL) != 0};
            Blit::Turned(target, clip, source, {src.x, src.y, src.w, src.h}, turn, ToModulation(c));
        });
}

// `to` takes pixels counted from the corner of `src`, not of the texture, to target pixels.
bool Renderer::BlitMapped(const Texture& texture, const SDL_Rect& src, const Blit::Affine& to,
                          const Color& c) {
    return DrawWithBlitter(
        texture, [&](const Blit::Target& target, const Blit::Box& clip, const Blit::Source& source) {
            Blit::Mapped(target, clip, source, {src.x, src.y, src.w, src.h}, to, ToModulation(c));
        });
}

bool Renderer::BlitCopy(const Texture& texture, const SDL_Rect& src, int x, int y, const Color& c) {
    return DrawWithBlitter(
        texture, [&](const Blit::Target& target, const Blit::Box& clip, const Blit::Source& source) {
            Blit::Copy(target, clip, source, {src.x, src.y, src.w, src.h}, x, y, ToModulation(c));
        });
}

std::shared_ptr<Texture> Renderer::CreateTexture(const PixelBuffer& pixels, std::string name,
                                                 Vector2 naturalSize) {
    // A buffer shorter than its dimensions claim is refused, because SDL would read past its end.
    if (pixels.Empty() || pixels.rgba.size() < static_cast<size_t>(pixels.width) * pixels.height * 4)
        return nullptr;
    // The surface borrows the buffer without copying it. The const_cast holds because the pixels
    // are only read: their format differs from ARGB8888, so the other overload works on a
    // converted copy. Freeing the surface leaves the buffer alone.
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(pixels.rgba.data()), pixels.width,
                                           pixels.height, 32, pixels.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    auto tex = CreateTexture(s, std::move(name), naturalSize);
    SDL_FreeSurface(s);
    return tex;
}

// The surface stays the caller's; a converted copy made here is freed here. While the pixels are
// still at hand it also records what later draws use to choose cheaper paths: opaque rows, the
// opaque inner rectangle and roundness.
std::shared_ptr<Texture> Renderer::CreateTexture(SDL_Surface* surface, std::string name, Vector2 naturalSize,
                                                 bool placeholder) {
    if (!surface || !renderer_ || surface->w <= 0 || surface->h <= 0) return nullptr;
    if (surface->w > maxTexture_ || surface->h > maxTexture_) {
        Log::Error("Renderer: texture too large for " + name);
        return nullptr;
    }
    // One pixel format everywhere keeps the software blitters on their fast paths.
    SDL_Surface* argb = surface->format->format == SDL_PIXELFORMAT_ARGB8888
                            ? surface
                            : SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!argb) return nullptr;
    // Which rows hold a pixel that is not opaque, as a running count, so that a draw showing
    // only opaque rows can skip blending. Alongside, the opaque rectangle inside a border of at
    // most kEdge translucent rows and columns (the antialiased rim of a raster whose size is not
    // a whole number of pixels), which is copied without blending whichever rows show.
    constexpr int kEdge = 2;
    // Entry y counts the translucent rows above row y. For translucent, opaque, opaque,
    // translucent it holds 0, 1, 1, 1, 2: entries 1 and 3 are equal, so rows 1 and 2 are opaque.
    std::vector<int> translucentRows(static_cast<size_t>(argb->h) + 1, 0);
    const bool rimmed = argb->w > 2 * kEdge && argb->h > 2 * kEdge;
    bool innerFound = rimmed;
    int lastTopBad = -1, firstBottomBad = argb->h, left = 0, right = 0;
    std::vector<std::pair<int, int>> rims(argb->h, {0, 0}); // translucent depth at the left, the right
    SDL_LockSurface(argb);
    for (int y = 0; y < argb->h; ++y) {
        auto* row =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) + y * argb->pitch);
        // ANDing the whole row leaves the top byte at 0xFF only if each pixel has full alpha,
        // which saves a branch per pixel.
        Uint32 all = 0xFF000000u;
        for (int x = 0; x < argb->w; ++x)
            all &= row[x];
        bool translucent = (all >> 24) != 0xFF;
        translucentRows[y + 1] = translucentRows[y] + (translucent ? 1 : 0);
        // The running count above must be kept for all rows, so giving up on the inner rectangle
        // skips only the rim search.
        if (!translucent || !innerFound) continue;
        bool middle = false;
        for (int x = kEdge; x < argb->w - kEdge && !middle; ++x)
            middle = (row[x] >> 24) != 0xFF;
        if (middle) {
            if (y < kEdge)
                lastTopBad = y;
            else if (y >= argb->h - kEdge)
                firstBottomBad = std::min(firstBottomBad, y);
            else
                innerFound = false; // translucent inside: no rim to speak of
            continue;
        }
        // Records the deepest translucent column on each side: if column 1 is translucent the left
        // depth is 2, whatever column 0 holds.
        for (int x = 0; x < kEdge; ++x)
            if ((row[x] >> 24) != 0xFF) rims[y].first = x + 1;
        for (int x = argb->w - 1; x >= argb->w - kEdge; --x)
            if ((row[x] >> 24) != 0xFF) rims[y].second = argb->w - x;
    }
    PixelRect inner;
    if (innerFound) {
        // Rows already cut off at the top or bottom do not narrow the sides. In a 100 by 50 image
        // whose first row and first column are translucent, the inner rectangle starts at (1, 1)
        // and measures 99 by 49.
        int top = lastTopBad + 1, bottom = firstBottomBad;
        for (int y = top; y < bottom; ++y)
            left = std::max(left, rims[y].first), right = std::max(right, rims[y].second);
        inner = {left, top, argb->w - left - right, bottom - top};
    }
    bool opaque = translucentRows.back() == 0;
    bool round = !placeholder && IsRoundImage(argb);
    SDL_UnlockSurface(argb);
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, argb);
    // The size is read before a converted surface is freed.
    int w = argb->w, h = argb->h;
    if (argb != surface) SDL_FreeSurface(argb);
    if (!t) {
        Log::Error("Renderer: cannot create texture for " + name + ": " + SdlError());
        return nullptr;
    }
    SDL_SetTextureScaleMode(t, placeholder ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    if (naturalSize.x <= 0 || naturalSize.y <= 0) naturalSize = {float(w), float(h)};
    return std::make_shared<Texture>(t, w, h, naturalSize, std::move(name), alive_, opaque, placeholder,
                                     opaque ? std::vector<int>{} : std::move(translucentRows), round,
                                     opaque ? PixelRect{} : inner);
}

// Runs `draw` against a fresh transparent target with its own clip, colour and transform stacks,
// then reads the result back into an ordinary texture. It returns null without calling `draw` when
// targets are unsupported, the size is out of range or another raster is under way, so rasters do
// not nest.
std::shared_ptr<Texture> Renderer::RenderToTexture(int width, int height, const std::function<void()>& draw) {
    if (!canTarget_ || !renderer_ || rasterising_ || width <= 0 || height <= 0 || width > maxTexture_ ||
        height > maxTexture_)
        return nullptr;
    SDL_Texture* t =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!t) return nullptr;
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    if (SDL_SetRenderTarget(renderer_, t) != 0) {
        SDL_DestroyTexture(t);
        return nullptr;
    }
    // The frame's state is moved aside, and the stacks are then explicitly refilled because a
    // moved-from vector has no guaranteed contents. The colour and transform stacks need one
    // neutral entry each, since draws read their last element.
    auto clips = std::move(clips_);
    auto colors = std::move(colors_);
    auto transforms = std::move(transforms_);
    int ow = outW_, oh = outH_, rw = renderW_, rh = renderH_;
    bool drawable = drawable_, clipEmpty = clipEmpty_;
    clips_.clear();
    colors_.assign(1, Color::white());
    transforms_.assign(1, Affine2D::Identity());
    // Output and target sizes are equal inside a raster, so clips need no scaling there.
    outW_ = renderW_ = width, outH_ = renderH_ = height;
    // The raster flag keeps the frame's pending clear from being skipped by these draws, and keeps
    // the blitter from writing to the window while the target is the raster.
    drawable_ = true, clipEmpty_ = false, rasterising_ = true;
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderClear(renderer_);
    draw();
    // Blending onto transparent black leaves colours multiplied by their alpha; dividing it
    // back out gives the straight alpha every other texture has.
    SDL_Surface* pixels = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    // The read must happen while the raster is still the current target; after the switch below it
    // would return the frame's pixels.
    bool read = pixels && SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels->pixels,
                                               pixels->pitch) == 0;
    rasterising_ = false;
    clips_ = std::move(clips);
    colors_ = std::move(colors);
    transforms_ = std::move(transforms);
    outW_ = ow, outH_ = oh, renderW_ = rw, renderH_ = rh;
    drawable_ = drawable, clipEmpty_ = clipEmpty;
    SDL_SetRenderTarget(renderer_, previous);
    // This comes after the clip stack, the sizes and the target are back, so that the clip set is
    // the frame's own.
    ApplyClip();
    std::shared_ptr<Texture> out;
    SDL_DestroyTexture(t);
    if (read) {
        for (int y = 0; y < height; ++y) {
            auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(pixels->pixels) + y * pixels->pitch);
            for (int x = 0; x < width; ++x) {
                // Alpha 0 would divide by zero and alpha 255 needs no change. White at alpha 128
                // is stored as 128, and (128 * 255 + 64) / 128 gives 255 again. The cap catches a
                // colour that rounding left just above its alpha.
                Uint32 p = row[x], a = p >> 24;
                if (a == 0 || a == 255) continue;
                auto un = [&](int shift) {
                    return std::min<Uint32>(255, (((p >> shift) & 0xFF) * 255 + a / 2) / a);
                };
                row[x] = (a << 24) | (un(16) << 16) | (un(8) << 8) | un(0);
            }
        }
    }
    if (read) out = CreateTexture(pixels, "raster");
    if (pixels) SDL_FreeSurface(pixels);
    return out;
}

// Places the texture at its own size in target pixels, ignoring the transform stack, though the
// colour stack still applies. Opaque draws go to SDL as straight copies, while blended ones try
// the blitter first in software.
void Renderer::DrawTexturePixels(const Texture& texture, int x, int y) {
    if (!CanDraw() || !texture.Native()) return;
    Color c = colors_.back();
    if (c.a <= 0) return;
    FlushClear();
    SDL_Rect dst{x, y, texture.Width(), texture.Height()};
    if (software_ && !(texture.IsOpaque() && c.A8() == 255) &&
        BlitCopy(texture, {0, 0, dst.w, dst.h}, x, y, c))
        return;
    SetTextureState(texture, c, texture.IsOpaque());
    SDL_RenderCopy(renderer_, texture.Native(), nullptr, &dst);
}

std::shared_ptr<Texture> Renderer::FindRaster(const std::string& key) {
    auto& s = *scratch_;
    auto it = s.rasters.find(key);
    if (it == s.rasters.end()) return nullptr;
    // A hit moves the key to the front, which marks it as the last to be evicted by KeepRaster.
    s.lru.splice(s.lru.begin(), s.lru, it->second.lru);
    return it->second.texture;
}

// Adds a raster to the cache. A key already present keeps its old texture, and a null texture is
// ignored.
void Renderer::KeepRaster(const std::string& key, std::shared_ptr<Texture> texture) {
    auto& s = *scratch_;
    if (!texture || s.rasters.count(key)) return;
    // Evicts from the least recently used end. With a budget of 100, 90 held and 20 coming,
    // entries go until at most 80 remain. An evicted texture lives on for as long as someone else
    // shares it.
    while (!s.lru.empty() && s.rasterBytes + texture->Bytes() > Scratch::kRasterBudget) {
        auto victim = s.rasters.find(s.lru.back());
        s.rasterBytes -= victim->second.texture->Bytes();
        s.rasters.erase(victim);
        s.lru.pop_back();
    }
    // The size is read before the pointer is moved into the map below, which would leave `texture`
    // null.
    s.rasterBytes += texture->Bytes();
    s.lru.push_front(key);
    s.rasters[key] = {std::move(texture), s.lru.begin()};
}

size_t Renderer::RasterBytes() const {
    return scratch_->rasterBytes;
}
