/*
 * Brings numbers into the digits-and-scale form that rounding and formatting work on, where the
 * value is 0.d1d2... times ten to the scale; 12.5 is "125" with scale 2. Integers and floating
 * values are printed by the standard library, and FromText reduces that text to a NumberBuffer.
 * RoundNumber then shortens the buffer in place. ParseSpec separately splits a format into kind,
 * letter and precision, and AppendExponent writes exponent parts.
 */
#include "engine/text/NumberFormat.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace numfmt {

namespace {
constexpr int MaxPrecision = 999;

bool IsAsciiLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Reads "iii.fff" or "d.ddde±x" text of a non-negative value into digits and scale.
NumberBuffer FromText(std::string_view text, int exponentShift) {
    NumberBuffer n;
    int intDigits = -1;
    for (char c : text) {
        if (c == '.')
            intDigits = static_cast<int>(n.digits.size());
        else if (IsDigit(c))
            n.digits += c;
        else
            break;
    }
    // Without a point the digits read are all integer digits.
    if (intDigits < 0) intDigits = static_cast<int>(n.digits.size());
    n.scale = intDigits + exponentShift;
    size_t lead = n.digits.find_first_not_of('0');
    // Zero is stored as no digits with scale 0, which callers test with empty().
    if (lead == std::string::npos) {
        n.digits.clear();
        n.scale = 0;
        return n;
    }
    n.digits.erase(0, lead);
    // "0.05" reads as "005" with one integer digit; dropping two zeros leaves "5" with scale -1.
    // Trailing zeros can go without touching the scale.
    n.scale -= static_cast<int>(lead);
    n.digits.erase(n.digits.find_last_not_of('0') + 1);
    return n;
}
} // namespace

NumberSpec ParseSpec(std::string_view format) {
    if (format.empty()) return {SpecKind::Standard, 'G', -1};
    if (IsAsciiLetter(format[0])) {
        size_t i = 1;
        int precision = 0;
        bool tooBig = false;
        for (; i < format.size() && IsDigit(format[i]); ++i) {
            precision = precision * 10 + (format[i] - '0');
            // Clamping keeps a long run of digits from overflowing. The format is invalid only if
            // nothing but digits follows the letter; otherwise it is custom.
            if (precision > MaxPrecision) tooBig = true, precision = MaxPrecision;
        }
        if (i == format.size()) {
            if (tooBig) return {SpecKind::Invalid, format[0], -1};
            // -1 means no precision was given, so "F" and "F0" stay distinct.
            return {SpecKind::Standard, format[0], format.size() == 1 ? -1 : precision};
        }
    }
    return {SpecKind::Custom, '\0', -1};
}

NumberBuffer FromInteger(unsigned long long magnitude, bool negative) {
    char buf[24];
    auto end = std::to_chars(buf, buf + sizeof buf, magnitude).ptr;
    NumberBuffer n = FromText(std::string_view(buf, end - buf), 0);
    n.negative = negative && magnitude != 0;
    return n;
}

NumberBuffer ExactDigits(double v) {
    NumberBuffer n;
    if (v != 0) {
        int exp;
        double mant = std::frexp(std::fabs(v), &exp);
        // Needs a finite value. The mantissa becomes a 53-bit integer, nonzero because v is, so
        // the loop that strips zero bits ends. 0.75 leaves 3 with e = -2, hence two decimals.
        auto bits = static_cast<uint64_t>(std::ldexp(mant, 53));
        int e = exp - 53;
        while ((bits & 1) == 0)
            bits >>= 1, ++e;
        int fractionDigits = e < 0 ? -e : 0; // m / 2^k has exactly k decimals
        char buf[1500];                      // 309 integer digits + 1074 decimals at most
        int len = std::snprintf(buf, sizeof buf, "%.*f", fractionDigits, std::fabs(v));
        n = FromText(std::string_view(buf, len > 0 ? static_cast<size_t>(len) : 0), 0);
    }
    n.negative = std::signbit(v);
    n.floating = true;
    return n;
}

NumberBuffer ShortestDigits(double v, bool isFloat) {
    NumberBuffer n;
    if (v != 0) {
        char buf[64];
        double a = std::fabs(v);
        // Narrowing matters: 0.1f gives the single digit 1, while the widened double would show
        // its extra digits.
        auto res = isFloat ? std::to_chars(buf, buf + sizeof buf, static_cast<float>(a),
                                           std::chars_format::scientific)
                           : std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific);
        std::string_view text(buf, res.ptr - buf);
        size_t e = text.find('e');
        int exponent = 0;
        // from_chars accepts a '-' but no '+', so a plus is stepped over.
        std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(), exponent);
        n = FromText(text.substr(0, e), exponent);
    }
    // signbit also reports -0.0, which a comparison with 0 would miss.
    n.negative = std::signbit(v);
    n.floating = true;
    return n;
}

void RoundNumber(NumberBuffer& n, int pos) {
    std::string& d = n.digits;
    int len = static_cast<int>(d.size());
    int i = pos < 0 ? 0 : (pos < len ? pos : len);
    // Only the first dropped digit decides, so halves go away from zero. A negative pos never
    // equals i and clears the number.
    if (i == pos && i < len && d[i] >= '5') {
        while (i > 0 && d[i - 1] == '9')
            --i;
        if (i > 0) {
            ++d[i - 1];
        } else {
            // All kept digits were 9: "996" cut to two digits becomes "1" with the scale one
            // higher.
            ++n.scale;
            d[0] = '1';
            i = 1;
        }
    } else {
        // Keeps the buffer free of trailing zeros: "1203" cut to three digits leaves "12".
        while (i > 0 && d[i - 1] == '0')
            --i;
    }
    d.resize(i);
    if (i == 0) {
        // Only floating values may stay a negative zero.
        if (!n.floating) n.negative = false;
        n.scale = 0;
    }
}

void AppendExponent(std::string& out, int value, char expChar, int minDigits, bool positiveSign) {
    out += expChar;
    if (value < 0) {
        out += '-';
        value = -value;
    } else if (positiveSign) {
        out += '+';
    }
    char buf[12];
    auto end = std::to_chars(buf, buf + sizeof buf, value).ptr;
    int len = static_cast<int>(end - buf);
    // Pads between sign and digits: -5 with minDigits 3 gives "E-005".
    if (len < minDigits) out.append(minDigits - len, '0');
    out.append(buf, end);
}

} // namespace numfmt
