/*
 * Works out the anchored position at which an element's slide starts or ends. The canvas size and
 * the element's own size and pivot are read first, then the chosen case turns them into a point.
 * The edge cases replace one axis and keep the other from rest.
 */
#include "game/ui/anim/UIAnimPosition.h"

#include <stdexcept>
#include <string>

#include "engine/core/Log.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Canvas.h"

namespace {
using MovePosition = UIAnimation::MovePosition;

// An element with a canvas of its own uses that one's root canvas; for others the search goes down
// from the top of their tree.
Canvas* CanvasFor(RectTransform& rect) {
    if (Canvas* own = rect.gameObject().GetComponent<Canvas>()) return own->rootCanvas();
    return rect.root()->gameObject().GetComponentInChildren<Canvas>(true);
}
} // namespace

namespace UIAnimPosition {
Vector2 Get(RectTransform& rect, MovePosition movePosition, RectTransform* fallbackParent, Vector2 rest) {
    try {
        auto* parent = dynamic_cast<RectTransform*>(rect.parent());
        if (!parent) parent = fallbackParent;
        Canvas* canvas = CanvasFor(rect);
        RectTransform* canvasRect = canvas ? canvas->rectTransform() : nullptr;
        // Even the parent and local cases, which use no canvas size, need a canvas to get past
        // this point.
        if (!canvasRect) throw std::runtime_error("no canvas above or beside the element");
        float cw = canvasRect->rect().width, ch = canvasRect->rect().height;
        Rect own = rect.rect();
        float w = own.width, h = own.height, px = rect.pivot.x, py = rect.pivot.y;

        switch (movePosition) {
        case MovePosition::ParentPosition:
            return parent ? parent->anchoredPosition() : rest;
        case MovePosition::LocalPosition:
            return parent ? Vector2{0, 0} : rest;
        case MovePosition::TopScreenEdge:
            // With ch 1080, h 200 and a pivot of 0.5 this gives 540 + 100 = 640.
            return {rest.x, ch / 2 + h * py};
        case MovePosition::BottomScreenEdge:
            return {rest.x, -(ch / 2 + h * py)};
        case MovePosition::RightScreenEdge:
            return {cw / 2 + w * px, rest.y};
        case MovePosition::LeftScreenEdge:
            return {-(cw / 2 + w * px), rest.y};
        }
        Log::Warning(
            "[UIAnimaion] This should not happen! DoMoveIn in UIAnimator went to the default setting!");
        return rest;
    } catch (const std::exception& e) {
        // No stack traces in this runtime: the line ends where the trace would start.
        Log::Error("[UIAnimaion] GetPosition: " + rect.gameObject().name() + " " + e.what() + "\n");
        return {0, 0};
    }
}
} // namespace UIAnimPosition
