#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/render/Blit.h"
#include "engine/render/Renderer.h"
#include "render_test_util.h"

namespace {
using Blit::Box;
using Blit::Modulation;
using Blit::Path;

// Pixels from a fixed sequence, with alphas drawn mostly from the ones that take special paths.
struct Pixels {
    int width, height;
    std::vector<std::uint32_t> data;
    Pixels(int w, int h, std::uint32_t seed) : width(w), height(h), data(size_t(w) * h) {
        static const std::uint32_t alphas[] = {0, 1, 127, 254, 255};
        std::uint32_t x = seed * 2654435761u + 1;
        for (auto& p : data) {
            x = x * 1664525u + 1013904223u;
            std::uint32_t a = (x >> 29) < 5 ? alphas[x >> 29] : (x >> 8) & 0xFF;
            p = (a << 24) | ((x >> 4) & 0xFFFFFF);
        }
    }
    Blit::Target AsTarget() { return {data.data(), width, height, width * 4}; }
    Blit::Source AsSource() const { return {data.data(), width, height, width * 4}; }
};

int ChannelDifference(std::uint32_t a, std::uint32_t b) {
    int worst = 0;
    for (int k = 0; k < 32; k += 8)
        worst = std::max(worst, std::abs(int((a >> k) & 0xFF) - int((b >> k) & 0xFF)));
    return worst;
}
int MaxDifference(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
    int worst = 0;
    for (size_t i = 0; i < a.size(); ++i)
        worst = std::max(worst, ChannelDifference(a[i], b[i]));
    return worst;
}

std::vector<Path> Paths() {
    std::vector<Path> paths{Path::Scalar, Path::Sse2};
    if (Blit::Supported(Path::Avx2)) paths.push_back(Path::Avx2);
    if (Blit::Supported(Path::Avx512)) paths.push_back(Path::Avx512);
    return paths;
}
const char* Name(Path p) {
    return p == Path::Scalar ? "scalar" : p == Path::Sse2 ? "sse2" : p == Path::Avx2 ? "avx2" : "avx512";
}

const Modulation kTints[] = {{}, {255, 255, 255, 128}, {200, 100, 50, 255}, {10, 250, 128, 77}, {0, 0, 0, 1}};

// Every path draws the same pixels as the scalar reference, whatever the draw.
template <typename Draw> void ExpectPathsAgree(const Draw& draw) {
    Pixels reference(48, 40, 7);
    draw(reference, Path::Scalar);
    for (Path p : Paths()) {
        SCOPED_TRACE(Name(p));
        Pixels out(48, 40, 7);
        draw(out, p);
        EXPECT_LE(MaxDifference(reference.data, out.data), 1);
    }
}
} // namespace

TEST(Blit, PathsAgreeOnCopies) {
    const Pixels src(40, 12, 3);
    const int widths[] = {1, 3, 7, 8, 9, 15, 16, 17, 31, 33};
    const Box clips[] = {{0, 0, 48, 40}, {5, 2, 6, 30}, {-10, -10, 200, 200}};
    for (int w : widths)
        for (int column : {0, 1, 3, 5})
            for (const Box& clip : clips)
                for (const Modulation& tint : kTints) {
                    SCOPED_TRACE("width " + std::to_string(w) + " column " + std::to_string(column));
                    ExpectPathsAgree([&](Pixels& dst, Path p) {
                        Blit::Copy(dst.AsTarget(), clip, src.AsSource(), {column, 1, w, 10}, column + 2, 3,
                                   tint, p);
                        // Hanging over the target's edges.
                        Blit::Copy(dst.AsTarget(), clip, src.AsSource(), {0, 0, w, 12}, 48 - w / 2, -4, tint,
                                   p);
                        // And over the last row's end, where nothing follows in memory.
                        Blit::Copy(dst.AsTarget(), clip, src.AsSource(), {0, 0, w, 12}, 48 - w / 2, 33, tint,
                                   p);
                    });
                }
}

