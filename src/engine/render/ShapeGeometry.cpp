#include "engine/render/ShapeGeometry.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/render/Triangulate.h"

namespace {
constexpr float kPi = 3.14159265358979f;

// Segments for a full circle of `radius` screen units: about 3 render pixels each; 5 in
// software, which snaps vertices to whole pixels, so that short segments do not line up into
// visible straight chords.
int CircleSegments(const Renderer& r, float radius) {
    float px = radius * r.PixelsPerUnit();
    float step = r.IsSoftware() ? 5.0f : 3.0f;
    return std::clamp(static_cast<int>(std::ceil(2 * kPi * px / step)), 12, 256);
}

// One pixel; two in software, whose whole-pixel vertices would collapse a thinner fringe.
float FringeWidth(const Renderer& r) {
    float ppu = r.PixelsPerUnit();
    float px = r.IsSoftware() ? 2.0f : 1.0f;
    return ppu > 0 ? px / ppu : px;
}

Color Transparent(Color c) {
    return c.WithAlpha(0);
}

// Vertices with their triangles split in two: the body, drawn without blending when it is
// opaque (several times faster in software), and the antialiasing fringe, always blended.
struct Mesh {
    std::vector<Vertex> v;
    std::vector<int> body, fringe;

    int Add(Vector2 p, const Color& c) {
        v.push_back({p, c, {}});
        return static_cast<int>(v.size()) - 1;
    }
    void Quad(std::vector<int>& to, int a, int b, int c, int d) { to.insert(to.end(), {a, b, c, a, c, d}); }

    void Draw(Renderer& r) const {
        bool opaque = r.CurrentColor().A8() == 255;
        for (int i : body)
            opaque = opaque && v[i].color.A8() == 255;
        if (!body.empty()) r.DrawGeometry(nullptr, v, body, !opaque);
        if (!fringe.empty()) r.DrawGeometry(nullptr, v, fringe, true);
    }
};

// Drops consecutive duplicates (and a closing duplicate of the first point).
std::vector<Vector2> Cleaned(std::span<const Vector2> pts) {
    std::vector<Vector2> out;
    out.reserve(pts.size());
    auto same = [](Vector2 a, Vector2 b) { return std::fabs(a.x - b.x) + std::fabs(a.y - b.y) <= 1e-4f; };
    for (Vector2 p : pts) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
        if (out.empty() || !same(p, out.back())) out.push_back(p);
    }
    while (out.size() > 1 && same(out.front(), out.back()))
        out.pop_back();
    return out;
}

enum class Outline {
    Convex,  // any convex outline
    Fan,     // every point visible from the first (a pie slice from its centre)
    Polygon, // any simple polygon
};

// Convex outline cut into horizontal bands from the top vertex down, merging the left and
// right chains by height. The software rasteriser walks each triangle's bounding box, so thin
// bands cost several times less than a fan of long slivers.
void BandTriangles(const std::vector<Vector2>& pts, std::vector<int>& idx) {
    int n = static_cast<int>(pts.size());
    int top = 0;
    for (int i = 1; i < n; ++i)
        if (pts[i].y < pts[top].y) top = i;
    int l = top, r = (top + 1) % n;
    for (int done = 2; done < n; ++done) {
        int nextR = (r + 1) % n, nextL = (l + n - 1) % n;
        if (pts[nextR].y <= pts[nextL].y) {
            idx.insert(idx.end(), {l, r, nextR});
            r = nextR;
        } else {
            idx.insert(idx.end(), {l, r, nextL});
            l = nextL;
        }
    }
}

