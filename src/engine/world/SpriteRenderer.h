#pragma once
#include <string>

#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/world/Renderer2D.h"
#include "engine/world/WorldAssets.h"

// An image (SVG or PNG asset path without extension, e.g. "art/battle/meteor_rocky") drawn at
// its object's position, z rotation and lossy scale. SVG is rasterised at the pixel size it is
// drawn at. An empty sprite draws a solid rectangle of `color` and `size`.
class SpriteRenderer : public Renderer2D {
  public:
    SpriteRenderer() = default;
    explicit SpriteRenderer(std::string spritePath) : sprite(std::move(spritePath)) {}

    std::string sprite;
    // World units; zero (either axis) takes the image's size / pixelsPerUnit (keeping its aspect
    // when only one axis is given).
    Vector2 size{0, 0};
    float pixelsPerUnit = 100;
    Color color = Color::white();
    bool flipX = false, flipY = false;
    Vector2 pivot{0.5f, 0.5f}; // 0..1 of the size, (0, 0) = bottom-left
    // Part of the image in its own units (y down from its top-left); empty = the whole image.
    Rect textureRect{};

    // The size drawn, in world units before the transform's scale.
    Vector2 drawSize() const;
    Rect bounds() const override;
    void Draw(const WorldDrawContext& ctx) override;

  private:
    ImageRef image_;
};
