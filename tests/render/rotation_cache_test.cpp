#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/render/ImageDraw.h"
#include "engine/render/Renderer.h"
#include "render_test_util.h"

namespace {
// A sprite with no symmetry and soft alpha, so that a wrong turn, flip or place shows.
std::shared_ptr<Texture> Arrow(Renderer& r, int w, int h) {
    return PatternTexture(r, w, h, [&](int x, int y) {
        auto a = static_cast<std::uint8_t>(x < w / 4 && y < h / 4 ? 0 : 60 + (x * 195) / w);
        return Px{static_cast<std::uint8_t>(x * 255 / w), static_cast<std::uint8_t>(y * 255 / h), 90, a};
    });
}

PixelBuffer DrawTurned(float angle, Rect dst, bool flipX, Color tint, int frames) {
    auto r = Renderer::CreateOffscreen(160, 160);
    auto tex = Arrow(*r, 40, 28);
    PixelBuffer out;
    for (int i = 0; i < frames; ++i) {
        r->BeginFrame(Color(0.2f, 0.3f, 0.4f, 1));
        SpriteDraw how;
        how.rotation = angle, how.flipX = flipX, how.tint = tint;
        ImageDraw::Simple(*r, tex.get(), dst, how);
        out = r->ReadPixels();
        r->Present();
    }
    return out;
}

} // namespace

TEST(RotationCache, ARepeatedTurnMatchesASingleOneWithinAStep) {
    struct Case {
        float angle;
        Rect dst;
        bool flipX;
        Color tint;
    };
    const Case cases[] = {
        {30, {50, 60, 40, 28}, false, Color::white()},
        {90, {40, 40, 40, 28}, false, Color::white()},
        {-46, {20, 70, 60, 42}, true, Color::white()},                // scaled, mirrored, negative angle
        {178, {-10, 100, 40, 28}, false, Color(1, 0.5f, 0.5f, 0.7f)}, // off the edge, tinted
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        PixelBuffer direct = DrawTurned(c.angle, c.dst, c.flipX, c.tint, 1);
        // The same turn asked for frame after frame shows the same pixels every time.
        for (int frames : {1, 3, 4}) {
            PixelBuffer repeated = DrawTurned(c.angle, c.dst, c.flipX, c.tint, frames);
            ASSERT_EQ(direct.rgba.size(), repeated.rgba.size());
            EXPECT_LE(WorstStep(direct, repeated), 1) << "after " << frames << " frame(s)";
        }
    }
}

TEST(RotationCache, RoundImagesAreRecognised) {
    auto r = Renderer::CreateOffscreen(8, 8);
    auto dot = [](int size, bool notch) {
        return [=](int x, int y) {
            float c = size / 2.0f, d = std::hypot(x + 0.5f - c, y + 0.5f - c) / c;
            auto a = static_cast<std::uint8_t>(d >= 1 ? 0 : 255 * (1 - d));
            if (notch && x > size / 2 && std::abs(y - size / 2) < 3) a = 0;
            return Px{255, 240, 200, a};
        };
    };
    EXPECT_TRUE(PatternTexture(*r, 32, 32, dot(32, false))->IsRound());
    EXPECT_FALSE(PatternTexture(*r, 32, 32, dot(32, true))->IsRound());
    // Uniform, but its corners would go missing when turned.
    EXPECT_FALSE(SolidTexture(*r, 16, 16, {255, 0, 0, 255})->IsRound());
    EXPECT_FALSE(PatternTexture(*r, 32, 16, dot(16, false))->IsRound());
}

// A puff growing every frame never repeats a turn; the same turn asked for again within a frame
// (where nothing shows) must not change what the frame shows.
TEST(RotationCache, TurnsAskedForAgainShowTheSamePixelsEveryFrame) {
    const float sizes[] = {24, 25.4f, 26.6f, 30, 30.2f, 31, 33.5f, 47};
    auto drawAll = [&](bool repeated) {
        auto r = Renderer::CreateOffscreen(120, 120);
        auto tex = Arrow(*r, 40, 28);
        std::vector<PixelBuffer> frames;
        for (float size : sizes) {
            r->BeginFrame(Color(0.1f, 0.2f, 0.1f, 1));
            SpriteDraw how;
            how.rotation = 64, how.tint = Color(1, 1, 0.8f, 0.9f);
            Rect dst{60.3f - size / 2, 57.7f - size / 2, size, size * 0.7f};
            // Asked for twice where nothing shows, then drawn.
            for (int i = 0; repeated && i < 2; ++i) {
                r->PushClip({0, 0, 1, 1});
                ImageDraw::Simple(*r, tex.get(), dst, how);
                r->PopClip();
            }
            ImageDraw::Simple(*r, tex.get(), dst, how);
            frames.push_back(r->ReadPixels());
            r->Present();
        }
        return frames;
    };
    auto straight = drawAll(false), again = drawAll(true);
    for (size_t i = 0; i < straight.size(); ++i) {
        SCOPED_TRACE(sizes[i]);
        ASSERT_EQ(straight[i].rgba.size(), again[i].rgba.size());
        EXPECT_LE(WorstStep(straight[i], again[i]), 1);
    }
}
