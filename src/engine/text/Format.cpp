/*
 * Expands composite texts such as "{0,5:F1}" against a list of arguments. Format copies plain text
 * up to the next brace, lets ParseItem read the item, asks the chosen FormatArg for its text and
 * pads that with AppendAligned. An item that fails to parse or format is copied as written and
 * scanning resumes behind it, so one bad item does not affect the rest.
 */
#include "engine/text/Format.h"

#include "engine/text/NumberFormat.h"

namespace {
constexpr long MaxIndexOrWidth = 1'000'000; // .NET's limits for item index and alignment

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

struct Item {
    size_t index = 0;
    // Positive pads on the left, negative on the right, 0 not at all.
    long alignment = 0;
    // Doubled braces are already reduced to single ones here.
    std::string format;
    size_t end = 0; // one past the closing brace
};

// Parses "{index[,alignment][:format]}" starting at the '{'. Spaces may follow the index and
// surround the alignment, as .NET allows; "{{" and "}}" inside the format stand for braces.
std::optional<Item> ParseItem(std::string_view s, size_t pos) {
    Item item;
    size_t i = pos + 1, n = s.size();
    // A digit must follow the brace directly, so "{}" and "{ 0}" are malformed.
    if (i >= n || !IsDigit(s[i])) return std::nullopt;
    // The limit is tested after each digit, so the value never passes 9,999,999 and a 32-bit long
    // cannot overflow.
    long index = 0;
    for (; i < n && IsDigit(s[i]); ++i)
        if ((index = index * 10 + (s[i] - '0')) >= MaxIndexOrWidth) return std::nullopt;
    item.index = static_cast<size_t>(index);
    while (i < n && s[i] == ' ')
        ++i;
    if (i < n && s[i] == ',') {
        ++i;
        while (i < n && s[i] == ' ')
            ++i;
        bool left = i < n && s[i] == '-';
        if (left) ++i;
        if (i >= n || !IsDigit(s[i])) return std::nullopt;
        long width = 0;
        for (; i < n && IsDigit(s[i]); ++i)
            if ((width = width * 10 + (s[i] - '0')) >= MaxIndexOrWidth) return std::nullopt;
        item.alignment = left ? -width : width;
        while (i < n && s[i] == ' ')
            ++i;
    }
    if (i < n && s[i] == ':') {
        for (++i; i < n; ++i) {
            char c = s[i];
            if (c == '{' || c == '}') {
                // Pairs are taken from the left: in "{0:a}}}" the first two closing braces add one
                // to the format, giving "a}", and the third ends the item.
                if (i + 1 < n && s[i + 1] == c) {
                    item.format += c;
                    ++i;
                    continue;
                }
                if (c == '{') return std::nullopt;
                break;
            }
            item.format += c;
        }
    }
    // Catches both a text that ends early and a stray character after the index or alignment.
    if (i >= n || s[i] != '}') return std::nullopt;
    item.end = i + 1;
    return item;
}

// Where a malformed item ends: at its first '}' (kept), or the end of the text.
size_t SkipMalformed(std::string_view s, size_t pos) {
    size_t close = s.find('}', pos + 1);
    return close == std::string_view::npos ? s.size() : close + 1;
}

void AppendAligned(std::string& out, const std::string& text, long alignment) {
    size_t width = static_cast<size_t>(alignment < 0 ? -alignment : alignment);
    // Longer text is never cut. "7" with alignment 3 gets two spaces in front, with -3 two behind.
    size_t pad = text.size() < width ? width - text.size() : 0;
    if (alignment > 0) out.append(pad, ' ');
    out += text;
    if (alignment < 0) out.append(pad, ' ');
}
} // namespace

std::optional<std::string> FormatArg::TryFormat(std::string_view format) const {
    // The numeric members share a union, so only the one that belongs to type may be read; Date
    // and Span keep their value in i.
    switch (type) {
    case Type::Int: {
        bool negative = i < 0;
        // Negating in unsigned arithmetic also works for the lowest long long, whose positive
        // counterpart does not fit the signed type.
        unsigned long long magnitude =
            negative ? 0ull - static_cast<unsigned long long>(i) : static_cast<unsigned long long>(i);
        return numfmt::FormatInteger(magnitude, negative, bits, format);
    }
    case Type::UInt:
        return numfmt::FormatInteger(u, false, bits, format);
    case Type::Float:
        return numfmt::FormatFloating(f, true, format);
    case Type::Double:
        return numfmt::FormatFloating(d, false, format);
    case Type::Bool:
        return std::string(b ? "True" : "False");
    case Type::Char:
        return std::string(1, c);
    case Type::Text:
        return std::string(text);
    case Type::Date:
        // A raw value that FromRaw refuses makes the item fail like an unsuitable format.
        if (auto date = DateTime::FromRaw(i)) return date->TryFormat(format);
        return std::nullopt;
    case Type::Span:
        return TimeSpan(i).TryFormat(format);
    }
    return std::nullopt;
}

std::string Format(std::string_view s, std::initializer_list<FormatArg> args) {
    std::string out;
    out.reserve(s.size() + 8 * args.size());
    size_t i = 0, n = s.size();
    while (i < n) {
        size_t brace = s.find_first_of("{}", i);
        if (brace == std::string_view::npos) {
            out.append(s, i);
            break;
        }
        out.append(s, i, brace - i);
        i = brace;
        // Tested before item parsing, so "{{0}}" comes out as "{0}" and is not treated as an item.
        if (i + 1 < n && s[i + 1] == s[i]) { // "{{" or "}}"
            out += s[i];
            i += 2;
            continue;
        }
        if (s[i] == '}') { // a lone closing brace stays as written
            out += '}';
            ++i;
            continue;
        }
        std::optional<Item> item = ParseItem(s, i);
        std::optional<std::string> text;
        // The index test guards the access; a text left empty here means failure of any sort.
        if (item && item->index < args.size()) text = args.begin()[item->index].TryFormat(item->format);
        if (!text) {
            // A parsed item knows its own end, which can lie beyond the first '}' when its format
            // holds "}}". Either end is past i, so the loop always moves on.
            size_t end = item ? item->end : SkipMalformed(s, i);
            out.append(s, i, end - i);
            i = end;
            continue;
        }
        // The argument's text is appended without being scanned, so braces in it stay as they are.
        AppendAligned(out, *text, item->alignment);
        i = item->end;
    }
    return out;
}
