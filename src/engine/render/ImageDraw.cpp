/*
 * Turns an image and a destination rectangle into the rectangles or triangle fan that a Renderer
 * draws. Each public method pushes rotation and mirroring through a Pose that lives until the
 * method returns, so the code after it works in upright coordinates. SourceOf then picks the
 * region to show, in natural units, and destination and source are cut in step. Two shortcuts,
 * OpaqueBand for Simple and StretchedSlice for Sliced, return false before drawing anything when
 * their conditions fail, and the caller then draws the ordinary way.
 */
#include "engine/render/ImageDraw.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/Renderer.h"

namespace {
constexpr float kPi = 3.14159265358979f;

// Falls back to the whole picture for an empty source and for a placeholder, whose size says
// nothing about the region asked for. A null texture counts as 1x1, so callers get a usable
// rectangle without a test of their own.
Rect SourceOf(const Texture* t, const SpriteDraw& how) {
    Vector2 n = t ? t->NaturalSize() : Vector2{1, 1};
    if (!t || t->IsPlaceholder() || how.source.width <= 0 || how.source.height <= 0) return {0, 0, n.x, n.y};
    return how.source;
}

// Rotation about the pivot and mirroring about the centre, for the duration of one draw.
class Pose {
  public:
    Pose(Renderer& r, const Rect& dst, const SpriteDraw& how) : r_(r) {
        // With nothing to apply, no transform is pushed and pushed_ stays false, so the destructor
        // leaves the renderer's stack alone.
        if (how.rotation == 0 && !how.flipX && !how.flipY) return;
        // The pivot is a fraction of the destination: 0.5 on a width of 200 at x = 40 puts it at
        // 140.
        Vector2 pivot{dst.x + how.pivot.x * dst.width, dst.y + how.pivot.y * dst.height};
        Affine2D m = Affine2D::Around(pivot, how.rotation) *
                     Affine2D::Around(dst.center(), 0, {how.flipX ? -1.0f : 1.0f, how.flipY ? -1.0f : 1.0f});
        r_.PushTransform(m);
        pushed_ = true;
    }
    ~Pose() {
        if (pushed_) r_.PopTransform();
    }
    // A copy would pop the same transform a second time.
    Pose(const Pose&) = delete;
    Pose& operator=(const Pose&) = delete;