TEST(Blit, RowSpansSkipOnlyClearPixels) {
    // Rows clear at both ends, clear throughout, and with clear pixels inside the span.
    Pixels src(20, 6, 5);
    for (int y = 0; y < src.height; ++y)
        for (int x = 0; x < src.width; ++x) {
            const bool clear = y == 2 || x < y || x >= src.width - 2 * y || (y == 4 && x == 9);
            if (clear) src.data[size_t(y) * src.width + x] &= 0x00FFFFFFu;
        }
    const std::vector<std::int32_t> spans = Blit::RowSpans(src.AsSource());
    EXPECT_EQ(spans[2 * 2], spans[2 * 2 + 1]) << "a clear row has an empty span";
    EXPECT_LE(spans[2 * 3], 3);
    Blit::Source spanned = src.AsSource();
    spanned.spans = spans.data();
    const Box clips[] = {{0, 0, 48, 40}, {5, 2, 6, 30}};
    for (const Box& clip : clips)
        for (const Modulation& tint : kTints)
            for (int column : {0, 4, 7}) {
                SCOPED_TRACE("column " + std::to_string(column));
                Pixels plain(48, 40, 7), narrowed(48, 40, 7);
                Blit::Copy(plain.AsTarget(), clip, src.AsSource(), {column, 0, 20 - column, 6}, 3 + column, 5,
                           tint);
                Blit::Copy(narrowed.AsTarget(), clip, spanned, {column, 0, 20 - column, 6}, 3 + column, 5,
                           tint);
                EXPECT_EQ(plain.data, narrowed.data);
            }
}

TEST(Blit, PathsAgreeOnScaledAndTurnedDraws) {
    const Pixels src(33, 9, 11);
    const double angles[] = {0, 30, 90, 179, 271};
    for (const Modulation& tint : kTints) {
        for (bool flipX : {false, true})
            for (bool flipY : {false, true}) {
                SCOPED_TRACE(std::string("flips ") + (flipX ? "x" : "-") + (flipY ? "y" : "-"));
                ExpectPathsAgree([&](Pixels& dst, Path p) {
                    Blit::Scaled(dst.AsTarget(), {3, 0, 40, 36}, src.AsSource(), {1, 0, 32, 9},
                                 {-5, 7, 57, 20}, flipX, flipY, tint, p);
                });
                // Sheared, mirrored, and squeezed through affine maps.
                for (const Blit::Affine& to : {Blit::Affine{1.3, 0.4, 0.9, 1.1, 2.5, -3.2},
                                               Blit::Affine{-0.7, 0.5, 0.2, -1.6, 40.3, 30.1},
                                               Blit::Affine{0.25, -0.3, 2.2, 0.9, 10, 5}}) {
                    SCOPED_TRACE("mapped " + std::to_string(to.a));
                    ExpectPathsAgree([&](Pixels& dst, Path p) {
                        Blit::Mapped(dst.AsTarget(), {0, 4, 48, 30}, src.AsSource(), {0, 0, 33, 9}, to, tint,
                                     p);
                    });
                }
                for (double angle : angles) {
                    SCOPED_TRACE("angle " + std::to_string(angle));
                    ExpectPathsAgree([&](Pixels& dst, Path p) {
                        Blit::Turn turn{24.3f, 17.8f, 41, 13, angle, flipX, flipY};
                        Blit::Turned(dst.AsTarget(), {0, 4, 48, 30}, src.AsSource(), {0, 0, 33, 9}, turn,
                                     tint, p);
                    });
                }
            }
    }
}

