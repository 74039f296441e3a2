/*
 * Pointer, selection and enable events set a few flags, Evaluate ranks them into one state, and
 * EvaluateAndTransition shows that state on the target graphic when it differs from the last one.
 * Update evaluates again each frame, so a change that raises no event here, such as a canvas group
 * being switched or a flash running out, still reaches the graphic. Enabled selectables sit in one
 * shared list, which FindSelectable scans to pick the neighbour a move event selects.
 */
#include "engine/ui/Selectable.h"

#include <algorithm>
#include <cmath>

#include "engine/time/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIGeometry.h"

namespace {
// Holds plain pointers and owns nothing: OnEnable adds an entry and OnDisable erases it, so a
// selectable has to be disabled before it is destroyed.
std::vector<Selectable*>& Registry() {
    static std::vector<Selectable*> all;
    return all;
}

Vector2 Center(const Rect& r) {
    return {r.x + r.width / 2, r.y + r.height / 2};
}
} // namespace

// This is the live list, in the order of enabling. Enabling or disabling a selectable while
// looping over it invalidates the loop's iterators.
const std::vector<Selectable*>& Selectable::AllSelectables() {
    return Registry();
}

void Selectable::interactable(bool value) {
    if (interactable_ == value) return;
    interactable_ = value;
    if (!value) {
        if (auto* es = EventSystem::Current(); es && es->currentSelectedGameObject() == &gameObject())
            es->SetSelectedGameObject(nullptr);
    }
    EvaluateAndTransition(false);
}

bool Selectable::IsInteractable() const {
    return interactable_ && isActiveAndEnabled() && CanvasGroup::AllowsInteraction(gameObject());
}

void Selectable::Select() {
    if (auto* es = EventSystem::Current()) es->SetSelectedGameObject(&gameObject(), true);
}

// A failed lookup is not remembered, so a Graphic added later is still found.
Graphic* Selectable::target() {
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
    return targetGraphic.get();
}

// The order of the tests is the priority. A press whose pointer has slid off falls through to
// Selected or Normal, but pointerDown_ stays set, so sliding back shows Pressed again.
Selectable::SelectionState Selectable::Evaluate() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    if (pointerDown_ && pointerInside_) return SelectionState::Pressed;
    if (flashUntil_ > Time::unscaledTime()) return SelectionState::Pressed;
    if (hasSelection_) return SelectionState::Selected;
    if (pointerInside_) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

// With shown_ false the state is drawn even if it equals state_. For an inactive object it is only
// recorded; OnEnable clears shown_ to get it drawn.
void Selectable::EvaluateAndTransition(bool instant) {
    SelectionState s = Evaluate();
    if (shown_ && s == state_) return;
    state_ = s;
    shown_ = true;
    if (isActiveAndEnabled()) DoStateTransition(s, instant);
}

void Selectable::FlashPressed() {
    flashUntil_ = Time::unscaledTime() + std::max(0.08f, colors.fadeDuration);
    EvaluateAndTransition(false);
}

