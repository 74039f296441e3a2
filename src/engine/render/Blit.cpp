#include "engine/render/Blit.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define STARFALL_BLIT_X86 1
#endif

namespace Blit {
namespace {

// x / 255 rounded down, exact for x <= 65025: the modulation SDL applies.
inline std::uint32_t Div255(std::uint32_t x) {
    return (x + 1 + (x >> 8)) >> 8;
}

// One pixel. Every path computes exactly this, lane by lane: the modulated source, then
// (s * a + d * (255 - a)) / 256 per channel with the alpha channel's source taken as 255, and
// alpha 0 and 255 exact (dst kept, src copied), as SDL's are.
inline std::uint32_t BlendPixel(std::uint32_t d, std::uint32_t s, Modulation m, bool neutral) {
    std::uint32_t a = s >> 24, r = (s >> 16) & 0xFF, g = (s >> 8) & 0xFF, b = s & 0xFF;
    if (!neutral) {
        a = Div255(a * m.a), r = Div255(r * m.r), g = Div255(g * m.g), b = Div255(b * m.b);
    }
    if (a == 0) return d;
    if (a == 255) return 0xFF000000u | (r << 16) | (g << 8) | b;
    const std::uint32_t k = 255 - a;
    std::uint32_t da = d >> 24, dr = (d >> 16) & 0xFF, dg = (d >> 8) & 0xFF, db = d & 0xFF;
    std::uint32_t oa = (255 * a + da * k) >> 8, orr = (r * a + dr * k) >> 8;
    std::uint32_t og = (g * a + dg * k) >> 8, ob = (b * a + db * k) >> 8;
    return (oa << 24) | (orr << 16) | (og << 8) | ob;
}

void BlendRowScalar(std::uint32_t* dst, const std::uint32_t* src, int n, Modulation mod) {
    const bool neutral = mod.Neutral();
    for (int i = 0; i < n; ++i)
        dst[i] = BlendPixel(dst[i], src[i], mod, neutral);
}

#ifdef STARFALL_BLIT_X86
// Two pixels as eight 16-bit lanes (b, g, r, a, b, g, r, a).
inline __m128i Blend16Sse2(__m128i s, __m128i d, __m128i mod, bool neutral) {
    const __m128i one = _mm_set1_epi16(1), full = _mm_set1_epi16(255);
    const __m128i alphaLanes = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
    if (!neutral) {
        __m128i x = _mm_mullo_epi16(s, mod);
        s = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, one), _mm_srli_epi16(x, 8)), 8);
    }
    __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF);
    s = _mm_or_si128(s, _mm_and_si128(alphaLanes, full));
    __m128i t = _mm_add_epi16(_mm_mullo_epi16(s, a), _mm_mullo_epi16(d, _mm_sub_epi16(full, a)));
    __m128i out = _mm_srli_epi16(t, 8);
    __m128i opaque = _mm_cmpeq_epi16(a, full), clear = _mm_cmpeq_epi16(a, _mm_setzero_si128());
    out = _mm_andnot_si128(_mm_or_si128(opaque, clear), out);
    return _mm_or_si128(out, _mm_or_si128(_mm_and_si128(opaque, s), _mm_and_si128(clear, d)));
}

void BlendRowSse2(std::uint32_t* dst, const std::uint32_t* src, int n, Modulation mod) {
    const bool neutral = mod.Neutral();
    const __m128i m = _mm_set_epi16(mod.a, mod.r, mod.g, mod.b, mod.a, mod.r, mod.g, mod.b);
    const __m128i zero = _mm_setzero_si128(), alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        __m128i sa = _mm_and_si128(s, alpha);
        // Runs of clear pixels (a sprite's corners) and, unmodulated, of opaque ones are common.
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(sa, zero)) == 0xFFFF) continue;
        if (neutral && _mm_movemask_epi8(_mm_cmpeq_epi32(sa, alpha)) == 0xFFFF) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), s);
            continue;
        }
        __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        __m128i lo = Blend16Sse2(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero), m, neutral);
        __m128i hi = Blend16Sse2(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero), m, neutral);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_packus_epi16(lo, hi));
    }
    BlendRowScalar(dst + i, src + i, n - i, mod);
}

__attribute__((target("avx2"))) inline __m256i Blend16Avx2(__m256i s, __m256i d, __m256i mod, bool neutral) {
    const __m256i one = _mm256_set1_epi16(1), full = _mm256_set1_epi16(255);
    const __m256i alphaLanes = _mm256_set_epi16(255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0);
    if (!neutral) {
        __m256i x = _mm256_mullo_epi16(s, mod);
        s = _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(x, one), _mm256_srli_epi16(x, 8)), 8);
    }
    __m256i a = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s, 0xFF), 0xFF);
    s = _mm256_or_si256(s, alphaLanes);
    __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(s, a), _mm256_mullo_epi16(d, _mm256_sub_epi16(full, a)));
    __m256i out = _mm256_srli_epi16(t, 8);
    __m256i opaque = _mm256_cmpeq_epi16(a, full), clear = _mm256_cmpeq_epi16(a, _mm256_setzero_si256());
    out = _mm256_andnot_si256(_mm256_or_si256(opaque, clear), out);
    return _mm256_or_si256(out, _mm256_or_si256(_mm256_and_si256(opaque, s), _mm256_and_si256(clear, d)));
}

