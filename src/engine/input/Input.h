#pragma once
#include <cstdint>
#include <string_view>

#include "engine/input/KeyCode.h"
#include "engine/math/Vector.h"

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// One finger on the screen. fingerId is small and stable while the finger stays down (the lowest
// free number when it touched), as in component engines.
struct Touch {
    int fingerId = 0;
    Vector2 position;      // screen pixels, origin bottom-left, y up
    Vector2 deltaPosition; // movement since the last frame
    TouchPhase phase = TouchPhase::Began;
};

// SDL's game controller layout (Xbox names).
enum class GamepadButton {
    A,
    B,
    X,
    Y,
    Back,
    Guide,
    Start,
    LeftStick,
    RightStick,
    LeftShoulder,
    RightShoulder,
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight,
    Count
};
enum class GamepadAxis { LeftX, LeftY, RightX, RightY, TriggerLeft, TriggerRight, Count };

// Keyboard, mouse, touch and gamepad state as of the current frame. The platform fills it once per
// frame before anything runs; "Down" and "Up" hold for exactly that frame.
//
// Positions (mousePosition, Touch::position) are screen pixels with the origin at the bottom-left
// and y up, like a component engine's; the raw window coordinates go to the UI as PointerEvents.
class Input {
  public:
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);

    // 0 left, 1 right, 2 middle. Touches also drive button 0, as component engines do.
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static Vector2 mousePosition();
    static Vector2 mouseScrollDelta();

    static int touchCount();
    // Out of range gives a default Touch and logs an error.
    static Touch GetTouch(int index);

    // "Horizontal": arrows, A/D, d-pad and left stick; "Vertical": arrows, W/S, d-pad and left
    // stick (up is positive). Keys give -1, 0 or 1; a stick past the dead zone gives its value
    // rescaled to 0..1 beyond it. An unknown axis name gives 0 and logs an error once.
    static float GetAxisRaw(std::string_view axisName);

    // The virtual back button: Escape (the phone back key), gamepad B or Back.
    static bool GetBackDown();
    // The virtual submit button: Return, keypad Enter, Space, gamepad A or Start.
    static bool GetSubmitDown();

    // Any connected gamepad.
    static int gamepadCount();
    static bool GetGamepadButton(GamepadButton button);
    static bool GetGamepadButtonDown(GamepadButton button);
    // -1..1 for sticks (y down is positive, as the device reports), 0..1 for triggers; the value
    // of largest magnitude over all pads, without dead zone.
    static float GetGamepadAxis(GamepadAxis axis);
    static float gamepadDeadZone();
    static void gamepadDeadZone(float value);
    // Rumbles every connected gamepad at `strength` (0..1) for `seconds`; with none connected it
    // does nothing, quietly.
    static void Rumble(float strength, float seconds);

    // Forgets everything (new engine, new platform).
    static void Reset();

    // Test hooks: they queue real SDL events, which the platform turns into state at the start of
    // the next frame. They need the platform (SDL events) running and return false otherwise.
    // Positions are window coordinates (top-left origin, y down).
    static bool InjectKey(KeyCode key, bool down);
    static bool InjectMouseButton(int button, bool down, Vector2 windowPos);
    static bool InjectMouseMove(Vector2 windowPos);
    // phase Began, Moved or Ended (Canceled counts as Ended); finger is any id.
    static bool InjectTouch(int64_t finger, TouchPhase phase, Vector2 windowPos);
    // A virtual gamepad plugged in through SDL; returns its handle, or -1.
    static int ConnectVirtualGamepad();
    static bool SetVirtualGamepadAxis(int handle, GamepadAxis axis, float value);
    static bool SetVirtualGamepadButton(int handle, GamepadButton button, bool down);
    static bool DisconnectVirtualGamepad(int handle);
};