// A turned or mapped draw given the source's row spans samples only the part they bound, and
// draws the same pixels as without them on every path: whatever the angle, scale, flip, clip or source
// rectangle, including ones that cut into the clear border or hang over the target's last row.
TEST(Blit, TurnedDrawsTrimmedToTheirSpansDrawTheSamePixels) {
    // A blob inside a clear border, with clear holes and a stray pixel far out in one row.
    Pixels src(40, 30, 13);
    for (int y = 0; y < src.height; ++y)
        for (int x = 0; x < src.width; ++x) {
            const bool blob = x >= 9 && x < 31 && y >= 6 && y < 25 && (x + y) % 7 != 0;
            const bool stray = y == 11 && x == 36;
            std::uint32_t& px = src.data[size_t(y) * src.width + x];
            if (!blob && !stray)
                px &= 0x00FFFFFFu;
            else if ((px >> 24) == 0)
                px |= 0x80000000u; // the bounds are where they look
        }
    const std::vector<std::int32_t> spans = Blit::RowSpans(src.AsSource());
    Blit::Source spanned = src.AsSource();
    spanned.spans = spans.data();
    // And with their shape worked out beforehand, as the renderer keeps it.
    const Blit::Shape shape = Blit::ShapeOf(spanned);
    Blit::Source shaped = spanned;
    shaped.shape = &shape;
    struct Case {
        Box from;
        float cx, cy, w, h;
        Box clip;
    };
    const Case cases[] = {
        {{0, 0, 40, 30}, 24, 20, 40, 30, {0, 0, 48, 40}},       // 1:1
        {{0, 0, 40, 30}, 20.4f, 18.7f, 23, 17, {0, 0, 48, 40}}, // smaller
        {{0, 0, 40, 30}, 30, 25, 130, 97, {0, 0, 48, 40}},      // magnified, over every edge
        {{12, 8, 25, 19}, 25, 21, 33, 25, {4, 6, 30, 26}},      // cut into the blob, clipped
        {{0, 10, 40, 4}, 24, 20, 50, 9, {0, 0, 48, 40}},        // a band with the stray pixel
        {{0, 0, 8, 30}, 24, 20, 16, 50, {0, 0, 48, 40}},        // clear throughout
        {{0, 0, 40, 30}, 45, 38, 40, 30, {0, 0, 48, 40}},       // over the target's last row
    };
    const double angles[] = {0, 17, 90, 135, 200, 333};
    for (const Case& c : cases)
        for (double angle : angles)
            for (int flips = 0; flips < 4; ++flips)
                for (const Modulation& tint : {kTints[0], kTints[3]})
                    for (Path p : Paths()) {
                        SCOPED_TRACE(std::string(Name(p)) + " angle " + std::to_string(angle) + " from " +
                                     std::to_string(c.from.x) + "," + std::to_string(c.from.y) + " flips " +
                                     std::to_string(flips));
                        const Blit::Turn turn{
                            c.cx, c.cy, c.w, c.h, angle, (flips & 1) != 0, (flips & 2) != 0};
                        Pixels plain(48, 40, 7), trimmed(48, 40, 7);
                        Blit::Turned(plain.AsTarget(), c.clip, src.AsSource(), c.from, turn, tint, p);
                        Blit::Turned(trimmed.AsTarget(), c.clip, spanned, c.from, turn, tint, p);
                        ASSERT_EQ(plain.data, trimmed.data);
                        Pixels known(48, 40, 7);
                        Blit::Turned(known.AsTarget(), c.clip, shaped, c.from, turn, tint, p);
                        ASSERT_EQ(plain.data, known.data);
                        // The same turn with a shear added, through an affine map.
                        const double r = angle * 3.14159265358979 / 180, k = c.w / c.from.w;
                        const double cs = std::cos(r) * k * (flips & 1 ? -1 : 1), sn = std::sin(r) * k;
                        const Blit::Affine to{cs,        sn,      0.3 * k - sn, cs * (flips & 2 ? -0.8 : 0.8),
                                              c.cx - 20, c.cy - 9};
                        Blit::Mapped(plain.AsTarget(), c.clip, src.AsSource(), c.from, to, tint, p);
                        Blit::Mapped(trimmed.AsTarget(), c.clip, spanned, c.from, to, tint, p);
                        ASSERT_EQ(plain.data, trimmed.data);
                    }
}