__attribute__((target("avx2"))) void BlendRowAvx2(std::uint32_t* dst, const std::uint32_t* src, int n,
                                                  Modulation mod) {
    const bool neutral = mod.Neutral();
    const __m256i m = _mm256_set_epi16(mod.a, mod.r, mod.g, mod.b, mod.a, mod.r, mod.g, mod.b, mod.a, mod.r,
                                       mod.g, mod.b, mod.a, mod.r, mod.g, mod.b);
    const __m256i zero = _mm256_setzero_si256(), alpha = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        __m256i sa = _mm256_and_si256(s, alpha);
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(sa, zero)) == -1) continue;
        if (neutral && _mm256_movemask_epi8(_mm256_cmpeq_epi32(sa, alpha)) == -1) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), s);
            continue;
        }
        __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i));
        __m256i lo = Blend16Avx2(_mm256_unpacklo_epi8(s, zero), _mm256_unpacklo_epi8(d, zero), m, neutral);
        __m256i hi = Blend16Avx2(_mm256_unpackhi_epi8(s, zero), _mm256_unpackhi_epi8(d, zero), m, neutral);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), _mm256_packus_epi16(lo, hi));
    }
    // The last few by the narrower path: masked loads and stores cost more than they save here.
    if (i < n) BlendRowSse2(dst + i, src + i, n - i, mod);
}

#define STARFALL_AVX512 __attribute__((target("avx512f,avx512bw")))
// GCC 12's AVX-512 shifts pass an undefined vector for their unused masked lanes, which it then
// warns about where they are inlined.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

// How a draw's modulation applies: not at all, to alpha alone (a white sprite fading), or to
// every channel. Settled once per draw, so that the pixel loops carry no test for it.
enum class Tint { None, Alpha, Full };
inline Tint TintOf(Modulation m) {
    return m.Neutral() ? Tint::None : (m.r & m.g & m.b) == 255 ? Tint::Alpha : Tint::Full;
}

struct TintAvx512 {
    __m512i channels; // a, r, g, b as 16-bit lanes, two pixels a lane of 64 bits
    __m512i alpha;    // a in the low 16 bits of each pixel
};

STARFALL_AVX512 inline TintAvx512 TintVectors(Modulation mod) {
    const std::uint64_t pixel =
        (std::uint64_t(mod.a) << 48) | (std::uint64_t(mod.r) << 32) | (std::uint64_t(mod.g) << 16) | mod.b;
    return {_mm512_set1_epi64(static_cast<long long>(pixel)), _mm512_set1_epi32(mod.a)};
}

// x * m / 255 rounded down, as Div255: x * 0x8081 >> 23 is exact over 16 bits.
STARFALL_AVX512 inline __m512i MulDiv255(__m512i x, __m512i m) {
    return _mm512_srli_epi16(_mm512_mulhi_epu16(_mm512_mullo_epi16(x, m), _mm512_set1_epi16(-0x7F7F)), 7);
}

template <Tint T> STARFALL_AVX512 inline __m512i ModulateAvx512(__m512i s, const TintAvx512& tint) {
    if constexpr (T == Tint::Alpha) {
        // Only the alpha byte changes: worked out in the low half of each pixel, put back on top.
        const __m512i a = _mm512_slli_epi32(MulDiv255(_mm512_srli_epi32(s, 24), tint.alpha), 24);
        return _mm512_ternarylogic_epi32(s, a, _mm512_set1_epi32(0x00FFFFFF), 0xE4); // s where set, else a
    } else if constexpr (T == Tint::Full) {
        const __m512i zero = _mm512_setzero_si512();
        return _mm512_packus_epi16(MulDiv255(_mm512_unpacklo_epi8(s, zero), tint.channels),
                                   MulDiv255(_mm512_unpackhi_epi8(s, zero), tint.channels));
    } else {
        (void)tint;
        return s;
    }
}

// Sixteen modulated pixels over `d`. Channels are offset by 128 so that vpmaddubsw (one operand
// unsigned, the other signed) weighs a source and a destination byte by a and 255 - a at once:
// (s - 128) * a + (d - 128) * (255 - a) + 128 * 255 = s * a + d * (255 - a), which never
// saturates. The source's alpha channel counts as 255; alpha 0 and 255 are exact.
STARFALL_AVX512 inline __m512i BlendPixelsAvx512(__m512i s, __m512i d) {
    const __m512i alphaByte = _mm512_set1_epi32(static_cast<int>(0xFF000000u));
    const __m512i offset = _mm512_set1_epi8(static_cast<char>(0x80));
    const __m512i spread = _mm512_set4_epi32(0x0F0F0F0F, 0x0B0B0B0B, 0x07070707, 0x03030303);
    const __m512i a = _mm512_shuffle_epi8(s, spread);           // each pixel's alpha in its four bytes
    const __m512i k = _mm512_ternarylogic_epi32(a, a, a, 0x55); // 255 - a
    const __m512i s8 = _mm512_ternarylogic_epi32(s, alphaByte, offset, 0x56); // (s | alpha) ^ 0x80
    const __m512i d8 = _mm512_xor_si512(d, offset);
    const __m512i bias = _mm512_set1_epi16(128 * 255);
    const __m512i lo = _mm512_srli_epi16(
        _mm512_add_epi16(_mm512_maddubs_epi16(_mm512_unpacklo_epi8(a, k), _mm512_unpacklo_epi8(s8, d8)),
                         bias),
        8);
    const __m512i hi = _mm512_srli_epi16(
        _mm512_add_epi16(_mm512_maddubs_epi16(_mm512_unpackhi_epi8(a, k), _mm512_unpackhi_epi8(s8, d8)),
                         bias),
        8);
    __m512i out = _mm512_packus_epi16(lo, hi);
    out = _mm512_mask_mov_epi32(out, _mm512_cmpge_epu32_mask(s, alphaByte), s);
    return _mm512_mask_mov_epi32(out, _mm512_cmplt_epu32_mask(s, _mm512_set1_epi32(0x01000000)), d);
}

