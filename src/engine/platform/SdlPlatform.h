#pragma once
#include <cstdint>
#include <functional>

#include "engine/core/EngineSystem.h"
#include "engine/core/Event.h"

enum class WindowEventType { Resized, Minimized, Maximized, Restored, FocusGained, FocusLost, Close };

// Window sizes in window coordinates (SDL's; pixels unless the screen is high-DPI).
struct WindowEvent {
    WindowEventType type = WindowEventType::Resized;
    int width = 0, height = 0;
};

enum class PointerEventType { Down, Move, Up };

// A mouse or finger pointer in window coordinates: origin top-left, y down. The mouse is id -1,
// fingers carry their Touch::fingerId. button: 0 left, 1 right, 2 middle for the mouse (-1 on a
// move without a button change), 0 for fingers.
struct PointerEvent {
    int id = -1;
    float x = 0, y = 0;
    PointerEventType type = PointerEventType::Move;
    int button = 0;
};

union SDL_Event;

// Drains SDL's event queue once per frame (phase 1): input state, window events, pointer events,
// application pause/focus (delivered to components in the same frame) and quit.
//
// Headless runs start only SDL's events and game controllers, so no display is needed.
class SdlPlatform : public EngineSystem {
  public:
    SdlPlatform(bool headless, int width, int height);
    ~SdlPlatform() override;
    SdlPlatform(const SdlPlatform&) = delete;
    SdlPlatform& operator=(const SdlPlatform&) = delete;

    static SdlPlatform* Current();

    void PollEvents() override;

    bool running() const { return subsystems_ != 0; }
    bool headless() const { return headless_; }
    bool paused() const { return paused_; }
    bool focused() const { return focused_; }
    int windowWidth() const;
    int windowHeight() const;

    // Subscribers remove themselves when they go away; these outlive any one platform.
    static inline Event<const WindowEvent&> OnWindowEvent;
    static inline Event<const PointerEvent&> OnPointerEvent;

    // Test hook: queues an SDL window event (or SDL_QUIT for Close), handled next frame.
    static bool InjectWindowEvent(WindowEventType type, int width = 0, int height = 0);
    static bool InjectQuit();

    // Where pause and focus changes go: the engine that installed this platform.
    std::function<void(bool)> onPause, onFocus;

  private:
    void Handle(const SDL_Event& e);
    void HandleWindow(const SDL_Event& e);
    void HandlePointer(const SDL_Event& e);
    void RefreshScreen(uint32_t windowId);
    void SetPaused(bool paused);
    void SetFocused(bool focused);
    bool PumpDue();

    bool headless_;
    uint32_t subsystems_ = 0;
    bool paused_ = false;
    bool focused_ = true;
    int64_t lastPumpNs_ = 0; // steady clock at the last headless pump; 0 before the first
};
