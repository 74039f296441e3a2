/*
 * Scrolls a content rectangle behind a view by dragging, wheel, inertia or a normalized position.
 * UpdateBounds caches both rectangles, and CalculateOffset uses that cache to tell how far a move
 * would overrun the ends, so the bounds must be fresh before it is asked. The pointer handlers
 * move the content directly, while LateUpdate springs it back, lets it glide, measures the drag
 * speed and reports changes to listeners.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/time/Time.h"
#include "engine/ui/UIGeometry.h"

namespace {
float& At(Vector2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}
float Get(Vector2 v, int axis) {
    return axis == 0 ? v.x : v.y;
}

// How far content dragged `overStretching` past its end actually moves: less and less.
float RubberDelta(float over, float viewSize) {
    if (!(viewSize > 0)) return 0;
    // The result grows with the overshoot but stays below the view size: in a view of 100, an
    // overshoot of 100 gives 100 * (1 - 1 / 1.55), about 35.5.
    return (1 - 1 / (std::fabs(over) * 0.55f / viewSize + 1)) * viewSize * (over < 0 ? -1.0f : 1.0f);
}

// Moves like a critically damped spring. The velocity is carried from call to call by the caller,
// and `e` approximates exp(-x), which keeps the step stable for long frames.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2 / smoothTime;
    float x = omega * dt;
    float e = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    float out = target + (change + temp) * e;
    // True once the step has passed the target, as with 0 towards 10 arriving at 10.5; it then
    // lands exactly on the target with no speed left.
    if ((target - current > 0) == (out > target)) {
        out = target;
        velocity = dt > 0 ? (out - target) / dt : 0;
    }
    return out;
}
} // namespace

RectTransform* ScrollRect::viewRect() const {
    if (RectTransform* v = viewport.get()) return v;
    return rectTransform();
}

void ScrollRect::UpdateBounds() {
    RectTransform* view = viewRect();
    RectTransform* c = content.get();
    if (!view || !c) return;
    Rect vr = view->CanvasRect();
    view_ = {{vr.x, vr.y}, {vr.xMax(), vr.yMax()}};
    Rect cr = c->CanvasRect();
    Vector2 size = cr.size(), pos{cr.x, cr.y};
    // Content smaller than the view behaves as if it filled it, placed by its pivot.
    Vector2 excess = view_.size() - size;
    for (int axis = 0; axis < 2; ++axis) {
        if (Get(excess, axis) > 0) {
            // In a view spanning 0 to 300, content spanning 100 to 300 with pivot 1 becomes 0 to
            // 300: its top stays put. With pivot 0 its bottom would.
            At(pos, axis) -= Get(excess, axis) * Get(c->pivot, axis);
            At(size, axis) = Get(view_.size(), axis);
        }
    }
    content_ = {pos, pos + size};
}

// Returns the correction to add after moving the content by `delta`, or zero where no gap opens.
// With a view of 0 to 100 and content of 0 to 300, a delta of +20 opens a gap on the left and
// yields -20. Overruns within 0.001 are ignored as rounding.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
    Vector2 offset;
    if (movementType == MovementType::Unrestricted) return offset;
    Vector2 mn = content_.min + delta, mx = content_.max + delta;
    if (horizontal) {
        float maxOffset = view_.max.x - mx.x, minOffset = view_.min.x - mn.x;
        if (minOffset < -0.001f)
            offset.x = minOffset;
        else if (maxOffset > 0.001f)
            offset.x = maxOffset;
    }
    if (vertical) {
        float maxOffset = view_.max.y - mx.y, minOffset = view_.min.y - mn.y;
        if (maxOffset > 0.001f)
            offset.y = maxOffset;
        else if (minOffset < -0.001f)
            offset.y = minOffset;
    }
    return offset;
}

void ScrollRect::SetContentPosition(Vector2 position) {
    RectTransform* c = content.get();
    if (!c) return;
    Vector2 cur = c->anchoredPosition();
    // An axis that does not scroll keeps its current position whatever the caller computed.
    if (!horizontal) position.x = cur.x;
    if (!vertical) position.y = cur.y;
    if (position != cur) {
        c->anchoredPosition(position);
        UpdateBounds();
    }
}

float ScrollRect::horizontalNormalizedPosition() const {
    float hidden = content_.size().x - view_.size().x;
    if (!(hidden > 0.001f)) return content_.min.x > view_.min.x ? 1.0f : 0.0f;
    // 0 is the left end and 1 the right: content from -50 to 250 in a view of 0 to 100 hides 200
    // and gives 0.25. Stretching past an end gives values outside that range.
    return (view_.min.x - content_.min.x) / hidden;
}

float ScrollRect::verticalNormalizedPosition() const {
    float hidden = content_.size().y - view_.size().y;
    if (!(hidden > 0.001f)) return content_.min.y > view_.min.y ? 1.0f : 0.0f;
    // Runs upwards, so 0 shows the bottom of the content and 1 the top.
    return (view_.min.y - content_.min.y) / hidden;
}

void ScrollRect::normalizedPosition(Vector2 v) {
    SetNormalized(v.x, 0);
    SetNormalized(v.y, 1);
}

void ScrollRect::SetNormalized(float value, int axis) {
    RectTransform* c = content.get();
    if (!c) return;
    UpdateBounds();
    float hidden = Get(content_.size(), axis) - Get(view_.size(), axis);
    // Inverts the getters: 0.25 of 200 hidden units puts the content's lower edge 50 before the
    // view's. The value is not clamped.
    float minPos = Get(view_.min, axis) - value * hidden;
    Vector2 pos = c->anchoredPosition();
    float next = Get(pos, axis) + minPos - Get(content_.min, axis);
    if (std::fabs(Get(pos, axis) - next) > 0.01f) {
        At(pos, axis) = next;
        c->anchoredPosition(pos);
        // Leftover speed would carry the content away from the position just set.
        At(velocity_, axis) = 0;
        UpdateBounds();
    }
}

void ScrollRect::EnsureVisible(const RectTransform& item, float margin) {
    RectTransform* c = content.get();
    if (!c || !item.IsChildOf(c)) return;
    UpdateBounds();
    Rect r = item.CanvasRect();
    Vector2 shift;
    if (vertical) {
        // When an item sticks out at both edges, the top wins here and the left edge below.
        if (r.yMax() + margin > view_.max.y)
            shift.y = view_.max.y - (r.yMax() + margin);
        else if (r.y - margin < view_.min.y)
            shift.y = view_.min.y - (r.y - margin);
    }
    if (horizontal) {
        if (r.x - margin < view_.min.x)
            shift.x = view_.min.x - (r.x - margin);
        else if (r.xMax() + margin > view_.max.x)
            shift.x = view_.max.x - (r.xMax() + margin);
    }
    if (shift.x == 0 && shift.y == 0) return;
    Vector2 pos = c->anchoredPosition() + shift;
    // Never past the ends.
    Vector2 offset = CalculateOffset(shift);
    // For an item at the very top, a margin of 20 asks for a shift of -20; the offset of +20
    // cancels it, so no gap opens.
    SetContentPosition(pos + offset);
    velocity_ = {};
}

bool ScrollRect::LocalCursor(const PointerEventData& e, Vector2& local) const {
    RectTransform* view = viewRect();
    return view && RectTransformUtility::ScreenPointToLocalPointInRectangle(*view, e.position, local);
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    // Pressing the content stops its glide, even if no drag follows.
    velocity_ = {};
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left || !isActiveAndEnabled() || !content) return;
    UpdateBounds();
    if (!LocalCursor(e, pointerStart_)) return;
    // OnDrag measures from this fixed start rather than from the last event, so clamping and
    // stretching do not build up.
    contentStart_ = content->anchoredPosition();
    dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    if (!dragging_ || e.button != PointerEventData::InputButton::Left || !content) return;
    Vector2 local;
    if (!LocalCursor(e, local)) return;
    UpdateBounds();
    Vector2 position = contentStart_ + (local - pointerStart_);
    // The cached bounds describe the content where it is now, so the move is passed relative to
    // that.
    Vector2 offset = CalculateOffset(position - content->anchoredPosition());
    position += offset;
    if (movementType == MovementType::Elastic) {
        // Adding the offset put the content at its end; this lets part of the overshoot back in.
        // An offset of -100 in a view of 100 leaves it about 35.5 past the end.
        if (offset.x != 0) position.x -= RubberDelta(offset.x, view_.size().x);
        if (offset.y != 0) position.y -= RubberDelta(offset.y, view_.size().y);
    }
    SetContentPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    dragging_ = false;
}

void ScrollRect::OnScroll(PointerEventData& e) {
    if (!isActiveAndEnabled() || !content) return;
    UpdateBounds();
    Vector2 delta = e.scrollDelta;
    // The wheel turns towards the user to see what is further down.
    delta.y *= -1;
    if (vertical && !horizontal) {
        // With one scrolling axis, the stronger wheel direction drives it, so a sideways wheel
        // also scrolls a vertical list.
        if (std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
        delta.x = 0;
    }
    if (horizontal && !vertical) {
        if (std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
        delta.y = 0;
    }
    // The next OnDrag would overwrite a wheel move, as it positions from the drag's start.
    if (dragging_) return;
    Vector2 position = content->anchoredPosition() + delta * scrollSensitivity;
    // The wheel stops at the ends instead of stretching past them.
    if (movementType != MovementType::Unrestricted)
        position += CalculateOffset(position - content->anchoredPosition());
    SetContentPosition(position);
    velocity_ = {};
    e.Use();
}

void ScrollRect::LateUpdate() {
    RectTransform* c = content.get();
    if (!c) return;
    UpdateBounds();
    float dt = Time::unscaledDeltaTime();
    Vector2 offset = CalculateOffset({});
    if (!dragging_ && dt > 0 && (offset != Vector2{} || velocity_ != Vector2{})) {
        Vector2 position = c->anchoredPosition();
        for (int axis = 0; axis < 2; ++axis) {
            float& v = At(velocity_, axis);
            if (movementType == MovementType::Elastic && Get(offset, axis) != 0) {
                float p = Get(position, axis);
                At(position, axis) = SmoothDamp(p, p + Get(offset, axis), v, elasticity, dt);
                if (std::fabs(v) < 1) v = 0;
            } else if (inertia) {
                // The rate is the share of speed kept after one second, whatever the frame rate:
                // 0.25 over half a second keeps half.
                v *= std::pow(decelerationRate, dt);
                if (std::fabs(v) < 1) v = 0;
                At(position, axis) += v * dt;
            } else {
                v = 0;
            }
        }
        if (movementType == MovementType::Clamped)
            position += CalculateOffset(position - c->anchoredPosition());
        SetContentPosition(position);
    }
    if (dragging_ && inertia && dt > 0) {
        // Covers the moves made since the last LateUpdate. The blend evens out jerky frames: 0.02
        // s takes 20% of the new speed, 0.1 s or more takes all of it.
        Vector2 fresh = (c->anchoredPosition() - prevPosition_) / dt;
        float k = std::min(1.0f, dt * 10);
        velocity_ = velocity_ + (fresh - velocity_) * k;
    }
    bool changed = !hasPrev_ || view_.min != prevView_.min || view_.max != prevView_.max ||
                   content_.min != prevContent_.min || content_.max != prevContent_.max;
    if (changed) onValueChanged.Invoke(normalizedPosition());
    // Recorded after the listeners ran, so scrolling done by a listener neither counts as drag
    // speed nor triggers another report.
    prevPosition_ = c->anchoredPosition();
    prevView_ = view_;
    prevContent_ = content_;
    hasPrev_ = true;
}

void ScrollRect::OnDisable() {
    dragging_ = false;
    velocity_ = {};
    // Makes the first LateUpdate after enabling report the position even if nothing moved.
    hasPrev_ = false;
}