// Blends `s` onto the destination pixels `d` and stores the `lanes` of dst that change. No
// branch on the pixels: the destination's load and the source's fetch then overlap from one
// group to the next. A clear pixel blends to `d` as it was, so a whole group (all sixteen of
// dst loaded into `d`) is stored whole, cheaper than through a mask.
template <Tint T>
STARFALL_AVX512 inline void BlendLanesAvx512(std::uint32_t* dst, __m512i s, __m512i d, __mmask16 lanes,
                                             bool whole, const TintAvx512& tint) {
    const __m512i out = BlendPixelsAvx512(ModulateAvx512<T>(s, tint), d);
    if (whole) {
        _mm512_storeu_si512(dst, out);
        return;
    }
    const __mmask16 visible =
        _mm512_mask_test_epi32_mask(lanes, s, _mm512_set1_epi32(static_cast<int>(0xFF000000u)));
    _mm512_mask_storeu_epi32(dst, visible, out);
}

STARFALL_AVX512 inline __mmask16 FirstLanes(int n) {
    return n >= 16 ? __mmask16(0xFFFF) : __mmask16((1u << n) - 1);
}

// Sixteen pixels from p on: a whole load while `readable` (how many pixels from p may be read,
// those not drawn included) allows it. A masked load costs several times a whole one on this
// processor family, right after masked stores to the same lines above all.
STARFALL_AVX512 inline __m512i LoadLanes(const std::uint32_t* p, int i, __mmask16 lanes, int readable) {
    return i + 16 <= readable ? _mm512_loadu_si512(p + i) : _mm512_maskz_loadu_epi32(lanes, p + i);
}

template <Tint T>
STARFALL_AVX512 void BlendRowAvx512(std::uint32_t* dst, const std::uint32_t* src, int n,
                                    const TintAvx512& tint, int readable, int srcReadable) {
    for (int i = 0; i < n; i += 16) {
        const __mmask16 lanes = FirstLanes(n - i);
        // Source lanes past the row are cleared: they must not show.
        const __m512i s = _mm512_maskz_mov_epi32(lanes, LoadLanes(src, i, lanes, srcReadable));
        BlendLanesAvx512<T>(dst + i, s, LoadLanes(dst, i, lanes, readable), lanes,
                            i + 16 <= n && i + 16 <= readable, tint);
    }
}

STARFALL_AVX512 void BlendRowAvx512(std::uint32_t* dst, const std::uint32_t* src, int n, Modulation mod,
                                    int readable, int srcReadable) {
    const TintAvx512 tint = TintVectors(mod);
    switch (TintOf(mod)) {
    case Tint::None:
        return BlendRowAvx512<Tint::None>(dst, src, n, tint, readable, srcReadable);
    case Tint::Alpha:
        return BlendRowAvx512<Tint::Alpha>(dst, src, n, tint, readable, srcReadable);
    case Tint::Full:
        return BlendRowAvx512<Tint::Full>(dst, src, n, tint, readable, srcReadable);
    }
}
#endif

inline std::uint32_t* Row(const Target& t, int y) {
    return reinterpret_cast<std::uint32_t*>(reinterpret_cast<std::uint8_t*>(t.pixels) +
                                            static_cast<std::ptrdiff_t>(y) * t.pitch);
}
inline const std::uint32_t* Row(const Source& s, int y) {
    return reinterpret_cast<const std::uint32_t*>(reinterpret_cast<const std::uint8_t*>(s.pixels) +
                                                  static_cast<std::ptrdiff_t>(y) * s.pitch);
}

// How many pixels from (x, y) on may be read: the rest of the row and the rows below it.
template <typename Image> int Readable(const Image& t, int x, int y) {
    const std::int64_t n = std::int64_t(t.height - 1 - y) * (t.pitch / 4) + t.width - x;
    return static_cast<int>(std::min<std::int64_t>(n, 1 << 30));
}

// The part of the target a draw may touch: the target itself cut by the clip.
Box Visible(const Target& dst, const Box& clip) {
    // In 64 bits: boxes from callers may reach past the int range.
    std::int64_t x0 = std::max(0, clip.x), y0 = std::max(0, clip.y);
    std::int64_t x1 = std::min<std::int64_t>(dst.width, std::int64_t(clip.x) + clip.w);
    std::int64_t y1 = std::min<std::int64_t>(dst.height, std::int64_t(clip.y) + clip.h);
    return {int(x0), int(y0), int(std::max<std::int64_t>(0, x1 - x0)),
            int(std::max<std::int64_t>(0, y1 - y0))};
}

bool ClipSource(const Source& src, Box& from) {
    std::int64_t x0 = std::max(0, from.x), y0 = std::max(0, from.y);
    std::int64_t x1 = std::min<std::int64_t>(src.width, std::int64_t(from.x) + from.w);
    std::int64_t y1 = std::min<std::int64_t>(src.height, std::int64_t(from.y) + from.h);
    if (x1 <= x0 || y1 <= y0 || !src.pixels) return false;
    from = {int(x0), int(y0), int(x1 - x0), int(y1 - y0)};
    return true;
}

