/*
 * Turns SDL's event queue into the engine's input state, pointer and window events, and pause and
 * focus callbacks. PollEvents drains the queue and hands each event to Handle, which passes window
 * events to HandleWindow and mouse or finger events to HandlePointer. Screen metrics live in
 * InputBackend rather than here: RefreshScreen updates them from the real window before an event
 * that depends on them is converted or reported. The Inject methods push events into the same
 * queue, so they take effect only when a later PollEvents reads them.
 */
#include "engine/platform/SdlPlatform.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/input/InputBackend.h"
#include "engine/input/SdlInput.h"
#include "engine/platform/Application.h"

namespace {
SdlPlatform* g_current = nullptr;

// SDL's mouse buttons to ours (0 left, 1 right, 2 middle); -1 for the others.
int MouseButtonIndex(Uint8 sdlButton) {
    switch (sdlButton) {
    case SDL_BUTTON_LEFT:
        return 0;
    case SDL_BUTTON_RIGHT:
        return 1;
    case SDL_BUTTON_MIDDLE:
        return 2;
    default:
        return -1;
    }
}

void Emit(PointerEventType type, int id, Vector2 windowPos, int button) {
    PointerEvent p;
    p.id = id;
    p.x = windowPos.x;
    p.y = windowPos.y;
    p.type = type;
    p.button = button;
    SdlPlatform::OnPointerEvent.Invoke(p);
}

void Emit(WindowEventType type) {
    const auto& m = InputBackend::Screen();
    SdlPlatform::OnWindowEvent.Invoke(WindowEvent{type, m.windowWidth, m.windowHeight});
}
} // namespace

SdlPlatform::SdlPlatform(bool headless, int width, int height) : headless_(headless) {
    // Without a window nothing has focus, and SDL would drop every controller event.
    if (headless) SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    // Stops SDL from also reporting mouse input as finger events, which would make one click
    // arrive twice.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    Uint32 wanted = SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER;
    // Controllers are tried together with events; if that fails, events alone are started so that
    // the queue still works. subsystems_ records what did start, and the destructor quits exactly
    // that.
    if (SDL_InitSubSystem(wanted) == 0) {
        subsystems_ = wanted;
    } else {
        Log::Warning(std::string("Platform: gamepads unavailable: ") + SDL_GetError());
        if (SDL_InitSubSystem(SDL_INIT_EVENTS) == 0)
            subsystems_ = SDL_INIT_EVENTS;
        else
            Log::Error(std::string("Platform: cannot start SDL events: ") + SDL_GetError());
    }
    Input::Reset();
    InputBackend::SetScreen({width, height, width, height});
    g_current = this;
}

SdlPlatform::~SdlPlatform() {
    // Controllers have to be closed while their subsystem is still running.
    SdlInput::CloseAllControllers();
    if (subsystems_) SDL_QuitSubSystem(subsystems_);
    Input::Reset();
    if (g_current == this) g_current = nullptr;
}

SdlPlatform* SdlPlatform::Current() {
    return g_current;
}

int SdlPlatform::windowWidth() const {
    return InputBackend::Screen().windowWidth;
}
int SdlPlatform::windowHeight() const {
    return InputBackend::Screen().windowHeight;
}

void SdlPlatform::PollEvents() {
    InputBackend::BeginFrame();
    if (!subsystems_) return;
    // Without a window only gamepads feed SDL's pump, and pumping polls their devices: a fast
    // headless run does it a few times a wall-clock frame instead of every game frame. Pushed
    // events (the tests' keys and clicks) are in the queue already and are drained every frame;
    // test gamepads ask for a pump; quit signals are the engine's own and need no pump.
    if (!headless_ || SdlInput::TakePumpRequest() || PumpDue()) SDL_PumpEvents();
    SDL_Event e;
    // SDL_PeepEvents with SDL_GETEVENT only takes what is queued and never pumps, unlike
    // SDL_PollEvent, which would defeat the pump limit above.
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1)
        Handle(e);
}

// Returning true also restarts the 4 ms wait. With the last slot taken at 10 ms, a call at 13 ms
// gives false and one at 14 ms gives true. PollEvents gets here only when headless and without a
// pump request, so requested pumps do not restart the wait.
bool SdlPlatform::PumpDue() {
    constexpr int64_t kPumpEveryNs = 4'000'000;
    const int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                            std::chrono::steady_clock::now().time_since_epoch())
                            .count();
    if (lastPumpNs_ != 0 && now - lastPumpNs_ < kPumpEveryNs) return false;
    lastPumpNs_ = now;
    return true;
}

