#pragma once
#include <vector>

#include "engine/math/Color.h"
#include "engine/world/Renderer2D.h"

enum class ShapeType { Circle, Ring, RoundedBox, Polygon };
// Linear gradients run from `color` at the top (vertical) or left (horizontal) to
// `gradientColor`; radial ones from `color` at the centre to `gradientColor` at the rim
// (a glow: gradientColor with alpha 0). A radial box fills the ellipse inside it; rings and
// polygons are always solid `color`.
enum class ShapeFill { Solid, VerticalGradient, HorizontalGradient, RadialGradient };

// A filled vector shape in the object's local space (world units, y up, centred on `offset`),
// under its position, z rotation and lossy scale. Edges are antialiased.
class ShapeRenderer : public Renderer2D {
  public:
    ShapeType shape = ShapeType::Circle;
    float radius = 0.5f;         // Circle, Ring (outer)
    float innerRadius = 0.25f;   // Ring
    Vector2 size{1, 1};          // RoundedBox
    float cornerRadius = 0;      // RoundedBox
    std::vector<Vector2> points; // Polygon, any simple outline in either winding
    Vector2 offset{0, 0};

    Color color = Color::white();
    ShapeFill fill = ShapeFill::Solid;
    Color gradientColor = Color::white();

    Rect bounds() const override;
    void Draw(const WorldDrawContext& ctx) override;

  private:
    Rect LocalBox() const; // y up
    std::vector<Vector2> scratch_;
};