// Fills a closed outline, with an alpha fringe straddling the edge.
template <class ColorAt>
void FillOutline(Renderer& r, std::span<const Vector2> raw, ColorAt colorAt, Outline kind, bool antialias) {
    std::vector<Vector2> pts = Cleaned(raw);
    int n = static_cast<int>(pts.size());
    if (n < 3) return;
    Mesh m;
    if (kind == Outline::Convex)
        BandTriangles(pts, m.body);
    else if (kind == Outline::Fan)
        for (int i = 1; i + 1 < n; ++i)
            m.body.insert(m.body.end(), {0, i, i + 1});
    else
        m.body = TriangulatePolygon(pts);
    if (!antialias) {
        for (Vector2 p : pts)
            m.Add(p, colorAt(p));
        return m.Draw(r);
    }
    double area = 0;
    for (int i = 0; i < n; ++i)
        area += double(pts[i].x) * pts[(i + 1) % n].y - double(pts[(i + 1) % n].x) * pts[i].y;
    float sign = area >= 0 ? 1.0f : -1.0f;
    auto outward = [&](Vector2 e) {
        float len = std::hypot(e.x, e.y);
        return len > 0 ? Vector2{sign * e.y / len, -sign * e.x / len} : Vector2{};
    };
    float half = FringeWidth(r) * 0.5f;
    m.v.resize(static_cast<size_t>(n) * 2);
    for (int i = 0; i < n; ++i) {
        Vector2 p = pts[i];
        Vector2 n1 = outward(p - pts[(i + n - 1) % n]), n2 = outward(pts[(i + 1) % n] - p);
        Vector2 nv = n1 + n2;
        float len = std::hypot(nv.x, nv.y);
        nv = len > 1e-4f ? nv / len : n2;
        float miter = std::min(3.0f, 1.0f / std::max(0.33f, nv.x * n2.x + nv.y * n2.y));
        Vector2 off = nv * (half * miter);
        Color c = colorAt(p);
        m.v[i] = {p - off, c, {}};
        m.v[n + i] = {p + off, Transparent(c), {}};
    }
    for (int i = 0; i < n; ++i) {
        int j = (i + 1) % n;
        m.Quad(m.fringe, i, j, n + j, n + i);
    }
    m.Draw(r);
}

void AppendCorner(std::vector<Vector2>& out, Vector2 c, float radius, float fromDeg, int segs) {
    for (int k = 0; k <= segs; ++k) {
        float a = (fromDeg + 90.0f * k / segs) * kPi / 180.0f;
        out.push_back({c.x + radius * std::cos(a), c.y + radius * std::sin(a)});
    }
}

// Clockwise on screen from the top-left corner, `segs` per corner. Square corners (radius 0)
// repeat their point, so outlines of different radii still pair up point for point.
std::vector<Vector2> RoundedOutline(const Rect& rc, float radius, int segs) {
    std::vector<Vector2> out;
    float rad = std::clamp(radius, 0.0f, std::min(rc.width, rc.height) / 2);
    AppendCorner(out, {rc.x + rad, rc.y + rad}, rad, 180, segs);
    AppendCorner(out, {rc.xMax() - rad, rc.y + rad}, rad, 270, segs);
    AppendCorner(out, {rc.xMax() - rad, rc.yMax() - rad}, rad, 0, segs);
    AppendCorner(out, {rc.x + rad, rc.yMax() - rad}, rad, 90, segs);
    return out;
}

int CornerSegments(const Renderer& r, float radius) {
    return std::max(2, CircleSegments(r, radius) / 4);
}

// Point on a circle, degrees clockwise from twelve o'clock.
Vector2 OnClock(Vector2 c, float radius, float deg) {
    float a = deg * kPi / 180.0f;
    return {c.x + radius * std::sin(a), c.y - radius * std::cos(a)};
}

// A strip between two outlines of equal point count, fringed on both sides.
void FillBand(Renderer& r, const std::vector<Vector2>& outer, const std::vector<Vector2>& inner,
              const Color& color, bool closed) {
    size_t n = std::min(outer.size(), inner.size());
    if (n < 2) return;
    float half = FringeWidth(r) * 0.5f;
    Mesh m;
    m.v.reserve(n * 4);
    for (size_t i = 0; i < n; ++i) {
        Vector2 d = outer[i] - inner[i];
        float len = std::hypot(d.x, d.y);
        Vector2 u = len > 0 ? d / len : Vector2{};
        float h = std::min(half, len / 2);
        m.Add(outer[i] + u * half, Transparent(color));
        m.Add(outer[i] - u * h, color);
        m.Add(inner[i] + u * h, color);
        m.Add(inner[i] - u * half, Transparent(color));
    }
    size_t segs = closed ? n : n - 1;
    for (size_t i = 0; i < segs; ++i) {
        int a = static_cast<int>(i * 4), b = static_cast<int>(((i + 1) % n) * 4);
        m.Quad(m.fringe, a, b, b + 1, a + 1);
        m.Quad(m.body, a + 1, b + 1, b + 2, a + 2);
        m.Quad(m.fringe, a + 2, b + 2, b + 3, a + 3);
    }
    m.Draw(r);
}

