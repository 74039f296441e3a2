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
// With EngineOptions::maxAspect an output wider than that aspect holds the game in a centred
// column of it (the play area) and width() and height() report the column: the world camera and
// the game's ranges stay portrait, the UI canvases lay out in it, the side bars show the
// darkened backdrop.
//
// Screen points elsewhere (Input, Camera) have the origin at the bottom-left and y up.
class Screen {
  public:
    // The play area's size (the whole output unless it is pillarboxed).
    static int width();
    static int height();
    // The whole output, side bars included.
    static int outputWidth();
    static int outputHeight();
    // Where the play area lies in the output, in pixels. It always spans the full height, so
    // its y is 0 whether y runs up or down.
    static Rect playArea();
    // The play area for an output of w x h pixels under the current engine's maxAspect.
    static Rect PlayAreaIn(float w, float h);
    static Rect PlayAreaIn(float w, float h, float maxAspect);
    static bool pillarboxed();
    static float dpi();
    // Portrait while the output is at least as tall as it is wide, else LandscapeLeft.
    static ScreenOrientation orientation();
    // Where nothing is covered by notches or rounded corners: the whole play area on the
    // desktop. Pixels, origin bottom-left, y up.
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
