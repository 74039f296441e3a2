#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/render/ImageDraw.h"
#include "engine/render/TextureCache.h"
#include "render_test_util.h"

namespace fs = std::filesystem;

namespace {
// A rounded card with a soft rim and a gradient, so that a stretched edge shows every sample.
constexpr const char* kCard =
    "<svg xmlns='http://www.w3.org/2000/svg' width='90' height='90'>"
    "<defs><linearGradient id='g' x1='0' y1='0' x2='1' y2='1'>"
    "<stop offset='0' stop-color='#F0C060'/><stop offset='1' stop-color='#3050D0'/></linearGradient></defs>"
    "<rect x='1.5' y='1.5' width='87' height='87' rx='18' fill='url(#g)' stroke='#402010' "
    "stroke-width='3' stroke-opacity='0.7'/></svg>";

// A 9-sliced card under a scaled group draws its stretched edges from ready-stretched copies:
// the frame must look as the renderer's own scaled copies make it, wherever the card lands.
TEST(StretchedSliceTest, ReadyStretchedEdgesLookAsScaledCopies) {
    const fs::path dir = fs::temp_directory_path() / ("starfall_stretched_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string path = (dir / "card.svg").string();
    std::ofstream(path, std::ios::binary) << kCard;
    auto r = Renderer::CreateOffscreen(240, 240);
    TextureCache cache(*r);
    auto backdrop = PatternTexture(*r, 240, 240, [](int x, int y) {
        return Px{static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 90, 255};
    });
    struct Case {
        const char* name;
        float scale;
        Rect dst;
        Color tint = Color::white();
        bool clipped = false;
    };
    const Case cases[] = {
        {"scaled", 0.92f, {10, 12, 200, 160}},
        {"fractional", 0.92f, {-3.3f, 20.7f, 231.4f, 170.2f}},
        {"grown", 1.37f, {4.5f, 3.2f, 150, 120}},
        {"tinted and faded", 0.8f, {20, 30, 220, 200}, {0.6f, 1, 0.8f, 0.7f}},
        {"clipped", 0.92f, {10, 12, 200, 160}, Color::white(), true},
        {"partly off screen", 0.92f, {-40, 100, 300, 190}},
    };
    const SliceBorders borders{24, 24, 24, 24};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto texture = cache.Get(path, 90, 0);
        ASSERT_TRUE(texture);
        auto pieces = [&](const PixelRect& crop, int w, int h) {
            return cache.GetStretchedPiece(path, *texture, crop, w, h);
        };
        auto draw = [&](bool ready) {
            r->BeginFrame(Color::black());
            r->DrawTexture(*backdrop, {0, 0, 240, 240});
            if (c.clipped) r->PushClip({30.5f, 20, 150, 100});
            r->PushTransform(Affine2D::Scale(c.scale, c.scale));
            SpriteDraw how;
            how.tint = c.tint;
            ImageDraw::Sliced(*r, texture.get(), c.dst, borders, how, 1, false,
                              ready ? StretchedPiece(pieces) : nullptr);
            r->PopTransform();
            if (c.clipped) r->PopClip();
            return r->ReadPixels();
        };
        const PixelBuffer reference = draw(false);
        // The pieces are made once their size has held for a few frames.
        for (int i = 0; i < TextureCache::kStableFrames + 1; ++i)
            draw(true);
        EXPECT_LE(WorstStep(reference, draw(true)), 1);
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
}

// A tween animating the size asks for a new size every frame: nothing is stretched for it.
TEST(StretchedSliceTest, SizesThatDoNotHoldMakeNoPieces) {
    const fs::path dir = fs::temp_directory_path() / ("starfall_stretched2_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string path = (dir / "card.svg").string();
    std::ofstream(path, std::ios::binary) << kCard;
    auto r = Renderer::CreateOffscreen(240, 240);
    TextureCache cache(*r);
    auto texture = cache.Get(path, 90, 0);
    ASSERT_TRUE(texture);
    const size_t entries = cache.EntryCount();
    for (int frame = 0; frame < 10; ++frame) {
        r->BeginFrame(Color::black());
        EXPECT_FALSE(cache.GetStretchedPiece(path, *texture, {24, 0, 42, 24}, 100 + frame, 24));
    }
    EXPECT_EQ(cache.EntryCount(), entries);
    // Held, the size gets its piece, and then the same one each frame.
    std::shared_ptr<Texture> piece;
    for (int frame = 0; frame < TextureCache::kStableFrames; ++frame) {
        r->BeginFrame(Color::black());
        piece = cache.GetStretchedPiece(path, *texture, {24, 0, 42, 24}, 130, 24);
    }
    ASSERT_TRUE(piece);
    EXPECT_EQ(piece->Width(), 130);
    EXPECT_EQ(piece->Height(), 24);
    r->BeginFrame(Color::black());
    EXPECT_EQ(cache.GetStretchedPiece(path, *texture, {24, 0, 42, 24}, 130, 24).get(), piece.get());
    // A texture that is not this cache's raster of the file gets nothing.
    auto stranger = SolidTexture(*r, 90, 90, kRed);
    EXPECT_FALSE(cache.GetStretchedPiece(path, *stranger, {24, 0, 42, 24}, 130, 24));
    std::error_code ec;
    fs::remove_all(dir, ec);
}
} // namespace
