/*
 * Translates SDL scancodes, buttons and axes into engine enums, keeps the open game controllers,
 * and produces synthetic input for the Input test hooks. The key, mouse and touch hooks push SDL
 * events onto the queue, while the virtual gamepad hooks change an SDL virtual joystick and raise
 * a flag that TakePumpRequest hands over once. Pads are keyed by joystick instance id, because
 * device indices shift as devices come and go. Attaching a virtual pad does not make it an open
 * controller: OpenController has to run for it too, and that is where InputBackend learns of the
 * pad.
 */
#include "engine/input/SdlInput.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "engine/input/InputBackend.h"

namespace {

// Keys with no run of consecutive values to compute from; letters and digits are handled by
// arithmetic in the two lookup functions. Both search this table from the top, so the first match
// wins.
constexpr std::pair<KeyCode, SDL_Scancode> kKeyTable[] = {
    {KeyCode::Backspace, SDL_SCANCODE_BACKSPACE},
    {KeyCode::Tab, SDL_SCANCODE_TAB},
    {KeyCode::Return, SDL_SCANCODE_RETURN},
    {KeyCode::Escape, SDL_SCANCODE_ESCAPE},
    {KeyCode::Space, SDL_SCANCODE_SPACE},
    {KeyCode::Delete, SDL_SCANCODE_DELETE},
    {KeyCode::Insert, SDL_SCANCODE_INSERT},
    {KeyCode::Home, SDL_SCANCODE_HOME},
    {KeyCode::End, SDL_SCANCODE_END},
    {KeyCode::PageUp, SDL_SCANCODE_PAGEUP},
    {KeyCode::PageDown, SDL_SCANCODE_PAGEDOWN},
    {KeyCode::UpArrow, SDL_SCANCODE_UP},
    {KeyCode::DownArrow, SDL_SCANCODE_DOWN},
    {KeyCode::RightArrow, SDL_SCANCODE_RIGHT},
    {KeyCode::LeftArrow, SDL_SCANCODE_LEFT},
    {KeyCode::KeypadEnter, SDL_SCANCODE_KP_ENTER},
    {KeyCode::Minus, SDL_SCANCODE_MINUS},
    {KeyCode::Equals, SDL_SCANCODE_EQUALS},
    {KeyCode::F1, SDL_SCANCODE_F1},
    {KeyCode::F2, SDL_SCANCODE_F2},
    {KeyCode::F3, SDL_SCANCODE_F3},
    {KeyCode::F4, SDL_SCANCODE_F4},
    {KeyCode::F5, SDL_SCANCODE_F5},
    {KeyCode::F6, SDL_SCANCODE_F6},
    {KeyCode::F7, SDL_SCANCODE_F7},
    {KeyCode::F8, SDL_SCANCODE_F8},
    {KeyCode::F9, SDL_SCANCODE_F9},
    {KeyCode::F10, SDL_SCANCODE_F10},
    {KeyCode::F11, SDL_SCANCODE_F11},
    {KeyCode::F12, SDL_SCANCODE_F12},
    {KeyCode::LeftShift, SDL_SCANCODE_LSHIFT},
    {KeyCode::RightShift, SDL_SCANCODE_RSHIFT},
    {KeyCode::LeftControl, SDL_SCANCODE_LCTRL},
    {KeyCode::RightControl, SDL_SCANCODE_RCTRL},
    {KeyCode::LeftAlt, SDL_SCANCODE_LALT},
    {KeyCode::RightAlt, SDL_SCANCODE_RALT},
};

// Closing is explicit: dropping an entry does not close its controller, so CloseController and
// CloseAllControllers do that first. The name is a copy, kept for the disconnect message.
struct OpenPad {
    SDL_GameController* controller = nullptr;
    std::string name;
};

// Open controllers by joystick instance id.
std::map<int, OpenPad>& Controllers() {
    static std::map<int, OpenPad> m;
    return m;
}

// Virtual gamepads made by the test hooks, by instance id, with the joystick handle that feeds them.
std::map<int, SDL_Joystick*>& VirtualPads() {
    // These handles are opened separately from the ones in Controllers(), so a virtual pad can
    // hold one of each, and both need closing.
    static std::map<int, SDL_Joystick*> m;
    return m;
}

bool g_pumpRequested = false;

bool EventsRunning() {
    return SDL_WasInit(SDL_INIT_EVENTS) != 0;
}

bool Push(SDL_Event& e) {
    if (!EventsRunning()) {
        Log::Warning("Input: no platform events running, injected input dropped");
        return false;
    }
    e.common.timestamp = SDL_GetTicks();
    // SDL returns 1 when the event was queued, 0 when a filter dropped it and a negative number on
    // error, so only 1 counts as delivered.
    return SDL_PushEvent(&e) == 1;
}

// SDL numbers middle 2 and right 3, the reverse of the engine's order, so adding one would swap
// them. Numbers other than 1 and 2 count as left.
Uint8 SdlMouseButton(int button) {
    switch (button) {
    case 1:
        return SDL_BUTTON_RIGHT;
    case 2:
        return SDL_BUTTON_MIDDLE;
    default:
        return SDL_BUTTON_LEFT;
    }
}

// Detaching takes a device index, but only instance ids are stored. Look the index up right before
// use, since it can change whenever a device is added or removed; -1 means the device is gone.
int DeviceIndexOf(int instanceId) {
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_JoystickGetDeviceInstanceID(i) == instanceId) return i;
    return -1;
}

} // namespace

