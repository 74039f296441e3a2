/*
 * Evaluates a gradient by sampling colour keys and alpha keys separately through one template,
 * then joining the results. Sample mixes the first key at or after the time with the key before
 * it, which is why the keys must be sorted. It reads front() at once, so Evaluate skips empty
 * lists.
 */
#include "game/core/Gradient.h"

#include <algorithm>

namespace {
// The value at `time`, mixed from the keys on either side of it.
template <class Key, class Mix>
auto Sample(const std::vector<Key>& keys, float time, GradientMode mode, Mix mix) {
    if (time <= keys.front().time) return mix(keys.front(), keys.front(), 0.0f);
    for (size_t i = 1; i < keys.size(); ++i) {
        const Key& a = keys[i - 1];
        const Key& b = keys[i];
        if (time > b.time) continue;
        if (mode == GradientMode::Fixed) return mix(b, b, 0.0f);
        float span = b.time - a.time;
        // With keys at 0.2 and 0.6, time 0.3 gives 0.1 / 0.4 = 0.25, a quarter of the way from a
        // to b.
        return mix(a, b, span > 0 ? (time - a.time) / span : 1.0f);
    }
    return mix(keys.back(), keys.back(), 0.0f);
}
} // namespace

Color Gradient::Evaluate(float time) const {
    time = std::clamp(time, 0.0f, 1.0f);
    Color rgb = Color::white();
    if (!colorKeys.empty())
        rgb = Sample(colorKeys, time, mode, [](const ColorKey& a, const ColorKey& b, float t) {
            return Color::Lerp(a.color, b.color, t);
        });
    float alpha = 1;
    if (!alphaKeys.empty())
        alpha = Sample(alphaKeys, time, mode, [](const AlphaKey& a, const AlphaKey& b, float t) {
            return a.alpha + (b.alpha - a.alpha) * t;
        });
    return rgb.WithAlpha(alpha);
}
