#pragma once
// SDL side of Input, used by the platform layer: key mapping and game controller handles.
// Plain ints stand in for SDL types so that this header needs no SDL.
#include "engine/input/Input.h"

namespace SdlInput {

KeyCode KeyFromScancode(int scancode);
int ScancodeFromKey(KeyCode key); // 0 when the key has no scancode
// SDL's controller enums to ours; Count when unknown.
GamepadButton ButtonFromSdl(int sdlButton);
GamepadAxis AxisFromSdl(int sdlAxis);

// Hot-plugging. Opening an already open controller, or closing an unknown one, does nothing.
void OpenController(int deviceIndex);
void CloseController(int instanceId);
void CloseAllControllers();
// Rumbles every open controller; a controller without motors ignores it.
void RumbleAll(float strength, float seconds);
// True once after a virtual gamepad changed: its change reaches the queue only through SDL's pump,
// which a headless platform otherwise runs seldom.
bool TakePumpRequest();

} // namespace SdlInput
