#pragma once
// Blended draws straight into ARGB8888 pixels (straight alpha, as our textures are), for the
// software renderer's hot path. The blend is SDL's SDL_BLENDMODE_BLEND within one step per
// channel: the colour and alpha modulation apply to the source first, then
// rgb = src * a + dst * (1 - a), alpha = a + dstAlpha * (1 - a).
#include <cstdint>
#include <vector>

namespace Blit {

struct Target {
    std::uint32_t* pixels = nullptr;
    int width = 0, height = 0;
    int pitch = 0; // bytes per row
};

struct Box {
    int x = 0, y = 0, w = 0, h = 0;
};

// What a source's row spans bound: a rectangle, and the range of x + y and of x - y over the
// pixels with alpha, which cuts off the clear corners of a round image.
struct Shape {
    Box box;
    int sumLo = 0, sumHi = 0, diffLo = 0, diffHi = 0;
};

struct Source {
    const std::uint32_t* pixels = nullptr;
    int width = 0, height = 0;
    int pitch = 0; // bytes per row
    // Optional, two a row: the first column with alpha and one past the last (equal for a clear
    // row). A copy then blends only what can show: a trail or a sprite is mostly clear.
    const std::int32_t* spans = nullptr;
    // Optional, with spans: their ShapeOf, so that a draw of the whole source need not work it out.
    const Shape* shape = nullptr;
};

// The spans of `src` for Source::spans, 2 × height values.
std::vector<std::int32_t> RowSpans(const Source& src);
// The shape that the spans of `src` bound over the whole of it, for Source::shape.
Shape ShapeOf(const Source& src);

struct Modulation {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    bool Neutral() const { return (r & g & b & a) == 255; }
};

// A rectangle of the source drawn turned (clockwise, y down) about its centre at (cx, cy),
// scaled to w x h and flipped before turning, sampled at the nearest pixel.
struct Turn {
    float cx = 0, cy = 0, w = 0, h = 0;
    double degrees = 0;
    bool flipX = false, flipY = false;
};

// A rectangle of the source drawn through an affine map (sheared, say), sampled at the nearest
// pixel: the source point (u, v), relative to the rectangle, lands on (a * u + c * v + tx,
// b * u + d * v + ty).
struct Affine {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
};

// The same pixels on every path; Best() is chosen once from what the processor has.
enum class Path { Scalar, Sse2, Avx2, Avx512 };
Path Best();
bool Supported(Path path);

// Each draw is clipped to the target and to `clip` (in target pixels); `from` is clipped to
// the source. With spans, a copy blends only each row's span and a turned draw samples only
// the rectangle they bound: the same pixels, fewer of them.
void Copy(const Target& dst, const Box& clip, const Source& src, Box from, int dx, int dy, Modulation mod,
          Path path = Best());
void Scaled(const Target& dst, const Box& clip, const Source& src, Box from, const Box& to, bool flipX,
            bool flipY, Modulation mod, Path path = Best());
void Turned(const Target& dst, const Box& clip, const Source& src, Box from, const Turn& turn, Modulation mod,
            Path path = Best());
void Mapped(const Target& dst, const Box& clip, const Source& src, Box from, const Affine& to, Modulation mod,
            Path path = Best());

} // namespace Blit
