#pragma once
#include <string>

#include "engine/math/Color.h"
#include "engine/world/Renderer2D.h"
#include "engine/world/WorldAssets.h"

// An image repeated over a world rectangle (a scrolling backdrop). The rectangle is `size`
// world units with its pivot on the object, under the object's position, rotation and scale.
class TiledRenderer : public Renderer2D {
  public:
    TiledRenderer() = default;
    explicit TiledRenderer(std::string spritePath) : sprite(std::move(spritePath)) {}

    std::string sprite;
    Vector2 size{1, 1};
    Vector2 pivot{0.5f, 0.5f}; // (0, 0) = bottom-left
    // World units per repetition; zero takes the image's size / pixelsPerUnit.
    Vector2 tileSize{0, 0};
    float pixelsPerUnit = 100;
    // In tiles, as texture coordinates shift: +x moves the picture left, +y moves it down.
    // Animate it to scroll; only the fractional part matters.
    Vector2 mainTextureOffset{0, 0};
    Color color = Color::white();

    Vector2 drawTileSize() const;
    Rect bounds() const override;
    void Draw(const WorldDrawContext& ctx) override;

  private:
    ImageRef image_;
};