// A quarter disc around `center`, fringed along its arc.
void FillCorner(Renderer& r, Vector2 center, float radius, float fromDeg, const Color& color) {
    std::vector<Vector2> arc;
    AppendCorner(arc, center, radius, fromDeg, CornerSegments(r, radius));
    float half = FringeWidth(r) * 0.5f;
    Mesh m;
    int c = m.Add(center, color);
    for (Vector2 p : arc) {
        Vector2 u = (p - center) / radius;
        m.Add(p - u * half, color);
        m.Add(p + u * half, Transparent(color));
    }
    for (int i = 0; i + 1 < static_cast<int>(arc.size()); ++i) {
        int a = 1 + 2 * i, b = a + 2;
        m.body.insert(m.body.end(), {c, a, b});
        m.Quad(m.fringe, a, b, b + 1, a + 1);
    }
    m.Draw(r);
}
} // namespace

void ShapeGeometry::Circle(Renderer& r, Vector2 center, float radius, const Color& color) {
    int n = CircleSegments(r, radius);
    std::vector<Vector2> pts(n);
    for (int i = 0; i < n; ++i)
        pts[i] = OnClock(center, radius, 360.0f * i / n);
    FillOutline(
        r, pts, [&](Vector2) { return color; }, Outline::Convex, true);
}

void ShapeGeometry::Arc(Renderer& r, Vector2 center, float outerRadius, float innerRadius, float startDegrees,
                        float sweepDegrees, const Color& color) {
    bool full = std::fabs(sweepDegrees) >= 360.0f;
    int n = std::max(
        2, static_cast<int>(std::ceil(CircleSegments(r, outerRadius) * std::fabs(sweepDegrees) / 360)));
    int count = full ? n : n + 1;
    if (innerRadius <= 0) {
        std::vector<Vector2> pts;
        if (!full) pts.push_back(center);
        for (int i = 0; i < count; ++i)
            pts.push_back(OnClock(center, outerRadius, startDegrees + sweepDegrees * i / n));
        Outline kind = full || std::fabs(sweepDegrees) <= 180 ? Outline::Convex : Outline::Fan;
        FillOutline(
            r, pts, [&](Vector2) { return color; }, kind, true);
        return;
    }
    std::vector<Vector2> outer, inner;
    for (int i = 0; i < count; ++i) {
        float deg = startDegrees + sweepDegrees * i / n;
        outer.push_back(OnClock(center, outerRadius, deg));
        inner.push_back(OnClock(center, innerRadius, deg));
    }
    FillBand(r, outer, inner, color, full);
}

void ShapeGeometry::RoundedRect(Renderer& r, const Rect& rc, float rad, const Color& color) {
    Color c = color * r.CurrentColor();
    if (c.A8() == 255 && r.CurrentTransform().IsAxisAligned()) {
        // The straight parts as plain rectangles (a fast fill), corners as fans. Overlaps are
        // invisible when nothing shows through.
        float ov = FringeWidth(r);
        r.FillRect({rc.x + rad, rc.y, rc.width - 2 * rad, rc.height}, color);
        r.FillRect({rc.x, rc.y + rad - ov, rad, rc.height - 2 * rad + 2 * ov}, color);
        r.FillRect({rc.xMax() - rad, rc.y + rad - ov, rad, rc.height - 2 * rad + 2 * ov}, color);
        FillCorner(r, {rc.x + rad, rc.y + rad}, rad, 180, color);
        FillCorner(r, {rc.xMax() - rad, rc.y + rad}, rad, 270, color);
        FillCorner(r, {rc.xMax() - rad, rc.yMax() - rad}, rad, 0, color);
        FillCorner(r, {rc.x + rad, rc.yMax() - rad}, rad, 90, color);
        return;
    }
    auto pts = RoundedOutline(rc, rad, CornerSegments(r, rad));
    FillOutline(
        r, pts, [&](Vector2) { return color; }, Outline::Convex, true);
}

