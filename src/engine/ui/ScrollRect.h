#pragma once
#include "engine/core/Event.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/UIBehaviour.h"

// Moves `content` inside the viewport (the `viewport` rectangle, else this one) by dragging it,
// with inertia after release, rubber-banding past the ends (Elastic) and the mouse wheel. With
// clipContent the viewport clips what the content draws and where it can be hit.
class ScrollRect : public UIBehaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
  public:
    enum class MovementType { Unrestricted, Elastic, Clamped };

    ScrollRect() : UIBehaviour(kRoleScroll) {}

    Ref<RectTransform> content;
    Ref<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f; // seconds to spring back
    bool inertia = true;
    float decelerationRate = 0.135f; // velocity kept after one second
    float scrollSensitivity = 60;    // canvas units per wheel notch
    bool clipContent = true;
    // Normalized position (0..1 each, y: 0 bottom, 1 top) whenever it changes.
    Event<Vector2> onValueChanged;

    RectTransform* viewRect() const;
    Vector2 velocity() const { return velocity_; }
    void velocity(Vector2 v) { velocity_ = v; }

    Vector2 normalizedPosition() const {
        return {horizontalNormalizedPosition(), verticalNormalizedPosition()};
    }
    void normalizedPosition(Vector2 v);
    float horizontalNormalizedPosition() const;
    void horizontalNormalizedPosition(float v) { SetNormalized(v, 0); }
    float verticalNormalizedPosition() const;
    void verticalNormalizedPosition(float v) { SetNormalized(v, 1); }
    // Scrolls the least needed for `item` (inside the content) to be fully in view.
    void EnsureVisible(const RectTransform& item, float margin = 16);

    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void OnScroll(PointerEventData& e) override;
    void LateUpdate() override;
    void OnDisable() override;

  private:
    struct Bounds {
        Vector2 min, max;
        Vector2 size() const { return max - min; }
    };
    void UpdateBounds();
    Vector2 CalculateOffset(Vector2 delta) const;
    void SetContentPosition(Vector2 position);
    void SetNormalized(float value, int axis);
    bool LocalCursor(const PointerEventData& e, Vector2& local) const;

    Bounds view_, content_;
    Vector2 velocity_;
    bool dragging_ = false;
    Vector2 pointerStart_, contentStart_;
    Vector2 prevPosition_;
    Bounds prevView_, prevContent_;
    bool hasPrev_ = false;
};
