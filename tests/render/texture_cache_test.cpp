/*
 * Checks the texture cache against real SVG and PNG files written to a temporary folder, with an
 * offscreen renderer supplying the pixels to measure. The fixture opens a frame before each of its
 * tests, and later BeginFrame calls matter: whether a new size borrows an existing raster or gets
 * its own depends on the frame it is asked for in. Texture pointers are compared to tell a shared
 * raster from a new one, and pixels are read back to show what was drawn. The last test needs
 * neither renderer nor cache, and feeds markup straight to the SVG size reader.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/render/ImageDraw.h"
#include "engine/render/Png.h"
#include "engine/render/SvgSize.h"
#include "engine/render/TextureCache.h"
#include "render_test_util.h"

namespace fs = std::filesystem;

namespace {
class TextureCacheTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id in the name keeps test processes running side by side out of each other's
        // files.
        dir = fs::temp_directory_path() / ("starfall_texcache_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        r = Renderer::CreateOffscreen(200, 200);
        cache = std::make_unique<TextureCache>(*r);
        r->BeginFrame(Color::black());
    }
    void TearDown() override {
        // The cache was built on the renderer, so it goes first, while the renderer is still
        // alive.
        cache.reset();
        fs::remove_all(dir);
    }
    std::string Write(const std::string& name, const std::string& content) {
        auto p = dir / name;
        // The stream is a temporary, so the file is flushed and closed before the path is
        // returned. Binary mode keeps the line-ending bytes of the PNG signature unchanged.
        std::ofstream(p, std::ios::binary) << content;
        return p.string();
    }
    // 100x50: red left half, blue right half.
    std::string HalvesSvg() {
        return Write("halves.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='50'>"
                                   "<rect x='0' y='0' width='50' height='50' fill='#FF0000'/>"
                                   "<rect x='50' y='0' width='50' height='50' fill='#0000FF'/></svg>");
    }
    fs::path dir;
    std::unique_ptr<Renderer> r;
    std::unique_ptr<TextureCache> cache;
};

TEST_F(TextureCacheTest, MissingOrCorruptFilesGiveMagentaAndOneErrorNamingThem) {
    const std::string missingSvg = (dir / "nope.svg").string();
    // Starts with the PNG signature, but plain text stands where the first chunk belongs.
    const std::string corruptPng = Write("broken.png", "\x89PNG\r\n\x1a\nthis is not a png");
    const std::string notSvg = Write("text.svg", "hello, no markup here");
    for (const std::string& path : {missingSvg, corruptPng, notSvg}) {
        SCOPED_TRACE(path);
        // Made anew for each path, so the counts below cover that path's three requests only.
        LogCapture log;
        auto tex = cache->Get(path, 40, 40);
        ASSERT_TRUE(tex);
        EXPECT_TRUE(tex->IsPlaceholder());
        cache->Get(path, 80, 80); // asking again stays quiet
        cache->GetForSize(path, {10, 10});
        EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);
        EXPECT_EQ(log.Count(path), 1);

        r->BeginFrame(Color::black());
        ImageDraw::Sliced(*r, tex.get(), {10, 10, 40, 40}, {12, 12, 12, 12});
        PixelBuffer img = r->ReadPixels();
        // Draws take x, y, width and height, while Coverage takes two corners: the 40 px box at 10
        // ends at 50.
        EXPECT_GT(Coverage(img, 10, 10, 50, 50, IsMagenta), 0.99);
    }
}

TEST_F(TextureCacheTest, SvgRasterisesAtTheRequestedSize) {
    std::string path = HalvesSvg();
    EXPECT_EQ(cache->NaturalSize(path), Vector2(100, 50));
    // A zero height is worked out from the aspect: 64 * 50 / 100 = 32.
    auto tex = cache->Get(path, 64, 0);
    ASSERT_FALSE(tex->IsPlaceholder());
    EXPECT_EQ(tex->Width(), 64);
    EXPECT_EQ(tex->Height(), 32);
    EXPECT_EQ(tex->NaturalSize(), Vector2(100, 50)); // source regions stay in SVG units

    r->DrawTexture(*tex, {10, 10, 64, 32});
    // A source region in natural units: the right (blue) half only.
    r->DrawTexture(*tex, {100, 10, 32, 32}, {50, 0, 50, 50});
    PixelBuffer img = r->ReadPixels();
    auto red = [](Px p) { return p.r > 200 && p.b < 50; };
    auto blue = [](Px p) { return p.b > 200 && p.r < 50; };
    // The colours meet at x = 10 + 32 = 42. The red check stops at 41 and the blue one starts at
    // 43, leaving out the pixels where filtering may mix them.
    EXPECT_GT(Coverage(img, 10, 10, 41, 42, red), 0.99);
    EXPECT_GT(Coverage(img, 43, 10, 74, 42, blue), 0.99);
    EXPECT_EQ(Coverage(img, 74, 10, 99, 42), 0.0);
    // The raster is only 64 px wide, so a region from 50 to 100 fits only if it is scaled from SVG
    // units, to 32 to 64.
    EXPECT_GT(Coverage(img, 100, 10, 132, 42, blue), 0.99);

    // Covering a box keeps the aspect and meets the larger need.
    TextureCache fresh(*r);
    // An empty cache has no raster to borrow or outgrow, so the size is exact. The width needs a
    // scale of 0.4 and the height 0.8; the larger gives 80x40.
    auto covering = fresh.Get(path, 40, 40);
    EXPECT_EQ(covering->Width(), 80);
    EXPECT_EQ(covering->Height(), 40);
}

TEST_F(TextureCacheTest, PassingSizesBorrowAndSettledSizesGetExactRasters) {
    std::string path = HalvesSvg();
    auto first = cache->Get(path, 200, 0);
    EXPECT_EQ(first->Width(), 200);
    // Another size in the same frame (an animation step) borrows the larger raster.
    auto passing = cache->Get(path, 150, 0);
    EXPECT_EQ(passing.get(), first.get());
    // Asked for again in a later frame, it gets its own.
    r->BeginFrame(Color::black());
    auto settled = cache->Get(path, 150, 0);
    EXPECT_EQ(settled->Width(), 150);
    EXPECT_EQ(cache->Get(path, 150, 0).get(), settled.get());
    // Growing beyond every raster uses a coarse bucket rather than the exact size.
    auto bigger = cache->Get(path, 410, 0);
    EXPECT_GE(bigger->Width(), 410);
    // The 200 px raster, the 150 px one and the bucket; the borrowed request added no entry.
    EXPECT_EQ(cache->EntryCount(), 3u);
}

TEST_F(TextureCacheTest, UnusedRastersAreEvictedBeyondTheBudget) {
    std::string path = HalvesSvg();
    // At 4 bytes a pixel a 100x50 raster takes 20000 bytes, so the budget is 40000.
    TextureCache small(*r, 100 * 50 * 4 * 2); // room for about two 100 px rasters
    auto held = small.Get(path, 100, 0);
    // Each width is asked for in two frames, since a size seen once would only borrow the 100 px
    // raster. The four rasters add 7200, 9800, 12800 and 16200 bytes to the held 20000, 66000 in
    // all, so some must go.
    for (int w = 60; w <= 90; w += 10) {
        r->BeginFrame(Color::black());
        small.Get(path, w, 0);
        r->BeginFrame(Color::black());
        small.Get(path, w, 0);
    }
    EXPECT_LE(small.BytesUsed(), 100u * 50 * 4 * 2);
    EXPECT_FALSE(held->IsPlaceholder());
    EXPECT_EQ(small.Get(path, 100, 0).get(), held.get()); // in use, so kept
}

TEST_F(TextureCacheTest, PngLoadsOnceWhateverTheSize) {
    PixelBuffer p(8, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            p.Set(x, y, kGreen);
    std::string path = (dir / "green.png").string();
    ASSERT_TRUE(Png::Write(path, p));
    // One request is far larger than the 8x4 image and the other names no size, yet both share one
    // texture at the file's own width.
    auto a = cache->Get(path, 100, 100), b = cache->Get(path);
    EXPECT_EQ(a.get(), b.get());
    EXPECT_EQ(a->Width(), 8);
    EXPECT_TRUE(a->IsOpaque());
}

TEST(SvgIntrinsicSize, ReadsWidthHeightAndViewBox) {
    struct Case {
        const char* doc;
        std::optional<Vector2> size;
    };
    // A missing side comes from the viewBox unscaled: width 60 with a 30x15 box gives 60x15, not
    // 60x30. The px suffix is accepted, percentages and millimetres give no size, and stroke-width
    // must not be taken for width.
    const Case cases[] = {
        {"<svg width='120' height='80'>", Vector2{120, 80}},
        {"<?xml version='1.0'?><svg xmlns='x' width=\"64px\" height=\"32px\" >", Vector2{64, 32}},
        {"<svg viewBox='0 0 300 150'>", Vector2{300, 150}},
        {"<svg viewBox='0,0,30,15' width='60'>", Vector2{60, 15}},
        {"<svg stroke-width='3' viewBox='0 0 10 20'>", Vector2{10, 20}},
        {"<svg width='50%' height='10mm'>", std::nullopt},
        {"<svg>", std::nullopt},
        {"no svg here", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SvgIntrinsicSize(c.doc), c.size) << c.doc;
}
} // namespace
