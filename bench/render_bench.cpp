/*
 * Times software drawing at three levels: whole frames through the renderer, the blitter alone,
 * and text layout alone. Scene prepares its textures and labels once, and its Frame method then
 * draws any mix of parts chosen by a bit mask. BlitLayer skips the renderer and writes straight
 * into a pixel array, so the instruction-set paths can be compared on the same draws. Positions,
 * sizes and angles come from arithmetic on the loop index, not from random numbers, so each run
 * draws the same thing.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/render/Blit.h"
#include "engine/render/ImageDraw.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shapes.h"
#include "engine/render/TextRenderer.h"

namespace {
// A round sprite with soft edges, like the game's meteorites and hearts.
std::shared_ptr<Texture> Ball(Renderer& r, int size) {
    PixelBuffer p(size, size);
    float c = size / 2.0f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Distance from the pixel's centre to the middle, as a fraction of the radius: 0 in
            // the middle, 1 at the rim.
            float d = std::hypot(x + 0.5f - c, y + 0.5f - c) / c;
            // Solid up to 0.9, then a straight ramp to 0 at the rim: 0.95 gives 127. The factor
            // 2550 makes the ramp start at 255, so there is no visible step.
            auto a = static_cast<std::uint8_t>(d >= 1 ? 0 : d > 0.9f ? (1 - d) * 2550 : 255);
            // Green rises with x and fits a byte for sizes up to 136; the 48 used here tops out at
            // 167.
            p.Set(x, y, {230, static_cast<std::uint8_t>(120 + x), 60, a});
        }
    return r.CreateTexture(p, "ball");
}

struct Scene {
    // The order of these members matters: text is built from the renderer and the fonts, so both
    // must be declared above it. Destruction runs the other way, so the textures go before the
    // renderer.
    std::unique_ptr<Renderer> renderer = Renderer::CreateOffscreen(540, 960);
    FontLibrary fonts;
    TextRenderer text{*renderer, fonts};
    std::shared_ptr<Texture> backdrop, ball;
    std::vector<TextLayout> labels;

    Scene() {
        PixelBuffer sky(540, 960);
        for (int y = 0; y < 960; ++y)
            for (int x = 0; x < 540; ++x)
                sky.Set(x, y, {20, 30, static_cast<std::uint8_t>(60 + y / 8), 255});
        backdrop = renderer->CreateTexture(sky, "sky");
        ball = Ball(*renderer, 48);
        // Mixes Latin, Vietnamese, Cyrillic and Chinese, so the labels need glyphs from several
        // scripts.
        const char* words[] = {"Score",      "00:12.34", "Level 3",    "+250",   "Play",
                               "Lucky Spin", "Shop",     "Tiếng Việt", "Привет", "你好世界"};
        for (int i = 0; i < 50; ++i) {
            TextSettings s;
            s.fontSize = 18 + i % 4 * 6;
            s.alignment = TextAnchor::MiddleCenter;
            std::string t = words[i % 10];
            // Every seventh label carries a colour tag and a number, so both tagged and plain text
            // are drawn; label 7 ends in x7.
            if (i % 7 == 0) t = "<color=#FFD700>" + t + "</color> x" + std::to_string(i);
            labels.push_back(TextLayout::Build(fonts, t, s, {160, 40}));
        }
    }

    // One bit for each part, so parts combine with a bitwise or, and All is the sum of the four. A
    // mask of 0 leaves only the clear and Present.
    enum Part { Backdrop = 1, Sprites = 2, Shapes = 4, Text = 8, All = 15 };

    void Frame(int parts = All) {
        Renderer& r = *renderer;
        r.BeginFrame(Color::black());
        if (parts & Backdrop) r.DrawTexture(*backdrop, {0, 0, 540, 960});
        // The mask test sits in the loop condition, so a part that is left out costs a single
        // check.
        for (int i = 0; i < 200 && (parts & Sprites); ++i) {
            SpriteDraw how;
            how.rotation = i % 10 == 0 ? float(i * 7 % 360) : 0;
            how.flipX = i % 5 == 1;
            if (i % 9 == 0) how.tint = Color(1, 1, 1, 0.6f);
            // 492 and 912 are the frame size less the 48 px sprite, so an unturned sprite stays
            // wholly inside.
            ImageDraw::Simple(r, ball.get(), {float(i * 37 % 492), float(i * 53 % 912), 48, 48}, how);
        }
        for (int i = 0; i < 50 && (parts & Shapes); ++i) {
            // Three columns 180 px wide and rows 56 px high: shape 7 lands at x 180, y 112. The
            // last of the 17 rows starts at 896, so its 40 px boxes end at 944, within the frame.
            float x = float(i % 3 * 180), y = float(i / 3 * 56);
            switch (i % 5) {
            case 0:
                ::Shapes::FillRoundedRect(r, {x + 10, y + 8, 160, 40}, 12, Color(0.2f, 0.5f, 0.9f, 1));
                break;
            case 1:
                ::Shapes::FillCircle(r, {x + 90, y + 28}, 20, Color(1, 0.4f, 0.4f, 1));
                break;
            case 2:
                ImageDraw::Filled(r, nullptr, {x + 10, y + 8, 160, 40},
                                  {FillMethod::Horizontal, FillOrigin::Left, 0.6f},
                                  {{}, Color(0.3f, 0.9f, 0.3f, 1)});
                break;
            case 3:
                ::Shapes::FillArc(r, {x + 90, y + 28}, 22, 16, 0, 250, Color(1, 0.8f, 0.2f, 1));
                break;
            case 4:
                ::Shapes::FillRoundedRectGradient(r, {x + 10, y + 8, 160, 40}, 10, Color(0.9f, 0.3f, 0.6f, 1),
                                                  Color(0.5f, 0.1f, 0.4f, 1), GradientDirection::Vertical);
                break;
            }
        }
        // The layouts were built in the constructor, so this part times drawing text and not
        // laying it out.
        for (int i = 0; i < 50 && (parts & Text); ++i)
            text.Draw(labels[i], {float(i % 3 * 180 + 10), float(i / 3 * 56 + 8)}, Color::white());
        r.Present();
    }
};

// One offscreen frame: a full-screen backdrop, 200 sprites, 50 shapes and 50 text labels.
void BM_RenderFrame540x960(benchmark::State& state) {
    Scene scene;
    scene.Frame(); // warm the caches, as every frame after the first finds them
    for (auto _ : state)
        scene.Frame();
}
BENCHMARK(BM_RenderFrame540x960)->Unit(benchmark::kMillisecond);

// The same frame one part at a time (on top of the clear), to see where the time goes.
void BM_RenderFramePart(benchmark::State& state) {
    Scene scene;
    int part = static_cast<int>(state.range(0));
    // Warms up with the same mask as the timed frames, so the first use of a part is not measured.
    scene.Frame(part);
    for (auto _ : state)
        scene.Frame(part);
}
// Part 0 draws nothing between the clear and Present; take its time from the others to get the
// cost of a part alone.
BENCHMARK(BM_RenderFramePart)
    ->ArgName("part")
    ->Arg(0)
    ->Arg(Scene::Backdrop)
    ->Arg(Scene::Sprites)
    ->Arg(Scene::Shapes)
    ->Arg(Scene::Text)
    ->Unit(benchmark::kMillisecond);

// Our blitter alone on a battle's worth of software draws, per path: 200 turned glows (64 px
// drawn at 24-59), 50 turned meteors (83 px at 83), 48 turned puffs (128 px at 38-69) and 53
// trails (62 x 207) copied 1:1, over a 540 x 960 frame.
struct BlitLayer {
    struct Image {
        std::vector<std::uint32_t> pixels;
        std::vector<std::int32_t> spans;
        int w, h;
        // Hands out pointers into the two vectors, so the Image must outlive the Source and keep
        // its vectors unchanged meanwhile.
        Blit::Source Source() const { return {pixels.data(), w, h, w * 4, spans.data()}; }
    };
    static Image Make(int w, int h, float edge) {
        Image im{std::vector<std::uint32_t>(size_t(w) * h), {}, w, h};
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // An ellipse fitted to the image, where edge sets how much of the half-size it
                // fills: the 64 px glow at 0.8 fades out 25.6 px from its centre.
                float d = std::hypot((x + 0.5f) / w - 0.5f, (y + 0.5f) / h - 0.5f) * 2 / edge;
                auto a = static_cast<std::uint32_t>(d >= 1 ? 0 : 255 * (1 - d * d));
                // Alpha goes in the top byte, and the low bits of x vary the lowest byte so that
                // neighbouring pixels differ.
                im.pixels[size_t(y) * w + x] = (a << 24) | 0x00F0A040u | std::uint32_t(x & 0xF);
            }
        // Reads the finished pixels, so it has to come after the loop.
        im.spans = Blit::RowSpans({im.pixels.data(), w, h, w * 4});
        return im;
    }
    Image glow = Make(64, 64, 0.8f), meteor = Make(83, 83, 1.0f), puff = Make(128, 128, 0.7f),
          trail = Make(62, 207, 0.9f);
    // Not cleared between passes: each Draw works on top of what the last one left.
    std::vector<std::uint32_t> frame = std::vector<std::uint32_t>(540 * 960, 0xFF203040u);

    void Draw(Blit::Path path) {
        const Blit::Target t{frame.data(), 540, 960, 540 * 4};
        const Blit::Box all{0, 0, 540, 960};
        auto turned = [&](const Image& im, int count, int small, int large, int seed) {
            for (int i = 0; i < count; ++i) {
                // Sizes run from small to large inclusive: glow 10 gives 24 + 71 % 36 = 59. The +
                // 1 also keeps the divisor at 1 for the meteors, whose two limits are equal.
                const float size = float(small + (i * 7 + seed) % (large - small + 1));
                // Positions start at -10 and may reach the far edges, so some draws cross the
                // border and clipping is part of the work.
                const Blit::Turn turn{float((i * 97 + seed) % 560) - 10, float((i * 211 + seed) % 980) - 10,
                                      size, size, double((i * 37 + seed) % 360)};
                // Alpha varies from 80 to 255; draw 20 gets 80 + 260 % 176 = 164.
                const Blit::Modulation mod{255, 255, 255, std::uint8_t(80 + i * 13 % 176)};
                Blit::Turned(t, all, im.Source(), {0, 0, im.w, im.h}, turn, mod, path);
            }
        };
        turned(glow, 200, 24, 59, 1);
        turned(meteor, 50, 83, 83, 2);
        turned(puff, 48, 38, 69, 3);
        // Trail 5 starts at y 865 and is 207 px tall, so it runs past the bottom and is cut to the
        // box.
        for (int i = 0; i < 53; ++i)
            Blit::Copy(t, all, trail.Source(), {0, 0, trail.w, trail.h}, (i * 89) % 500, (i * 173) % 900, {},
                       path);
    }
};

void BM_BlitBattleLayer(benchmark::State& state) {
    const auto path = static_cast<Blit::Path>(state.range(0));
    // Tested before anything is drawn, since running a path the processor lacks would stop the
    // program. The other paths still report their times.
    if (!Blit::Supported(path)) {
        state.SkipWithError("not on this processor");
        return;
    }
    BlitLayer layer;
    for (auto _ : state) {
        layer.Draw(path);
        benchmark::DoNotOptimize(layer.frame.data());
    }
}
BENCHMARK(BM_BlitBattleLayer)
    ->ArgName("path")
    ->Arg(int(Blit::Path::Scalar))
    ->Arg(int(Blit::Path::Sse2))
    ->Arg(int(Blit::Path::Avx2))
    ->Arg(int(Blit::Path::Avx512))
    ->Unit(benchmark::kMicrosecond);

// Builds the layout without drawing it. The paragraph has nested tags, several scripts and a
// bounded box, and the font library is shared by all passes.
void BM_TextLayoutParagraph(benchmark::State& state) {
    FontLibrary fonts;
    TextSettings s;
    s.fontSize = 28;
    const std::string text =
        "Wow <size=32><color=#FFFFFF>NEW RECORD</color></size> has been set! Catch hearts, "
        "dodge meteorites and spin the wheel. 你好，世界！ Tiếng Việt.";
    for (auto _ : state)
        benchmark::DoNotOptimize(TextLayout::Build(fonts, text, s, {480, 300}));
}
BENCHMARK(BM_TextLayoutParagraph)->Unit(benchmark::kMicrosecond);
} // namespace