void Selectable::DoStateTransition(SelectionState state, bool instant) {
    Graphic* g = target();
    if (!g) return;
    if (transition == Transition::ColorTint) {
        Color c = colors.normalColor;
        switch (state) {
        case SelectionState::Highlighted:
            c = colors.highlightedColor;
            break;
        case SelectionState::Pressed:
            c = colors.pressedColor;
            break;
        case SelectionState::Selected:
            c = colors.selectedColor;
            break;
        case SelectionState::Disabled:
            c = colors.disabledColor;
            break;
        default:
            break;
        }
        float m = colors.colorMultiplier;
        // Each channel is capped at 1, alpha included: with a multiplier of 1.5, 0.78 becomes 1.17
        // and is cut to 1, while an alpha of 0.5 becomes 0.75.
        c = {std::min(1.0f, c.r * m), std::min(1.0f, c.g * m), std::min(1.0f, c.b * m),
             std::min(1.0f, c.a * m)};
        g->CrossFadeColor(c, instant ? 0 : colors.fadeDuration, true, true);
    } else if (transition == Transition::SpriteSwap) {
        auto* image = dynamic_cast<Image*>(g);
        if (!image) return;
        // Taken once, before the first swap overwrites the image's sprite, because OnDisable and
        // states without a sprite of their own need it back.
        if (!normalSpriteKnown_) normalSprite_ = image->sprite, normalSpriteKnown_ = true;
        const std::string* sprite = &normalSprite_;
        switch (state) {
        case SelectionState::Highlighted:
            sprite = &spriteState.highlightedSprite;
            break;
        case SelectionState::Pressed:
            sprite = &spriteState.pressedSprite;
            break;
        case SelectionState::Selected:
            sprite = &spriteState.selectedSprite;
            break;
        case SelectionState::Disabled:
            sprite = &spriteState.disabledSprite;
            break;
        default:
            break;
        }
        image->sprite = sprite->empty() ? normalSprite_ : *sprite;
    }
}

void Selectable::Awake() {
    target();
}

// Drawn without a fade, so the widget appears in its current state at once.
void Selectable::OnEnable() {
    Registry().push_back(this);
    shown_ = false;
    EvaluateAndTransition(true);
}

// The flags are cleared so that a press or hover does not carry over into the next enable. The
// normal look is applied directly because EvaluateAndTransition draws nothing for an inactive
// object.
void Selectable::OnDisable() {
    std::erase(Registry(), this);
    pointerInside_ = pointerDown_ = hasSelection_ = false;
    flashUntil_ = -1;
    visualScale_ = 1;
    // Back to normal, so the object looks right when it comes back.
    shown_ = false;
    if (Graphic* g = target()) {
        if (transition == Transition::ColorTint) g->CrossFadeColor(colors.normalColor, 0, true, true);
        if (transition == Transition::SpriteSwap && normalSpriteKnown_)
            if (auto* image = dynamic_cast<Image*>(g)) image->sprite = normalSprite_;
    }
}

void Selectable::Update() {
    EvaluateAndTransition(false);
    float goal = state_ == SelectionState::Pressed ? pressScale : 1.0f;
    if (visualScale_ != goal) {
        // About 60 ms to settle, whatever the frame rate.
        float k = 1 - std::exp(-Time::unscaledDeltaTime() * 40);
        // The gap shrinks by exp(-40 * dt), so two half-length frames leave the same remainder as
        // one whole frame. At 60 fps k is about 0.49, and after 60 ms about 9% of the gap is left.
        visualScale_ += (goal - visualScale_) * k;
        if (std::fabs(goal - visualScale_) < 1e-3f) visualScale_ = goal;
    }
}

void Selectable::OnPointerDown(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left || !IsInteractable()) return;
    pointerDown_ = true;
    EvaluateAndTransition(false);
    onPointerDown.Invoke(e);
}

// The flag is cleared even when the widget stopped being interactable during the press, or it
// would stay pressed. Listeners hear only of releases whose press was accepted here.
void Selectable::OnPointerUp(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    bool wasDown = pointerDown_;
    pointerDown_ = false;
    EvaluateAndTransition(false);
    if (wasDown && IsInteractable()) onPointerUp.Invoke(e);
}

// The flag follows the pointer even while the widget is not interactable, so it shows Highlighted
// as soon as it becomes interactable under the mouse.
void Selectable::OnPointerEnter(PointerEventData& e) {
    pointerInside_ = true;
    EvaluateAndTransition(false);
    if (IsInteractable()) onPointerEnter.Invoke(e);
}

void Selectable::OnPointerExit(PointerEventData& e) {
    pointerInside_ = false;
    EvaluateAndTransition(false);
    if (IsInteractable()) onPointerExit.Invoke(e);
}

void Selectable::OnSelect(BaseEventData&) {
    hasSelection_ = true;
    EvaluateAndTransition(false);
}

