/*
 * Turns the event system's pointer stream into finger down, up and tap events. Enabling hooks
 * Handle to the class-wide input event; a Down opens a record, Moves refresh it without raising
 * anything, and an Up closes it and decides whether it was a tap. The series state outlives the
 * records, so a double tap is recognised across two separate presses.
 */
#include "engine/ui/GestureSource.h"

#include <algorithm>

#include "engine/time/Time.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UISystem.h"

namespace {
GestureSource* g_active = nullptr;
} // namespace

void GestureSource::OnEnable() {
    if (g_active && g_active != this) return; // one source raises the class-wide events
    g_active = this;
    EventSystem::onPointerInput.Add({this, &GestureSource::Handle});
}

void GestureSource::OnDisable() {
    EventSystem::onPointerInput.Remove({this, &GestureSource::Handle});
    if (g_active == this) g_active = nullptr;
    down_.clear();
}

void GestureSource::Handle(const PointerInput& in) {
    // The mouse counts as a finger through its left button only.
    if (in.id < 0 && in.button > 0) return;
    double now = Time::unscaledTime();
    auto it = std::find_if(down_.begin(), down_.end(), [&](const Down& d) { return d.id == in.id; });
    switch (in.type) {
    case PointerEventType::Down: {
        // A repeated Down for the same id replaces the old record, with no up event for it.
        if (it != down_.end()) down_.erase(it);
        Finger f;
        f.index = in.id;
        f.screenPosition = f.startScreenPosition = in.screen;
        f.startTime = now;
        f.startedOverGui = f.isOverGui = in.overUI;
        down_.push_back({in.id, f});
        OnFingerDown.Invoke(f);
        break;
    }
    case PointerEventType::Move:
        if (it != down_.end()) {
            it->finger.screenPosition = in.screen;
            it->finger.isOverGui = in.overUI;
            it->finger.age = static_cast<float>(now - it->finger.startTime);
        }
        break;
    case PointerEventType::Up: {
        if (it == down_.end()) break;
        Finger f = it->finger;
        // Erased before listeners run, so they see this finger as already gone.
        down_.erase(it);
        f.screenPosition = in.screen;
        f.isOverGui = in.overUI;
        f.age = static_cast<float>(now - f.startTime);
        Vector2 moved = f.screenPosition - f.startScreenPosition;
        float limit = tapDistance * UISystem::Current().pixelRatio();
        bool tap = f.age <= tapThreshold && moved.magnitude() <= limit;
        if (tap) {
            // With the defaults, taps released at 1.0 s and 1.3 s in one place count 1 and 2;
            // another at 1.7 s comes 0.4 s later and starts again at 1.
            bool series = now - lastTapTime_ <= multiTapInterval &&
                          (f.screenPosition - lastTapPosition_).magnitude() <= limit;
            tapCount_ = series ? tapCount_ + 1 : 1;
            lastTapTime_ = now;
            lastTapPosition_ = f.screenPosition;
            f.tapCount = tapCount_;
        }
        OnFingerUp.Invoke(f);
        if (tap) OnFingerTap.Invoke(f);
        break;
    }
    }
}
