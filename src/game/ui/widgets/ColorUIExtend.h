#pragma once
#include "engine/math/Color.h"
#include "engine/ui/Graphic.h"

// Colour of UI graphics (images, texts) without touching the other channels.
class ColorUIExtend {
  public:
    static Color GetColor(const Graphic* graphic) { return graphic ? graphic->color : Color::white(); }
    static void SetColor(Graphic* graphic, Color color) {
        if (graphic) graphic->color = color;
    }
    static void SetAlpha(Graphic* graphic, float alpha) {
        if (graphic) graphic->color.a = alpha;
    }
};