// Rows gathered from scattered source pixels are blended in chunks from the stack.
constexpr int kChunk = 256;
constexpr std::int64_t kOne = 1 << 16;

// Source points along a destination row, in 16.16: the first one and the step per pixel.
struct Sampling {
    std::int64_t u, v, stepU, stepV;
};

// The part of `from` (relative to it) outside which the source is clear, by its row spans.
Shape ShownPart(const Source& src, const Box& from) {
    Shape shown{{0, 0, from.w, from.h}, 0, from.w + from.h - 2, 1 - from.h, from.w - 1};
    if (!src.spans) return shown;
    if (src.shape && from.x == 0 && from.y == 0 && from.w == src.width && from.h == src.height)
        return *src.shape;
    int x0 = from.w, x1 = 0, y0 = from.h, y1 = 0;
    shown.sumLo = shown.diffLo = INT32_MAX, shown.sumHi = shown.diffHi = INT32_MIN;
    for (int y = 0; y < from.h; ++y) {
        const std::int32_t* span = src.spans + 2 * std::ptrdiff_t(from.y + y);
        const int a = std::max(span[0] - from.x, 0), b = std::min(span[1] - from.x, from.w);
        if (b <= a) continue;
        x0 = std::min(x0, a), x1 = std::max(x1, b), y0 = std::min(y0, y), y1 = y + 1;
        shown.sumLo = std::min(shown.sumLo, a + y), shown.sumHi = std::max(shown.sumHi, b - 1 + y);
        shown.diffLo = std::min(shown.diffLo, a - y), shown.diffHi = std::max(shown.diffHi, b - 1 - y);
    }
    shown.box = x1 > x0 ? Box{x0, y0, x1 - x0, y1 - y0} : Box{};
    return shown;
}

// One bound on a turned draw's rows: a quantity linear in the destination (u, v, u + v or
// u - v in 16.16) that must lie in [lo, hi) for a pixel to show. For a row, [a, b) are the
// columns from the box's left where it does, a column to spare either way (each pixel is
// checked again when sampled), both moving by `rowStep` from row to row. Along a row that the
// quantity does not change, a and b are how far inside [lo, hi) it lies: all of the row or none.
struct Limit {
    bool flat;
    double a, b, rowStep;

    Limit(std::int64_t p0, std::int64_t dp, std::int64_t dRow, std::int64_t lo, std::int64_t hi) {
        flat = dp == 0;
        if (flat) {
            a = double(p0 - lo), b = double(hi - p0), rowStep = double(dRow);
            return;
        }
        const double inverse = 1.0 / double(dp);
        a = double(lo - p0) * inverse, b = double(hi - p0) * inverse;
        if (a > b) std::swap(a, b);
        a -= 1, b += 1, rowStep = -double(dRow) * inverse;
    }
};

// A turned draw's rows, walked in order: where each row's sampling starts and which of its
// columns can show.
struct TurnedRows {
    int x0, y0, x1, y1;
    std::int64_t firstU, firstV, stepU, stepV, rowU, rowV;
    Limit limits[4];

    // Columns [start, end) of the next row that can show; false for none.
    bool Next(int& start, int& end) {
        double lo = 0, hi = x1 - x0;
        for (Limit& l : limits) {
            if (l.flat) {
                if (!(l.a >= 0 && l.b > 0)) hi = -1;
                l.a += l.rowStep, l.b -= l.rowStep;
            } else {
                lo = std::max(lo, l.a), hi = std::min(hi, l.b);
                l.a += l.rowStep, l.b += l.rowStep;
            }
        }
        if (!(hi > lo)) return false;
        // lo is at least 0, so truncating floors it; hi + 1 covers its ceiling.
        start = x0 + static_cast<int>(lo);
        end = x0 + std::min(x1 - x0, static_cast<int>(hi) + 1);
        return true;
    }
    Sampling At(int x, int y) const {
        return {firstU + (y - y0) * rowU + (x - x0) * stepU, firstV + (y - y0) * rowV + (x - x0) * stepV,
                stepU, stepV};
    }
};

// Nearest source pixels, clear where the point falls outside `area` (a part of `from`, relative
// to it, outside which the source is clear). The AVX2 one may write up to seven more.
void GatherScalar(std::uint32_t* out, int n, Sampling at, const Source& src, const Box& from,
                  const Box& area) {
    std::int64_t u = at.u, v = at.v;
    for (int i = 0; i < n; ++i, u += at.stepU, v += at.stepV) {
        const std::int64_t iu = u >> 16, iv = v >> 16;
        out[i] = iu >= area.x && iu < area.x + area.w && iv >= area.y && iv < area.y + area.h
                     ? Row(src, from.y + static_cast<int>(iv))[from.x + iu]
                     : 0;
    }
}

