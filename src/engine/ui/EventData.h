#pragma once
#include <vector>

#include "engine/math/Vector.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

class EventSystem;

// The topmost UI object under a screen point.
struct RaycastResult {
    Ref<GameObject> gameObject;
    Vector2 screenPosition; // screen pixels, origin bottom-left, y up
    int sortingOrder = 0;   // of the canvas it belongs to
    int depth = 0;          // drawing order over every canvas; higher is on top
    bool isValid() const { return gameObject.get() != nullptr; }
};

class BaseEventData {
  public:
    explicit BaseEventData(EventSystem* system = nullptr) : eventSystem(system) {}
    virtual ~BaseEventData() = default;
    EventSystem* eventSystem;
    bool used = false;
    void Use() { used = true; }
};

enum class MoveDirection { Left, Up, Right, Down, None };

class AxisEventData : public BaseEventData {
  public:
    using BaseEventData::BaseEventData;
    MoveDirection moveDir = MoveDirection::None;
    Vector2 moveVector; // y up
};

// One pointer (the mouse, per button, or a finger) as the event system tracks it. Positions are
// screen pixels with the origin at the bottom-left and y up, like Input::mousePosition.
class PointerEventData : public BaseEventData {
  public:
    enum class InputButton { Left = 0, Right = 1, Middle = 2 };
    using BaseEventData::BaseEventData;

    int pointerId = -1; // -1 left mouse, -2 right, -3 middle; fingers 0, 1, ...
    InputButton button = InputButton::Left;
    Vector2 position, delta, pressPosition;
    Vector2 scrollDelta; // wheel notches, y up = away from the user

    Ref<GameObject> pointerEnter;    // the object the pointer is over
    Ref<GameObject> pointerPress;    // the object that took the press (handles down or click)
    Ref<GameObject> rawPointerPress; // the object hit by the press, handler or not
    Ref<GameObject> lastPress;
    Ref<GameObject> pointerDrag; // the object receiving drag events
    RaycastResult pointerCurrentRaycast, pointerPressRaycast;
    std::vector<Ref<GameObject>> hovered; // pointerEnter and its ancestors that got enter events

    bool eligibleForClick = false;
    bool dragging = false;
    bool useDragThreshold = true;
    bool pressed = false;
    int clickCount = 0;
    double clickTime = 0; // unscaled seconds
};
