/*
 * Works out UI rectangles from anchors, pivot, size and offset. A query climbs the parents until
 * it meets a rectangle set as root, then applies each level's layout on the way back down. Results
 * are not cached; the setters store their values and stamp the transform as changed.
 */
#include "engine/scene/RectTransform.h"

namespace {
const RectTransform* AsRect(const Transform* t) {
    // The cast relies on isRect(), which RectTransform's constructor sets.
    return t && t->isRect() ? static_cast<const RectTransform*>(t) : nullptr;
}
} // namespace

void RectTransform::anchoredPosition(Vector2 p) {
    anchored_ = p;
    OnTransformChanged();
}

void RectTransform::sizeDelta(Vector2 s) {
    sizeDelta_ = s;
    OnTransformChanged();
}

void RectTransform::StretchToParent(float left, float bottom, float right, float top) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    pivot = {0.5f, 0.5f};
    // Insets shrink the full span: left 10 and right 30 give a width delta of -40 and an offset of
    // -10.
    sizeDelta_ = {-(left + right), -(bottom + top)};
    anchored_ = {(left - right) / 2, (bottom - top) / 2};
    OnTransformChanged();
}

void RectTransform::Place(Vector2 anchorAndPivot, Vector2 size, Vector2 position) {
    anchorMin = anchorMax = pivot = anchorAndPivot;
    sizeDelta_ = size;
    anchored_ = position;
    OnTransformChanged();
}

void RectTransform::SetSizeWithCurrentAnchors(bool horizontal, float size) {
    Rect pr = ParentCanvasRect();
    // Solves rect()'s formula for sizeDelta: a parent 200 wide with anchors 0.25 and 0.75 spans
    // 100, so size 150 stores 50.
    if (horizontal)
        sizeDelta_.x = size - pr.width * (anchorMax.x - anchorMin.x);
    else
        sizeDelta_.y = size - pr.height * (anchorMax.y - anchorMin.y);
    OnTransformChanged();
}

Rect RectTransform::ParentCanvasRect() const {
    if (hasRootRect_ && !parent()) return rootRect_;
    if (auto* p = AsRect(parent())) {
        if (hasRootRect_) return rootRect_;
        return p->CanvasRect();
    }
    return rootRect_;
}

Rect RectTransform::rect() const {
    Rect pr = ParentCanvasRect();
    float w = pr.width * (anchorMax.x - anchorMin.x) + sizeDelta_.x;
    float h = pr.height * (anchorMax.y - anchorMin.y) + sizeDelta_.y;
    return {-pivot.x * w, -pivot.y * h, w, h};
}

Rect RectTransform::CanvasRect() const {
    if (hasRootRect_) return rootRect_;
    return CanvasRectIn(ParentCanvasRect());
}

Rect RectTransform::CanvasRectIn(const Rect& pr) const {
    if (hasRootRect_) return rootRect_;
    // Parent-relative offsets (local position beyond anchoredPosition) also move the element.
    Vector3 lp = localPosition();
    float ax0 = pr.x + pr.width * anchorMin.x, ax1 = pr.x + pr.width * anchorMax.x;
    float ay0 = pr.y + pr.height * anchorMin.y, ay1 = pr.y + pr.height * anchorMax.y;
    float w = (ax1 - ax0) + sizeDelta_.x;
    float h = (ay1 - ay0) + sizeDelta_.y;
    // Canvas position of the pivot. With a parent at 0 of width 200, anchors and pivot at 0.5,
    // offset 10 and size 100, px is 110 and the left edge 60.
    float px = ax0 + (ax1 - ax0) * pivot.x + anchored_.x + lp.x;
    float py = ay0 + (ay1 - ay0) * pivot.y + anchored_.y + lp.y;
    // Scale of this element's ancestors (not its own) is applied by the drawing code.
    return {px - pivot.x * w, py - pivot.y * h, w, h};
}
