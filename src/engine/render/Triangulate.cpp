/*
 * Cuts a polygon into triangles by clipping ears from a ring of the vertex indices still left. A
 * corner is an ear when it is convex and no other remaining vertex lies in its triangle; it is
 * emitted and its middle vertex leaves the ring, until three are left. Both tests use the sign of
 * Cross, so the ring is first put into positive winding.
 */
#include "engine/render/Triangulate.h"

#include <cmath>

namespace {
float Cross(Vector2 o, Vector2 a, Vector2 b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

bool InTriangle(Vector2 p, Vector2 a, Vector2 b, Vector2 c) {
    // For a positively wound triangle: inside or on an edge.
    return Cross(a, b, p) >= 0 && Cross(b, c, p) >= 0 && Cross(c, a, p) >= 0;
}
} // namespace

std::vector<int> TriangulatePolygon(std::span<const Vector2> pts) {
    std::vector<int> out;
    int n = static_cast<int>(pts.size());
    if (n < 3) return out;
    double area = 0;
    for (int i = 0; i < n; ++i) {
        const Vector2 &p = pts[i], &q = pts[(i + 1) % n];
        area += double(p.x) * q.y - double(q.x) * p.y;
    }
    std::vector<int> ring(n);
    // A negative area reverses the order, so that Cross > 0 means convex for either input winding.
    for (int i = 0; i < n; ++i)
        ring[i] = area >= 0 ? i : n - 1 - i;
    out.reserve(static_cast<size_t>(n - 2) * 3);

    size_t i = 0;
    int sinceLastEar = 0;
    while (ring.size() > 3) {
        size_t m = ring.size();
        int a = ring[(i + m - 1) % m], b = ring[i % m], c = ring[(i + 1) % m];
        bool ear = Cross(pts[a], pts[b], pts[c]) > 0;
        for (size_t k = 0; ear && k < m; ++k) {
            int v = ring[k];
            if (v == a || v == b || v == c) continue;
            const Vector2& p = pts[v];
            // A vertex repeating a corner's position would count as inside, since InTriangle
            // accepts edges, and would block the ear.
            if (p == pts[a] || p == pts[b] || p == pts[c]) continue;
            if (InTriangle(p, pts[a], pts[b], pts[c])) ear = false;
        }
        if (ear) {
            out.insert(out.end(), {a, b, c});
            ring.erase(ring.begin() + static_cast<long>(i % m));
            sinceLastEar = 0;
            if (i >= ring.size()) i = 0;
            continue;
        }
        // Counts failures since the last clip, so the walk ends once the whole ring has been tried
        // in vain.
        if (++sinceLastEar > static_cast<int>(m)) {
            // No ear anywhere: the outline is not simple. Fan what is left.
            for (size_t k = 1; k + 1 < ring.size(); ++k)
                out.insert(out.end(), {ring[0], ring[k], ring[k + 1]});
            return out;
        }
        i = (i + 1) % m;
    }
    out.insert(out.end(), {ring[0], ring[1], ring[2]});
    return out;
}
