#pragma once
#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>

// Small pieces shared by the date and time-span text code.
namespace textpieces {

inline constexpr int64_t Pow10[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000};

inline void AppendDigits(std::string& out, long long value, int minDigits) {
    char buf[24];
    auto end = std::to_chars(buf, buf + sizeof buf, value).ptr;
    int len = static_cast<int>(end - buf);
    if (len < minDigits) out.append(minDigits - len, '0');
    out.append(buf, end);
}

inline int RepeatCount(std::string_view f, size_t pos) {
    size_t i = pos;
    while (i < f.size() && f[i] == f[pos])
        ++i;
    return static_cast<int>(i - pos);
}

// A quoted literal starting at the quote; a backslash inside takes the next character as is.
// Returns the characters consumed, or 0 when the closing quote is missing.
inline size_t AppendQuoted(std::string& out, std::string_view f, size_t pos) {
    char quote = f[pos];
    for (size_t i = pos + 1; i < f.size(); ++i) {
        if (f[i] == quote) return i + 1 - pos;
        if (f[i] == '\\' && i + 1 < f.size()) ++i;
        out += f[i];
    }
    return 0;
}

} // namespace textpieces
