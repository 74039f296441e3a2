/*
 * Works out where a RectTransform lands on screen and turns screen points back into its space.
 * Place climbs to the topmost enabled canvas, then comes back down, building the element's
 * unrotated pixel rectangle and one matrix with the rotations and scales on the way. The
 * RectTransformUtility functions start from that placement: they undo the matrix on the point, or
 * map the rectangle through it. The small helpers are shared with the UI walkers, so drawing and
 * hit tests use the same arithmetic.
 */
#include "engine/ui/UIGeometry.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UISystem.h"

namespace UIGeometry {

Affine2D Inverse(const Affine2D& m) {
    float det = m.a * m.d - m.b * m.c;
    // A flattened element (scale 0) has no inverse, so identity comes back instead of a division
    // by zero. The negated test also catches a NaN determinant.
    if (!(std::fabs(det) > 1e-12f)) return Affine2D::Identity();
    float ia = m.d / det, ib = -m.b / det, ic = -m.c / det, id = m.a / det;
    return {ia, ib, ic, id, -(ia * m.tx + ic * m.ty), -(ib * m.tx + id * m.ty)};
}

Rect Bounds(const Affine2D& m, const Rect& r) {
    if (m.IsIdentity()) return r;
    Vector2 p[4] = {m.Apply({r.x, r.y}), m.Apply({r.xMax(), r.y}), m.Apply({r.x, r.yMax()}),
                    m.Apply({r.xMax(), r.yMax()})};
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (auto& q : p) {
        x0 = std::min(x0, q.x), x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

bool Contains(const Rect& r, Vector2 p) {
    return p.x >= r.x && p.x <= r.xMax() && p.y >= r.y && p.y <= r.yMax();
}

Rect Intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    // Rectangles that do not overlap give a width or height of 0, never a negative one.
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// The top edge in canvas units becomes the pixel y. At scale 2 on a screen 960 tall, {10, 20, 100,
// 50} becomes {20, 820, 200, 100}: 960 - (20 + 50) * 2 = 820.
Rect ToPixels(const Rect& c, float scale, float screenHeight) {
    return {c.x * scale, screenHeight - (c.y + c.height) * scale, c.width * scale, c.height * scale};
}

Affine2D LocalTransform(const RectTransform& rt, const Rect& px, float extraScale) {
    Vector3 s = rt.localScale();
    float z = rt.localEulerAngles().z;
    float sx = s.x * extraScale, sy = s.y * extraScale;
    if (z == 0 && sx == 1 && sy == 1) return Affine2D::Identity();
    // pivot.y counts from the bottom while pixel y runs down, hence 1 - pivot.y.
    Vector2 pivot{px.x + rt.pivot.x * px.width, px.y + (1 - rt.pivot.y) * px.height};
    // Canvas angles turn counter-clockwise with y up; on screen that is anticlockwise too.
    return Affine2D::Around(pivot, -z, {sx, sy});
}

std::optional<Placement> Place(const RectTransform& rt) {
    // The element and its UI ancestors; the topmost enabled canvas among them is the root.
    std::vector<const RectTransform*> chain;
    Canvas* root = nullptr;
    size_t rootIndex = 0;
    for (const Transform* t = &rt; t; t = t->parent()) {
        if (!t->isRect()) break;
        auto* r = static_cast<const RectTransform*>(t);
        chain.push_back(r);
        if (!(r->gameObject().componentMarks() & kRoleCanvas)) continue;
        // The climb goes on after a match, so a higher enabled canvas replaces a nested one.
        if (auto* c = r->gameObject().GetComponent<Canvas>(); c && c->isActiveAndEnabled())
            root = c, rootIndex = chain.size() - 1;
    }
    if (!root || !rt.gameObject().activeInHierarchy()) return std::nullopt;
    Placement p;
    p.canvas = root;
    p.scale = root->scaleFactor();
    p.screenHeight = UISystem::Current().screenSize().y;
    p.matrix = Affine2D::Identity();
    // The root canvas itself neither turns nor scales; everything below it does. Each link's
    // canvas rectangle comes from its parent's, already known, rather than a walk to the top.
    Rect canvasRect = chain[rootIndex]->CanvasRect();
    // Runs from the root's child down to the element at index 0: with rootIndex 2 it visits 1,
    // then 0. If the element is the root itself the loop is skipped and the matrix stays identity.
    for (size_t i = rootIndex; i-- > 0;) {
        const RectTransform* node = chain[i];
        canvasRect = node->CanvasRectIn(canvasRect);
        p.matrix = p.matrix * LocalTransform(*node, ToPixels(canvasRect, p.scale, p.screenHeight));
    }
    p.pixelRect = ToPixels(canvasRect, p.scale, p.screenHeight);
    return p;
}

} // namespace UIGeometry

namespace {
Vector2 PixelOf(Vector2 screen) {
    return UISystem::Current().ScreenToPixel(screen);
}
} // namespace

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform& rt, Vector2 screenPoint) {
    auto p = UIGeometry::Place(rt);
    if (!p) return false;
    // The point is taken back into the unrotated space of pixelRect, so a plain rectangle test
    // works for turned elements too.
    Vector2 local = UIGeometry::Inverse(p->matrix).Apply(PixelOf(screenPoint));
    return UIGeometry::Contains(p->pixelRect, local);
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform& rt, Vector2 screenPoint,
                                                              Vector2& localPoint) {
    auto p = UIGeometry::Place(rt);
    if (!p || !(p->scale > 0)) return false;
    Vector2 px = UIGeometry::Inverse(p->matrix).Apply(PixelOf(screenPoint));
    // Pixel offset from the pivot, back to canvas units with y up.
    Vector2 pivot{p->pixelRect.x + rt.pivot.x * p->pixelRect.width,
                  p->pixelRect.y + (1 - rt.pivot.y) * p->pixelRect.height};
    // With scale 2 and the pivot at pixel (100, 200), pixel (120, 180) gives (10, 10): right of
    // the pivot and above it.
    localPoint = {(px.x - pivot.x) / p->scale, (pivot.y - px.y) / p->scale};
    return true;
}

Rect RectTransformUtility::PixelRect(const RectTransform& rt) {
    auto p = UIGeometry::Place(rt);
    if (!p) return {};
    return UIGeometry::Bounds(p->matrix, p->pixelRect);
}