void SdlPlatform::Handle(const SDL_Event& e) {
    switch (e.type) {
    case SDL_QUIT:
    case SDL_APP_TERMINATING:
        Application::Quit();
        break;
    case SDL_APP_WILLENTERBACKGROUND:
        SetPaused(true);
        break;
    case SDL_APP_DIDENTERFOREGROUND:
        SetPaused(false);
        break;
    case SDL_WINDOWEVENT:
        HandleWindow(e);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        // Auto-repeat is dropped, so a held key counts as a single press until it is released.
        if (!e.key.repeat)
            InputBackend::Key(SdlInput::KeyFromScancode(e.key.keysym.scancode), e.type == SDL_KEYDOWN);
        break;
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL:
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
        HandlePointer(e);
        break;
    case SDL_CONTROLLERDEVICEADDED:
        SdlInput::OpenController(e.cdevice.which);
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        SdlInput::CloseController(e.cdevice.which);
        break;
    case SDL_CONTROLLERAXISMOTION: {
        GamepadAxis axis = SdlInput::AxisFromSdl(e.caxis.axis);
        // Count stands for an axis with no counterpart here. SDL's range is lopsided: 32767 gives
        // 1.0, but -32768 would give about -1.00003, hence the clamp at -1.
        if (axis != GamepadAxis::Count)
            InputBackend::PadAxis(e.caxis.which, axis,
                                  std::max(-1.0f, static_cast<float>(e.caxis.value) / 32767.0f));
        break;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        GamepadButton button = SdlInput::ButtonFromSdl(e.cbutton.button);
        if (button != GamepadButton::Count)
            InputBackend::PadButton(e.cbutton.which, button, e.type == SDL_CONTROLLERBUTTONDOWN);
        break;
    }
    default:
        break;
    }
}

void SdlPlatform::HandleWindow(const SDL_Event& e) {
    // Done first so that the event sent below already carries the window's new size.
    RefreshScreen(e.window.windowID);
    switch (e.window.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        if (!SDL_GetWindowFromID(e.window.windowID)) {
            // No real window (an injected event): take the sizes as given.
            int w = e.window.data1, h = e.window.data2;
            InputBackend::SetScreen({w, h, w, h});
        }
        Emit(WindowEventType::Resized);
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        Emit(WindowEventType::Minimized);
        SetPaused(true);
        break;
    case SDL_WINDOWEVENT_MAXIMIZED:
        Emit(WindowEventType::Maximized);
        SetPaused(false);
        break;
    case SDL_WINDOWEVENT_RESTORED:
        Emit(WindowEventType::Restored);
        SetPaused(false);
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        Emit(WindowEventType::FocusGained);
        SetFocused(true);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        // Keys released while another window has focus never arrive: let go of everything now.
        InputBackend::ReleaseAll();
        Emit(WindowEventType::FocusLost);
        SetFocused(false);
        break;
    case SDL_WINDOWEVENT_CLOSE:
        // Only reported here; it is SDL_QUIT in Handle that asks the application to quit.
        Emit(WindowEventType::Close);
        break;
    default:
        break;
    }
}

