#pragma once
#include <vector>

#include "engine/core/Event.h"
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"

struct PointerInput;

// A finger (or the left mouse button) on the screen. Positions are screen pixels, origin
// bottom-left, y up.
struct Finger {
    int index = -1; // -1 the mouse, fingers 0, 1, ...
    Vector2 screenPosition;
    Vector2 startScreenPosition;
    double startTime = 0; // unscaled seconds
    float age = 0;        // seconds since it went down
    bool startedOverGui = false;
    bool isOverGui = false;
    int tapCount = 0; // taps in a row at about the same place (on a tap)
};

// Touch gestures from the event system's pointers, whatever the UI does with them: a finger
// down, up, and a tap (down and up quickly without travelling). One source in a scene is
// enough: the events are class-wide.
class GestureSource : public Component {
  public:
    // A tap lasts at most this long (unscaled seconds) ...
    float tapThreshold = 0.25f;
    // ... and travels at most this far (pixels per window point: scaled by the pixel ratio).
    float tapDistance = 24;
    // Taps closer in time than this continue a series (double taps).
    float multiTapInterval = 0.35f;

    static inline Event<const Finger&> OnFingerDown;
    static inline Event<const Finger&> OnFingerUp;
    static inline Event<const Finger&> OnFingerTap;

    void OnEnable() override;
    void OnDisable() override;

  private:
    void Handle(const PointerInput& input);
    struct Down {
        int id;
        Finger finger;
    };
    std::vector<Down> down_;
    Vector2 lastTapPosition_;
    double lastTapTime_ = -1e9;
    int tapCount_ = 0;
};