  private:
    Renderer& r_;
    bool pushed_ = false;
};

// Empty rectangles are dropped here, so callers may pass a slice or bar that has shrunk to
// nothing.
void Piece(Renderer& r, const Texture* t, const Rect& dst, const Rect& src, const Color& tint) {
    if (dst.width <= 0 || dst.height <= 0) return;
    if (t)
        r.DrawTexture(*t, dst, src, tint);
    else
        r.FillRect(dst, tint);
}

// Point where a ray from the centre at `deg` (clockwise from twelve o'clock) leaves the square
// [-1, 1]^2: sweeping in this space makes a quarter of the amount cover exactly one quadrant.
Vector2 SquareEdge(float deg) {
    float a = deg * kPi / 180.0f;
    Vector2 d{std::sin(a), -std::cos(a)};
    // Dividing by the larger component pushes the point out to the square's edge: 45 degrees gives
    // (0.707, -0.707) and so the corner (1, -1), while 30 degrees gives (0.577, -1). Sine and
    // cosine are never both zero, so neither is m.
    float m = std::max(std::fabs(d.x), std::fabs(d.y));
    return d / m;
}

// Rounds down rather than toward zero, so negative values wrap as well: -0.25 gives 0.75.
float Fraction(float v) {
    return v - std::floor(v);
}

// A picture copied 1:1 whose only translucent pixels are a row or column or two along its
// edges (a raster's antialiased rim, as the room's wall and the sky's crop show): its opaque
// inner rectangle copied without blending, the edge strips blended as before. The same
// pixels, a fraction of the blending.
bool OpaqueBand(Renderer& r, const Texture& t, const Rect& dst, const Rect& src, const Color& tint) {
    // Least width and height, in texels, of the opaque part; below it the split is not made and
    // one blended draw does the work.
    constexpr int kMinBand = 64;
    // A tint or current colour with alpha below 1 makes the inner part translucent too, so it
    // could not be copied unblended.
    if (t.IsOpaque() || t.IsPlaceholder() || tint.a < 1 || r.CurrentColor().a < 1) return false;
    const PixelRect inner = t.OpaqueInner();
    if (inner.Empty()) return false;
    Affine2D m = r.PixelTransform();
    // Whole-pixel pieces need an upright, unmirrored transform. Writing the tests as !(x > 0) also
    // turns away NaN.
    if (!m.IsAxisAligned() || !(m.a > 0) || !(m.d > 0)) return false;
    Vector2 n = t.NaturalSize();
    if (!(n.x > 0) || !(n.y > 0)) return false;
    // Texels per natural unit: a 200 texel wide texture with a natural width of 100 has kx = 2, so
    // a source x of 10 is texel 20.
    float kx = t.Width() / n.x, ky = t.Height() / n.y;
    int x0 = std::clamp(static_cast<int>(std::lround(src.x * kx)), 0, t.Width());
    int x1 = std::clamp(static_cast<int>(std::lround(src.xMax() * kx)), 0, t.Width());
    int y0 = std::clamp(static_cast<int>(std::lround(src.y * ky)), 0, t.Height());
    int y1 = std::clamp(static_cast<int>(std::lround(src.yMax() * ky)), 0, t.Height());
    // The destination's corners in output pixels, to be compared with the texel counts of the
    // source.
    Vector2 p0 = m.Apply({dst.x, dst.y}), p1 = m.Apply({dst.xMax(), dst.yMax()});
    float dw = p1.x - p0.x, dh = p1.y - p0.y;
    if (std::fabs(dw - (x1 - x0)) >= 0.75f || std::fabs(dh - (y1 - y0)) >= 0.75f) return false; // not 1:1
    // The opaque part of what is shown, and the strips around it.
    int a = std::max(y0, inner.y), b = std::min(y1, inner.y + inner.height);
    // Columns c to d and rows a to b are the opaque texels inside the shown crop, the end values
    // excluded.
    int c = std::max(x0, inner.x), d = std::min(x1, inner.x + inner.width);
    if (b - a < kMinBand || d - c < kMinBand) return false;
    bool fullRows = c == x0 && d == x1;
    if (fullRows && a == y0 && b == y1) return false; // all opaque rows: one copy does it
    // A GPU blends for free, and samples triangles where a software copy takes whole pixels.
    if (!fullRows && !r.IsSoftware()) return false;
    // Where the renderer puts the whole 1:1 copy; each piece goes at its own pixels of it.
    float left = std::round(p0.x + (dw - float(x1 - x0)) / 2);
    // The size may differ from the texel count by a fraction of a pixel, and half the difference
    // goes to each side: 100 texels in 100.4 pixels start 0.2 further in, before rounding.
    float top = std::round(p0.y + (dh - float(y1 - y0)) / 2);
    // Places a texel range on the output pixel grid, then undoes the transform, because the
    // renderer will apply it again. All pieces count from the same left and top, so neighbours
    // meet without a gap or an overlap.
    auto screen = [&](int fromX, int fromY, int toX, int toY) {
        return Rect{(left + float(fromX - x0) - m.tx) / m.a, (top + float(fromY - y0) - m.ty) / m.d,
                    float(toX - fromX) / m.a, float(toY - fromY) / m.d};
    };
    // An empty range draws nothing, so a side without a translucent rim needs no special case.
    auto piece = [&](int fromX, int fromY, int toX, int toY) {
        if (toX <= fromX || toY <= fromY) return;
        Rect s{float(fromX) / kx, float(fromY) / ky, float(toX - fromX) / kx, float(toY - fromY) / ky};
        r.DrawTexture(t, screen(fromX, fromY, toX, toY), s, tint);
    };
    if (fullRows) {
        // Whole opaque rows: the renderer copies them unblended and may skip the clear under them.
        piece(x0, a, x1, b);
    } else {
        // Opaque triangles that make a rectangle are copied without blending, like a texture.
        Rect q = screen(c, a, d, b);
        // A quarter pixel into each texel: the copy's source edges land on whole pixels.
        float u0 = (float(c) + 0.25f) / float(t.Width()), u1 = (float(d) + 0.25f) / float(t.Width());
        float v0 = (float(a) + 0.25f) / float(t.Height()), v1 = (float(b) + 0.25f) / float(t.Height());
        Vertex v[4] = {{{q.x, q.y}, tint, {u0, v0}},
                       {{q.xMax(), q.y}, tint, {u1, v0}},
                       {{q.xMax(), q.yMax()}, tint, {u1, v1}},
                       {{q.x, q.yMax()}, tint, {u0, v1}}};
        const int idx[6] = {0, 1, 2, 0, 2, 3};
        r.DrawGeometry(&t, v, idx, false);
        // The side strips cover only rows a to b; the full-width strips above and below take the
        // corners. Overlapping strips would blend a translucent texel twice and make it show too
        // strongly.
        piece(x0, a, c, b);
        piece(d, a, x1, b);
    }
    piece(x0, y0, x1, a);
    piece(x0, b, x1, y1);
    return true;
}
// A scaled slice drawn from its ready-stretched copy, where the renderer would stretch it into
// exactly those pixels: whole, with nothing clipping it (a clipped scaled copy samples another
// way).
bool StretchedSlice(Renderer& r, const Texture& t, const Rect& dst, const Rect& src, const Color& tint,
                    const StretchedPiece& stretched) {
    // An empty `stretched` function ends here, which is the usual case for callers that pass none.
    if (!stretched || !r.IsSoftware() || r.ResolutionScale() != 1 || t.IsPlaceholder()) return false;
    Affine2D m = r.PixelTransform();
    if (!m.IsAxisAligned() || !(m.a > 0) || !(m.d > 0)) return false;
    Vector2 n = t.NaturalSize();
    if (!(n.x > 0) || !(n.y > 0)) return false;
    float kx = t.Width() / n.x, ky = t.Height() / n.y;
    int sx0 = std::clamp(static_cast<int>(std::lround(src.x * kx)), 0, t.Width());
    int sy0 = std::clamp(static_cast<int>(std::lround(src.y * ky)), 0, t.Height());
    int sx1 = std::clamp(static_cast<int>(std::lround(src.xMax() * kx)), 0, t.Width());
    int sy1 = std::clamp(static_cast<int>(std::lround(src.yMax() * ky)), 0, t.Height());
    if (sx1 <= sx0 || sy1 <= sy0) return false;
    Vector2 p0 = m.Apply({dst.x, dst.y}), p1 = m.Apply({dst.xMax(), dst.yMax()});
    float dw = p1.x - p0.x, dh = p1.y - p0.y;
    // An unscaled slice gains nothing from a stretched copy, so it is left to the ordinary draw.
    if (std::fabs(dw - (sx1 - sx0)) < 0.75f && std::fabs(dh - (sy1 - sy0)) < 0.75f) return false; // 1:1
    // The edges the renderer snaps a scaled copy to.
    float x0 = std::round(p0.x), y0 = std::round(p0.y);
    // The edges are rounded, not the size: a slice from 10.4 to 30.7 becomes 10 to 31, so 21
    // pixels wide although it measures 20.3. Slices that share an edge therefore still meet on the
    // same pixel.
    float x1 = std::round(p0.x + dw), y1 = std::round(p0.y + dh);
    int w = static_cast<int>(x1 - x0), h = static_cast<int>(y1 - y0);
    // A slice reaching past the output would be clipped, so it takes the ordinary path.
    if (w <= 0 || h <= 0 || x0 < 0 || y0 < 0 || x1 > float(r.OutputWidth()) || y1 > float(r.OutputHeight()))
        return false;
    if (auto clip = r.CurrentClip()) {
        if (x0 < std::lround(clip->x) || y0 < std::lround(clip->y) || x1 > std::lround(clip->xMax()) ||
            y1 > std::lround(clip->yMax()))
            return false;
    }
    // The crop is passed in texels and the wanted size in output pixels.
    auto piece = stretched({sx0, sy0, sx1 - sx0, sy1 - sy0}, w, h);
    // A piece of another size would have to be scaled again, so it is refused like a missing one.
    if (!piece || piece->Width() != w || piece->Height() != h) return false;
    // Converts the snapped pixels back to drawing units; the renderer's transform brings them to
    // the same whole pixels again.
    Rect at{(x0 - m.tx) / m.a, (y0 - m.ty) / m.d, float(w) / m.a, float(h) / m.d};
    r.DrawTexture(*piece, at, {}, tint);
    return true;
}
} // namespace

