/*
 * Keeps one process-wide snapshot of keyboard, mouse, touch and gamepad input that the
 * InputBackend functions write and the Input queries read. BeginFrame clears the one-frame edges
 * and ages the touches, so it has to run before the frame's events are fed in; queries then see
 * held states plus what changed since. The first finger down also drives the mouse position and
 * button 0, so mouse code works with touch. Nothing here locks, so feeding and querying must not
 * overlap across threads.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/input/InputBackend.h"
#include "engine/input/SdlInput.h"

namespace {
constexpr size_t kKeys = static_cast<size_t>(KeyCode::Count);
constexpr size_t kButtons = static_cast<size_t>(GamepadButton::Count);
constexpr size_t kAxes = static_cast<size_t>(GamepadAxis::Count);
constexpr int kMouseButtons = 3;

// One connected gamepad. held lasts as long as the press, while down and up mark changes since the
// last BeginFrame.
struct Pad {
    std::array<float, kAxes> axes{};
    std::bitset<kButtons> held, down, up;
};

// One contact. The pair (touchId, finger) matches incoming events to it; callers see the small
// fingerId inside touch instead.
struct TouchState {
    int64_t touchId = 0, finger = 0;
    Touch touch;
    bool endPending = false; // went down and up in one frame: Began now, Ended next frame
    bool primary = false;    // drives mouse button 0
};

struct State {
    std::bitset<kKeys> held, down, up;
    std::bitset<kMouseButtons> mouseHeld, mouseDown, mouseUp;
    Vector2 mouse, wheel;
    std::vector<TouchState> touches;
    std::map<int, Pad> pads;
    InputBackend::ScreenMetrics screen;
    float deadZone = 0.2f;
    // Axis names already reported, so that polling a wrong name each frame logs one error.
    std::set<std::string, std::less<>> unknownAxes;
};

State& S() {
    static State s;
    return s;
}

// No range check: callers test ValidKey first, since the result indexes a bitset.
size_t K(KeyCode k) {
    return static_cast<size_t>(k);
}
size_t B(GamepadButton b) {
    return static_cast<size_t>(b);
}

bool ValidKey(KeyCode k) {
    return k > KeyCode::None && k < KeyCode::Count;
}
bool ValidMouse(int b) {
    return b >= 0 && b < kMouseButtons;
}

// The member pointer picks the bitset, so one loop serves both held and down. With several pads,
// one match is enough.
bool AnyPad(GamepadButton b, std::bitset<kButtons> Pad::*field) {
    if (b < GamepadButton::A || b >= GamepadButton::Count) return false;
    for (auto& [id, pad] : S().pads)
        if ((pad.*field)[B(b)]) return true;
    return false;
}

// Past the dead zone, rescaled so that the value grows from 0 at its edge.
float ApplyDeadZone(float v, float dz) {
    float a = std::fabs(v);
    if (a <= dz) return 0;
    // With a dead zone of 0.2, an input of 0.6 gives (0.6 - 0.2) / 0.8 = 0.5. The dz >= 1 case
    // avoids dividing by zero.
    float scaled = dz >= 1 ? 1 : (a - dz) / (1 - dz);
    return std::copysign(std::min(scaled, 1.0f), v);
}

// Opposite directions held together cancel to 0.
float DigitalAxis(bool negative, bool positive) {
    return (positive ? 1.0f : 0.0f) - (negative ? 1.0f : 0.0f);
}

// Skips contacts that have ended, were canceled or wait for their end, so the same finger pressed
// again within the frame gets a new entry. The pointer goes stale once touches grows or shrinks.
TouchState* FindTouch(int64_t touchId, int64_t finger) {
    for (auto& t : S().touches)
        if (t.touchId == touchId && t.finger == finger && t.touch.phase != TouchPhase::Ended &&
            t.touch.phase != TouchPhase::Canceled && !t.endPending)
            return &t;
    return nullptr;
}

// Ended touches keep their id until BeginFrame drops them, so an id is not reused while its old
// touch is still listed. With 0 and 2 taken, the result is 1.
int LowestFreeFingerId() {
    for (int id = 0;; ++id) {
        bool used = std::any_of(S().touches.begin(), S().touches.end(),
                                [id](const TouchState& t) { return t.touch.fingerId == id; });
        if (!used) return id;
    }
}
} // namespace

bool Input::GetKey(KeyCode key) {
    return ValidKey(key) && S().held[K(key)];
}
bool Input::GetKeyDown(KeyCode key) {
    return ValidKey(key) && S().down[K(key)];
}
bool Input::GetKeyUp(KeyCode key) {
    return ValidKey(key) && S().up[K(key)];
}

bool Input::GetMouseButtonDown(int b) {
    return ValidMouse(b) && S().mouseDown[static_cast<size_t>(b)];
}
bool Input::GetMouseButtonUp(int b) {
    return ValidMouse(b) && S().mouseUp[static_cast<size_t>(b)];
}
Vector2 Input::mousePosition() {
    return S().mouse;
}
Vector2 Input::mouseScrollDelta() {
    return S().wheel;
}

int Input::touchCount() {
    return static_cast<int>(S().touches.size());
}

Touch Input::GetTouch(int index) {
    if (index < 0 || index >= touchCount()) {
        Log::Error("Input.GetTouch: index " + std::to_string(index) + " out of range (" +
                   std::to_string(touchCount()) + " touches)");
        return {};
    }
    return S().touches[static_cast<size_t>(index)].touch;
}

float Input::GetAxisRaw(std::string_view name) {
    bool horizontal = name == "Horizontal";
    if (!horizontal && name != "Vertical") {
        // insert reports true only for a name not yet in the set; Reset empties the set, after
        // which the name is logged again.
        if (S().unknownAxes.insert(std::string(name)).second)
            Log::Error("Input axis \"" + std::string(name) + "\" is not set up");
        return 0;
    }
    float keys, dpad, stick;
    if (horizontal) {
        keys = DigitalAxis(GetKey(KeyCode::LeftArrow) || GetKey(KeyCode::A),
                           GetKey(KeyCode::RightArrow) || GetKey(KeyCode::D));
        dpad = DigitalAxis(GetGamepadButton(GamepadButton::DpadLeft),
                           GetGamepadButton(GamepadButton::DpadRight));
        stick = GetGamepadAxis(GamepadAxis::LeftX);
    } else {
        keys = DigitalAxis(GetKey(KeyCode::DownArrow) || GetKey(KeyCode::S),
                           GetKey(KeyCode::UpArrow) || GetKey(KeyCode::W));
        dpad =
            DigitalAxis(GetGamepadButton(GamepadButton::DpadDown), GetGamepadButton(GamepadButton::DpadUp));
        // Negated to agree with the keys, where up is positive: a stored LeftY of -1 becomes +1.
        stick = -GetGamepadAxis(GamepadAxis::LeftY);
    }
    // The left arrow and D-pad left together sum to -2, clamped to -1. A digital direction
    // overrides the stick; if keys and D-pad cancel out, the stick decides.
    float digital = std::clamp(keys + dpad, -1.0f, 1.0f);
    if (digital != 0) return digital;
    return ApplyDeadZone(stick, S().deadZone);
}

bool Input::GetBackDown() {
    return GetKeyDown(KeyCode::Escape) || GetGamepadButtonDown(GamepadButton::B) ||
           GetGamepadButtonDown(GamepadButton::Back);
}

bool Input::GetSubmitDown() {
    return GetKeyDown(KeyCode::Return) || GetKeyDown(KeyCode::KeypadEnter) || GetKeyDown(KeyCode::Space) ||
           GetGamepadButtonDown(GamepadButton::A) || GetGamepadButtonDown(GamepadButton::Start);
}

int Input::gamepadCount() {
    return static_cast<int>(S().pads.size());
}
bool Input::GetGamepadButton(GamepadButton b) {
    return AnyPad(b, &Pad::held);
}
bool Input::GetGamepadButtonDown(GamepadButton b) {
    return AnyPad(b, &Pad::down);
}

// Takes the value furthest from zero across the pads, sign kept: -0.7 and 0.4 give -0.7. The dead
// zone is not applied here but in GetAxisRaw.
float Input::GetGamepadAxis(GamepadAxis axis) {
    if (axis < GamepadAxis::LeftX || axis >= GamepadAxis::Count) return 0;
    float best = 0;
    for (auto& [id, pad] : S().pads) {
        float v = pad.axes[static_cast<size_t>(axis)];
        if (std::fabs(v) > std::fabs(best)) best = v;
    }
    return best;
}

float Input::gamepadDeadZone() {
    return S().deadZone;
}
void Input::gamepadDeadZone(float value) {
    S().deadZone = std::clamp(value, 0.0f, 1.0f);
}

namespace {
// Not owned: a sink must stay alive until it is replaced or set to null, and null sends rumble to
// SdlInput.
InputBackend::RumbleSink* g_rumbleSink = nullptr;
} // namespace

void InputBackend::SetRumbleSink(RumbleSink* sink) {
    g_rumbleSink = sink;
}

void Input::Rumble(float strength, float seconds) {
    if (g_rumbleSink)
        g_rumbleSink->Rumble(strength, seconds);
    else
        SdlInput::RumbleAll(strength, seconds);
}

// Clears everything except the screen metrics and dead zone. The pads go too, so PadAxis and
// PadButton ignore an id until PadAdded is called for it again.
void Input::Reset() {
    auto screen = S().screen;
    float deadZone = S().deadZone;
    S() = State{};
    S().screen = screen;
    S().deadZone = deadZone;
}

namespace InputBackend {

void SetScreen(const ScreenMetrics& m) {
    ScreenMetrics fixed = m;
    // Sizes are at least 1 because WindowToScreen divides by the window size, which may be
    // reported as 0.
    fixed.windowWidth = std::max(1, fixed.windowWidth);
    fixed.windowHeight = std::max(1, fixed.windowHeight);
    fixed.pixelWidth = std::max(1, fixed.pixelWidth);
    fixed.pixelHeight = std::max(1, fixed.pixelHeight);
    S().screen = fixed;
}

const ScreenMetrics& Screen() {
    return S().screen;
}

// Scales window units to pixels and flips y so that it grows upward. For an 800x600 window with
// 1600x1200 pixels, (100, 50) becomes (200, 1200 - 100) = (200, 1100).
Vector2 WindowToScreen(Vector2 p) {
    const auto& m = S().screen;
    float rx = static_cast<float>(m.pixelWidth) / static_cast<float>(m.windowWidth);
    float ry = static_cast<float>(m.pixelHeight) / static_cast<float>(m.windowHeight);
    return {p.x * rx, static_cast<float>(m.pixelHeight) - p.y * ry};
}

void BeginFrame() {
    auto& s = S();
    s.down.reset();
    s.up.reset();
    s.mouseDown.reset();
    s.mouseUp.reset();
    s.wheel = {};
    for (auto& [id, pad] : s.pads) {
        pad.down.reset();
        pad.up.reset();
    }
    // Runs before the loop below, so a touch that turns Ended there stays visible for this whole
    // frame.
    std::erase_if(s.touches, [](const TouchState& t) {
        return t.touch.phase == TouchPhase::Ended || t.touch.phase == TouchPhase::Canceled;
    });
    for (auto& t : s.touches) {
        t.touch.deltaPosition = {};
        if (t.endPending) {
            t.endPending = false;
            t.touch.phase = TouchPhase::Ended;
            // The mouse edges were cleared above, so this release is seen in the same frame as the
            // touch's Ended phase.
            if (t.primary) MouseButton(0, false);
        } else {
            t.touch.phase = TouchPhase::Stationary;
        }
    }
}

// Only a change of state sets an edge, so repeated downs from a held key do not count as new
// presses. A press and release within one frame leaves both down and up set and held false.
void Key(KeyCode key, bool down) {
    if (!ValidKey(key)) return;
    auto& s = S();
    size_t k = K(key);
    if (down && !s.held[k]) {
        s.held[k] = true;
        s.down[k] = true;
    } else if (!down && s.held[k]) {
        s.held[k] = false;
        s.up[k] = true;
    }
}

void MouseButton(int button, bool down) {
    if (!ValidMouse(button)) return;
    auto& s = S();
    auto b = static_cast<size_t>(button);
    if (down && !s.mouseHeld[b]) {
        s.mouseHeld[b] = true;
        s.mouseDown[b] = true;
    } else if (!down && s.mouseHeld[b]) {
        s.mouseHeld[b] = false;
        s.mouseUp[b] = true;
    }
}

void MousePosition(Vector2 p) {
    S().mouse = p;
}
void MouseWheel(Vector2 d) {
    // Adds up, since several wheel events may arrive in one frame; BeginFrame zeroes the sum.
    S().wheel += d;
}

int TouchDown(int64_t touchId, int64_t finger, Vector2 p) {
    auto& s = S();
    if (auto* t = FindTouch(touchId, finger)) return t->touch.fingerId; // a repeated down
    // A quick tap waiting for its end still has phase Began and counts as live, so a finger
    // landing in that frame does not take over the mouse.
    bool anyLive = std::any_of(s.touches.begin(), s.touches.end(), [](const TouchState& t) {
        return t.touch.phase != TouchPhase::Ended && t.touch.phase != TouchPhase::Canceled;
    });
    TouchState t;
    t.touchId = touchId;
    t.finger = finger;
    t.touch.fingerId = LowestFreeFingerId();
    t.touch.position = p;
    t.touch.phase = TouchPhase::Began;
    // Decided once, at touch down. If finger A is primary and lifts while B stays down, B does not
    // inherit the mouse, and a new finger becomes primary only after B has gone.
    t.primary = !anyLive;
    s.touches.push_back(t);
    if (t.primary) {
        MousePosition(p);
        MouseButton(0, true);
    }
    return t.touch.fingerId;
}

int TouchMove(int64_t touchId, int64_t finger, Vector2 p) {
    auto* t = FindTouch(touchId, finger);
    if (!t) return -1;
    // Sums the frame's moves: from x 10 to 14 and then 20, the delta is 10. BeginFrame zeroes it.
    t->touch.deltaPosition += p - t->touch.position;
    t->touch.position = p;
    // Began is kept for its whole frame, so a finger that lands and moves at once is still seen as
    // new.
    if (t->touch.phase != TouchPhase::Began) t->touch.phase = TouchPhase::Moved;
    if (t->primary) MousePosition(p);
    return t->touch.fingerId;
}

// Returns -1 for an unknown contact, including one that ReleaseAll has canceled.
int TouchUp(int64_t touchId, int64_t finger, Vector2 p) {
    auto* t = FindTouch(touchId, finger);
    if (!t) return -1;
    t->touch.deltaPosition += p - t->touch.position;
    t->touch.position = p;
    if (t->primary) MousePosition(p);
    if (t->touch.phase == TouchPhase::Began) {
        t->endPending = true; // let this frame see Began, the next one Ended
    } else {
        t->touch.phase = TouchPhase::Ended;
        if (t->primary) MouseButton(0, false);
    }
    return t->touch.fingerId;
}

// Releases through Key, MouseButton and PadButton, so what was held also gets its up edge. The
// button loop already lets go of a mouse press made by a primary touch, so the touch loop only has
// to set phases.
void ReleaseAll() {
    auto& s = S();
    for (size_t k = 0; k < kKeys; ++k)
        if (s.held[k]) Key(static_cast<KeyCode>(k), false);
    for (int b = 0; b < kMouseButtons; ++b)
        MouseButton(b, false);
    for (auto& t : s.touches)
        if (t.touch.phase != TouchPhase::Ended) {
            // The touch stays listed as Canceled until the next BeginFrame removes it, and
            // FindTouch ignores it from here on.
            t.touch.phase = TouchPhase::Canceled;
            t.endPending = false;
        }
    for (auto& [id, pad] : s.pads)
        for (size_t b = 0; b < kButtons; ++b)
            if (pad.held[b]) PadButton(id, static_cast<GamepadButton>(b), false);
}

// try_emplace leaves a pad that is already known untouched, so a repeated add does not lose its
// held buttons.
void PadAdded(int id) {
    S().pads.try_emplace(id);
}
void PadRemoved(int id) {
    S().pads.erase(id);
}

void PadAxis(int id, GamepadAxis axis, float value) {
    auto it = S().pads.find(id);
    if (it == S().pads.end() || axis < GamepadAxis::LeftX || axis >= GamepadAxis::Count) return;
    it->second.axes[static_cast<size_t>(axis)] = std::clamp(value, -1.0f, 1.0f);
}

// Follows the same edge rule as Key, per pad. Events for an id that was not added are dropped
// rather than creating a pad.
void PadButton(int id, GamepadButton button, bool down) {
    auto it = S().pads.find(id);
    if (it == S().pads.end() || button < GamepadButton::A || button >= GamepadButton::Count) return;
    Pad& pad = it->second;
    size_t b = B(button);
    if (down && !pad.held[b]) {
        pad.held[b] = true;
        pad.down[b] = true;
    } else if (!down && pad.held[b]) {
        pad.held[b] = false;
        pad.up[b] = true;
    }
}

} // namespace InputBackend
