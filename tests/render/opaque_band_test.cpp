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

        int worst = 0;
        for (int y = 0; y < reference.height; ++y)
            for (int x = 0; x < reference.width; ++x) {
                Px a = reference.At(x, y), b = drawn.At(x, y);
                worst = std::max({worst, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b),
                                  std::abs(a.a - b.a)});
            }
        EXPECT_LE(worst, 1);
    }
}
} // namespace