void ImageDraw::Simple(Renderer& r, const Texture* t, const Rect& dst, const SpriteDraw& how) {
    Pose pose(r, dst, how);
    const Rect src = SourceOf(t, how);
    // The same test as in Pose: a rotated or mirrored image skips the whole-pixel shortcut.
    bool posed = how.rotation != 0 || how.flipX || how.flipY;
    if (t && !posed && dst.width > 0 && dst.height > 0 && OpaqueBand(r, *t, dst, src, how.tint)) return;
    Piece(r, t, dst, src, how.tint);
}

void ImageDraw::Filled(Renderer& r, const Texture* t, const Rect& dst, const FillSettings& fill,
                       const SpriteDraw& how) {
    // NaN and infinity count as zero, so a bar computed from a bad ratio draws nothing.
    float amount = std::isfinite(fill.amount) ? std::clamp(fill.amount, 0.0f, 1.0f) : 0.0f;
    if (amount <= 0 || dst.width <= 0 || dst.height <= 0) return;
    // Built from the full destination, not the filled part, so the pivot stays put while the
    // amount changes.
    Pose pose(r, dst, how);
    Rect src = SourceOf(t, how);
    Rect d = dst, s = src;
    switch (fill.method) {
    case FillMethod::Horizontal:
        // Source and destination are cut by the same share, so the picture is uncovered rather
        // than squeezed. At amount 0.25 a 200 wide bar from the right starts 150 in and is 50
        // wide, showing the last quarter of the source.
        if (fill.origin == FillOrigin::Right)
            d.x += dst.width * (1 - amount), s.x += src.width * (1 - amount);
        d.width *= amount, s.width *= amount;
        return Piece(r, t, d, s, how.tint);
    case FillMethod::Vertical:
        // Every origin except Top grows upward from the bottom, including the default Left.
        if (fill.origin != FillOrigin::Top)
            d.y += dst.height * (1 - amount), s.y += src.height * (1 - amount);
        d.height *= amount, s.height *= amount;
        return Piece(r, t, d, s, how.tint);
    case FillMethod::Radial360:
        break;
    }
    // A full circle is the plain rectangle and needs no fan.
    if (amount >= 1) return Piece(r, t, dst, src, how.tint);

    // Degrees clockwise from twelve o'clock, as SquareEdge expects.
    float start = 0;
    switch (fill.origin) {
    case FillOrigin::Top:
        start = 0;
        break;
    case FillOrigin::Right:
        start = 90;
        break;
    case FillOrigin::Bottom:
        start = 180;
        break;
    case FillOrigin::Left:
        start = 270;
        break;
    }
    float dir = fill.clockwise ? 1.0f : -1.0f, sweep = 360.0f * amount;
    std::vector<float> stops{0};
    // The square's corners sit at 45 + 90k degrees; each one crossed becomes a fan vertex.
    float first = std::fmod(dir > 0 ? 45 - start : start - 45, 90.0f);
    // fmod keeps the sign of its input: Bottom clockwise gives 45 - 180 = -135, which leaves -45
    // and becomes 45 here.
    if (first < 0) first += 90;
    if (first == 0) first = 90;
    // Strictly less, so a corner exactly at the end of the sweep is not added twice. An amount of
    // 0.4 sweeps 144 degrees and gives the stops 0, 45, 135 and 144.
    for (float angle = first; angle < sweep; angle += 90)
        stops.push_back(angle);
    stops.push_back(sweep);

    Vector2 natural = t ? t->NaturalSize() : Vector2{1, 1};
    // Maps a point of the [-1, 1] square to the same relative place in the destination and in the
    // source; (0, 0) is the centre of both. Texture coordinates are fractions of the natural size.
    auto vertexAt = [&](Vector2 q) {
        float fx = (q.x + 1) / 2, fy = (q.y + 1) / 2;
        Vertex v;
        v.position = {dst.x + fx * dst.width, dst.y + fy * dst.height};
        v.color = how.tint;
        v.uv = {(src.x + fx * src.width) / natural.x, (src.y + fy * src.height) / natural.y};
        return v;
    };
    std::vector<Vertex> v{vertexAt({0, 0})};
    for (float stop : stops)
        v.push_back(vertexAt(SquareEdge(start + dir * stop)));
    std::vector<int> idx;
    // Each triangle joins the centre, vertex 0, to two neighbouring stops; four stops make three
    // triangles.
    for (int i = 1; i + 1 < static_cast<int>(v.size()); ++i)
        idx.insert(idx.end(), {0, i, i + 1});
    r.DrawGeometry(t, v, idx);
}

