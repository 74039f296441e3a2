#pragma once
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/math/Color.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIBehaviour.h"

// Base of the widgets a player operates (buttons, toggles, sliders): interactability (its own
// and that of the canvas groups above), the visual state (normal, highlighted under the mouse,
// pressed, selected by keyboard or gamepad navigation, disabled) shown by tinting or swapping
// the target graphic, and navigation between selectables.
class Selectable : public UIBehaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler,
                   public IMoveHandler {
  public:
    enum class Transition { None, ColorTint, SpriteSwap };
    enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };
    struct ColorBlock {
        Color normalColor = Color::white();
        Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
        Color pressedColor{0.78f, 0.78f, 0.78f, 1};
        Color selectedColor{0.96f, 0.96f, 0.96f, 1};
        Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
        float colorMultiplier = 1;
        float fadeDuration = 0.1f; // unscaled seconds
    };
    struct SpriteState {
        std::string highlightedSprite, pressedSprite, selectedSprite, disabledSprite;
    };
    struct Navigation {
        enum class Mode { None, Horizontal, Vertical, Automatic, Explicit };
        Mode mode = Mode::Automatic;
        Ref<Selectable> selectOnUp, selectOnDown, selectOnLeft, selectOnRight; // Explicit
    };

    Transition transition = Transition::ColorTint;
    ColorBlock colors;
    SpriteState spriteState;
    Navigation navigation;
    // Tinted or swapped; the Graphic on this object when left empty.
    Ref<Graphic> targetGraphic;
    // Drawn this much smaller while pressed (1: no change). Visual only: layout and raycasts
    // keep the full rectangle.
    float pressScale = 1;

    // Raised for pointers while the selectable is interactable, for other components to follow.
    Event<PointerEventData&> onPointerDown, onPointerUp, onPointerEnter, onPointerExit;

    bool interactable() const { return interactable_; }
    void interactable(bool value);
    // Interactable, enabled, active, and allowed by the canvas groups above.
    bool IsInteractable() const;
    // Makes this the event system's selection (as keyboard navigation does).
    void Select();
    // Current visual scale (eases towards pressScale while pressed).
    float visualScale() const { return visualScale_; }

    Selectable* FindSelectableOnLeft();
    Selectable* FindSelectableOnRight();
    Selectable* FindSelectableOnUp();
    Selectable* FindSelectableOnDown();
    // The nearest enabled, interactable selectable in a screen direction (pixels, y down).
    Selectable* FindSelectable(Vector2 direction);
    static const std::vector<Selectable*>& AllSelectables();

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;
    void OnSelect(BaseEventData& e) override;
    void OnDeselect(BaseEventData& e) override;
    void OnMove(AxisEventData& e) override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  protected:
    Selectable() : UIBehaviour(kRoleSelectable) {}
    virtual void DoStateTransition(SelectionState state, bool instant);
    // Re-reads the state and shows it when it changed.
    void EvaluateAndTransition(bool instant);
    // Shows the pressed state for one fade, as a keyboard or gamepad press does.
    void FlashPressed();
    Graphic* target();

  private:
    SelectionState Evaluate() const;
    void Navigate(AxisEventData& e, Selectable* to);

    bool interactable_ = true;
    bool pointerInside_ = false, pointerDown_ = false, hasSelection_ = false;
    SelectionState state_ = SelectionState::Normal;
    bool shown_ = false;
    double flashUntil_ = -1;
    float visualScale_ = 1;
    std::string normalSprite_;
    bool normalSpriteKnown_ = false;
};
