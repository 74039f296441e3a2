#pragma once
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector.h"

// Everything in engine/render works in screen space: output pixels, origin at the top-left,
// y growing downwards, angles in degrees clockwise on screen. A Rect here is (left, top, w, h).

// 2D affine map: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct Affine2D {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static constexpr Affine2D Identity() { return {}; }
    static constexpr Affine2D Translate(float x, float y) { return {1, 0, 0, 1, x, y}; }
    static constexpr Affine2D Scale(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
    static Affine2D Rotate(float degrees) {
        float r = degrees * 3.14159265358979f / 180.0f, cs = std::cos(r), sn = std::sin(r);
        // Exact quarter turns keep 0 and 180 degrees on the axis-aligned fast path.
        if (std::fabs(cs) < 1e-6f) cs = 0;
        if (std::fabs(sn) < 1e-6f) sn = 0;
        return {cs, sn, -sn, cs, 0, 0};
    }
    // Rotation by `degrees` around `pivot`, then scale about the same pivot.
    static Affine2D Around(Vector2 pivot, float degrees, Vector2 scale = {1, 1}) {
        return Translate(pivot.x, pivot.y) * Rotate(degrees) * Scale(scale.x, scale.y) *
               Translate(-pivot.x, -pivot.y);
    }

    // (A * B)(p) == A(B(p))
    constexpr Affine2D operator*(const Affine2D& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    constexpr Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    constexpr bool IsAxisAligned() const { return b == 0 && c == 0; }
    constexpr bool IsIdentity() const { return a == 1 && b == 0 && c == 0 && d == 1 && tx == 0 && ty == 0; }
    // Linear size factor (square root of the area factor).
    float ScaleFactor() const { return std::sqrt(std::fabs(a * d - b * c)); }
};

// One corner of a triangle for Renderer::DrawGeometry; uv in 0..1 of the texture.
struct Vertex {
    Vector2 position;
    Color color = Color::white();
    Vector2 uv;
};

// Tightly packed RGBA, 8 bits per channel, rows top to bottom.
struct PixelBuffer {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;

    struct Pixel {
        std::uint8_t r = 0, g = 0, b = 0, a = 0;
        bool operator==(const Pixel&) const = default;
    };
    PixelBuffer() = default;
    PixelBuffer(int w, int h) : width(w), height(h), rgba(static_cast<size_t>(w) * h * 4, 0) {}
    bool Empty() const { return width <= 0 || height <= 0; }
    Pixel At(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return {};
        const std::uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
    void Set(int x, int y, Pixel px) {
        if (x < 0 || y < 0 || x >= width || y >= height) return;
        std::uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
        p[0] = px.r, p[1] = px.g, p[2] = px.b, p[3] = px.a;
    }
};
