#include <gtest/gtest.h>

#include "engine/render/Renderer.h"
#include "render_test_util.h"

namespace {
// A backdrop that is opaque except for one row at `clearRow` (the antialiased edge of a raster).
std::shared_ptr<Texture> Backdrop(Renderer& r, int w, int h, int clearRow) {
    return PatternTexture(r, w, h, [&](int x, int y) {
        return Px{static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 200,
                  static_cast<std::uint8_t>(y == clearRow ? 0 : 255)};
    });
}
} // namespace

TEST(OpaqueDraws, AnyPixelNotOpaqueMakesTheImageNotOpaque) {
    auto r = Renderer::CreateOffscreen(8, 8);
    const struct { int x, y; } spots[] = {{0, 0}, {31, 0}, {15, 9}, {0, 19}, {31, 19}};
    for (auto s : spots) {
        SCOPED_TRACE(std::to_string(s.x) + "," + std::to_string(s.y));
        auto t = PatternTexture(*r, 32, 20, [&](int x, int y) {
            return Px{10, 20, 30, static_cast<std::uint8_t>(x == s.x && y == s.y ? 254 : 255)};
        });
        EXPECT_FALSE(t->IsOpaque());
        EXPECT_FALSE(t->RowsOpaque(0, 20));
        EXPECT_FALSE(t->RowsOpaque(s.y, s.y + 1));
        EXPECT_TRUE(t->RowsOpaque(s.y + 1, 20) || s.y == 19);
        EXPECT_TRUE(t->RowsOpaque(0, s.y) || s.y == 0);
    }
    EXPECT_TRUE(SolidTexture(*r, 9, 5, {1, 2, 3, 255})->IsOpaque());
}

// Drawn over the whole frame, the backdrop shows exactly as a blended draw would: its visible
// rows replace the clear colour, a translucent row on screen still shows the clear colour.
TEST(OpaqueDraws, FullScreenBackdropShowsTheSameAsBlending) {
    for (int clearRow : {0, 50, 99}) {
        SCOPED_TRACE(clearRow);
        auto r = Renderer::CreateOffscreen(60, 80);
        auto sky = Backdrop(*r, 60, 100, clearRow);
        // The screen shows rows 10..89 of the image.
        r->BeginFrame(Color(1, 0, 0, 1));
        r->DrawTexture(*sky, {0, -10, 60, 100});
        PixelBuffer shot = r->ReadPixels();
        r->Present();
        for (int y = 0; y < 80; ++y) {
            Px p = shot.At(30, y);
            if (y + 10 == clearRow) {
                EXPECT_EQ(p.r, 255) << y;
                EXPECT_EQ(p.b, 0) << y;
            } else {
                EXPECT_EQ(p.g, y + 10) << y;
                EXPECT_EQ(p.b, 200) << y;
            }
        }
    }
}

// A frame whose only draw is small still gets its clear everywhere else.
TEST(OpaqueDraws, ClearStaysUnderAPartialDraw) {
    auto r = Renderer::CreateOffscreen(40, 40);
    auto tile = SolidTexture(*r, 10, 10, {0, 255, 0, 255});
    for (int frame = 0; frame < 2; ++frame) {
        r->BeginFrame(frame == 0 ? Color(1, 1, 1, 1) : Color(0, 0, 1, 1));
        r->DrawTexture(*tile, {5, 5, 10, 10});
        PixelBuffer shot = r->ReadPixels();
        r->Present();
        EXPECT_EQ(shot.At(8, 8).g, 255);
        EXPECT_EQ(shot.At(30, 30).b, 255);
        EXPECT_EQ(shot.At(30, 30).r, frame == 0 ? 255 : 0);
    }
}
