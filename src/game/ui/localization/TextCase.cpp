#include "game/ui/localization/TextCase.h"

#include "engine/render/Utf8.h"

namespace {
// Upper-case block [first, last] whose lower-case forms sit `delta` code points higher.
struct Shifted {
    char32_t first, last, delta;
};
constexpr Shifted kShifted[] = {
    {0x41, 0x5A, 32},   {0xC0, 0xD6, 32},   {0xD8, 0xDE, 32},   {0x388, 0x38A, 37}, {0x38E, 0x38F, 63},
    {0x391, 0x3A1, 32}, {0x3A3, 0x3AB, 32}, {0x400, 0x40F, 80}, {0x410, 0x42F, 32}, {0xFF21, 0xFF3A, 32},
};

// Blocks where upper and lower case alternate: the upper form has the parity `upperOdd`.
struct Alternating {
    char32_t first, last;
    bool upperOdd;
};
constexpr Alternating kAlternating[] = {
    {0x100, 0x12F, false},   {0x132, 0x137, false},   {0x139, 0x148, true},  {0x14A, 0x177, false},
    {0x179, 0x17E, true},    {0x1CD, 0x1DC, true},    {0x1DE, 0x1EF, false}, {0x1F8, 0x21F, false},
    {0x460, 0x481, false},   {0x48A, 0x4BF, false},   {0x4C1, 0x4CE, true},  {0x4D0, 0x52F, false},
    {0x1E00, 0x1E95, false}, {0x1EA0, 0x1EFF, false},
};

struct Pair {
    char32_t upper, lower;
};
constexpr Pair kPairs[] = {{0x178, 0xFF},  {0x1A0, 0x1A1}, {0x1AF, 0x1B0},
                           {0x386, 0x3AC}, {0x38C, 0x3CC}, {0x4C0, 0x4CF}};
// One-way mappings: dotless i and long s upper-case to plain letters; final sigma to sigma;
// dotted capital I and capital sharp s lower-case to the plain forms.
constexpr Pair kOnlyUpper[] = {{0x49, 0x131}, {0x53, 0x17F}, {0x3A3, 0x3C2}};
constexpr Pair kOnlyLower[] = {{0x130, 0x69}, {0x1E9E, 0xDF}};

template <class F> std::string Map(std::string_view text, F map) {
    std::string out;
    out.reserve(text.size());
    size_t pos = 0;
    while (pos < text.size()) {
        size_t start = pos;
        char32_t c = Utf8::Next(text, pos);
        char32_t mapped = map(c);
        if (mapped == c)
            out.append(text.substr(start, pos - start)); // keeps bad bytes as they were
        else
            Utf8::Append(out, mapped);
    }
    return out;
}
} // namespace

char32_t TextCase::ToUpper(char32_t c) {
    for (auto& s : kShifted)
        if (c >= s.first + s.delta && c <= s.last + s.delta) return c - s.delta;
    for (auto& a : kAlternating)
        if (c >= a.first && c <= a.last && ((c & 1) != 0) != a.upperOdd) return c - 1;
    for (auto& p : kPairs)
        if (c == p.lower) return p.upper;
    for (auto& p : kOnlyUpper)
        if (c == p.lower) return p.upper;
    return c;
}

char32_t TextCase::ToLower(char32_t c) {
    for (auto& s : kShifted)
        if (c >= s.first && c <= s.last) return c + s.delta;
    for (auto& a : kAlternating)
        if (c >= a.first && c <= a.last && ((c & 1) != 0) == a.upperOdd) return c + 1;
    for (auto& p : kPairs)
        if (c == p.upper) return p.lower;
    for (auto& p : kOnlyLower)
        if (c == p.upper) return p.lower;
    return c;
}

std::string TextCase::ToUpper(std::string_view text) {
    return Map(text, [](char32_t c) { return ToUpper(c); });
}
std::string TextCase::ToLower(std::string_view text) {
    return Map(text, [](char32_t c) { return ToLower(c); });
}