TEST(Blit, DrawsNothingOutsideTheClipOrForClearSources) {
    const Pixels src(20, 20, 5);
    Pixels dst(30, 30, 9);
    const auto before = dst.data;
    const Box clip{10, 10, 5, 5};
    Blit::Turned(dst.AsTarget(), clip, src.AsSource(), {0, 0, 20, 20}, {15, 15, 28, 28, 33, true, false}, {});
    Blit::Copy(dst.AsTarget(), clip, src.AsSource(), {0, 0, 20, 20}, 2, 2, {});
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x)
            if (x < 10 || x >= 15 || y < 10 || y >= 15) {
                ASSERT_EQ(before[y * 30 + x], dst.data[y * 30 + x]) << x << "," << y;
            }
    // Alpha modulated to nothing, or a source rectangle outside the source: no change at all.
    Pixels again(30, 30, 9);
    Blit::Copy(again.AsTarget(), {0, 0, 30, 30}, src.AsSource(), {0, 0, 20, 20}, 0, 0, {255, 255, 255, 0});
    Blit::Copy(again.AsTarget(), {0, 0, 30, 30}, src.AsSource(), {25, 25, 20, 20}, 0, 0, {});
    Blit::Turned(again.AsTarget(), {0, 0, 30, 30}, src.AsSource(), {0, 0, 20, 20}, {15, 15, 0, 10, 45}, {});
    // Boxes and turns at the far ends of the number range draw nothing and stay defined.
    constexpr int kMax = 2147483647, kMin = -kMax - 1;
    Blit::Copy(again.AsTarget(), {kMin, kMin, kMax, kMax}, src.AsSource(), {kMin, kMin, kMax, kMax}, kMax - 2,
               kMax - 2, {});
    Blit::Scaled(again.AsTarget(), {0, 0, kMax, kMax}, src.AsSource(), {0, 0, 20, 20},
                 {kMax - 5, kMin, kMax, kMax}, true, true, {});
    const float inf = INFINITY, nan = NAN;
    for (Blit::Affine to : {Blit::Affine{0, 0, 0, 0, 5, 5}, Blit::Affine{1, 2, 2, 4, 5, 5},
                            Blit::Affine{nan, 0, 0, 1, 5, 5}, Blit::Affine{1, 0, 0, 1, 1e30, 5},
                            Blit::Affine{1e-9, 0, 0, 1e-9, 5, 5}, Blit::Affine{inf, 0, 0, 1, 0, 0}})
        Blit::Mapped(again.AsTarget(), {0, 0, 30, 30}, src.AsSource(), {0, 0, 20, 20}, to, {});
    for (Blit::Turn t : {Blit::Turn{nan, 15, 10, 10, 30}, Blit::Turn{15, 15, inf, 10, 30},
                         Blit::Turn{1e30f, -1e30f, 10, 10, 30}, Blit::Turn{15, 15, 10, 10, nan},
                         // Scaled past any target, or squeezed below a pixel.
                         Blit::Turn{15, 15, 3e38f, 3e38f, 30}, Blit::Turn{15, 15, 1e-30f, 10, 30},
                         Blit::Turn{15, 15, 10, 1e-30f, 0}})
        Blit::Turned(again.AsTarget(), {0, 0, 30, 30}, src.AsSource(), {0, 0, 20, 20}, t, {});
    EXPECT_EQ(before, again.data);
}

namespace {
// SDL's software renderer drawing onto a copy of `dst`.
struct SdlCanvas {
    SDL_Surface* surface;
    SDL_Renderer* renderer;
    explicit SdlCanvas(const Pixels& dst) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, dst.width, dst.height, 32, SDL_PIXELFORMAT_ARGB8888);
        for (int y = 0; y < dst.height; ++y)
            std::copy_n(&dst.data[size_t(y) * dst.width], dst.width,
                        reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface->pixels) +
                                                         y * surface->pitch));
        renderer = SDL_CreateSoftwareRenderer(surface);
    }
    ~SdlCanvas() {
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    SDL_Texture* Upload(const Pixels& src, Modulation tint, SDL_ScaleMode scale) {
        SDL_Surface* s =
            SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(src.data.data()), src.width,
                                               src.height, 32, src.width * 4, SDL_PIXELFORMAT_ARGB8888);
        SDL_Texture* t = SDL_CreateTextureFromSurface(renderer, s);
        SDL_FreeSurface(s);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureColorMod(t, tint.r, tint.g, tint.b);
        SDL_SetTextureAlphaMod(t, tint.a);
        SDL_SetTextureScaleMode(t, scale);
        return t;
    }
    std::vector<std::uint32_t> Read() {
        SDL_RenderFlush(renderer);
        std::vector<std::uint32_t> out;
        for (int y = 0; y < surface->h; ++y) {
            auto* row = reinterpret_cast<const std::uint32_t*>(
                static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch);
            out.insert(out.end(), row, row + surface->w);
        }
        return out;
    }
};
} // namespace

// The blend is SDL's within one step per channel, alpha included, for every source value and
// alpha over a range of destinations, plain and modulated (SDL takes two different paths).
TEST(Blit, CopiesBlendAsSdlDoes) {
    Pixels src(256, 256, 0);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            src.data[y * 256 + x] =
                (std::uint32_t(y) << 24) | (x << 16) | ((255 - x) << 8) | ((x * 7) & 0xFF);
    const Modulation tints[] = {{}, {255, 255, 255, 128}, {200, 100, 50, 255}, {0, 255, 1, 200}};
    for (const Modulation& tint : tints)
        for (std::uint32_t d :
             {0x00000000u, 0xFF000000u, 0xFFFFFFFFu, 0x80402010u, 0xFF33CC99u, 0x0AFEFEFEu}) {
            SCOPED_TRACE(d);
            Pixels dst(256, 256, 0);
            std::fill(dst.data.begin(), dst.data.end(), d);
            SdlCanvas sdl(dst);
            SDL_Texture* t = sdl.Upload(src, tint, SDL_ScaleModeNearest);
            SDL_RenderCopy(sdl.renderer, t, nullptr, nullptr);
            const auto expected = sdl.Read();
            SDL_DestroyTexture(t);
            for (Path p : Paths()) {
                SCOPED_TRACE(Name(p));
                Pixels ours = dst;
                Blit::Copy(ours.AsTarget(), {0, 0, 256, 256}, src.AsSource(), {0, 0, 256, 256}, 0, 0, tint,
                           p);
                EXPECT_LE(MaxDifference(expected, ours.data), 1);
            }
        }
}

