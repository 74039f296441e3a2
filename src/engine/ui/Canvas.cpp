/*
 * Keeps a root canvas's rectangle matched to the play area and works out the pixels per canvas
 * unit. CanvasScaler derives the scale from the play area, Canvas::scaleFactor guards it, and size
 * and ApplyScreen divide by it. Enabling registers the canvas with the UISystem and sizes it at
 * once if it is a root.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/loop/Engine.h"
#include "engine/ui/UISystem.h"
#include "engine/world/RenderSystem.h"

// Starts at the parent, so the canvas never counts itself; disabled canvases above are passed
// over.
bool Canvas::isRootCanvas() const {
    for (const Transform* t = transform().parent(); t; t = t->parent())
        if (auto* c = t->gameObject().GetComponent<Canvas>(); c && c->isActiveAndEnabled()) return false;
    return true;
}

Canvas* Canvas::rootCanvas() {
    Canvas* root = this;
    for (const Transform* t = transform().parent(); t; t = t->parent())
        if (auto* c = t->gameObject().GetComponent<Canvas>(); c && c->isActiveAndEnabled()) root = c;
    return root;
}

float Canvas::scaleFactor() const {
    auto* scaler = GetComponent<CanvasScaler>();
    float s = scaler && scaler->enabled() ? scaler->scaleFactor() : 1.0f;
    // size and ApplyScreen divide by this, so NaN, infinite, zero, negative or tiny scales become
    // 1.
    return std::isfinite(s) && s > 1e-4f ? s : 1.0f;
}

Vector2 Canvas::size() const {
    return UISystem::Current().playArea().size() / scaleFactor();
}

void Canvas::ApplyScreen() {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    UISystem& ui = UISystem::Current();
    Rect play = ui.playArea();
    float s = scaleFactor();
    // Canvas units run up from the bottom of the output; the play area spans its full height.
    float bottom = ui.screenSize().y - (play.y + play.height);
    Rect r{play.x / s, bottom / s, play.width / s, play.height / s};
    // Writes only on a difference, so repeated calls with an unchanged play area leave the
    // RectTransform alone.
    if (rt->CanvasRect() != r || rt->anchorMin != Vector2{0, 0} || rt->anchorMax != Vector2{1, 1}) {
        // Stretched anchors make rect() report the whole canvas, as component engines do.
        rt->anchorMin = {0, 0};
        rt->anchorMax = {1, 1};
        rt->sizeDelta({0, 0});
        rt->anchoredPosition({0, 0});
        rt->SetRootRect(r);
    }
}

void Canvas::OnEnable() {
    if (!rectTransform()) {
        Log::Error("Canvas on \"" + gameObject().name() + "\" needs a UI object (GameObject::CreateUI)");
        return;
    }
    UISystem& ui = UISystem::Current();
    // A canvas in a run that renders but was not wired for UI still shows.
    if (!ui.renderer() && Engine::Current() && RenderSystem::Current()) InstallUI(*Engine::Current());
    ui.Register(this);
    if (isRootCanvas()) ApplyScreen();
}

void Canvas::OnDisable() {
    UISystem::Current().Unregister(this);
}

float CanvasScaler::ScaleFor(Vector2 screen) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return constantScaleFactor;
    if (!(referenceResolution.x > 0 && referenceResolution.y > 0) || !(screen.x > 0 && screen.y > 0))
        return 1;
    float sx = screen.x / referenceResolution.x, sy = screen.y / referenceResolution.y;
    switch (screenMatchMode) {
    case ScreenMatchMode::Expand:
        // With a 1080x1920 reference on 2160x1920, sx is 2 and sy is 1; Expand takes 1, giving a
        // canvas 2160 units wide.
        return std::min(sx, sy);
    case ScreenMatchMode::Shrink:
        return std::max(sx, sy);
    case ScreenMatchMode::MatchWidthOrHeight:
        break;
    }
    float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    // Blending exponents lets opposite ratios cancel: sx 2, sy 0.5 and m 0.5 give 2^0 = 1, where a
    // plain average would give 1.25.
    return std::pow(2.0f, std::log2(sx) * (1 - m) + std::log2(sy) * m);
}

float CanvasScaler::scaleFactor() const {
    return ScaleFor(UISystem::Current().playArea().size());
}
