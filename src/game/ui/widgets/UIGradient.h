#pragma once
#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/ui/Graphic.h"

// A UI element filled with a two-colour gradient, left to right or top to bottom, laid over the
// element's own colour: replacing it, added to it, or multiplying it. `_offset` (-1..1) moves
// the middle of the gradient towards the end (positive) or the start (negative).
class UIGradient : public Graphic {
  public:
    enum class Type { Horizontal = 0, Vertical = 1 };
    enum class Blend { Override = 0, Add = 1, Multiply = 2 };

    Type gradientType = Type::Horizontal;
    Blend blendMode = Blend::Multiply;
    float _offset = 0;
    // Start (left or top) and end (right or bottom).
    Color effectGradient[2] = {Color::white(), Color{0, 0, 0, 1}};

    // The colour at t (0..1 along the gradient) over `base`.
    Color Evaluate(float t, Color base) const;

    void Draw(const UIDrawContext& ctx, const Rect& screenRect) override;
};
