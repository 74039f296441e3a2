#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/render/TextureCache.h"
#include "render_test_util.h"

namespace fs = std::filesystem;

namespace {
// A soft picture of the room wall's size (1080 x 1300): gradients, a
// translucent glow and hard edges, drawn into a box of a slightly different aspect.
constexpr const char* kWallSvg =
    "<svg xmlns='http://www.w3.org/2000/svg' width='1080' height='1300' viewBox='0 0 108 130'>"
    "<defs><linearGradient id='g' x1='0%' y1='0%' x2='0%' y2='100%'>"
    "<stop offset='0%' stop-color='#FFF1DC'/><stop offset='100%' stop-color='#7A4A96'/></linearGradient>"
    "<radialGradient id='r' cx='50%' cy='45%' r='60%'><stop offset='0%' stop-color='#FFFFFF' "
    "stop-opacity='0.8'/><stop offset='100%' stop-color='#FFFFFF' stop-opacity='0'/></radialGradient></defs>"
    "<rect width='108' height='130' fill='url(#g)'/><circle cx='54' cy='58' r='40' fill='url(#r)'/>"
    "<rect x='20' y='30' width='30' height='40' fill='#3C2D78' opacity='0.6'/>"
    "<rect x='10' y='100' width='88' height='3' fill='#1B1F52'/></svg>";

class ExactRasterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("starfall_exact_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        path = (dir / "wall.svg").string();
        std::ofstream(path, std::ios::binary) << kWallSvg;
        r = Renderer::CreateOffscreen(500, 600);
    }
    void TearDown() override {
        cache.reset();
        fs::remove_all(dir);
    }
    // Asks for the picture at `size` in `frames` frames in a row; the last answer.
    std::shared_ptr<Texture> Hold(Vector2 size, int frames) {
        std::shared_ptr<Texture> tex;
        for (int i = 0; i < frames; ++i) {
            r->BeginFrame(Color::black());
            tex = cache->GetExact(path, size);
        }
        return tex;
    }
    PixelBuffer Draw(const Texture& tex, const Rect& dst, Color tint) {
        r->BeginFrame({0.2f, 0.5f, 0.3f, 1});
        r->DrawTexture(tex, dst, {}, tint);
        return r->ReadPixels();
    }

    fs::path dir;
    std::string path;
    std::unique_ptr<Renderer> r;
    std::unique_ptr<TextureCache> cache = nullptr;
};

TEST_F(ExactRasterTest, ExactRasterDrawsTheScaledCoverRasterWithinOneStep) {
    cache = std::make_unique<TextureCache>(*r);
    struct Case {
        Rect dst;
        Color tint;
    };
    // As the menu draws the wall: its cover raster is 498 x 599.
    const Case cases[] = {
        {{2, 1, 496, 598}, Color::white()},
        {{0, 0, 496, 598}, {1, 0.8f, 0.6f, 0.7f}}, // tinted and faded
        {{3, 5, 450, 500}, Color::white()},        // squashed: the cover is 450 x 542
        {{1, 2, 400, 590}, Color::white()},        // stretched: the cover is 454 x 590
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dst.width << "x" << c.dst.height);
        // What the menu drew before: the cover raster a second frame at this size gives.
        std::shared_ptr<Texture> cover;
        for (int frame = 0; frame < 2; ++frame) {
            r->BeginFrame(Color::black());
            cover = cache->GetForSize(path, c.dst.size());
        }
        ASSERT_FALSE(cover->Width() == int(c.dst.width) && cover->Height() == int(c.dst.height));
        const PixelBuffer reference = Draw(*cover, c.dst, c.tint);

        auto exact = Hold(c.dst.size(), TextureCache::kStableFrames);
        ASSERT_EQ(exact->Width(), int(c.dst.width));
        ASSERT_EQ(exact->Height(), int(c.dst.height));
        EXPECT_EQ(exact->NaturalSize(), cover->NaturalSize());
        const PixelBuffer drawn = Draw(*exact, c.dst, c.tint);

        EXPECT_LE(WorstStep(reference, drawn), 1);
    }
}

TEST_F(ExactRasterTest, AnimatedSizeIsNotResampledUntilItHolds) {
    cache = std::make_unique<TextureCache>(*r);
    // A tween growing the picture a pixel a frame: never an exact raster on the way.
    for (int w = 470; w < 496; ++w) {
        r->BeginFrame(Color::black());
        const Vector2 size{float(w), w * 1.2056f};
        auto tex = cache->GetExact(path, size);
        EXPECT_EQ(tex.get(), cache->GetForSize(path, size).get()) << w; // not resampled
    }
    // Settled: exact after a few frames, and the same raster from then on.
    auto before = Hold({496, 598}, TextureCache::kStableFrames - 1);
    EXPECT_FALSE(before->Width() == 496 && before->Height() == 598);
    auto exact = Hold({496, 598}, 1);
    EXPECT_EQ(exact->Width(), 496);
    EXPECT_EQ(exact->Height(), 598);
    EXPECT_EQ(Hold({496, 598}, 5).get(), exact.get());
}

TEST_F(ExactRasterTest, ExactRastersStayWithinTheBudget) {
    const size_t budget = 100 * 1024;
    cache = std::make_unique<TextureCache>(*r, budget);
    for (int w = 60; w < 110; w += 7) {
        auto tex = Hold({float(w), float(w)}, TextureCache::kStableFrames);
        EXPECT_EQ(tex->Width(), w);
        tex.reset();
        EXPECT_LE(cache->BytesUsed(), budget + size_t(w) * w * 4 * 2) << w; // at most what is in hand
    }
    r->BeginFrame(Color::black());
    cache->GetExact(path, {20, 20});
    EXPECT_LE(cache->BytesUsed(), budget);
}
} // namespace
