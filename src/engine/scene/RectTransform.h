#pragma once
#include "engine/math/Rect.h"
#include "engine/scene/Transform.h"

// Layout of a UI element inside its parent's rectangle, in canvas units (y up).
class RectTransform : public Transform {
  public:
    RectTransform() : Transform(true) {}
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};

    Vector2 anchoredPosition() const { return anchored_; }
    void anchoredPosition(Vector2 p);
    Vector2 sizeDelta() const { return sizeDelta_; }
    void sizeDelta(Vector2 s);

    // Stretch to fill the parent with the given insets.
    void StretchToParent(float left = 0, float bottom = 0, float right = 0, float top = 0);
    // Anchors and pivot at one point of the parent (0..1 each), with a size and an offset.
    void Place(Vector2 anchorAndPivot, Vector2 size, Vector2 position = {});
    void SetSizeWithCurrentAnchors(bool horizontal, float size);

    // This element's rectangle relative to its own pivot (as component engines report it).
    Rect rect() const;
    // The rectangle in canvas space, ignoring rotation and scale of this element itself.
    Rect CanvasRect() const;
    // The same for a parent RectTransform whose CanvasRect() is `parentRect`, for walks down the
    // tree that have it at hand (CanvasRect() asks every ancestor again).
    Rect CanvasRectIn(const Rect& parentRect) const;
    // Canvas rectangle of the root (set by the canvas when the screen changes).
    void SetRootRect(Rect r) {
        rootRect_ = r;
        hasRootRect_ = true;
    }

  private:
    Rect ParentCanvasRect() const;
    Vector2 anchored_{};
    Vector2 sizeDelta_{100, 100};
    Rect rootRect_{};
    bool hasRootRect_ = false;
};
