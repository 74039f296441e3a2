/*
 * Scales authored ranges to the current screen's shape, assuming 9:16 when the screen has no
 * usable size.
 */
#include "game/gameplay/ScreenRange.h"

#include "engine/world/Screen.h"

namespace ScreenRange {

float Aspect() {
    const int w = Screen::width(), h = Screen::height();
    if (w <= 0 || h <= 0) return 9.0f / 16.0f;
    return static_cast<float>(w) / static_cast<float>(h);
}

float Scaled(float refRange, float refRatio) {
    if (refRatio == 0) return refRange;
    // A range of 7.5 at ratio 1.6 becomes about 8.33 on a 1920 by 1080 screen.
    return refRange * Aspect() / refRatio;
}

} // namespace ScreenRange
