#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/FontLibrary.h"
#include "engine/render/RenderTypes.h"

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

struct TextSettings {
    int fontSize = 32; // pixels (em size) in screen units
    bool bold = false;
    TextAnchor alignment = TextAnchor::UpperLeft;
    float lineSpacing = 1; // times the natural distance between lines
    bool richText = true;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    // Best fit: the largest size in [minSize, maxSize] at which the text fits the box;
    // sizes from <size> tags scale with it, relative to maxSize.
    bool bestFit = false;
    int minSize = 10, maxSize = 40;
    // With best fit and wrapping: shrink to keep each line whole down to minSize first, and
    // wrap only when that is not enough (captions and button labels read best on one line).
    bool shrinkBeforeWrap = false;
    bool operator==(const TextSettings&) const = default;
};

// One piece of a line in one font, size and colour.
struct TextSegment {
    std::string text; // valid UTF-8
    FontFace face = FontFace::Regular;
    int size = 0;
    std::optional<Color> color; // from a colour tag, else the text's colour applies
    float x = 0;                // left edge, relative to the box's top-left
    float baseline = 0;         // baseline y, relative to the box's top-left
    float width = 0;
    int line = 0;
};

// Text broken into lines and placed in a box, ready to draw with TextRenderer. Build it when
// the text, settings or box change, not every frame. Lines wrap at spaces, after the hyphen of
// a compound ("Gratis-" / "Geschenk"), and between any two CJK characters (closing punctuation
// never starts a line); a word wider than the box breaks between characters, never leaving one
// letter alone on a line. Best fit also avoids a lone character on a line. Leading spaces
// count, trailing ones do not.
class TextLayout {
  public:
    static TextLayout Build(FontLibrary& fonts, std::string_view text, const TextSettings& settings,
                            Vector2 box);
    // Size the text wants: unwrapped when wrapWidth is 0, else wrapped to it.
    static Vector2 PreferredSize(FontLibrary& fonts, std::string_view text, const TextSettings& settings,
                                 float wrapWidth = 0);

    const std::vector<TextSegment>& Segments() const { return segments_; }
    int LineCount() const { return lines_; }
    int FontSize() const { return fontSize_; } // after best fit
    // The text's extent inside the box (it may overflow the box).
    Rect Bounds() const { return bounds_; }
    bool Truncated() const { return truncated_; } // lines dropped to fit the height

  private:
    std::vector<TextSegment> segments_;
    int lines_ = 0;
    int fontSize_ = 0;
    Rect bounds_;
    bool truncated_ = false;
    friend struct TextLayouter;
};