#ifdef STARFALL_BLIT_X86
// The same points in 32-bit lanes, eight at a time, for a draw whose points fit them.
__attribute__((target("avx2"))) void GatherAvx2(std::uint32_t* out, int n, Sampling at, const Source& src,
                                                const Box& from, const Box& area) {
    const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    __m256i u = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(at.u)),
                                 _mm256_mullo_epi32(lane, _mm256_set1_epi32(static_cast<int>(at.stepU))));
    __m256i v = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(at.v)),
                                 _mm256_mullo_epi32(lane, _mm256_set1_epi32(static_cast<int>(at.stepV))));
    const __m256i stepU = _mm256_set1_epi32(static_cast<int>(at.stepU * 8));
    const __m256i stepV = _mm256_set1_epi32(static_cast<int>(at.stepV * 8));
    const __m256i left = _mm256_set1_epi32(area.x - 1), right = _mm256_set1_epi32(area.x + area.w);
    const __m256i top = _mm256_set1_epi32(area.y - 1), bottom = _mm256_set1_epi32(area.y + area.h);
    const __m256i pitch = _mm256_set1_epi32(src.pitch);
    const __m256i origin = _mm256_set1_epi32(from.y * src.pitch + from.x * 4);
    const auto* base = reinterpret_cast<const int*>(src.pixels);
    // Whole groups of eight: `out` has room for the last one's overrun.
    for (int i = 0; i < n; i += 8) {
        const __m256i iu = _mm256_srai_epi32(u, 16), iv = _mm256_srai_epi32(v, 16);
        const __m256i inside =
            _mm256_and_si256(_mm256_and_si256(_mm256_cmpgt_epi32(iu, left), _mm256_cmpgt_epi32(right, iu)),
                             _mm256_and_si256(_mm256_cmpgt_epi32(iv, top), _mm256_cmpgt_epi32(bottom, iv)));
        const __m256i offset = _mm256_add_epi32(
            origin, _mm256_add_epi32(_mm256_mullo_epi32(iv, pitch), _mm256_slli_epi32(iu, 2)));
        const __m256i p = _mm256_mask_i32gather_epi32(_mm256_setzero_si256(), base,
                                                      _mm256_and_si256(offset, inside), inside, 1);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), p);
        u = _mm256_add_epi32(u, stepU), v = _mm256_add_epi32(v, stepV);
    }
}

// Samples and blends a turned draw's rows in one pass, sixteen pixels at a time, for a draw
// whose points fit 32-bit lanes and whose source's pixel offsets fit 16 bits a coordinate.
template <Tint T>
STARFALL_AVX512 void TurnedAvx512(const Target& dst, const Source& src, const Box& from, const Box& area,
                                  TurnedRows& rows, const TintAvx512& tint) {
    const __m512i lane = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    const __m512i laneU = _mm512_mullo_epi32(lane, _mm512_set1_epi32(static_cast<int>(rows.stepU)));
    const __m512i laneV = _mm512_mullo_epi32(lane, _mm512_set1_epi32(static_cast<int>(rows.stepV)));
    const __m512i stepU = _mm512_set1_epi32(static_cast<int>(rows.stepU * 16));
    const __m512i stepV = _mm512_set1_epi32(static_cast<int>(rows.stepV * 16));
    // The area's edges in 16.16: a point is inside when its whole part is.
    const __m512i left = _mm512_set1_epi32(area.x * 65536),
                  right = _mm512_set1_epi32((area.x + area.w) * 65536);
    const __m512i top = _mm512_set1_epi32(area.y * 65536),
                  bottom = _mm512_set1_epi32((area.y + area.h) * 65536);
    // vpmaddwd takes a point's whole parts (u in the low 16 bits, v in the high 16, where the
    // 16.16 v has it already) to the byte offset u * 4 + v * pitch in one step.
    const __m512i scale = _mm512_set1_epi32(static_cast<int>((std::uint32_t(src.pitch) << 16) | 4u));
    const char* base =
        reinterpret_cast<const char*>(src.pixels) + std::ptrdiff_t(from.y) * src.pitch + from.x * 4;
    for (int y = rows.y0; y < rows.y1; ++y) {
        int start = 0, end = 0;
        if (!rows.Next(start, end)) continue;
        // The frame is larger than the core's cache: the rows below are fetched while this one
        // is drawn (a row's neighbours show about the same columns).
        const char* ahead = reinterpret_cast<const char*>(Row(dst, std::min(y + 2, rows.y1 - 1)) + start);
        for (int k = 0; k < (end - start) * 4; k += 64)
            _mm_prefetch(ahead + k, _MM_HINT_T0);
        std::uint32_t* out = Row(dst, y) + start;
        const int n = end - start, readable = Readable(dst, start, y);
        const Sampling at = rows.At(start, y);
        __m512i u = _mm512_add_epi32(_mm512_set1_epi32(static_cast<int>(at.u)), laneU);
        __m512i v = _mm512_add_epi32(_mm512_set1_epi32(static_cast<int>(at.v)), laneV);
        for (int i = 0; i < n; i += 16) {
            __mmask16 inside = _mm512_mask_cmpge_epi32_mask(FirstLanes(n - i), u, left);
            inside = _mm512_mask_cmplt_epi32_mask(inside, u, right);
            inside = _mm512_mask_cmpge_epi32_mask(inside, v, top);
            inside = _mm512_mask_cmplt_epi32_mask(inside, v, bottom);
            if (inside) {
                const __m512i whole16 = _mm512_mask_blend_epi16(0x55555555, v, _mm512_srli_epi32(u, 16));
                const __m512i offset = _mm512_madd_epi16(whole16, scale);
                const bool whole = i + 16 <= n && i + 16 <= readable;
                const __m512i d = LoadLanes(out, i, inside, readable);
                const __m512i p =
                    _mm512_mask_i32gather_epi32(_mm512_setzero_si512(), inside, offset, base, 1);
                BlendLanesAvx512<T>(out + i, p, d, inside, whole, tint);
            }
            u = _mm512_add_epi32(u, stepU), v = _mm512_add_epi32(v, stepV);
        }
    }
}