namespace {
// A sprite with no symmetry, smooth inside (at most 4 steps per pixel) and soft-edged nowhere:
// opaque inside, clear outside, so that the edge is where coverage changes.
Pixels Arrow(int w, int h) {
    Pixels p(w, h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            bool notch = x < w / 4 && y < h / 4;
            p.data[y * w + x] = notch ? 0 : 0xFF000000u | ((x * 4) << 16) | ((y * 4) << 8) | 90;
        }
    return p;
}
bool Covered(std::uint32_t p) {
    return (p & 0xFF) != 0; // drawn pixels have blue 90 over a background with none
}
} // namespace

// SDL and we sample a turned sprite at slightly different points, so the pictures are compared
// as pictures: the same pixels drawn (all but a band along the outline), the same colours
// within two source pixels' gradient away from the outline, and the same centre.
TEST(Blit, TurnedSpritesShowWhatSdlShows) {
    const Pixels src = Arrow(40, 28);
    struct Case {
        double angle;
        float cx, cy, w, h;
        bool flipX, flipY;
        Modulation tint;
    };
    const Case cases[] = {
        {30, 60, 60, 40, 28, false, false, {}}, {90, 61, 59, 40, 28, false, false, {}},
        {179, 60, 60, 60, 42, false, true, {}}, {271, 58, 62, 40, 28, true, false, {200, 255, 255, 255}},
        {-46, 60, 60, 30, 21, true, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("angle " + std::to_string(c.angle));
        Pixels dst(120, 120, 0);
        std::fill(dst.data.begin(), dst.data.end(), 0xFF000000u);
        SdlCanvas sdl(dst);
        SDL_Texture* t = sdl.Upload(src, c.tint, SDL_ScaleModeNearest);
        SDL_Rect where{static_cast<int>(c.cx - c.w / 2), static_cast<int>(c.cy - c.h / 2), int(c.w),
                       int(c.h)};
        int flip = (c.flipX ? SDL_FLIP_HORIZONTAL : 0) | (c.flipY ? SDL_FLIP_VERTICAL : 0);
        SDL_RenderCopyEx(sdl.renderer, t, nullptr, &where, c.angle, nullptr, SDL_RendererFlip(flip));
        const auto expected = sdl.Read();
        SDL_DestroyTexture(t);
        Blit::Turn turn{where.x + c.w / 2, where.y + c.h / 2, c.w, c.h, c.angle, c.flipX, c.flipY};
        Blit::Turned(dst.AsTarget(), {0, 0, 120, 120}, src.AsSource(), {0, 0, 40, 28}, turn, c.tint);

        auto edge = [&](const std::vector<std::uint32_t>& img, int x, int y) {
            bool in = Covered(img[y * 120 + x]);
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (Covered(img[(y + dy) * 120 + x + dx]) != in) return true;
            return false;
        };
        int mismatched = 0, outline = 0, worstInside = 0;
        double sx = 0, sy = 0, ox = 0, oy = 0, n = 0, m = 0;
        for (int y = 1; y < 119; ++y)
            for (int x = 1; x < 119; ++x) {
                std::uint32_t a = expected[y * 120 + x], b = dst.data[y * 120 + x];
                if (Covered(a)) sx += x, sy += y, ++n;
                if (Covered(b)) ox += x, oy += y, ++m;
                if (edge(expected, x, y) || edge(dst.data, x, y)) {
                    ++outline;
                    mismatched += Covered(a) != Covered(b);
                    continue;
                }
                EXPECT_EQ(Covered(a), Covered(b)) << x << "," << y;
                if (Covered(a)) worstInside = std::max(worstInside, ChannelDifference(a, b));
            }
        EXPECT_LE(worstInside, 8);
        // Coverage may differ only on the outline, and on little of it.
        EXPECT_LE(mismatched, outline / 3);
        ASSERT_GT(n, 0);
        ASSERT_GT(m, 0);
        EXPECT_NEAR(sx / n, ox / m, 0.75);
        EXPECT_NEAR(sy / n, oy / m, 0.75);
        EXPECT_NEAR(n, m, 0.05 * n);
    }
}

// Through the renderer: the blitter's copies land where SDL's would, clipped the same, and
// show the same pixels within a step.
TEST(Blit, TheRendererCopiesAsSdlDoes) {
    auto draw = [](bool own) {
        auto r = Renderer::CreateOffscreen(64, 48);
        r->SetOwnBlitter(own);
        auto tex = PatternTexture(*r, 30, 20, [](int x, int y) {
            return Px{static_cast<std::uint8_t>(x * 8), static_cast<std::uint8_t>(y * 12), 200,
                      static_cast<std::uint8_t>(x * 8 + y)};
        });
        r->BeginFrame(Color(0.2f, 0.4f, 0.6f, 1));
        r->PushClip({10, 5, 30, 30});
        r->DrawTexture(*tex, {7, 3, 30, 20}, {}, Color(1, 0.5f, 0.8f, 0.7f));
        r->PopClip();
        r->DrawTexture(*tex, {-5, 30, 30, 20});
        r->DrawTexturePixels(*tex, 50, -4);
        return r->ReadPixels();
    };
    const PixelBuffer sdl = draw(false), ours = draw(true);
    ASSERT_EQ(sdl.rgba.size(), ours.rgba.size());
    EXPECT_LE(WorstStep(sdl, ours), 1);
    // Something was drawn at all, inside the clip and not outside it.
    EXPECT_NE(ours.At(12, 10).r, ours.At(8, 10).r);
    EXPECT_EQ(ours.At(8, 10).r, ours.At(45, 25).r);
}

// Through the renderer: a sheared sprite (a skeleton's part under an unevenly scaled parent)
// drawn by the blitter covers what SDL's textured triangles cover, with the same colours inside.
TEST(Blit, TheRendererShearsAsSdlDoes) {
    auto draw = [](bool own) {
        auto r = Renderer::CreateOffscreen(120, 100);
        r->SetOwnBlitter(own);
        auto tex = PatternTexture(*r, 40, 24, [](int x, int y) {
            return Px{static_cast<std::uint8_t>(x * 4), static_cast<std::uint8_t>(y * 6), 200, 255};
        });
        r->BeginFrame(Color(0, 0, 0, 1));
        r->PushTransform({1.2f, 0.35f, 0.6f, 0.9f, 30, 20});
        r->DrawTexture(*tex, {0, 0, 40, 24}, {}, Color(1, 0.8f, 1, 1));
        r->DrawTexture(*tex, {10, 30, -20, 12}, {}, Color(1, 1, 1, 1), false, true);
        r->PopTransform();
        return r->ReadPixels();
    };
    const PixelBuffer sdl = draw(false), ours = draw(true);
    auto covered = [](const PixelBuffer& p, int x, int y) { return p.At(x, y).b > 100; };
    int n = 0, m = 0, mismatched = 0, worstInside = 0;
    for (int y = 1; y < 99; ++y)
        for (int x = 1; x < 119; ++x) {
            n += covered(sdl, x, y), m += covered(ours, x, y);
            bool edge = false;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    edge = edge || covered(sdl, x + dx, y + dy) != covered(sdl, x, y);
            if (edge) {
                mismatched += covered(sdl, x, y) != covered(ours, x, y);
                continue;
            }
            EXPECT_EQ(covered(sdl, x, y), covered(ours, x, y)) << x << "," << y;
            if (covered(sdl, x, y))
                for (int k = 0; k < 3; ++k) {
                    const int a = k == 0 ? sdl.At(x, y).r : k == 1 ? sdl.At(x, y).g : sdl.At(x, y).b;
                    const int b = k == 0 ? ours.At(x, y).r : k == 1 ? ours.At(x, y).g : ours.At(x, y).b;
                    worstInside = std::max(worstInside, std::abs(a - b));
                }
        }
    ASSERT_GT(n, 800);
    EXPECT_NEAR(n, m, 0.05 * n);
    EXPECT_LE(mismatched, n / 10);
    EXPECT_LE(worstInside, 16); // two source pixels' gradient
}
