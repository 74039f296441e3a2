/*
 * Opens a real 640 x 360 window, takes it to fullscreen and back, and checks at each stage that
 * the renderer's output size equals the window's size in pixels.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>

#include "engine/render/Renderer.h"

// Needs a display (scripts/windowed-smoke's Xvfb, or a desktop); skipped without one.
TEST(WindowFullscreenTest, F11RoundTripGivesTheWindowItsSizeBackAndAMatchingOutput) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    WindowSettings settings;
    settings.width = 640, settings.height = 360;
    settings.vsync = false;
    auto r = Renderer::OpenWindow(settings);
    if (!r) GTEST_SKIP() << "no window could be opened";
    auto frameMatchesWindow = [&r] {
        r->BeginFrame(Color::black());
        int w = 0, h = 0;
        SDL_GetWindowSizeInPixels(r->NativeWindow(), &w, &h);
        EXPECT_EQ(r->OutputWidth(), w);
        EXPECT_EQ(r->OutputHeight(), h);
        r->Present();
    };
    frameMatchesWindow();
    r->SetFullscreen(true);
    EXPECT_TRUE(r->IsFullscreen());
    frameMatchesWindow();
    r->SetFullscreen(false);
    EXPECT_FALSE(r->IsFullscreen());
    int w = 0, h = 0;
    // This call reports logical units, as opposed to the pixels compared in the lambda; the two
    // can differ on a high-DPI display.
    SDL_GetWindowSize(r->NativeWindow(), &w, &h);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 360);
    frameMatchesWindow();
}