void ImageDraw::Sliced(Renderer& r, const Texture* t, const Rect& dst, const SliceBorders& borders,
                       const SpriteDraw& how, float borderScale, bool fillCenter,
                       const StretchedPiece& stretched) {
    if (dst.width <= 0 || dst.height <= 0) return;
    Pose pose(r, dst, how);
    // Without a texture there are no borders to tell apart: the whole rectangle is filled, or
    // nothing when the centre is left out.
    if (!t) {
        if (fillCenter) r.FillRect(dst, how.tint);
        return;
    }
    Rect s = SourceOf(t, how);
    SliceBorders b = borders;
    // A placeholder has no real borders, so only the centre slice remains and it covers the whole
    // destination.
    if (t->IsPlaceholder()) b = {};
    // Left and top are served first and the opposite border gets what remains: 8 and 8 on a source
    // 10 wide become 8 and 2. The source slices can then never overlap.
    b.left = std::clamp(b.left, 0.0f, s.width), b.right = std::clamp(b.right, 0.0f, s.width - b.left);
    b.top = std::clamp(b.top, 0.0f, s.height), b.bottom = std::clamp(b.bottom, 0.0f, s.height - b.top);
    float k = std::isfinite(borderScale) && borderScale > 0 ? borderScale : 1.0f;
    float L = b.left * k, R = b.right * k, T = b.top * k, B = b.bottom * k;
    // Both borders shrink by one factor: 40 and 80 in a width of 60 become 20 and 40, leaving an
    // empty middle column. Width and height are handled separately, so a corner may shrink along
    // one axis only.
    if (L + R > dst.width) {
        float f = dst.width / (L + R);
        L *= f, R *= f;
    }
    if (T + B > dst.height) {
        float f = dst.height / (T + B);
        T *= f, B *= f;
    }
    // The four edges of the three columns and rows; us and vs hold the matching source edges under
    // the same indices. Neighbouring slices read the same edge value.
    const float xs[4] = {dst.x, dst.x + L, dst.xMax() - R, dst.xMax()};
    const float ys[4] = {dst.y, dst.y + T, dst.yMax() - B, dst.yMax()};
    const float us[4] = {s.x, s.x + b.left, s.xMax() - b.right, s.xMax()};
    const float vs[4] = {s.y, s.y + b.top, s.yMax() - b.bottom, s.yMax()};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            if (i == 1 && j == 1 && !fillCenter) continue;
            Rect part{xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]};
            Rect srcPart{us[i], vs[j], us[i + 1] - us[i], vs[j + 1] - vs[j]};
            // Zero borders produce empty slices, which are skipped before either drawing path sees
            // them.
            if (!(srcPart.width > 0 && srcPart.height > 0) || part.width <= 0 || part.height <= 0) continue;
            if (!StretchedSlice(r, *t, part, srcPart, how.tint, stretched))
                Piece(r, t, part, srcPart, how.tint);
        }
}

