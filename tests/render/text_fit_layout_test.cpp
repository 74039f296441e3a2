#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <string>
#include <vector>

#include "engine/render/TextLayout.h"

namespace {
class TextFit : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { fonts = std::make_unique<FontLibrary>(); }
    static void TearDownTestSuite() { fonts.reset(); }
    void SetUp() override { ASSERT_TRUE(fonts->IsReady()); }
    static std::vector<std::string> Lines(const TextLayout& layout) {
        std::vector<std::string> lines(layout.LineCount());
        for (const auto& seg : layout.Segments())
            lines[seg.line] += seg.text;
        return lines;
    }
    static TextSettings Fit(int size, bool shrinkFirst) {
        TextSettings s;
        s.bold = true;
        s.bestFit = true;
        s.maxSize = size;
        s.minSize = size * 7 / 10;
        s.shrinkBeforeWrap = shrinkFirst;
        s.alignment = TextAnchor::UpperCenter;
        return s;
    }
    static inline std::unique_ptr<FontLibrary> fonts;
};

// Every line is made of whole words of the text (or the halves of a hyphenated compound).
TEST_F(TextFit, WrappingKeepsLatinWordsWholeAndNeverLeavesALetterAlone) {
    struct Case {
        const char* text;
        Vector2 box;
        std::vector<std::string> lines;
    } cases[] = {
        {"Gratis-Geschenk", {190, 84}, {"Gratis-", "Geschenk"}},
        {"Quà miễn phí", {150, 84}, {"Quà", "miễn phí"}},
        {"Roue de la chance", {200, 84}, {"Roue de", "la chance"}},
        {"Free Gift", {240, 84}, {"Free Gift"}},
        {"ラッキースピン", {180, 84}, {"ラッキー", "スピン"}},
    };
    for (const Case& c : cases) {
        TextLayout layout = TextLayout::Build(*fonts, c.text, Fit(40, true), c.box);
        EXPECT_EQ(Lines(layout), c.lines) << c.text;
        EXPECT_GE(layout.FontSize(), 28) << c.text;
        EXPECT_LE(layout.Bounds().width, c.box.x + 0.5f) << c.text;
        EXPECT_FALSE(layout.Truncated()) << c.text;
    }
    // A word too wide for the box on its own is cut between letters, but its last letter
    // never stands alone.
    TextSettings plain;
    plain.fontSize = 40;
    for (float width : {60.0f, 90.0f, 120.0f, 150.0f, 180.0f}) {
        auto lines = Lines(TextLayout::Build(*fonts, "Geschenk", plain, {width, 0}));
        for (const std::string& line : lines)
            EXPECT_GT(line.size(), 1u) << width << ": " << lines.back();
    }
}

TEST_F(TextFit, ShrinkBeforeWrapKeepsOneLineDownToTheMinimumThenWraps) {
    // Fits on one line at 36: shrinking first keeps it there, wrapping first keeps 40 on two.
    TextSettings at36;
    at36.fontSize = 36;
    at36.bold = true;
    const Vector2 box{TextLayout::PreferredSize(*fonts, "Lucky Spin", at36).x + 1, 100};
    TextLayout shrunk = TextLayout::Build(*fonts, "Lucky Spin", Fit(40, true), box);
    EXPECT_EQ(shrunk.LineCount(), 1);
    EXPECT_EQ(shrunk.FontSize(), 36);
    TextLayout wrapped = TextLayout::Build(*fonts, "Lucky Spin", Fit(40, false), box);
    EXPECT_EQ(wrapped.LineCount(), 2);
    EXPECT_EQ(wrapped.FontSize(), 40);
    // Too long for one line even at the minimum: it wraps at the largest size that fits.
    TextLayout longer = TextLayout::Build(*fonts, "Roue de la chance", Fit(40, true), {200, 100});
    EXPECT_EQ(longer.LineCount(), 2);
    EXPECT_GE(longer.FontSize(), 28);
}

// Share of a glyph's box that is ink, as the renderer rasterises it.
double Ink(FontLibrary& fonts, FontFace face, int px, const char* text) {
    TTF_Font* font = fonts.Font(face, px);
    if (!font) return 0;
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, text, SDL_Color{255, 255, 255, 255});
    if (!s) return 0;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    double ink = 0;
    for (int y = 0; y < rgba->h; ++y)
        for (int x = 0; x < rgba->w; ++x)
            ink += static_cast<const Uint8*>(rgba->pixels)[y * rgba->pitch + x * 4 + 3] / 255.0;
    double area = double(rgba->w) * rgba->h;
    SDL_FreeSurface(rgba);
    return ink / area;
}

TEST_F(TextFit, SmallBoldCjkKeepsItsCountersOpenLargeBoldStaysBold) {
    // Dense glyphs: synthetic bold at caption sizes fills the gaps between their strokes.
    const char* dense = "無料輔助";
    ASSERT_EQ(fonts->FaceFor(U'無', true), FontFace::FallbackBold);
    EXPECT_NEAR(Ink(*fonts, FontFace::FallbackBold, 24, dense), Ink(*fonts, FontFace::Fallback, 24, dense),
                1e-9);
    EXPECT_GT(Ink(*fonts, FontFace::FallbackBold, 48, dense),
              Ink(*fonts, FontFace::Fallback, 48, dense) * 1.08);
    // Latin bold has its real face and stays bold at every size.
    EXPECT_GT(Ink(*fonts, FontFace::Bold, 24, "Free Gift"),
              Ink(*fonts, FontFace::Regular, 24, "Free Gift") * 1.1);
}
} // namespace
