#pragma once
#include "engine/math/Rect.h"

enum class ScreenOrientation {
    Unknown,
    Portrait,
    PortraitUpsideDown,
    LandscapeLeft,
    LandscapeRight,
    AutoRotation,
    Landscape = LandscapeLeft
};

// The render output as game code sees it, in pixels. Windowed: the window's drawable size (more
// pixels than window points on a high-DPI screen); headless: the offscreen target; before any
// renderer exists: the engine options' size (540 x 960 without an engine).
//
// Screen points elsewhere (Input, Camera) have the origin at the bottom-left and y up.
class Screen {
  public:
    static int width();
    static int height();
    static float dpi();
    // Portrait while the output is at least as tall as it is wide, else LandscapeLeft.
    static ScreenOrientation orientation();
    // Where nothing is covered by notches or rounded corners: the whole screen on the desktop.
    // Pixels, origin bottom-left, y up.
    static Rect safeArea();

    static bool fullScreen();
    static void fullScreen(bool on);

    // Overrides the reported size (and optionally dpi and safe area) for the engine current at
    // the call; a new Engine drops it. The offscreen target keeps its own size.
    static void SetSizeForTests(int width, int height, float dpi = 0);
    static void SetSafeAreaForTests(const Rect& area);
    static void ClearOverridesForTests();

    // Render side: the live output size and dpi (zero sizes, as when minimised, are ignored).
    static void SetLiveMetrics(int width, int height, float dpi);
    static void ClearLiveMetrics();
};
