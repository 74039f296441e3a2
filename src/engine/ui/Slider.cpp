/*
 * Presses, drags, move events and setters all go through Set, which clamps the value, stops if it
 * is unchanged, and otherwise updates the visuals and may notify. UpdateDrag turns a pointer
 * position into a fraction of the track, and UpdateVisuals turns the value back into anchors.
 * LateUpdate repeats the latter each frame, so writing a public field such as direction needs no
 * setter.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Image.h"
#include "engine/ui/UIGeometry.h"

namespace {
float& At(Vector2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}
} // namespace

void Slider::minValue(float v) {
    min_ = v;
    Set(value_, true);
    UpdateVisuals();
}

void Slider::maxValue(float v) {
    max_ = v;
    Set(value_, true);
    // Set stops early when the value still fits, yet its share of the range has moved: 0.5 is half
    // of 0..1 but a quarter of 0..2.
    UpdateVisuals();
}

void Slider::wholeNumbers(bool v) {
    whole_ = v;
    Set(value_, true);
    UpdateVisuals();
}

// NaN and infinity become min_. The bounds are sorted because std::clamp needs lo <= hi, while
// min_ may be the larger.
float Slider::Clamp(float v) const {
    if (!std::isfinite(v)) v = min_;
    float lo = std::min(min_, max_), hi = std::max(min_, max_);
    v = std::clamp(v, lo, hi);
    if (whole_) v = std::round(v);
    return v;
}

void Slider::Set(float v, bool notify) {
    float c = Clamp(v);
    if (c == value_) return;
    value_ = c;
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(value_);
}

float Slider::normalizedValue() const {
    if (min_ == max_) return 0;
    return std::clamp((value_ - min_) / (max_ - min_), 0.0f, 1.0f);
}

void Slider::normalizedValue(float v) {
    value(min_ + (max_ - min_) * std::clamp(v, 0.0f, 1.0f));
}

void Slider::UpdateVisuals() {
    int axis = Horizontal() ? 0 : 1;
    float nv = normalizedValue();
    if (RectTransform* fill = fillRect.get()) {
        auto* image = fill->gameObject().GetComponent<Image>();
        Vector2 lo{0, 0}, hi{1, 1};
        if (image && image->type == Image::Type::Filled) {
            image->fillAmount = nv;
        } else if (Reversed()) {
            // Grows from the far end: 0.25 covers 0.75 to 1.
            At(lo, axis) = 1 - nv;
        } else {
            At(hi, axis) = nv;
        }
        fill->anchorMin = lo;
        fill->anchorMax = hi;
    }
    if (RectTransform* handle = handleRect.get()) {
        Vector2 lo{0, 0}, hi{1, 1};
        // Equal anchors pin the handle to one point along the track.
        At(lo, axis) = At(hi, axis) = Reversed() ? 1 - nv : nv;
        handle->anchorMin = lo;
        handle->anchorMax = hi;
    }
}

void Slider::UpdateDrag(const PointerEventData& e) {
    RectTransform* container = nullptr;
    if (handleRect) container = dynamic_cast<RectTransform*>(handleRect->parent());
    if (!container && fillRect) container = dynamic_cast<RectTransform*>(fillRect->parent());
    if (!container) return;
    int axis = Horizontal() ? 0 : 1;
    Rect r = container->rect();
    float size = axis == 0 ? r.width : r.height;
    if (!(size > 0)) return;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*container, e.position, local)) return;
    // Measured from the track's near edge, less the grab offset: 65 along a 100-wide track,
    // grabbed 5 off, gives 0.6.
    local = local - Vector2{r.x, r.y} - offset_;
    float v = std::clamp(At(local, axis) / size, 0.0f, 1.0f);
    normalizedValue(Reversed() ? 1 - v : v);
}

void Slider::OnPointerDown(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left || !IsInteractable()) return;
    Selectable::OnPointerDown(e);
    // Clears the last grab, so a press on the track puts the value right under the pointer.
    offset_ = {};
    if (RectTransform* handle = handleRect.get();
        handle && RectTransformUtility::RectangleContainsScreenPoint(*handle, e.pressPosition)) {
        // Pressed on the handle: keep where it was grabbed, so it does not jump.
        Vector2 local;
        if (RectTransformUtility::ScreenPointToLocalPointInRectangle(*handle, e.pressPosition, local))
            offset_ = local;
    } else {
        UpdateDrag(e);
    }
}

void Slider::OnDrag(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left || !IsInteractable()) return;
    UpdateDrag(e);
}

void Slider::OnInitializePotentialDrag(PointerEventData& e) {
    e.useDragThreshold = false;
}

// Moves across the track go to the base for navigation. Those along it are used up even at the end
// of the range, so the selection does not jump away.
void Slider::OnMove(AxisEventData& e) {
    if (!IsInteractable()) return Selectable::OnMove(e);
    float step = whole_ ? 1.0f : (max_ - min_) * 0.1f;
    bool horizontal = Horizontal();
    float sign = Reversed() ? -1.0f : 1.0f;
    switch (e.moveDir) {
    case MoveDirection::Left:
    case MoveDirection::Right:
        if (!horizontal) return Selectable::OnMove(e);
        value(value_ + (e.moveDir == MoveDirection::Right ? step : -step) * sign);
        e.Use();
        break;
    case MoveDirection::Up:
    case MoveDirection::Down:
        if (horizontal) return Selectable::OnMove(e);
        value(value_ + (e.moveDir == MoveDirection::Up ? step : -step) * sign);
        e.Use();
        break;
    default:
        break;
    }
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    UpdateVisuals();
}

void Slider::LateUpdate() {
    UpdateVisuals();
}