void Selectable::OnDeselect(BaseEventData&) {
    hasSelection_ = false;
    EvaluateAndTransition(false);
}

Selectable* Selectable::FindSelectable(Vector2 dir) {
    RectTransform* rt = rectTransform();
    if (!rt) return nullptr;
    float len = dir.magnitude();
    if (!(len > 0)) return nullptr;
    dir = dir / len;
    Rect mine = RectTransformUtility::PixelRect(*rt);
    Vector2 c = Center(mine);
    // Start from the edge facing the direction, so neighbours in a row win over those beyond.
    Vector2 from{c.x + dir.x * mine.width / 2, c.y + dir.y * mine.height / 2};
    Selectable* best = nullptr;
    float bestScore = 0;
    for (Selectable* s : Registry()) {
        // Mode None also keeps a widget from being found by others, not just from navigating
        // itself.
        if (s == this || !s->IsInteractable() || s->navigation.mode == Navigation::Mode::None) continue;
        RectTransform* other = s->rectTransform();
        if (!other) continue;
        Rect r = RectTransformUtility::PixelRect(*other);
        if (!(r.width > 0 && r.height > 0)) continue;
        Vector2 v = Center(r) - from;
        float along = dir.x * v.x + dir.y * v.y;
        // Skips centres level with or behind the starting edge. It also ensures that v is not
        // zero, which the division below relies on.
        if (along <= 0) continue;
        // As dir has length 1, this is the cosine of the angle off course divided by the distance.
        // A centre 100 px straight ahead scores 100/10000 = 0.01; one 100 ahead and 100 aside
        // scores 100/20000 = 0.005. On a tie the one enabled first wins.
        float score = along / (v.x * v.x + v.y * v.y);
        if (score > bestScore) bestScore = score, best = s;
    }
    return best;
}

// An explicit link is returned as it is, even null or not interactable; Navigate does the
// checking.
Selectable* Selectable::FindSelectableOnLeft() {
    if (navigation.mode == Navigation::Mode::Explicit) return navigation.selectOnLeft.get();
    if (navigation.mode == Navigation::Mode::Automatic || navigation.mode == Navigation::Mode::Horizontal)
        return FindSelectable({-1, 0});
    return nullptr;
}

Selectable* Selectable::FindSelectableOnRight() {
    if (navigation.mode == Navigation::Mode::Explicit) return navigation.selectOnRight.get();
    if (navigation.mode == Navigation::Mode::Automatic || navigation.mode == Navigation::Mode::Horizontal)
        return FindSelectable({1, 0});
    return nullptr;
}

Selectable* Selectable::FindSelectableOnUp() {
    if (navigation.mode == Navigation::Mode::Explicit) return navigation.selectOnUp.get();
    if (navigation.mode == Navigation::Mode::Automatic || navigation.mode == Navigation::Mode::Vertical)
        return FindSelectable({0, -1});
    return nullptr;
}

Selectable* Selectable::FindSelectableOnDown() {
    if (navigation.mode == Navigation::Mode::Explicit) return navigation.selectOnDown.get();
    if (navigation.mode == Navigation::Mode::Automatic || navigation.mode == Navigation::Mode::Vertical)
        return FindSelectable({0, 1});
    return nullptr;
}

// The event is marked used only when the selection can move; otherwise it is left unused and the
// selection stays.
void Selectable::Navigate(AxisEventData& e, Selectable* to) {
    if (to && to->IsInteractable()) {
        e.Use();
        to->Select();
    }
}

void Selectable::OnMove(AxisEventData& e) {
    switch (e.moveDir) {
    case MoveDirection::Left:
        Navigate(e, FindSelectableOnLeft());
        break;
    case MoveDirection::Right:
        Navigate(e, FindSelectableOnRight());
        break;
    case MoveDirection::Up:
        Navigate(e, FindSelectableOnUp());
        break;
    case MoveDirection::Down:
        Navigate(e, FindSelectableOnDown());
        break;
    default:
        break;
    }
}
