#pragma once
#include <string>
#include <string_view>

// UTF-8 without trusting the input: malformed, overlong, surrogate and out-of-range sequences
// decode to U+FFFD, one per maximal bad subsequence, and decoding always moves forward.
struct Utf8 {
    static constexpr char32_t kReplacement = 0xFFFD;
    // Decodes the code point at `pos` and advances `pos` past it.
    static char32_t Next(std::string_view text, size_t& pos);
    static std::u32string Decode(std::string_view text);
    static void Append(std::string& out, char32_t cp);
    static std::string Encode(std::u32string_view text);
};