namespace SdlInput {

KeyCode KeyFromScancode(int scancode) {
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (scancode - SDL_SCANCODE_A));
    // SDL places 0 after 9, so 1 to 9 form one run and 0 needs its own test. SDL_SCANCODE_1 + 4,
    // for instance, gives Alpha1 + 4, which is Alpha5.
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha1) + (scancode - SDL_SCANCODE_1));
    if (scancode == SDL_SCANCODE_0) return KeyCode::Alpha0;
    if (scancode == SDL_SCANCODE_AC_BACK) return KeyCode::Escape; // the phone back key
    for (auto& [key, sc] : kKeyTable)
        if (sc == scancode) return key;
    return KeyCode::None;
}

// Inverse of KeyFromScancode except for the phone back key: Escape gives the keyboard's Escape
// scancode. The 0 for an unmapped key equals SDL_SCANCODE_UNKNOWN.
int ScancodeFromKey(KeyCode key) {
    int k = static_cast<int>(key);
    if (key >= KeyCode::A && key <= KeyCode::Z) return SDL_SCANCODE_A + (k - static_cast<int>(KeyCode::A));
    if (key == KeyCode::Alpha0) return SDL_SCANCODE_0;
    if (key >= KeyCode::Alpha1 && key <= KeyCode::Alpha9)
        return SDL_SCANCODE_1 + (k - static_cast<int>(KeyCode::Alpha1));
    for (auto& [kc, sc] : kKeyTable)
        if (kc == key) return sc;
    return 0;
}

GamepadButton ButtonFromSdl(int b) {
    // Count is 15, so SDL's later buttons, numbered from 15 up, and its invalid -1 all come out as
    // Count.
    if (b < 0 || b >= static_cast<int>(GamepadButton::Count)) return GamepadButton::Count;
    return static_cast<GamepadButton>(b); // same order as SDL's
}

// Relies on GamepadAxis keeping SDL's axis order, LeftX 0 to TriggerRight 5; reordering the enum
// would silently swap axes.
GamepadAxis AxisFromSdl(int a) {
    if (a < 0 || a >= static_cast<int>(GamepadAxis::Count)) return GamepadAxis::Count;
    return static_cast<GamepadAxis>(a);
}

// Takes a device index, as SDL's device-added event carries, whereas CloseController takes the
// instance id found here.
void OpenController(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    SDL_GameController* gc = SDL_GameControllerOpen(deviceIndex);
    if (!gc) {
        Log::Warning(std::string("Input: cannot open gamepad: ") + SDL_GetError());
        return;
    }
    int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(gc));
    if (Controllers().count(id)) {
        SDL_GameControllerClose(gc); // SDL counts opens; keep one
        return;
    }
    const char* name = SDL_GameControllerName(gc);
    // SDL may have no name for the pad, and building a std::string from a null pointer is
    // undefined.
    Controllers()[id] = {gc, name ? name : "gamepad"};
    InputBackend::PadAdded(id);
    Log::Info("Input: gamepad connected: " + Controllers()[id].name);
}

void CloseController(int instanceId) {
    InputBackend::PadRemoved(instanceId);
    auto it = Controllers().find(instanceId);
    if (it == Controllers().end()) return;
    Log::Info("Input: gamepad disconnected: " + it->second.name);
    SDL_GameControllerClose(it->second.controller);
    Controllers().erase(it);
}

void CloseAllControllers() {
    for (auto& [id, pad] : Controllers()) {
        InputBackend::PadRemoved(id);
        SDL_GameControllerClose(pad.controller);
    }
    // Entries are cleared after the loop because erasing inside it would invalidate the iteration.
    Controllers().clear();
    for (auto& [id, joystick] : VirtualPads()) {
        SDL_JoystickClose(joystick);
        // Looked up afresh for each pad, as the previous detach may have shifted the indices.
        int index = DeviceIndexOf(id);
        if (index >= 0) SDL_JoystickDetachVirtual(index);
    }
    VirtualPads().clear();
}

// Both motors get the same level. Clamping comes before the cast so that a strength above 1 cannot
// wrap around in 16 bits: 0.5 gives 32767.5, rounded to 32768, and 0.25 seconds gives 250 ms.
// Negative durations become 0.
void RumbleAll(float strength, float seconds) {
    const float s = std::clamp(strength, 0.0f, 1.0f);
    const auto motor = static_cast<Uint16>(std::lround(s * 0xFFFF));
    const auto ms = static_cast<Uint32>(std::lround(std::max(0.0f, seconds) * 1000));
    // Pads without motors refuse; that is not worth a log line on every hit.
    for (auto& [id, pad] : Controllers())
        SDL_GameControllerRumble(pad.controller, motor, motor, ms);
}

