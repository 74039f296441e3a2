#pragma once

// The playfield follows the screen's shape: ranges authored for a reference width-to-height
// ratio are scaled by the real one.
namespace ScreenRange {
// Width over height of the screen in pixels (the window, or the offscreen target when headless).
float Aspect();
// refRange × aspect ÷ refRatio.
float Scaled(float refRange, float refRatio);
} // namespace ScreenRange