void ShapeGeometry::Line(Renderer& r, Vector2 a, Vector2 b, float thickness, const Color& color) {
    Vector2 d = b - a;
    float len = std::hypot(d.x, d.y);
    Vector2 n{-d.y / len * thickness / 2, d.x / len * thickness / 2};
    const Vector2 pts[4] = {a + n, b + n, b - n, a - n};
    FillOutline(
        r, pts, [&](Vector2) { return color; }, Outline::Convex, true);
}

void ShapeGeometry::Radial(Renderer& r, Vector2 center, Vector2 radii, const Color& inner,
                           const Color& outer) {
    float maxRadius = std::max(radii.x, radii.y);
    int n = CircleSegments(r, maxRadius);
    // Concentric rings rather than one fan: small triangles rasterise faster in software, and
    // colour is linear in the radius within each ring either way.
    int rings = std::clamp(static_cast<int>(maxRadius * r.PixelsPerUnit() / 16), 1, 8);
    float half = FringeWidth(r) * 0.5f;
    bool fringe = outer.a > 0;
    Mesh m;
    m.Add(center, inner);
    int levels = rings + (fringe ? 1 : 0);
    for (int k = 1; k <= levels; ++k) {
        float f = std::min(1.0f, static_cast<float>(k) / rings);
        Color c = k > rings ? Transparent(outer) : Color::Lerp(inner, outer, f);
        for (int i = 0; i < n; ++i) {
            float a = 2 * kPi * i / n;
            Vector2 u{std::sin(a), -std::cos(a)};
            Vector2 p{center.x + radii.x * u.x * f, center.y + radii.y * u.y * f};
            m.Add(k > rings ? p + u * half : p, c);
        }
    }
    for (int i = 0; i < n; ++i)
        m.body.insert(m.body.end(), {0, 1 + i, 1 + (i + 1) % n});
    for (int k = 1; k < levels; ++k) {
        int a0 = 1 + (k - 1) * n, b0 = 1 + k * n;
        for (int i = 0; i < n; ++i)
            m.Quad(k == rings ? m.fringe : m.body, a0 + i, a0 + (i + 1) % n, b0 + (i + 1) % n, b0 + i);
    }
    m.Draw(r);
}

void ShapeGeometry::Polygon(Renderer& r, std::span<const Vector2> points, const Color& color,
                            bool antialias) {
    FillOutline(
        r, points, [&](Vector2) { return color; }, Outline::Polygon, antialias);
}

void ShapeGeometry::StrokeRoundedRect(Renderer& r, const Rect& rc, float rad, float t, const Color& color) {
    int segs = CornerSegments(r, std::max(rad, 1.0f));
    Rect in{rc.x + t, rc.y + t, rc.width - 2 * t, rc.height - 2 * t};
    FillBand(r, RoundedOutline(rc, rad, segs), RoundedOutline(in, std::max(0.0f, rad - t), segs), color,
             true);
}

void ShapeGeometry::RectGradient(Renderer& r, const Rect& rc, const Color& from, const Color& to,
                                 bool vertical) {
    Mesh m;
    m.Add({rc.x, rc.y}, from);
    m.Add({rc.xMax(), rc.y}, vertical ? from : to);
    m.Add({rc.xMax(), rc.yMax()}, to);
    m.Add({rc.x, rc.yMax()}, vertical ? to : from);
    m.Quad(m.body, 0, 1, 2, 3);
    m.Draw(r);
}

void ShapeGeometry::RoundedRectGradient(Renderer& r, const Rect& rc, float rad, const Color& from,
                                        const Color& to, bool vertical) {
    auto pts = RoundedOutline(rc, rad, CornerSegments(r, std::max(rad, 1.0f)));
    auto colorAt = [&](Vector2 p) {
        float t = vertical ? (p.y - rc.y) / rc.height : (p.x - rc.x) / rc.width;
        return Color::Lerp(from, to, std::clamp(t, 0.0f, 1.0f));
    };
    FillOutline(r, pts, colorAt, Outline::Convex, rad > 0);
}