STARFALL_AVX512 void TurnedAvx512(const Target& dst, const Source& src, const Box& from, const Box& area,
                                  TurnedRows& rows, Modulation mod) {
    const TintAvx512 tint = TintVectors(mod);
    switch (TintOf(mod)) {
    case Tint::None:
        return TurnedAvx512<Tint::None>(dst, src, from, area, rows, tint);
    case Tint::Alpha:
        return TurnedAvx512<Tint::Alpha>(dst, src, from, area, rows, tint);
    case Tint::Full:
        return TurnedAvx512<Tint::Full>(dst, src, from, area, rows, tint);
    }
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
#endif

} // namespace

bool Supported(Path path) {
#ifdef STARFALL_BLIT_X86
    if (path == Path::Avx2) {
        static const bool avx2 = __builtin_cpu_supports("avx2");
        return avx2;
    }
    if (path == Path::Avx512) {
        static const bool avx512 = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
        return avx512;
    }
    return true;
#else
    return path == Path::Scalar;
#endif
}

Path Best() {
    static const Path best = Supported(Path::Avx512) ? Path::Avx512
                             : Supported(Path::Avx2) ? Path::Avx2
                             : Supported(Path::Sse2) ? Path::Sse2
                                                     : Path::Scalar;
    return best;
}

namespace {
// The path asked for where the processor has it, else SSE2 (every x86-64 has that), else the
// scalar one: settled once per draw, not per row.
Path Usable(Path path) {
    return Supported(path) ? path : Supported(Path::Sse2) ? Path::Sse2 : Path::Scalar;
}

// A row blended on a usable path, told how many pixels from dst and from src may be read (at least n).
void BlendSpan(std::uint32_t* dst, const std::uint32_t* src, int n, Modulation mod, Path path, int readable,
               int srcReadable) {
    if (n <= 0) return;
#ifdef STARFALL_BLIT_X86
    if (path == Path::Avx512) return BlendRowAvx512(dst, src, n, mod, readable, srcReadable);
    if (path == Path::Avx2) return BlendRowAvx2(dst, src, n, mod);
    if (path == Path::Sse2) return BlendRowSse2(dst, src, n, mod);
#else
    (void)path;
#endif
    (void)readable, (void)srcReadable;
    BlendRowScalar(dst, src, n, mod);
}
} // namespace

void Copy(const Target& dst, const Box& clip, const Source& src, Box from, int dx, int dy, Modulation mod,
          Path path) {
    if (!dst.pixels || mod.a == 0) return;
    path = Usable(path);
    // Source pixels left of or above the source are not drawn; the rest keep their place.
    Box shown = from;
    if (!ClipSource(src, shown)) return;
    const std::int64_t left = std::int64_t(dx) + (shown.x - std::int64_t(from.x));
    const std::int64_t top = std::int64_t(dy) + (shown.y - std::int64_t(from.y));
    Box v = Visible(dst, clip);
    const std::int64_t x0 = std::max<std::int64_t>(v.x, left), y0 = std::max<std::int64_t>(v.y, top);
    const std::int64_t x1 = std::min<std::int64_t>(v.x + v.w, left + shown.w);
    const std::int64_t y1 = std::min<std::int64_t>(v.y + v.h, top + shown.h);
    if (x1 <= x0 || y1 <= y0) return;
    dx = int(left), dy = int(top);
    for (int y = int(y0); y < int(y1); ++y) {
        const int sy = shown.y + y - dy;
        int sx0 = shown.x + int(x0 - dx), sx1 = sx0 + int(x1 - x0);
        if (src.spans) {
            sx0 = std::max(sx0, src.spans[2 * sy]), sx1 = std::min(sx1, src.spans[2 * sy + 1]);
            if (sx1 <= sx0) continue;
        }
        const int x = sx0 - shown.x + dx;
#ifdef STARFALL_BLIT_X86
        // As for turned draws: the rows below are fetched while this one is blended.
        const char* ahead = reinterpret_cast<const char*>(Row(dst, std::min(y + 2, int(y1) - 1)) + x);
        for (int k = 0; k < (sx1 - sx0) * 4; k += 64)
            _mm_prefetch(ahead + k, _MM_HINT_T0);
#endif
        BlendSpan(Row(dst, y) + x, Row(src, sy) + sx0, sx1 - sx0, mod, path, Readable(dst, x, y),
                  Readable(src, sx0, sy));
    }
}

Shape ShapeOf(const Source& src) {
    Source whole = src;
    whole.shape = nullptr;
    return ShownPart(whole, {0, 0, src.width, src.height});
}

std::vector<std::int32_t> RowSpans(const Source& src) {
    std::vector<std::int32_t> spans(static_cast<size_t>(std::max(0, src.height)) * 2, 0);
    for (int y = 0; y < src.height; ++y) {
        const std::uint32_t* row = Row(src, y);
        int first = 0, last = src.width;
        while (first < last && (row[first] >> 24) == 0)
            ++first;
        while (last > first && (row[last - 1] >> 24) == 0)
            --last;
        spans[2 * size_t(y)] = first, spans[2 * size_t(y) + 1] = last;
    }
    return spans;
}

