/*
 * Keeps a tint fade as two colours, a start time and a duration, and works out the current tint
 * from the clock on each read, so nothing has to run per frame. A new fade starts from the tint
 * shown at that moment, which avoids a jump.
 */
#include "engine/ui/Graphic.h"

#include <algorithm>

#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIGeometry.h"

namespace {
double Now(bool unscaled) {
    return unscaled ? Time::unscaledTime() : Time::time();
}
} // namespace

Color Graphic::tintColor() const {
    if (!(fadeDuration_ > 0)) return fadeTo_;
    float t = static_cast<float>((Now(fadeUnscaled_) - fadeStart_) / fadeDuration_);
    if (t >= 1) return fadeTo_;
    return Color::Lerp(fadeFrom_, fadeTo_, std::clamp(t, 0.0f, 1.0f));
}

void Graphic::CrossFadeColor(const Color& target, float duration, bool ignoreTimeScale, bool useAlpha) {
    Color current = tintColor();
    Color to = useAlpha ? target : target.WithAlpha(current.a);
    // Repeating the running fade's target must not restart its clock; a zero duration still gets
    // through and snaps to the target.
    if (to == fadeTo_ && (duration > 0 || fadeDuration_ <= 0)) return;
    fadeFrom_ = current;
    fadeTo_ = to;
    fadeUnscaled_ = ignoreTimeScale;
    fadeStart_ = Now(ignoreTimeScale);
    fadeDuration_ = duration > 0 ? duration : 0;
}

void Graphic::CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
    CrossFadeColor(tintColor().WithAlpha(alpha), duration, ignoreTimeScale, true);
}

Canvas* Graphic::canvas() const {
    auto p = rectTransform() ? UIGeometry::Place(*rectTransform()) : std::nullopt;
    return p ? p->canvas : nullptr;
}

bool Graphic::Raycast(const Rect&, Vector2) const {
    return true;
}
