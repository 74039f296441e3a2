/*
 * Declares the float colour value type with its arithmetic and its byte and hex conversions.
 * Constructors and arithmetic store results unclamped; values are limited to 0..1 only on the way
 * to bytes.
 */
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Linear RGBA in 0..1, as component engines keep colours.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color&) const = default;
    // Tints channel by channel, alpha included: two half-transparent colours multiply to alpha
    // 0.25.
    constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    static Color Lerp(const Color& x, const Color& y, float t) {
        // The factor is not clamped, so values outside 0..1 extrapolate past the end colours.
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }
    Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }

    // 8-bit channels, rounded and clamped.
    uint8_t R8() const;
    uint8_t G8() const;
    uint8_t B8() const;
    uint8_t A8() const;
    static Color FromBytes(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255);
    // "#RRGGBB" or "#RRGGBBAA" (the leading '#' optional); nullopt when malformed.
    static std::optional<Color> FromHex(std::string_view hex);
    std::string ToHexRGB() const;  // "RRGGBB"
    std::string ToHexRGBA() const; // "RRGGBBAA"
};