void Scaled(const Target& dst, const Box& clip, const Source& src, Box from, const Box& to, bool flipX,
            bool flipY, Modulation mod, Path path) {
    if (!dst.pixels || mod.a == 0 || to.w <= 0 || to.h <= 0 || !ClipSource(src, from)) return;
    path = Usable(path);
    Box v = Visible(dst, clip);
    const int x0 = std::max(v.x, to.x), y0 = std::max(v.y, to.y);
    const int x1 = int(std::min<std::int64_t>(v.x + v.w, std::int64_t(to.x) + to.w));
    const int y1 = int(std::min<std::int64_t>(v.y + v.h, std::int64_t(to.y) + to.h));
    if (x1 <= x0 || y1 <= y0) return;
    // Nearest source pixel of each destination pixel's centre, in 16.16 steps.
    const std::int64_t stepX = (std::int64_t(from.w) << 16) / to.w,
                       stepY = (std::int64_t(from.h) << 16) / to.h;
    std::uint32_t buffer[kChunk];
    for (int y = y0; y < y1; ++y) {
        const int sy0 = static_cast<int>(
            std::min<std::int64_t>(((std::int64_t(y) - to.y) * stepY + stepY / 2) >> 16, from.h - 1));
        const int sy = flipY ? from.h - 1 - sy0 : sy0;
        const std::uint32_t* srow = Row(src, from.y + sy) + from.x;
        std::uint32_t* drow = Row(dst, y);
        for (int x = x0; x < x1; x += kChunk) {
            int n = std::min(kChunk, x1 - x);
            std::int64_t u = (std::int64_t(x) - to.x) * stepX + stepX / 2;
            for (int i = 0; i < n; ++i, u += stepX) {
                const int sx = static_cast<int>(std::min<std::int64_t>(u >> 16, from.w - 1));
                buffer[i] = srow[flipX ? from.w - 1 - sx : sx];
            }
            BlendSpan(drow + x, buffer, n, mod, path, Readable(dst, x, y), n);
        }
    }
}

namespace {
// Where a draw takes its source points: the destination point (ox, oy) shows the source point
// (uo, vo) (relative to `from`, in pixels), which moves by (duX, dvX) per destination column and
// (duY, dvY) per row. [left, right) x [top, bottom) bounds what it covers.
struct Mapping {
    double ox, oy, uo, vo, duX, dvX, duY, dvY;
    double left, top, right, bottom;
};

// False for a map beyond any target, or a source squeezed below a pixel: nothing to draw then,
// and the 16.16 points of those that are drawn stay within 64 bits.
bool Drawable(const Mapping& map) {
    for (double k : {map.left, map.top, map.right, map.bottom})
        if (!(std::fabs(k) < 1e6)) return false;
    for (double k : {map.duX, map.dvX, map.duY, map.dvY})
        if (!(std::fabs(k) < 1e4)) return false;
    return true;
}

void DrawMapped(const Target& dst, const Box& clip, const Source& src, const Box& from, const Shape& shown,
                const Mapping& map, Modulation mod, Path path) {
    path = Usable(path);
    const Box& area = shown.box;
    // The bounding box, cut to what may be drawn. Its corner is where the sampling starts,
    // whatever part of it is drawn, so that every path and trim samples alike.
    Box v = Visible(dst, clip);
    double bx0 = std::max<double>(v.x, std::floor(map.left)),
           by0 = std::max<double>(v.y, std::floor(map.top));
    double bx1 = std::min<double>(v.x + v.w, std::ceil(map.right)),
           by1 = std::min<double>(v.y + v.h, std::ceil(map.bottom));
    if (bx1 <= bx0 || by1 <= by0) return;
    const int x0 = static_cast<int>(bx0), y0 = static_cast<int>(by0);
    const int x1 = static_cast<int>(bx1), y1 = static_cast<int>(by1);
    // Fixed point from here on: the first column's point on the first row, and the steps.
    auto fixed = [](double x) { return static_cast<std::int64_t>(std::floor(x * kOne + 0.5)); };
    const double qx = x0 + 0.5 - map.ox, qy = y0 + 0.5 - map.oy;
    const std::int64_t firstU = fixed(qx * map.duX + qy * map.duY + map.uo);
    const std::int64_t firstV = fixed(qx * map.dvX + qy * map.dvY + map.vo);
    const std::int64_t stepU = fixed(map.duX), stepV = fixed(map.dvX), rowU = fixed(map.duY),
                       rowV = fixed(map.dvY);
    auto at16 = [](std::int64_t p) { return p << 16; };
    TurnedRows rows{
        x0,
        y0,
        x1,
        y1,
        firstU,
        firstV,
        stepU,
        stepV,
        rowU,
        rowV,
        {Limit(firstU, stepU, rowU, at16(area.x), at16(area.x + area.w)),
         Limit(firstV, stepV, rowV, at16(area.y), at16(area.y + area.h)),
         // Whole pixels iu + iv in [sumLo, sumHi] put u + v in [sumLo, sumHi + 2),
         // iu - iv in [diffLo, diffHi] put u - v in (diffLo - 1, diffHi + 1).
         Limit(firstU + firstV, stepU + stepV, rowU + rowV, at16(shown.sumLo), at16(shown.sumHi + 2)),
         Limit(firstU - firstV, stepU - stepV, rowU - rowV, at16(shown.diffLo - 1), at16(shown.diffHi + 1))}};
#ifdef STARFALL_BLIT_X86
    // The vector paths work in 32-bit lanes, so every point of the box (and of a group running
    // past a row's end) and every offset into the source must fit them; u and v are linear, so
    // the box's corners decide.
    bool lanes32 = std::int64_t(src.pitch) * src.height < (std::int64_t(1) << 30);
    for (std::int64_t p : {firstU, firstV, stepU * 16, stepV * 16})
        lanes32 = lanes32 && std::abs(p) < (std::int64_t(1) << 30);
    for (int corner = 0; corner < 4 && lanes32; ++corner) {
        const std::int64_t cx = corner & 1 ? x1 - x0 + 16 : 0, cy = corner & 2 ? y1 - y0 : 0;
        lanes32 = std::abs(firstU + cx * stepU + cy * rowU) < (std::int64_t(1) << 30) &&
                  std::abs(firstV + cx * stepV + cy * rowV) < (std::int64_t(1) << 30);
    }
    // The path is settled once per draw, not per row.
    // The AVX-512 one also takes whole coordinates as 16-bit numbers.
    const bool lanes16 = src.pitch < 32768 && src.height < 32768;
    if (lanes32 && lanes16 && path == Path::Avx512) return TurnedAvx512(dst, src, from, area, rows, mod);
    const bool gather8 = lanes32 && path == Path::Avx2;
#endif
    // Room for the last eight-pixel gather to run past the row.
    std::uint32_t buffer[kChunk + 8];
    for (int y = y0; y < y1; ++y) {
        int start = 0, end = 0;
        if (!rows.Next(start, end)) continue;
        std::uint32_t* drow = Row(dst, y);
        for (int x = start; x < end; x += kChunk) {
            const int n = std::min(kChunk, end - x);
            const Sampling at = rows.At(x, y);
#ifdef STARFALL_BLIT_X86
            if (gather8)
                GatherAvx2(buffer, n, at, src, from, area);
            else
#endif
                GatherScalar(buffer, n, at, src, from, area);
            BlendSpan(drow + x, buffer, n, mod, path, Readable(dst, x, y), n);
        }
    }
}

} // namespace

