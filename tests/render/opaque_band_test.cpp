#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "engine/render/ImageDraw.h"
#include "render_test_util.h"

namespace {
// A picture opaque but for its antialiased top and bottom rows, as a raster whose height is
// not a whole number of pixels comes out: drawn 1:1 it must look exactly as one blended copy.
TEST(OpaqueBandTest, EdgeRowsBlendAndTheMiddleCopiesAsOneBlendedCopyWould) {
    auto r = Renderer::CreateOffscreen(160, 200);
    auto picture = PatternTexture(*r, 120, 150, [](int x, int y) {
        auto alpha = static_cast<std::uint8_t>(y == 0 ? 90 : y == 149 ? 200 : y == 148 ? 250 : 255);
        return Px{static_cast<std::uint8_t>(x * 2), static_cast<std::uint8_t>(y), 120, alpha};
    });
    ASSERT_FALSE(picture->IsOpaque());
    auto backdrop = PatternTexture(*r, 160, 200, [](int x, int y) {
        return Px{static_cast<std::uint8_t>(255 - x), 40, static_cast<std::uint8_t>(y), 255};
    });
    struct Case {
        Rect dst;
        Rect source; // empty: the whole picture
    };
    const Case cases[] = {
        {{10, 20, 120, 150}, {}},
        {{10.3f, 20.4f, 120, 150}, {}},
        {{7.6f, 3.5f, 120.2f, 149.6f}, {}},
        {{-30, 40.7f, 120, 150}, {}},              // partly off the left edge
        {{5, 12.5f, 120, 140}, {0, 10, 120, 140}}, // the bottom rows of a crop
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dst.x << "," << c.dst.y);
        r->BeginFrame(Color::black());
        r->DrawTexture(*backdrop, {0, 0, 160, 200});
        r->DrawTexture(*picture, c.dst, c.source);
        const PixelBuffer reference = r->ReadPixels();

        r->BeginFrame(Color::black());
        r->DrawTexture(*backdrop, {0, 0, 160, 200});
        SpriteDraw how;
        how.source = c.source;
        ImageDraw::Simple(*r, picture.get(), c.dst, how);
        const PixelBuffer drawn = r->ReadPixels();

        EXPECT_LE(WorstStep(reference, drawn), 1);
    }
}

// Opaque but for a rim: a translucent last column (a width that is not a whole number of
// pixels), a soft first column and antialiased top and bottom rows, as the room's wall has.
std::shared_ptr<Texture> RimmedPicture(Renderer& r) {
    return PatternTexture(r, 120, 150, [](int x, int y) {
        std::uint8_t alpha = 255;
        if (x == 119) alpha = 70;
        if (x == 0 && y % 3 == 0) alpha = 180;
        if (y == 0 || y == 149) alpha = std::min<std::uint8_t>(alpha, 140);
        return Px{static_cast<std::uint8_t>(x * 2), static_cast<std::uint8_t>(y), 120, alpha};
    });
}

TEST(OpaqueBandTest, TheOpaqueInnerRectangleLeavesOutOnlyTheTranslucentRim) {
    auto r = Renderer::CreateOffscreen(16, 16);
    auto rimmed = RimmedPicture(*r);
    PixelRect inner = rimmed->OpaqueInner();
    EXPECT_EQ(inner.x, 1);
    EXPECT_EQ(inner.y, 1);
    EXPECT_EQ(inner.width, 118);
    EXPECT_EQ(inner.height, 148);
    // A hole inside is no rim: nothing is promised opaque.
    auto holed = PatternTexture(*r, 100, 100, [](int x, int y) {
        return Px{10, 20, 30, static_cast<std::uint8_t>(x == 50 && y == 40 ? 0 : 255)};
    });
    EXPECT_TRUE(holed->OpaqueInner().Empty());
    auto solid = SolidTexture(*r, 30, 20, kRed);
    EXPECT_EQ(solid->OpaqueInner().width, 30);
    EXPECT_EQ(solid->OpaqueInner().height, 20);
}

