#pragma once
#include <vector>

#include "engine/math/Color.h"

enum class GradientMode { Blend = 0, Fixed = 1 };

// Colour over 0..1 from colour keys and alpha keys, each sorted by time. No keys reads as opaque
// white; outside the keys the nearest key holds.
struct Gradient {
    struct ColorKey {
        Color color;
        float time = 0;
    };
    struct AlphaKey {
        float alpha = 1;
        float time = 0;
    };

    std::vector<ColorKey> colorKeys;
    std::vector<AlphaKey> alphaKeys;
    GradientMode mode = GradientMode::Blend;

    Color Evaluate(float time) const;
};