// Reads and clears in one step, so several pad changes between two calls cost a single pump.
bool TakePumpRequest() {
    return std::exchange(g_pumpRequested, false);
}

} // namespace SdlInput

bool Input::InjectKey(KeyCode key, bool down) {
    int sc = SdlInput::ScancodeFromKey(key);
    if (sc == 0) return false;
    // Zeroed, so the event carries no modifiers, no repeat and no keycode; a receiver has to
    // identify the key by scancode.
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = static_cast<SDL_Scancode>(sc);
    return Push(e);
}

bool Input::InjectMouseButton(int button, bool down, Vector2 p) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SdlMouseButton(button);
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = static_cast<Sint32>(std::lround(p.x));
    e.button.y = static_cast<Sint32>(std::lround(p.y));
    return Push(e);
}

bool Input::InjectMouseMove(Vector2 p) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = static_cast<Sint32>(std::lround(p.x));
    e.motion.y = static_cast<Sint32>(std::lround(p.y));
    return Push(e);
}

bool Input::InjectTouch(int64_t finger, TouchPhase phase, Vector2 p) {
    const auto& m = InputBackend::Screen();
    SDL_Event e{};
    switch (phase) {
    case TouchPhase::Began:
        e.type = SDL_FINGERDOWN;
        break;
    case TouchPhase::Moved:
    // SDL has no event for a resting finger, so it goes out as a motion to the given position.
    case TouchPhase::Stationary:
        e.type = SDL_FINGERMOTION;
        break;
    default:
        e.type = SDL_FINGERUP;
        break;
    }
    // All injected fingers share one touch device, so the finger id alone tells them apart and
    // must stay the same from Began to Ended.
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = finger;
    // SDL reports fingers as fractions of the window: x = 270 in a window 540 wide becomes 0.5.
    e.tfinger.x = p.x / static_cast<float>(m.windowWidth);
    e.tfinger.y = p.y / static_cast<float>(m.windowHeight);
    e.tfinger.pressure = phase == TouchPhase::Ended || phase == TouchPhase::Canceled ? 0.0f : 1.0f;
    return Push(e);
}

// The returned handle is the joystick instance id. The axis and button counts match SDL's
// controller enums, which lets the setters below pass enum values straight through as indices.
int Input::ConnectVirtualGamepad() {
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) {
        Log::Warning("Input: no gamepad support running, virtual gamepad refused");
        return -1;
    }
    int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                          SDL_CONTROLLER_BUTTON_MAX, 0);
    if (index < 0) {
        Log::Warning(std::string("Input: cannot attach a virtual gamepad: ") + SDL_GetError());
        return -1;
    }
    SDL_Joystick* joystick = SDL_JoystickOpen(index);
    if (!joystick) {
        // Undo the attach, or a device without a handle would stay plugged in.
        SDL_JoystickDetachVirtual(index);
        return -1;
    }
    int id = SDL_JoystickInstanceID(joystick);
    VirtualPads()[id] = joystick;
    g_pumpRequested = true;
    return id;
}

bool Input::SetVirtualGamepadAxis(int handle, GamepadAxis axis, float value) {
    auto it = VirtualPads().find(handle);
    if (it == VirtualPads().end() || axis >= GamepadAxis::Count) return false;
    // Scaling by 32767 keeps both ends inside Sint16: -1 gives -32767, and 0.5 gives 16383.5,
    // rounded to 16384.
    auto raw = static_cast<Sint16>(std::lround(std::clamp(value, -1.0f, 1.0f) * 32767.0f));
    g_pumpRequested = true;
    return SDL_JoystickSetVirtualAxis(it->second, static_cast<int>(axis), raw) == 0;
}

bool Input::SetVirtualGamepadButton(int handle, GamepadButton button, bool down) {
    auto it = VirtualPads().find(handle);
    if (it == VirtualPads().end() || button >= GamepadButton::Count) return false;
    g_pumpRequested = true;
    return SDL_JoystickSetVirtualButton(it->second, static_cast<int>(button), down ? 1 : 0) == 0;
}

bool Input::DisconnectVirtualGamepad(int handle) {
    auto it = VirtualPads().find(handle);
    if (it == VirtualPads().end()) return false;
    SDL_JoystickClose(it->second);
    // Forgotten before the detach is tried, so the handle is dead even if detaching fails, and a
    // second call returns false. An entry in Controllers() stays until CloseController runs for
    // the same id.
    VirtualPads().erase(it);
    g_pumpRequested = true;
    int index = DeviceIndexOf(handle);
    return index >= 0 && SDL_JoystickDetachVirtual(index) == 0;
}
