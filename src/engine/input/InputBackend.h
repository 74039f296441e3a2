#pragma once
// The writing side of Input, used by the platform layer only.
#include <cstdint>

#include "engine/input/Input.h"

namespace InputBackend {

// Window size in window coordinates and in pixels (they differ on high-DPI screens).
struct ScreenMetrics {
    int windowWidth = 540, windowHeight = 960;
    int pixelWidth = 540, pixelHeight = 960;
};
void SetScreen(const ScreenMetrics& metrics);
const ScreenMetrics& Screen();
// Window coordinates (y down) to screen pixels (y up).
Vector2 WindowToScreen(Vector2 windowPos);

// Ends the previous frame: clears this-frame flags, drops ended touches, settles the others.
void BeginFrame();

void Key(KeyCode key, bool down);
void MouseButton(int button, bool down);
void MousePosition(Vector2 screenPos);
void MouseWheel(Vector2 delta);

// Touches keyed by the device's (touch, finger) ids; each returns the small fingerId or -1.
int TouchDown(int64_t touchId, int64_t finger, Vector2 screenPos);
int TouchMove(int64_t touchId, int64_t finger, Vector2 screenPos);
int TouchUp(int64_t touchId, int64_t finger, Vector2 screenPos);

// Focus lost: every held key and button is released this frame, touches are canceled.
void ReleaseAll();

void PadAdded(int id);
void PadRemoved(int id);
void PadAxis(int id, GamepadAxis axis, float value);
void PadButton(int id, GamepadButton button, bool down);

// Where Input::Rumble goes. Without a sink the open SDL controllers rumble (none open, as in a
// headless run: nothing happens); tests install a RumbleRecorder.
class RumbleSink {
  public:
    virtual ~RumbleSink() = default;
    virtual void Rumble(float strength, float seconds) = 0;
};
// nullptr goes back to the controllers. The sink outlives Input::Reset (a new engine keeps it).
void SetRumbleSink(RumbleSink* sink);

} // namespace InputBackend
