#pragma once
#include <concepts>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/math/Color.h"
#include "engine/scene/Object.h"
#include "engine/tween/Tween.h"
#include "game/core/Gradient.h"

// Anything drawn with one colour: a `color()` / `color(value)` pair or a public `Color color` field
// (sprites, images, shapes, particle tints).
template <class R>
concept ColorAccessors = requires(R& r, const R& cr, Color c) {
    { cr.color() } -> std::convertible_to<Color>;
    r.color(c);
};
template <class R>
concept ColorField = requires(R& r) {
    requires std::same_as<std::remove_cvref_t<decltype(r.color)>, Color>;
};
template <class R>
concept Colored = ColorAccessors<R> || ColorField<R>;

class ColorExtend {
  public:
    template <Colored R> static Color GetColor(const R& renderer) {
        if constexpr (ColorAccessors<R>)
            return renderer.color();
        else
            return renderer.color;
    }
    template <Colored R> static void SetColor(R& renderer, Color color) {
        if constexpr (ColorAccessors<R>)
            renderer.color(color);
        else
            renderer.color = color;
    }
    template <Colored R> static void SetAlpha(R& renderer, float alpha) {
        SetColor(renderer, GetColor(renderer).WithAlpha(alpha));
    }

    // "<color=#RRGGBBFF>" + text + "</color>", always opaque.
    static std::string ConvertStringColor(std::string_view str, Color color);

    // Sets the colour to the gradient at `from`, then tweens the sampling point to `to`.
    template <Colored R>
    static TweenPtr DOColor(R& renderer, const Gradient& gradient, float duration = 1, float from = 0,
                            float to = 1) {
        SetColor(renderer, gradient.Evaluate(from));
        R* target = &renderer;
        TweenPtr tween = Tween::Value(
            from, to, duration, [target, gradient](float t) { SetColor(*target, gradient.Evaluate(t)); });
        if constexpr (std::is_base_of_v<Object, R>)
            tween->SetTarget(static_cast<const Object*>(target)); // dies with the renderer
        else
            tween->SetTarget(static_cast<const void*>(target));
        return tween;
    }
};
