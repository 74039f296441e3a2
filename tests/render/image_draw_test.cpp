/*
 * Draws fills, clips, sliced frames, tiles and sprites into a 200 x 200 offscreen frame, reads the
 * pixels back and checks where the light fell. The fixture opens a black frame before each test
 * body, so a test can draw at once, and one that needs a second picture calls BeginFrame again to
 * wipe the first. Results are judged either by the lit share of a rectangle, with some slack for
 * edge pixels, or by single pixels chosen well inside a region. Coordinates grow right and down,
 * and rectangles are given to the draw calls as x, y, width, height but to Coverage as two
 * corners.
 */
#include <gtest/gtest.h>

#include <array>
#include <limits>

#include "engine/render/ImageDraw.h"
#include "render_test_util.h"

namespace {
class ImageDrawTest : public ::testing::Test {
  protected:
    void SetUp() override {
        r = Renderer::CreateOffscreen(200, 200);
        // A fatal failure here ends SetUp before the renderer is dereferenced, and GoogleTest then
        // skips the test body.
        ASSERT_TRUE(r);
        white = SolidTexture(*r, 16, 16, kWhite);
        r->BeginFrame(Color::black());
    }
    std::unique_ptr<Renderer> r;
    // Declared after the renderer, so it is destroyed before it.
    std::shared_ptr<Texture> white;
};

struct LinearFillCase {
    FillMethod method;
    FillOrigin origin;
    int litX0, litY0, litX1, litY1; // the half of (0,0)-(100,100) that must be lit
};

TEST_F(ImageDrawTest, LinearFillOfHalfCoversHalfFromItsOrigin) {
    const LinearFillCase cases[] = {
        {FillMethod::Horizontal, FillOrigin::Left, 0, 0, 50, 100},
        {FillMethod::Horizontal, FillOrigin::Right, 50, 0, 100, 100},
        {FillMethod::Vertical, FillOrigin::Bottom, 0, 50, 100, 100},
        {FillMethod::Vertical, FillOrigin::Top, 0, 0, 100, 50},
    };
    for (const auto& c : cases) {
        // A null texture asks for a plain solid fill, which must cover the same area as the
        // textured one.
        for (const Texture* tex : std::array<const Texture*, 2>{white.get(), nullptr}) {
            // Without a fresh frame the halves lit by earlier cases would add up and spoil the
            // coverage.
            r->BeginFrame(Color::black());
            ImageDraw::Filled(*r, tex, {0, 0, 100, 100}, {c.method, c.origin, 0.5f}, {});
            PixelBuffer img = r->ReadPixels();
            SCOPED_TRACE(testing::Message() << "method " << int(c.method) << " origin " << int(c.origin)
                                            << (tex ? " textured" : " solid"));
            // One column or row of the 100 is 0.01, so the edge may be off by one pixel but not by
            // two.
            EXPECT_NEAR(Coverage(img, 0, 0, 100, 100), 0.5, 0.011);
            // The total above would also pass with the wrong half lit; this pins the side.
            EXPECT_GT(Coverage(img, c.litX0, c.litY0, c.litX1, c.litY1), 0.98);
            EXPECT_EQ(Coverage(img, 100, 0, 200, 200), 0.0);
        }
    }
}

struct RadialCase {
    float amount;
    bool clockwise;
    bool tl, tr, bl, br; // quadrants expected lit
};

TEST_F(ImageDrawTest, RadialFillSweepsClockwiseFromTwelve) {
    const RadialCase cases[] = {
        {0.25f, true, false, true, false, false}, {0.25f, false, true, false, false, false},
        {0.5f, true, false, true, false, true},   {0.75f, true, false, true, true, true},
        {0.0f, true, false, false, false, false}, {1.0f, true, true, true, true, true},
    };
    for (const auto& c : cases) {
        r->BeginFrame(Color::black());
        FillSettings fill{FillMethod::Radial360, FillOrigin::Top, c.amount, c.clockwise};
        ImageDraw::Filled(*r, white.get(), {0, 0, 100, 100}, fill, {});
        PixelBuffer img = r->ReadPixels();
        SCOPED_TRACE(testing::Message() << "amount " << c.amount << " cw " << c.clockwise);
        // Tests one 50 x 50 quadrant; the 3% slack is 75 of its 2500 pixels, room for the ragged
        // edges of the sweep.
        auto check = [&](bool lit, int x0, int y0) {
            double cov = Coverage(img, x0, y0, x0 + 50, y0 + 50);
            if (lit)
                EXPECT_GT(cov, 0.97);
            else
                EXPECT_LT(cov, 0.03);
        };
        check(c.tl, 0, 0);
        check(c.tr, 50, 0);
        check(c.bl, 0, 50);
        check(c.br, 50, 50);
    }
}

// An eighth of a turn is 45 degrees, so the sweep ends on the line from the centre (50,50) to the
// corner (100,0). The triangle it encloses is 50 * 50 / 2 = 1250 of 10000 pixels, hence 0.125.
TEST_F(ImageDrawTest, RadialFillOfAnEighthIsTheTriangleUpToTheCorner) {
    ImageDraw::Filled(*r, nullptr, {0, 0, 100, 100}, {FillMethod::Radial360, FillOrigin::Top, 0.125f}, {});
    PixelBuffer img = r->ReadPixels();
    EXPECT_TRUE(Lit(img.At(70, 10)));  // between twelve and the top-right corner
    EXPECT_FALSE(Lit(img.At(95, 40))); // past the corner
    EXPECT_NEAR(Coverage(img, 0, 0, 100, 100), 0.125, 0.01);
}

TEST_F(ImageDrawTest, GlobalAlphaHalvesWhatIsDrawn) {
    r->PushAlpha(0.5f);
    r->FillRect({0, 0, 40, 40}, Color::white());
    r->DrawTexture(*white, {50, 0, 40, 40});
    // Just short of a full turn, so the sweep stays partial; the pixel sampled at (110,30) lies at
    // about 225 degrees, well within it.
    ImageDraw::Filled(*r, white.get(), {100, 0, 40, 40}, {FillMethod::Radial360, FillOrigin::Top, 0.99f}, {});
    r->PushColor({1, 1, 1, 0.5f}); // nested groups multiply
    r->FillRect({0, 100, 40, 40}, Color::white());
    r->PopColor();
    // PopColor undoes PushAlpha as well as PushColor, so two pops balance the two pushes.
    r->PopColor();
    r->FillRect({150, 0, 40, 40}, Color::white());
    PixelBuffer img = r->ReadPixels();
    for (auto [x, y] : {std::pair{20, 20}, {70, 20}, {110, 30}}) {
        SCOPED_TRACE(testing::Message() << x << "," << y);
        EXPECT_NEAR(img.At(x, y).r, 128, 2);
        EXPECT_NEAR(img.At(x, y).g, 128, 2);
    }
    // Both groups apply here: 255 * 0.5 * 0.5 is about 64.
    EXPECT_NEAR(img.At(20, 120).r, 64, 2);
    EXPECT_EQ(img.At(170, 20).r, 255); // popped back to opaque
}

TEST_F(ImageDrawTest, ClipRectsClipAndNest) {
    r->PushClip({20, 20, 60, 60});
    r->PushClip({50, 50, 100, 100}); // intersects to (50,50)-(80,80)
    r->FillRect({0, 0, 200, 200}, Color::white());
    r->PopClip();
    // With the inner clip popped, the outer one (20 to 80) is in force again, and this starts at y
    // = 100.
    ImageDraw::Simple(*r, white.get(), {0, 100, 200, 100}); // outside the remaining clip
    r->PopClip();
    PixelBuffer img = r->ReadPixels();
    EXPECT_GT(Coverage(img, 50, 50, 80, 80), 0.99);
    EXPECT_EQ(Coverage(img, 0, 0, 200, 50), 0.0);
    EXPECT_EQ(Coverage(img, 0, 80, 200, 200), 0.0);
    EXPECT_EQ(Coverage(img, 80, 0, 200, 200), 0.0);
}

TEST_F(ImageDrawTest, EmptyClipDrawsNothing) {
    // SDL reads an empty clip rectangle as "no clipping"; a scrolled-away view must stay hidden.
    r->PushClip({10, 10, 50, 50});
    // The clips span 10 to 60 and 100 to 120 on both axes, so nothing is left of their
    // intersection.
    r->PushClip({100, 100, 20, 20});
    r->FillRect({0, 0, 200, 200}, Color::white());
    ImageDraw::Simple(*r, white.get(), {0, 0, 200, 200});
    r->PopClip();
    r->PopClip();
    EXPECT_EQ(Coverage(r->ReadPixels(), 0, 0, 200, 200), 0.0);
}

TEST_F(ImageDrawTest, SlicedKeepsCornersAndStretchesTheCentre) {
    // 30x30: a 10 px red frame around a green centre.
    auto framed = PatternTexture(*r, 30, 30, [](int x, int y) {
        bool border = x < 10 || y < 10 || x >= 20 || y >= 20;
        return border ? kRed : kGreen;
    });
    // The 10 px centre of the source has to stretch to 130 x 70, which is 150 x 90 less a border
    // on each side.
    ImageDraw::Sliced(*r, framed.get(), {0, 0, 150, 90}, {10, 10, 10, 10});
    PixelBuffer img = r->ReadPixels();
    // Each predicate also wants the other channel low, so a blend of red and green at a seam
    // counts as neither.
    auto red = [](Px p) { return p.r > 200 && p.g < 50; };
    auto green = [](Px p) { return p.g > 200 && p.r < 50; };
    EXPECT_GT(Coverage(img, 0, 0, 10, 10, red), 0.99); // corner stays 10 px
    EXPECT_GT(Coverage(img, 140, 80, 150, 90, red), 0.99);
    EXPECT_GT(Coverage(img, 10, 0, 140, 10, red), 0.99);    // top edge stretched, 10 px tall
    EXPECT_GT(Coverage(img, 10, 10, 140, 80, green), 0.99); // centre fills the rest
    // Too small for its borders: they shrink instead of overlapping.
    r->BeginFrame(Color::black());
    // Two 10 px borders need 20 px but get 10, so the whole square is frame and no green remains.
    ImageDraw::Sliced(*r, framed.get(), {0, 0, 10, 10}, {10, 10, 10, 10});
    img = r->ReadPixels();
    EXPECT_GT(Coverage(img, 0, 0, 10, 10, red), 0.99);
    EXPECT_EQ(Coverage(img, 10, 0, 200, 200), 0.0);
}

TEST_F(ImageDrawTest, TiledRepeatsAndScrollsWithTheOffset) {
    // 20x20 tile: left half red, right half blue.
    auto tile = PatternTexture(*r, 20, 20, [](int x, int) { return x < 10 ? kRed : kBlue; });
    // Five tiles across and two down; y = 30 samples the second row, so repeating is checked both
    // ways.
    ImageDraw::Tiled(*r, tile.get(), {0, 0, 100, 40}, {20, 20}, {0, 0});
    PixelBuffer img = r->ReadPixels();
    for (int x : {5, 25, 85})
        EXPECT_GT(img.At(x, 30).r, 200) << x;
    for (int x : {15, 35, 95})
        EXPECT_GT(img.At(x, 30).b, 200) << x;
    EXPECT_EQ(img.At(105, 10).r + img.At(105, 10).b, 0); // nothing outside the rect

    r->BeginFrame(Color::black());
    // The offset counts in tiles: 0.5 * 20 px shifts the pattern by 10 px, which swaps the two
    // colours at every sampled x.
    ImageDraw::Tiled(*r, tile.get(), {0, 0, 100, 40}, {20, 20}, {0.5f, 0}); // half a tile along
    img = r->ReadPixels();
    for (int x : {5, 25, 85})
        EXPECT_GT(img.At(x, 30).b, 200) << x;
    for (int x : {15, 35, 95})
        EXPECT_GT(img.At(x, 30).r, 200) << x;
}

TEST_F(ImageDrawTest, SpritesRotateAroundThePivotAndFlip) {
    auto halves = PatternTexture(*r, 40, 40, [](int x, int) { return x < 20 ? kRed : kBlue; });
    SpriteDraw how;
    how.rotation = 90; // clockwise: the left (red) half ends up on top
    // The default pivot is the centre, so the square turns in place and still covers 50 to 90.
    ImageDraw::Simple(*r, halves.get(), {50, 50, 40, 40}, how);
    PixelBuffer img = r->ReadPixels();
    EXPECT_GT(img.At(70, 55).r, 200);
    EXPECT_GT(img.At(70, 85).b, 200);

    r->BeginFrame(Color::black());
    // Resets the rotation, so that only the flip acts.
    how = {};
    how.flipX = true;
    ImageDraw::Simple(*r, halves.get(), {50, 50, 40, 40}, how);
    img = r->ReadPixels();
    EXPECT_GT(img.At(55, 70).b, 200);
    EXPECT_GT(img.At(85, 70).r, 200);

    r->BeginFrame(Color::black());
    how = {};
    how.rotation = 180;
    // Half a turn about (100,100) sends x to 200 - x and y likewise, so 100 to 140 lands on 60 to
    // 100.
    how.pivot = {0, 0}; // around the top-left corner: lands up and to the left of it
    ImageDraw::Simple(*r, halves.get(), {100, 100, 40, 40}, how);
    img = r->ReadPixels();
    EXPECT_GT(Coverage(img, 60, 60, 100, 100, NotBlack), 0.99);
    EXPECT_GT(img.At(95, 80).r, 200); // red, formerly on the left, now nearest the pivot
    EXPECT_EQ(Coverage(img, 100, 100, 200, 200), 0.0);
}

TEST_F(ImageDrawTest, TintMultipliesTheTexture) {
    SpriteDraw how;
    how.tint = Color(1, 0.5f, 0, 1);
    ImageDraw::Simple(*r, white.get(), {0, 0, 20, 20}, how);
    Px p = r->ReadPixels().At(10, 10);
    EXPECT_EQ(p.r, 255);
    // Half of 255 is 127.5, so either rounding passes.
    EXPECT_NEAR(p.g, 128, 1);
    EXPECT_EQ(p.b, 0);
}
TEST_F(ImageDrawTest, DegenerateRequestsStayInsideTheirRectangle) {
    auto tex = SolidTexture(*r, 8, 8, kWhite);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Rect dst{50, 50, 40, 40};
    ImageDraw::Filled(*r, tex.get(), dst, {FillMethod::Radial360, FillOrigin::Left, nan});
    // This call alone lights the whole rectangle, so the coverage check below holds even if the
    // other requests draw nothing.
    ImageDraw::Filled(*r, tex.get(), dst, {FillMethod::Horizontal, FillOrigin::Left, 7.0f}); // clamps to 1
    ImageDraw::Sliced(*r, tex.get(), dst, {-5, 1e9f, nan, 3}, {}, nan);
    ImageDraw::Tiled(*r, tex.get(), dst, {0.001f, 0.001f}, {nan, 1e12f}); // too many tiles: skipped
    ImageDraw::Tiled(*r, tex.get(), dst, {-4, 0}, {-3.25f, 2.5f});
    ImageDraw::Simple(*r, tex.get(), {0, 0, 0, 10});
    PixelBuffer img = r->ReadPixels();
    EXPECT_GT(Coverage(img, 50, 50, 90, 90), 0.99);
    // These three checks leave out row 49, column 90 and row 90, so a one-pixel spill there is
    // tolerated.
    EXPECT_EQ(Coverage(img, 0, 0, 200, 49), 0.0);
    EXPECT_EQ(Coverage(img, 91, 0, 200, 200), 0.0);
    EXPECT_EQ(Coverage(img, 0, 91, 200, 200), 0.0);
}
} // namespace