void SdlPlatform::HandlePointer(const SDL_Event& e) {
    switch (e.type) {
    case SDL_MOUSEMOTION: {
        if (e.motion.which == SDL_TOUCH_MOUSEID) return; // fingers are reported as fingers
        RefreshScreen(e.motion.windowID);
        Vector2 p{static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)};
        InputBackend::MousePosition(InputBackend::WindowToScreen(p));
        // The mouse has id -1, which keeps it apart from fingers, whose ids are 0 or more; button
        // -1 means that no button changed.
        Emit(PointerEventType::Move, -1, p, -1);
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID) return;
        int button = MouseButtonIndex(e.button.button);
        if (button < 0) return;
        RefreshScreen(e.button.windowID);
        Vector2 p{static_cast<float>(e.button.x), static_cast<float>(e.button.y)};
        bool down = e.type == SDL_MOUSEBUTTONDOWN;
        // The position goes in before the button, so the press is registered where it happened
        // rather than at the last motion.
        InputBackend::MousePosition(InputBackend::WindowToScreen(p));
        InputBackend::MouseButton(button, down);
        Emit(down ? PointerEventType::Down : PointerEventType::Up, -1, p, button);
        break;
    }
    case SDL_MOUSEWHEEL: {
        if (e.wheel.which == SDL_TOUCH_MOUSEID) return;
        // With flipped scrolling SDL hands over negated values; multiplying by -1 undoes that, so
        // a preciseY of -2 becomes 2.
        float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
        InputBackend::MouseWheel(Vector2{e.wheel.preciseX, e.wheel.preciseY} * flip);
        break;
    }
    default: { // fingers, in coordinates normalised to the window
        RefreshScreen(e.tfinger.windowID);
        const auto& m = InputBackend::Screen();
        // Scaled by the window size: x 0.25 in a window 800 wide becomes 200, the same units as
        // the mouse.
        Vector2 p{e.tfinger.x * static_cast<float>(m.windowWidth),
                  e.tfinger.y * static_cast<float>(m.windowHeight)};
        Vector2 screen = InputBackend::WindowToScreen(p);
        auto touch = static_cast<int64_t>(e.tfinger.touchId);
        auto finger = static_cast<int64_t>(e.tfinger.fingerId);
        int id;
        PointerEventType type;
        if (e.type == SDL_FINGERDOWN) {
            id = InputBackend::TouchDown(touch, finger, screen);
            type = PointerEventType::Down;
        } else if (e.type == SDL_FINGERMOTION) {
            id = InputBackend::TouchMove(touch, finger, screen);
            type = PointerEventType::Move;
        } else {
            id = InputBackend::TouchUp(touch, finger, screen);
            type = PointerEventType::Up;
        }
        // Nothing is sent for a negative id. A finger's button is 0, the same as the left mouse
        // button.
        if (id >= 0) Emit(type, id, p, 0);
        break;
    }
    }
}

void SdlPlatform::RefreshScreen(uint32_t windowId) {
    // An event with no window id, or one that arrives without SDL video, leaves the last known
    // metrics in place.
    if (!windowId || !SDL_WasInit(SDL_INIT_VIDEO)) return;
    SDL_Window* window = SDL_GetWindowFromID(windowId);
    if (!window) return;
    InputBackend::ScreenMetrics m;
    SDL_GetWindowSize(window, &m.windowWidth, &m.windowHeight);
    SDL_GetWindowSizeInPixels(window, &m.pixelWidth, &m.pixelHeight);
    InputBackend::SetScreen(m);
}

void SdlPlatform::SetPaused(bool paused) {
    // Several events can ask for the same state, such as a minimise followed by going into the
    // background; the callback runs only on a real change. The field is set first, so a callback
    // that asks for the same state again does nothing.
    if (paused_ == paused) return;
    paused_ = paused;
    if (onPause) onPause(paused);
}

void SdlPlatform::SetFocused(bool focused) {
    if (focused_ == focused) return;
    focused_ = focused;
    if (onFocus) onFocus(focused);
}

// windowID stays 0, so RefreshScreen leaves the metrics alone and a Resized event takes the width
// and height given here; HandleWindow ignores them for the other types.
bool SdlPlatform::InjectWindowEvent(WindowEventType type, int width, int height) {
    if (!SDL_WasInit(SDL_INIT_EVENTS)) return false;
    // Close is turned into a quit event, so listeners get no Close window event from an injected
    // one.
    if (type == WindowEventType::Close) return InjectQuit();
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.timestamp = SDL_GetTicks();
    switch (type) {
    case WindowEventType::Resized:
        e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
        break;
    case WindowEventType::Minimized:
        e.window.event = SDL_WINDOWEVENT_MINIMIZED;
        break;
    case WindowEventType::Maximized:
        e.window.event = SDL_WINDOWEVENT_MAXIMIZED;
        break;
    case WindowEventType::Restored:
        e.window.event = SDL_WINDOWEVENT_RESTORED;
        break;
    case WindowEventType::FocusGained:
        e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
        break;
    default:
        e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
        break;
    }
    e.window.data1 = width;
    e.window.data2 = height;
    // 1 means queued, not yet handled; an event dropped by a filter gives 0 and a failure a
    // negative number, both reported as false.
    return SDL_PushEvent(&e) == 1;
}

bool SdlPlatform::InjectQuit() {
    if (!SDL_WasInit(SDL_INIT_EVENTS)) return false;
    SDL_Event e{};
    e.type = SDL_QUIT;
    e.quit.timestamp = SDL_GetTicks();
    return SDL_PushEvent(&e) == 1;
}