// Drawn 1:1 in pieces (the inner rectangle unblended, the rim blended), the picture must look
// as one blended copy does, wherever it lands and however it is cropped, tinted or faded.
TEST(OpaqueBandTest, ARimmedPictureDrawnInPiecesLooksAsOneBlendedCopy) {
    auto r = Renderer::CreateOffscreen(160, 200);
    auto picture = RimmedPicture(*r);
    auto backdrop = PatternTexture(*r, 160, 200, [](int x, int y) {
        return Px{static_cast<std::uint8_t>(255 - x), 40, static_cast<std::uint8_t>(y), 255};
    });
    struct Case {
        const char* name;
        Rect dst;
        Rect source; // empty: the whole picture
        Color tint = Color::white();
        float fade = 1;
    };
    const Case cases[] = {
        {"whole", {10, 20, 120, 150}, {}},
        {"fractional", {10.3f, 20.6f, 120, 150}, {}},
        {"near 1:1", {7.6f, 3.5f, 120.2f, 149.6f}, {}},
        {"off the left", {-30, 40.7f, 120, 150}, {}},
        {"off the right and bottom", {70.4f, 90, 120, 150}, {}},
        {"off the top", {20, -60.2f, 120, 150}, {}},
        {"crop with the right rim", {5, 12.5f, 100, 140}, {20, 10, 100, 140}},
        {"crop inside", {5, 12, 90, 100}, {10, 20, 90, 100}},
        {"tinted", {10.5f, 20, 120, 150}, {}, Color{0.5f, 0.9f, 0.3f, 1}},
        {"faded", {10, 20, 120, 150}, {}, Color::white(), 0.6f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto draw = [&](bool pieces) {
            r->BeginFrame(Color::black());
            r->DrawTexture(*backdrop, {0, 0, 160, 200});
            r->PushAlpha(c.fade);
            if (pieces) {
                SpriteDraw how;
                how.source = c.source;
                how.tint = c.tint;
                ImageDraw::Simple(*r, picture.get(), c.dst, how);
            } else {
                r->DrawTexture(*picture, c.dst, c.source, c.tint);
            }
            r->PopColor();
            return r->ReadPixels();
        };
        const PixelBuffer reference = draw(false);
        EXPECT_LE(WorstStep(reference, draw(true)), 1);
    }
}

// The clear is skipped under opaque draws that cover the screen; wherever they do not reach,
// the frame must still show the clear colour, never the frame before.
TEST(OpaqueBandTest, ASkippedClearNeverLeavesThePreviousFrameWhereNothingOpaqueWasDrawn) {
    auto r = Renderer::CreateOffscreen(160, 200);
    auto white = SolidTexture(*r, 160, 200, kWhite);
    auto backdrop = SolidTexture(*r, 200, 194, kBlue);
    // A sky whose antialiased top and bottom rows are blended apart from its opaque middle.
    auto sky = PatternTexture(*r, 180, 200, [](int, int y) {
        return Px{0, 200, 0, static_cast<std::uint8_t>(y == 0 || y == 199 ? 100 : 255)};
    });
    const Color clear{0.2f, 0.4f, 0.6f, 1};
    const Px clearPx{51, 102, 153, 255};
    auto stale = [&] {
        r->BeginFrame(Color::black());
        r->DrawTexture(*white, {0, 0, 160, 200});
        r->ReadPixels();
    };
    auto expectRows = [&](const PixelBuffer& img, int y0, int y1, Px want) {
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < img.width; x += 7) {
                Px p = img.At(x, y);
                ASSERT_TRUE(std::abs(p.r - want.r) <= 1 && std::abs(p.g - want.g) <= 1 &&
                            std::abs(p.b - want.b) <= 1)
                    << "at " << x << "," << y << ": " << int(p.r) << "," << int(p.g) << "," << int(p.b);
            }
    };

    // Every column covered, a few rows short at the top and one at the bottom.
    stale();
    r->BeginFrame(clear);
    r->DrawTexture(*backdrop, {-20, 5, 200, 194});
    PixelBuffer img = r->ReadPixels();
    expectRows(img, 0, 5, clearPx);
    expectRows(img, 5, 199, kBlue);
    expectRows(img, 199, 200, clearPx);

    // The banded sky: its edge rows blend onto the clear colour, not onto the old frame.
    stale();
    r->BeginFrame(clear);
    ImageDraw::Simple(*r, sky.get(), {-10, 0, 180, 200});
    const PixelBuffer banded = r->ReadPixels();
    r->BeginFrame(clear);
    r->Clear(clear);
    r->DrawTexture(*sky, {-10, 0, 180, 200});
    EXPECT_LE(WorstStep(r->ReadPixels(), banded), 1);
    EXPECT_LT(banded.At(80, 0).g, 200); // the old white does not shine through the edge row
    EXPECT_LT(banded.At(80, 0).r, 40);

    // A raster covered whole by an opaque draw is not the frame: its clear still happens.
    stale();
    r->BeginFrame(clear);
    auto raster = r->RenderToTexture(40, 40, [&] { r->DrawTexture(*backdrop, {0, 0, 40, 40}); });
    ASSERT_TRUE(raster);
    img = r->ReadPixels();
    expectRows(img, 0, 200, clearPx);
}
} // namespace
