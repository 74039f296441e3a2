/*
 * Writes a TimeSpan as text, either in the fixed forms c, g and G or by a custom pattern.
 * TryFormat splits the ticks into unsigned parts once and passes them to StandardSpan or
 * FormatSpan. FormatSpan walks the pattern run by run and gives nullopt at the first thing it
 * cannot read, which drops the text built so far. ToString with a format turns that nullopt into
 * the constant form.
 */
#include <algorithm>
#include <charconv>

#include "engine/text/TextPieces.h"
#include "engine/time/DateTime.h"

using namespace textpieces;

// Time-span texts with .NET's standard and custom patterns.
namespace {
// Magnitudes only: hours stay below 24, minutes and seconds below 60, and fraction below one
// second of ticks. Days take all the rest.
struct SpanParts {
    bool negative;
    uint64_t days, hours, minutes, seconds, fraction; // fraction in ticks
};

// The magnitude is taken in unsigned arithmetic, so INT64_MIN splits without overflow. For -90 s
// the parts are negative, 1 minute and 30 seconds.
SpanParts Split(int64_t ticks) {
    bool negative = ticks < 0;
    uint64_t t = negative ? 0ull - static_cast<uint64_t>(ticks) : static_cast<uint64_t>(ticks);
    return {negative,
            t / TimeSpan::TicksPerDay,
            t / TimeSpan::TicksPerHour % 24,
            t / TimeSpan::TicksPerMinute % 60,
            t / TimeSpan::TicksPerSecond % 60,
            t % TimeSpan::TicksPerSecond};
}

// The buffer holds the 20 digits of the largest uint64_t. minDigits pads but never cuts.
void AppendUnsigned(std::string& out, uint64_t value, int minDigits) {
    char buf[24];
    auto end = std::to_chars(buf, buf + sizeof buf, value).ptr;
    int len = static_cast<int>(end - buf);
    if (len < minDigits) out.append(minDigits - len, '0');
    out.append(buf, end);
}

// "c": [-][d.]hh:mm:ss[.fffffff]; "g": [-][d:]h:mm:ss[.FFFFFFF]; "G": [-]d:hh:mm:ss.fffffff.
std::string StandardSpan(const SpanParts& p, char form) {
    std::string out = p.negative ? "-" : "";
    if (form == 'G' || p.days > 0) {
        AppendUnsigned(out, p.days, 1);
        out += form == 'c' ? '.' : ':';
    }
    AppendUnsigned(out, p.hours, form == 'g' ? 1 : 2);
    out += ':';
    AppendUnsigned(out, p.minutes, 2);
    out += ':';
    AppendUnsigned(out, p.seconds, 2);
    if (form == 'G' || p.fraction > 0) {
        std::string digits;
        // Padding to seven places keeps the fraction's place value: 1234 ticks must read .0001234.
        AppendUnsigned(digits, p.fraction, 7);
        if (form == 'g') digits.erase(digits.find_last_not_of('0') + 1);
        out += '.' + digits;
    }
    return out;
}
// Custom: every literal must be quoted or escaped, and no sign is written, as in .NET.
std::optional<std::string> FormatSpan(const SpanParts& p, std::string_view f) {
    std::string out;
    for (size_t i = 0; i < f.size();) {
        char ch = f[i];
        // The length of the run of equal characters, at least 1. Cases that consume something else
        // overwrite it, and it must not be 0 at the end or the loop would stall.
        int len = RepeatCount(f, i);
        switch (ch) {
        case 'd':
            if (len > 8) return std::nullopt;
            AppendUnsigned(out, p.days, len);
            break;
        case 'h':
        case 'm':
        case 's':
            if (len > 2) return std::nullopt;
            AppendUnsigned(out, ch == 'h' ? p.hours : ch == 'm' ? p.minutes : p.seconds, len);
            break;
        case 'f':
        case 'F': {
            // This limit also keeps the index into Pow10 from going negative.
            if (len > 7) return std::nullopt;
            std::string digits;
            // Cuts to the leading places without rounding: 1234567 ticks under fff are divided by
            // 10000 and give 123.
            AppendUnsigned(digits, p.fraction / static_cast<uint64_t>(Pow10[7 - len]), len);
            // If all digits are zero, find_last_not_of gives npos, which plus one is 0, so the
            // whole text is erased. A literal point before it in the pattern stays.
            if (ch == 'F') digits.erase(digits.find_last_not_of('0') + 1);
            out += digits;
            break;
        }
        case '\'':
        case '"':
            // The count covers both quotes, so the walk resumes after the closing one.
            len = static_cast<int>(AppendQuoted(out, f, i));
            if (len == 0) return std::nullopt;
            break;
        case '\\':
            if (i + 1 >= f.size()) return std::nullopt;
            out += f[i + 1];
            len = 2;
            break;
        case '%': { // "%h": one specifier on its own
            // Refusing a second percent sign keeps the recursion one level deep. The single
            // character passed on is read without its neighbours, so %hh is h followed by another
            // h.
            if (i + 1 >= f.size() || f[i + 1] == '%') return std::nullopt;
            auto one = FormatSpan(p, f.substr(i + 1, 1));
            if (!one) return std::nullopt;
            out += *one;
            len = 2;
            break;
        }
        // Separators land here too: hh:mm is refused, while hh\:mm works.
        default:
            return std::nullopt;
        }
        i += static_cast<size_t>(len);
    }
    return out;
}
} // namespace

std::string TimeSpan::ToString() const {
    return StandardSpan(Split(ticks), 'c');
}

std::string TimeSpan::ToString(std::string_view format) const {
    if (auto s = TryFormat(format)) return *s;
    return ToString();
}

// The one-letter forms must be tested before FormatSpan, which knows none of c, t, g and G. An
// empty format counts as c.
std::optional<std::string> TimeSpan::TryFormat(std::string_view f) const {
    SpanParts p = Split(ticks);
    if (f.empty() || f == "c" || f == "t" || f == "T") return StandardSpan(p, 'c');
    if (f == "g" || f == "G") return StandardSpan(p, f[0]);
    return FormatSpan(p, f);
}
