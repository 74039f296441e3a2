#pragma once
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>

#include "engine/render/Renderer.h"

using Px = PixelBuffer::Pixel;

inline bool Lit(Px p) {
    return p.r + p.g + p.b > 384;
}
inline bool NotBlack(Px p) {
    return p.r + p.g + p.b > 96;
}
inline bool IsMagenta(Px p) {
    return p.r > 240 && p.g < 20 && p.b > 240;
}

// The largest difference of any channel between two pictures of the same size.
inline int WorstStep(const PixelBuffer& a, const PixelBuffer& b) {
    int worst = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            Px p = a.At(x, y), q = b.At(x, y);
            worst = std::max(
                {worst, std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b), std::abs(p.a - q.a)});
        }
    return worst;
}

// Fraction of pixels in [x0, x1) x [y0, y1) that satisfy `pred`.
inline double Coverage(const PixelBuffer& img, int x0, int y0, int x1, int y1,
                       const std::function<bool(Px)>& pred = Lit) {
    int hit = 0, total = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x, ++total)
            if (pred(img.At(x, y))) ++hit;
    return total ? double(hit) / total : 0.0;
}

inline std::shared_ptr<Texture> SolidTexture(Renderer& r, int w, int h, Px color) {
    PixelBuffer p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.Set(x, y, color);
    return r.CreateTexture(p, "solid");
}

// A w x h texture whose pixels come from f(x, y).
inline std::shared_ptr<Texture> PatternTexture(Renderer& r, int w, int h,
                                               const std::function<Px(int, int)>& f) {
    PixelBuffer p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.Set(x, y, f(x, y));
    return r.CreateTexture(p, "pattern");
}

constexpr Px kWhite{255, 255, 255, 255};
constexpr Px kRed{255, 0, 0, 255};
constexpr Px kBlue{0, 0, 255, 255};
constexpr Px kGreen{0, 255, 0, 255};
