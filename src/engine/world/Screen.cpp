/*
 * Answers size, play area, dpi and safe area queries from one static state. The output size comes
 * from the first source that has one: a test override, the live metrics pushed by the render
 * system, the engine's options, then a fixed default. The play area is cut from that output, and
 * width, height and orientation follow from it.
 */
#include "engine/world/Screen.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/loop/Engine.h"
#include "engine/render/Renderer.h"
#include "engine/world/RenderSystem.h"

namespace {
struct Override {
    uint64_t generation = 0;
    int width = 0, height = 0;
    float dpi = 0;
    // Unset means the play area is used; an empty rectangle that was set is still returned.
    std::optional<Rect> safeArea;
};

struct State {
    std::optional<Override> override;
    int liveWidth = 0, liveHeight = 0;
    float liveDpi = 0;
};

State& S() {
    static State s;
    return s;
}

uint64_t CurrentGeneration() {
    Engine* e = Engine::Current();
    return e ? e->generation() : 0;
}

// Overrides belong to the engine they were set under, so one test cannot leak into the next.
const Override* ActiveOverride() {
    // A stale override is dropped here, on the first query after the engine changes, so reads must
    // go through this function rather than the state itself.
    auto& o = S().override;
    if (o && o->generation != CurrentGeneration()) o.reset();
    return o ? &*o : nullptr;
}

void OutputSize(int& w, int& h) {
    // An override that sets only the safe area has zero sizes and falls through to the live size.
    if (const Override* o = ActiveOverride(); o && o->width > 0 && o->height > 0) {
        w = o->width, h = o->height;
        return;
    }
    if (S().liveWidth > 0 && S().liveHeight > 0) {
        w = S().liveWidth, h = S().liveHeight;
        return;
    }
    if (Engine* e = Engine::Current(); e && e->options().width > 0 && e->options().height > 0) {
        w = e->options().width, h = e->options().height;
        return;
    }
    w = 540, h = 960;
}

void Size(int& w, int& h) {
    OutputSize(w, h);
    Rect play = Screen::PlayAreaIn(float(w), float(h));
    w = int(play.width), h = int(play.height);
}

float CurrentMaxAspect() {
    Engine* e = Engine::Current();
    return e ? e->options().maxAspect : 0;
}
} // namespace

int Screen::outputWidth() {
    int w, h;
    OutputSize(w, h);
    return w;
}

int Screen::outputHeight() {
    int w, h;
    OutputSize(w, h);
    return h;
}

Rect Screen::playArea() {
    int w, h;
    OutputSize(w, h);
    return PlayAreaIn(float(w), float(h));
}

Rect Screen::PlayAreaIn(float w, float h) {
    return PlayAreaIn(w, h, CurrentMaxAspect());
}

Rect Screen::PlayAreaIn(float w, float h, float maxAspect) {
    // Written as negated comparisons so that NaN also ends up here and yields the full output.
    if (!(maxAspect > 0) || !std::isfinite(maxAspect) || !(w > 0 && h > 0) || w <= h * maxAspect)
        return {0, 0, w, h};
    // Whole pixels, so the column's art and text stay on the pixel grid.
    float pw = std::max(1.0f, std::round(h * maxAspect));
    // An output of 1920 x 1080 with maxAspect 0.5625 gives 607.5, rounded to a column 608 wide
    // starting at x = 656. Flooring keeps the left edge on a whole pixel when the spare width is
    // odd.
    return {std::floor((w - pw) / 2), 0, pw, h};
}

bool Screen::pillarboxed() {
    int w, h;
    OutputSize(w, h);
    return PlayAreaIn(float(w), float(h)).width < float(w);
}

int Screen::width() {
    int w, h;
    Size(w, h);
    return w;
}

int Screen::height() {
    int w, h;
    Size(w, h);
    return h;
}

float Screen::dpi() {
    // An override's dpi of 0 means it has none; 96 is the last resort.
    if (const Override* o = ActiveOverride(); o && o->dpi > 0) return o->dpi;
    return S().liveDpi > 0 ? S().liveDpi : 96.0f;
}

ScreenOrientation Screen::orientation() {
    int w, h;
    Size(w, h);
    return h >= w ? ScreenOrientation::Portrait : ScreenOrientation::LandscapeLeft;
}

Rect Screen::safeArea() {
    if (const Override* o = ActiveOverride(); o && o->safeArea) return *o->safeArea;
    int w, h;
    Size(w, h);
    return {0, 0, static_cast<float>(w), static_cast<float>(h)};
}

bool Screen::fullScreen() {
    auto* rs = RenderSystem::Current();
    return rs && rs->renderer().IsFullscreen();
}

void Screen::fullScreen(bool on) {
    if (auto* rs = RenderSystem::Current()) rs->renderer().SetFullscreen(on);
}

void Screen::SetSizeForTests(int width, int height, float dpi) {
    const Override* current = ActiveOverride();
    // Starts from the active override, so a safe area set earlier under this engine survives.
    // SetSafeAreaForTests keeps the size and dpi in the same way.
    Override o = current ? *current : Override{};
    o.generation = CurrentGeneration();
    o.width = width, o.height = height, o.dpi = dpi;
    S().override = o;
}

void Screen::SetSafeAreaForTests(const Rect& area) {
    const Override* current = ActiveOverride();
    Override o = current ? *current : Override{};
    o.generation = CurrentGeneration();
    o.safeArea = area;
    S().override = o;
}

void Screen::ClearOverridesForTests() {
    S().override.reset();
}

void Screen::SetLiveMetrics(int width, int height, float dpi) {
    // Width and height are taken together or not at all, while dpi is judged on its own: an
    // unknown dpi doesn't hold back a new size.
    if (width > 0 && height > 0) S().liveWidth = width, S().liveHeight = height;
    if (dpi > 0) S().liveDpi = dpi;
}

void Screen::ClearLiveMetrics() {
    S().liveWidth = S().liveHeight = 0;
    S().liveDpi = 0;
}
