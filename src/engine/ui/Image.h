#pragma once
#include <memory>
#include <optional>
#include <string>

#include "engine/render/ImageDraw.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutInterfaces.h"

class Texture;

// A sprite (SVG or PNG) or, without one, a solid rectangle in `color`.
//
// `sprite` is a resource path without extension ("art/ui/panel_card", found under the assets
// folders like Resources) or a file path. Slice borders come from `border`, else from the
// SliceTable; they are in the sprite's own pixels, which are canvas units at a multiplier of 1.
class Image : public Graphic, public ILayoutElement {
  public:
    const ILayoutElement* asLayoutElement() const override { return this; }
    enum class Type { Simple, Sliced, Tiled, Filled };

    std::string sprite;
    Rect spriteRect; // region of the sprite in its own units; empty = all of it
    Type type = Type::Simple;
    bool preserveAspect = false; // Simple and Filled: fit the sprite's shape inside the rectangle
    bool fillCenter = true;      // Sliced
    FillMethod fillMethod = FillMethod::Horizontal;
    // Horizontal: Left or Right; Vertical: Bottom or Top; Radial360: where the sweep starts.
    FillOrigin fillOrigin = FillOrigin::Left;
    float fillAmount = 1;
    bool fillClockwise = true;
    std::optional<SliceBorders> border;
    // Sprite pixels per canvas unit for slices and tiles: 2 draws the borders at half size.
    float pixelsPerUnitMultiplier = 1;

    // The sprite's own size in canvas units ({0, 0} without a sprite or a render system).
    Vector2 NaturalSize() const;
    // Sizes the rectangle to the sprite.
    void SetNativeSize();

    // The sprite's size; for sliced and tiled images only what the borders need, so a panel
    // takes the size of its content in a layout.
    float preferredWidth() const override { return PreferredSize().x; }
    float preferredHeight() const override { return PreferredSize().y; }
    float minWidth() const override { return 0; }
    float minHeight() const override { return 0; }

    void Draw(const UIDrawContext& ctx, const Rect& screenRect) override;

    // The file the sprite resolves to; empty when it cannot be found (logged once).
    const std::string& ResolvedPath() const;

  private:
    Vector2 PreferredSize() const;
    float Multiplier() const { return pixelsPerUnitMultiplier > 0 ? pixelsPerUnitMultiplier : 1.0f; }
    std::optional<SliceBorders> Borders() const;
    Rect FitAspect(const Rect& dst, Vector2 natural) const;
    mutable std::string resolvedFor_, resolved_;
};

// A texture made at run time (a screen capture, a downloaded picture).
class RawImage : public Graphic, public ILayoutElement {
  public:
    const ILayoutElement* asLayoutElement() const override { return this; }
    std::shared_ptr<Texture> texture;
    Rect uvRect{0, 0, 1, 1}; // 0..1 of the texture, origin top-left

    float preferredWidth() const override;
    float preferredHeight() const override;
    void Draw(const UIDrawContext& ctx, const Rect& screenRect) override;
};
