#pragma once
#include <cmath>

#include "engine/math/Vector.h"

// 2D affine map in world space (y up, angles counter-clockwise in degrees):
// x' = a*x + c*y + tx, y' = b*x + d*y + ty. Same layout as the renderer's Affine2D.
struct Matrix2x3 {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static constexpr Matrix2x3 Identity() { return {}; }
    static constexpr Matrix2x3 Translate(float x, float y) { return {1, 0, 0, 1, x, y}; }
    static constexpr Matrix2x3 Scale(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
    static Matrix2x3 Rotate(float degrees) {
        float r = degrees * 3.14159265358979f / 180.0f, cs = std::cos(r), sn = std::sin(r);
        return {cs, sn, -sn, cs, 0, 0};
    }
    // Translate * Rotate * Scale, the order a bone or a transform composes in.
    static Matrix2x3 TRS(float x, float y, float degrees, float sx, float sy) {
        float r = degrees * 3.14159265358979f / 180.0f, cs = std::cos(r), sn = std::sin(r);
        return {cs * sx, sn * sx, -sn * sy, cs * sy, x, y};
    }

    // (A * B)(p) == A(B(p))
    constexpr Matrix2x3 operator*(const Matrix2x3& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    constexpr Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    constexpr Vector2 Translation() const { return {tx, ty}; }
};
