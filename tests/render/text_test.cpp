/*
 * Follows text from string to pixels: a FontLibrary supplies faces and measures, TextLayout breaks
 * marked-up text into positioned segments for a box, and TextRenderer draws them and keeps rasters
 * for reuse. Layout tests look at the segments, while drawing tests read the frame back and
 * measure how much of an area matches a colour. Most tests share one FontLibrary, which has to
 * outlive the layouts and renderers they build with it. The rest cover missing fonts, hostile
 * input and the bound on the raster cache.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/render/Png.h"
#include "engine/render/TextRenderer.h"
#include "engine/render/Utf8.h"
#include "render_test_util.h"

namespace {
// Shares one FontLibrary between its tests: it is created before the first and released after the
// last, so a test must leave it usable for the next. The fatal check in SetUp keeps a test body
// from running when no font could be loaded.
class TextTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { fonts = std::make_unique<FontLibrary>(); }
    static void TearDownTestSuite() { fonts.reset(); }
    void SetUp() override { ASSERT_TRUE(fonts->IsReady()); }

    static TextSettings Settings(int size, TextAnchor anchor = TextAnchor::UpperLeft) {
        TextSettings s;
        s.fontSize = size;
        s.alignment = anchor;
        return s;
    }
    static std::vector<std::string> LineTexts(const TextLayout& layout) {
        // One line may hold several segments, since a change of colour or font starts a new one.
        // They are joined in the order the layout lists them, and a line without segments stays an
        // empty string.
        std::vector<std::string> lines(layout.LineCount());
        for (const auto& seg : layout.Segments())
            lines[seg.line] += seg.text;
        return lines;
    }
    static float LineWidth(const TextLayout& layout, int line) {
        // Adds up segment widths only, so a gap between segments would not show here.
        float w = 0;
        for (const auto& seg : layout.Segments())
            if (seg.line == line) w += seg.width;
        return w;
    }
    static inline std::unique_ptr<FontLibrary> fonts;
};

TEST_F(TextTest, WrapsOnWordBoundariesWithinTheWidth) {
    const std::string text = "the quick brown fox jumps over the lazy dog again and again";
    // A height of 0 does not limit the number of lines here: several come out and nothing is
    // reported as truncated.
    auto layout = TextLayout::Build(*fonts, text, Settings(24), {200, 0});
    ASSERT_GT(layout.LineCount(), 2);
    std::string rejoined;
    for (int i = 0; i < layout.LineCount(); ++i) {
        EXPECT_LE(LineWidth(layout, i), 200.5f) << i;
        std::string line = LineTexts(layout)[i];
        EXPECT_NE(line.front(), ' ');
        EXPECT_NE(line.back(), ' ');
        // The space at a break belongs to neither line, so putting one back between lines has to
        // restore the text exactly.
        rejoined += (i ? " " : "") + line;
    }
    EXPECT_EQ(rejoined, text); // no word was cut
    EXPECT_FALSE(layout.Truncated());
}

TEST_F(TextTest, CjkWrapsBetweenCharactersButNotBeforeClosingPunctuation) {
    // The box is sized from one measured character of the fallback face, which is the one CJK text
    // uses, so the test does not depend on a particular font's widths.
    int w = fonts->MeasureWidth(FontFace::Fallback, 24, "一");
    // Five characters fit; the sixth is a comma, which must not start the next line.
    auto layout = TextLayout::Build(*fonts, "一二三四五，六七八九十", Settings(24), {5.0f * w + 2, 0});
    auto lines = LineTexts(layout);
    ASSERT_GE(lines.size(), 2u);
    // Five characters would fit, but the comma would then open the next line, so the fifth
    // character moves down with it.
    EXPECT_EQ(lines[0], "一二三四");
    // Searching backwards from position 0 can only match at the start, which makes this a prefix
    // test.
    EXPECT_EQ(lines[1].rfind("五，", 0), 0u);
    for (int i = 0; i < layout.LineCount(); ++i)
        EXPECT_LE(LineWidth(layout, i), 5.0f * w + 2.5f);

    // A Latin word longer than the box breaks between letters rather than overflowing.
    auto longWord = TextLayout::Build(*fonts, "Supercalifragilistic", Settings(24), {80, 0});
    EXPECT_GT(longWord.LineCount(), 2);
    for (int i = 0; i < longWord.LineCount(); ++i)
        EXPECT_LE(LineWidth(longWord, i), 80.5f);
}

TEST_F(TextTest, AlignsInsideTheBox) {
    struct Case {
        TextAnchor anchor;
        float hx, vy; // 0 start, 0.5 middle, 1 end
    };
    const Case cases[] = {{TextAnchor::UpperLeft, 0, 0},
                          {TextAnchor::MiddleCenter, 0.5f, 0.5f},
                          {TextAnchor::LowerRight, 1, 1},
                          {TextAnchor::UpperCenter, 0.5f, 0}};
    for (const auto& c : cases) {
        auto layout = TextLayout::Build(*fonts, "Play\nSettings", Settings(30, c.anchor), {300, 200});
        Rect b = layout.Bounds();
        SCOPED_TRACE(static_cast<int>(c.anchor));
        // The free space times the factor gives the start: a block 80 high, centred in 200, begins
        // at (200 - 80) * 0.5 = 60.
        EXPECT_NEAR(b.y, (200 - b.height) * c.vy, 1.0f);
        for (int line = 0; line < 2; ++line) {
            // Starts at the box's right edge and drops to the leftmost segment of the line.
            float left = 300, width = LineWidth(layout, line);
            for (const auto& seg : layout.Segments())
                if (seg.line == line) left = std::min(left, seg.x);
            EXPECT_NEAR(left, (300 - width) * c.hx, 1.0f);
        }
    }
}

TEST_F(TextTest, BestFitShrinksToFitAndTruncationDropsLines) {
    TextSettings s = Settings(40);
    s.bestFit = true;
    s.minSize = 8;
    s.maxSize = 40;
    std::string longText = "A rather long sentence that cannot possibly fit at forty pixels in this box";
    auto fitted = TextLayout::Build(*fonts, longText, s, {200, 60});
    EXPECT_LT(fitted.FontSize(), 40);
    EXPECT_GE(fitted.FontSize(), 8);
    EXPECT_LE(fitted.Bounds().height, 60.5f);
    EXPECT_FALSE(fitted.Truncated());
    // Text that already fits keeps the largest size; best fit must not shrink it.
    EXPECT_EQ(TextLayout::Build(*fonts, "OK", s, {200, 60}).FontSize(), 40);

    TextSettings t = Settings(20);
    auto truncated = TextLayout::Build(*fonts, "1\n2\n3\n4\n5", t, {100, 50});
    // Only whole lines are kept: two of the five fit into a height of 50 and the others are
    // dropped. With vertical overflow allowed, the same box keeps all five.
    EXPECT_EQ(truncated.LineCount(), 2);
    EXPECT_TRUE(truncated.Truncated());
    t.verticalOverflow = VerticalWrapMode::Overflow;
    EXPECT_EQ(TextLayout::Build(*fonts, "1\n2\n3\n4\n5", t, {100, 50}).LineCount(), 5);
}

TEST_F(TextTest, PreferredSizeMeasuresTheText) {
    Vector2 one = TextLayout::PreferredSize(*fonts, "Hello world", Settings(24));
    EXPECT_FLOAT_EQ(one.x, float(fonts->MeasureWidth(FontFace::Regular, 24, "Hello world")));
    EXPECT_FLOAT_EQ(one.y, float(fonts->Metrics(FontFace::Regular, 24).height));
    // Ten pixels less than the one-line width forces a break, and a height above one and a half
    // lines shows that it happened.
    Vector2 wrapped = TextLayout::PreferredSize(*fonts, "Hello world", Settings(24), one.x - 10);
    EXPECT_LE(wrapped.x, one.x - 10);
    EXPECT_GT(wrapped.y, one.y * 1.5f);
    EXPECT_EQ(TextLayout::PreferredSize(*fonts, "", Settings(24)), Vector2(0, 0));
    // Size tags count.
    Vector2 tagged = TextLayout::PreferredSize(*fonts, "<size=48>Hello world</size>", Settings(24));
    // Twice the size should give about twice the width; the tenth of slack covers glyph widths
    // that do not scale exactly.
    EXPECT_NEAR(tagged.x, 2 * one.x, 0.1f * one.x);
    // Line spacing scales the distance between baselines.
    TextSettings spaced = Settings(24);
    float single = TextLayout::PreferredSize(*fonts, "a\nb", spaced).y;
    spaced.lineSpacing = 2;
    float doubled = TextLayout::PreferredSize(*fonts, "a\nb", spaced).y;
    // The difference between two lines and one is a single baseline step, and doubling the spacing
    // adds one more. If line and step are both 28, the heights run 28, 56, 84.
    EXPECT_NEAR(doubled - single, single - one.y, 1.0f);
}

TEST(FontLibrary, MissingFontFilesFallBackAndNeverBreakText) {
    // Has to be in place before the library is built, because the missing files are reported while
    // it loads.
    LogCapture log;
    FontFiles noMain;
    noMain.regular = "/nonexistent/Main.ttf";
    noMain.bold = "/nonexistent/Bold.ttf";
    FontLibrary cjkOnly(noMain);
    EXPECT_TRUE(cjkOnly.IsReady()); // the fallback font takes over
    EXPECT_EQ(log.Count("/nonexistent/Main.ttf"), 1);
    EXPECT_EQ(log.Count("/nonexistent/Bold.ttf"), 1);
    EXPECT_GT(cjkOnly.MeasureWidth(FontFace::Regular, 20, "Hello"), 0);

    FontFiles none{"/nonexistent/a.ttf", "", "/nonexistent/c.ttc", 0};
    // With no usable font, layout and drawing must still run and leave the frame black.
    FontLibrary empty(none);
    EXPECT_FALSE(empty.IsReady());
    auto layout = TextLayout::Build(empty, "still fine", TextSettings{}, {100, 50});
    auto r = Renderer::CreateOffscreen(100, 50);
    TextRenderer text(*r, empty);
    r->BeginFrame(Color::black());
    text.Draw(layout, {0, 0}, Color::white());
    EXPECT_EQ(Coverage(r->ReadPixels(), 0, 0, 100, 50), 0.0);
}

// Renders each script, checks it drew and used the right fonts, and leaves a PNG to look at.
TEST_F(TextTest, EveryScriptRendersWithTheRightFont) {
    struct Sample {
        const char* name;
        const char* text;
        bool cjk;
    };
    // The vietnamese_combining sample spells its letters as base letters followed by combining
    // marks. It must still be drawn without the fallback font, just like the sample with
    // ready-made letters.
    const Sample samples[] = {
        {"latin", "Starfall Shuffle: catch the hearts!", false},
        {"vietnamese", "Tiếng Việt: Xin chào, thế giới! Ở đây ẩn ức.", false},
        {"vietnamese_combining", "Tie\u0302\u0301ng Vie\u0323\u0302t co\u0301 da\u0302\u0301u", false},
        {"cyrillic", "Привет, мир! Ёжик съел щавель.", false},
        {"japanese", "こんにちは、世界。カタカナ漢字", true},
        {"korean", "안녕하세요, 세계! 한국어", true},
        {"chinese_simplified", "你好，世界！简体中文说话", true},
        {"chinese_traditional", "你好，世界！繁體中文說話", true},
    };
    auto r = Renderer::CreateOffscreen(540, 100);
    TextRenderer text(*r, *fonts);
    for (const auto& s : samples) {
        SCOPED_TRACE(s.name);
        auto layout = TextLayout::Build(*fonts, s.text, Settings(30), {520, 90});
        bool usedFallback = false;
        for (const auto& seg : layout.Segments())
            usedFallback |= seg.face == FontFace::Fallback || seg.face == FontFace::FallbackBold;
        // Works both ways: CJK samples must reach a fallback face, and the others must never need
        // one.
        EXPECT_EQ(usedFallback, s.cjk);
        for (const auto& seg : layout.Segments()) {
            if (seg.face != FontFace::Regular) continue;
            // The CJK radicals begin at U+2E80, and the Latin, Vietnamese and Cyrillic letters
            // used here lie below that.
            for (char32_t cp : Utf8::Decode(seg.text))
                EXPECT_LT(cp, 0x2E80u) << "CJK in the main font";
        }

        r->BeginFrame(Color::FromBytes(20, 24, 40));
        text.Draw(layout, {10, 10}, Color::white());
        PixelBuffer img = r->ReadPixels();
        // The background's red is 20 and the text is white, so 128 separates them. The limits
        // below reject both an almost blank frame and one that is mostly filled.
        double ink = Coverage(img, 0, 0, 540, 100, [](Px p) { return p.r > 128; });
        EXPECT_FALSE(layout.Truncated());
        EXPECT_GT(ink, 0.02);
        EXPECT_LT(ink, 0.5);
        Png::Write(
            (std::filesystem::temp_directory_path() / ("starfall_text_" + std::string(s.name) + ".png"))
                .string(),
            img);
    }
}

TEST_F(TextTest, ColourTagsColourTheirPixelsAndAlphaFadesThem) {
    auto r = Renderer::CreateOffscreen(400, 60);
    TextRenderer text(*r, *fonts);
    auto layout = TextLayout::Build(*fonts, "<color=#FF0000>RRRRR</color><color=#00FF0080>GGGGG</color>WWWWW",
                                    Settings(32), {400, 60});
    // Each colour change starts a new segment, so the three runs can be checked by their own
    // columns.
    ASSERT_EQ(layout.Segments().size(), 3u);
    const auto& segs = layout.Segments();
    r->BeginFrame(Color::black());
    text.Draw(layout, {0, 0}, Color::white());
    PixelBuffer img = r->ReadPixels();
    // One pixel is cut off on each side, so that soft edges of the neighbouring run are not
    // counted.
    auto columns = [&](const TextSegment& s) { return std::pair{int(s.x) + 1, int(s.x + s.width) - 1}; };
    auto [r0, r1] = columns(segs[0]);
    auto [g0, g1] = columns(segs[1]);
    auto [w0, w1] = columns(segs[2]);
    auto red = [](Px p) { return p.r > 200 && p.g < 40 && p.b < 40; };
    // Green at alpha 0x80 over black comes out near 128, hence the range from 100 to 150.
    auto halfGreen = [](Px p) { return p.g > 100 && p.g < 150 && p.r < 20; };
    auto white = [](Px p) { return p.r > 200 && p.g > 200 && p.b > 200; };
    EXPECT_GT(Coverage(img, r0, 0, r1, 60, red), 0.05);
    EXPECT_EQ(Coverage(img, r0, 0, r1, 60, white), 0.0);
    EXPECT_GT(Coverage(img, g0, 0, g1, 60, halfGreen), 0.03);
    EXPECT_GT(Coverage(img, w0, 0, w1, 60, white), 0.05);
    EXPECT_EQ(Coverage(img, w0, 0, w1, 60, red), 0.0);

    // The text's own alpha fades tagged runs as well.
    r->BeginFrame(Color::black());
    // The drawing alpha multiplies the tag's colour: full red drops to about 128, so the strict
    // red test finds nothing and the middle range finds the letters.
    text.Draw(layout, {0, 0}, Color::white().WithAlpha(0.5f));
    img = r->ReadPixels();
    EXPECT_EQ(Coverage(img, r0, 0, r1, 60, red), 0.0);
    EXPECT_GT(Coverage(img, r0, 0, r1, 60, [](Px p) { return p.r > 100 && p.r < 150 && p.g < 20; }), 0.05);
}

TEST_F(TextTest, HostileTextNeverBreaksLayoutOrDrawing) {
    auto r = Renderer::CreateOffscreen(200, 100);
    TextRenderer text(*r, *fonts);
    // Explicit lengths matter here: built from the bare literal, the second string would end at
    // its embedded NUL after three bytes instead of holding all ten.
    const std::string inputs[] = {
        std::string("\xFF\xFE bad \xC3 bytes \xE4\xB8", 16),
        std::string("nul\0inside", 10),
        "<size=9999>huge</size><size=0>zero",
        "<b><b><b><color=#FFFFFF>deep</b>",
        std::string(5000, 'x'),
        "\t\r\n\n\x01\x7f",
        "e\u0301\u0301\u0301\u0301 marks",
        "😀 emoji without a glyph",
    };
    r->BeginFrame(Color::black());
    for (const auto& in : inputs) {
        auto layout = TextLayout::Build(*fonts, in, Settings(16), {180, 90});
        text.Draw(layout, {10, 5}, Color::white());
        // Decoding replaces bad bytes, so text that survives the round trip unchanged was valid
        // UTF-8 already.
        for (const auto& seg : layout.Segments())
            EXPECT_EQ(Utf8::Encode(Utf8::Decode(seg.text)), seg.text);
    }
    // The bad byte is replaced in place and does not split the run, so a single segment remains.
    // The literal is in two parts because 'b' would otherwise be read as part of the hex escape.
    auto bad = TextLayout::Build(*fonts,
                                 std::string("a\xFF"
                                             "b",
                                             3),
                                 Settings(16), {180, 90});
    ASSERT_EQ(bad.Segments().size(), 1u);
    EXPECT_EQ(bad.Segments()[0].text, "a\uFFFDb");
}

TEST_F(TextTest, SteadyTextReusesItsRasters) {
    auto r = Renderer::CreateOffscreen(200, 100);
    // The last argument, 4, is the limit on cached runs that the end of the test relies on.
    TextRenderer text(*r, *fonts, 1 << 20, 4);
    auto layout = TextLayout::Build(*fonts, "<color=#FF0000>red</color> and white", Settings(16), {200, 100});
    for (int frame = 0; frame < 3; ++frame) {
        r->BeginFrame(Color::black());
        text.Draw(layout, {0, 0}, Color::white());
    }
    // Three frames of the same layout leave two entries, one for the red run and one for the
    // white, rather than six.
    EXPECT_EQ(text.CachedRuns(), 2u);
    // Ten different strings would bring the cache to twelve runs if nothing were dropped.
    for (int i = 0; i < 10; ++i)
        text.DrawString("timer " + std::to_string(i), {0, 50, 200, 50}, Settings(16), Color::white());
    EXPECT_LE(text.CachedRuns(), 4u); // bounded
}
} // namespace