void Turned(const Target& dst, const Box& clip, const Source& src, Box from, const Turn& turn, Modulation mod,
            Path path) {
    if (!dst.pixels || mod.a == 0 || !(turn.w > 0) || !(turn.h > 0) || !ClipSource(src, from)) return;
    if (!std::isfinite(turn.w) || !std::isfinite(turn.h)) return;
    if (!std::isfinite(turn.cx) || !std::isfinite(turn.cy) || !std::isfinite(turn.degrees)) return;
    // Only what is not clear is sampled: a glow or a puff is clear well inside its rectangle.
    const Shape shown = ShownPart(src, from);
    const Box& area = shown.box;
    if (area.w <= 0 || area.h <= 0) return;
    const double rad = turn.degrees * 3.14159265358979323846 / 180.0;
    const double c = std::cos(rad), s = std::sin(rad);
    // The turned rectangle's bounding box.
    const double hx = turn.w / 2.0, hy = turn.h / 2.0;
    const double ex = std::fabs(c) * hx + std::fabs(s) * hy, ey = std::fabs(s) * hx + std::fabs(c) * hy;
    // Inverse mapping: a destination pixel's centre, turned back, unflipped and unscaled,
    // gives the source point; u and v are linear along a row.
    const double ku = from.w / double(turn.w) * (turn.flipX ? -1 : 1);
    const double kv = from.h / double(turn.h) * (turn.flipY ? -1 : 1);
    const Mapping map{turn.cx, turn.cy, from.w / 2.0, from.h / 2.0, c * ku,       -s * kv,
                      s * ku,  c * kv,  turn.cx - ex, turn.cy - ey, turn.cx + ex, turn.cy + ey};
    if (!Drawable(map)) return;
    DrawMapped(dst, clip, src, from, shown, map, mod, path);
}

void Mapped(const Target& dst, const Box& clip, const Source& src, Box from, const Affine& to, Modulation mod,
            Path path) {
    if (!dst.pixels || mod.a == 0 || !ClipSource(src, from)) return;
    for (double k : {to.a, to.b, to.c, to.d, to.tx, to.ty})
        if (!std::isfinite(k)) return;
    const double det = to.a * to.d - to.b * to.c;
    if (!std::isnormal(det)) return;
    const Shape shown = ShownPart(src, from);
    if (shown.box.w <= 0 || shown.box.h <= 0) return;
    auto at = [&](double u, double v) {
        return std::pair{to.a * u + to.c * v + to.tx, to.b * u + to.d * v + to.ty};
    };
    const auto [ox, oy] = at(from.w / 2.0, from.h / 2.0);
    double left = ox, top = oy, right = ox, bottom = oy;
    for (int corner = 0; corner < 4; ++corner) {
        const auto [x, y] = at(corner & 1 ? from.w : 0, corner & 2 ? from.h : 0);
        left = std::min(left, x), right = std::max(right, x), top = std::min(top, y),
        bottom = std::max(bottom, y);
    }
    const Mapping map{ox,          oy,         from.w / 2.0, from.h / 2.0, to.d / det, -to.b / det,
                      -to.c / det, to.a / det, left,         top,          right,      bottom};
    if (!Drawable(map)) return;
    DrawMapped(dst, clip, src, from, shown, map, mod, path);
}

} // namespace Blit