void ImageDraw::Tiled(Renderer& r, const Texture* t, const Rect& dst, Vector2 tileSize, Vector2 offset,
                      const SpriteDraw& how) {
    if (dst.width <= 0 || dst.height <= 0) return;
    Pose pose(r, dst, how);
    if (!t) return r.FillRect(dst, how.tint);
    Rect s = SourceOf(t, how);
    Vector2 tile = tileSize;
    // A missing tile size falls back to the size of the source region, which may be smaller than
    // the texture.
    if (!(tile.x > 0)) tile.x = s.width;
    if (!(tile.y > 0)) tile.y = s.height;
    if (!(tile.x > 0 && tile.y > 0)) return;
    // Offsets count in tiles, so whole tiles change nothing and only the fraction matters.
    float ox = std::isfinite(offset.x) ? Fraction(offset.x) : 0,
          oy = std::isfinite(offset.y) ? Fraction(offset.y) : 0;
    // The grid starts at or before the destination's corner. With dst.x = 100, a tile of 40 and ox
    // = 0.25 it starts at 90, and a width of 100 then needs ceil(110 / 40) = 3 columns.
    float x0 = dst.x - ox * tile.x, y0 = dst.y - oy * tile.y;
    int nx = static_cast<int>(std::ceil((dst.xMax() - x0) / tile.x));
    int ny = static_cast<int>(std::ceil((dst.yMax() - y0) / tile.y));
    // The product is taken in 64 bits so it cannot overflow. Above the limit nothing is drawn at
    // all.
    if (static_cast<long long>(nx) * ny > 4096) return; // tiles too small to mean anything
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) {
            Rect cell{x0 + i * tile.x, y0 + j * tile.y, tile.x, tile.y};
            // Tiles on the rim are cut to the destination, since no clip is set here.
            float cx0 = std::max(cell.x, dst.x), cy0 = std::max(cell.y, dst.y);
            float cx1 = std::min(cell.xMax(), dst.xMax()), cy1 = std::min(cell.yMax(), dst.yMax());
            if (cx1 <= cx0 || cy1 <= cy0) continue;
            Rect part{cx0, cy0, cx1 - cx0, cy1 - cy0};
            // The source is cut by the same share as the tile: a 40 wide tile that loses its first
            // 10 units starts a quarter into the source and shows three quarters of it.
            Rect srcPart{s.x + (cx0 - cell.x) / tile.x * s.width, s.y + (cy0 - cell.y) / tile.y * s.height,
                         part.width / tile.x * s.width, part.height / tile.y * s.height};
            r.DrawTexture(*t, part, srcPart, how.tint);
        }
}
