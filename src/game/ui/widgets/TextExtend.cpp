/*
 * Runs a number count on a text as a tween keyed by that text, so that starting a new count first
 * kills the one before it.
 */
#include "game/ui/widgets/TextExtend.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>

#include "engine/text/Format.h"
#include "engine/ui/Text.h"

namespace {
// The count is grouped under its text, so a new count on it finds the old one.
const Object* Key(const Object* o) {
    return o;
}
} // namespace

// An end value of 80 gives 0.8 s, 10 is raised to 0.25 s, and 150 or more stays at 1.5 s. The
// start value plays no part.
float TextExtend::DefaultDuration(int endValue) {
    return std::clamp(static_cast<float>(endValue) * 0.01f, 0.25f, 1.5f);
}

TweenPtr TextExtend::DOText(Text* uiText, int startValue, int endValue, float timeAnimation, float delayTime,
                            const std::string& format, std::function<void(int)> onChanged,
                            std::function<void()> onDone) {
    if (!uiText) return nullptr;
    Tween::Kill(Key(uiText), false);
    const float duration = timeAnimation == -1 ? DefaultDuration(endValue) : timeAnimation;
    // Shared by the copies of the update callback; the extreme start value makes the first update
    // write its number.
    auto shown = std::make_shared<long long>(LLONG_MIN);
    Text* text = uiText;
    return Tween::Value(static_cast<float>(startValue), static_cast<float>(endValue), duration,
                        [text, shown, format, onChanged](float v) {
                            const long long n = static_cast<long long>(std::floor(v));
                            if (n == *shown) return;
                            *shown = n;
                            text->text = Format(format, n);
                            if (onChanged) onChanged(static_cast<int>(n));
                        })
        ->SetDelay(delayTime)
        ->SetTarget(Key(uiText))
        ->OnComplete([text, endValue, format, onDone] {
            // Written from the integer, since a float cannot hold every large whole number
            // exactly. onChanged is not called here.
            text->text = Format(format, endValue);
            if (onDone) onDone();
        });
}
