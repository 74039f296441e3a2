#pragma once
#include <string>

#include "engine/render/TextLayout.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutInterfaces.h"

// A label drawn with SDL2_ttf: the main font, with the CJK font for the glyphs it lacks.
// Sizes are canvas units; the text is laid out at the pixel size it is drawn at, so it stays
// crisp on any screen. Rich text understands <size=N> (canvas units), <color=#RRGGBB>,
// <color=#RRGGBBAA>, <color=name> and <b>.
class Text : public Graphic, public ILayoutElement {
  public:
    const ILayoutElement* asLayoutElement() const override { return this; }
    std::string text;
    int fontSize = 40;
    bool bold = false;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool richText = true;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10, resizeTextMaxSize = 40;
    // Best fit keeps lines whole down to the minimum size before it wraps (see TextSettings).
    bool shrinkBeforeWrap = false;
    float lineSpacing = 1;

    // Canvas units: the unwrapped width, and the height when wrapped to the current width.
    float preferredWidth() const override;
    float preferredHeight() const override;
    float minWidth() const override { return 0; }
    float minHeight() const override { return 0; }

    // The layout as last drawn or measured (pixels), e.g. to read the line count or the size
    // best fit chose (FontSize() / scale).
    const TextLayout& CurrentLayout() const;

    void Draw(const UIDrawContext& ctx, const Rect& screenRect) override;

  private:
    struct Key {
        std::string markup;
        TextSettings settings;
        Vector2 box;
        bool operator==(const Key&) const = default;
    };
    float PixelScale() const;
    TextSettings SettingsAt(float scale) const;
    std::string MarkupAt(float scale) const;
    const TextLayout& LayoutFor(const Key& key) const;

    mutable Key key_;
    mutable TextLayout layout_;
    mutable bool hasLayout_ = false;
    mutable Key shadowKey_;
    mutable TextLayout shadowLayout_;
    struct Measure {
        std::string text;
        TextSettings settings;
        float scale = 0, wrap = -1;
        Vector2 size;
    };
    Vector2 Measured(int which, float wrap) const;
    mutable Measure measured_[2];
    mutable std::uint64_t scaleStamp_ = 0;
    mutable float scale_ = 1;
};

// Draws its object's text again behind it, offset (canvas units, y up) in effectColor.
class Shadow : public Component {
  public:
    Color effectColor{0, 0, 0, 0.5f};
    Vector2 effectDistance{2, -2};
    bool useGraphicAlpha = true;
};

// A shadow in the four diagonal directions: an outline around the glyphs.
class Outline : public Shadow {};

namespace RichTextUtil {
// <size=N> tags multiplied by `scale` (N rounded); everything else as written.
std::string ScaleSizeTags(const std::string& markup, float scale);
// The markup without its colour tags (for shadows, which take one colour).
std::string StripColorTags(const std::string& markup);
} // namespace RichTextUtil
