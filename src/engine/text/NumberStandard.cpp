/*
 * Turns integers, floats and doubles into text under the .NET format rules. The ToString overloads
 * go through Signed, Unsigned or Floating to FormatInteger or FormatFloating, which parse the
 * format and pick a path. D and X, and G without a precision on integers, are written directly,
 * custom patterns go to FormatCustom, and the other letters reach FormatStandard as a
 * NumberBuffer. There the buffer is rounded first and laid out by an Append helper afterwards,
 * because the helpers only copy digits and pad with zeros. A refused format travels back as
 * nullopt, and the ToString layer then formats again with "G".
 */
#include <algorithm>
#include <cmath>

#include "engine/text/Format.h"
#include "engine/text/NumberFormat.h"

namespace numfmt {

namespace {
constexpr int DefaultDecimals = 2; // invariant NumberDecimalDigits and PercentDecimalDigits

char Upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Integer part (grouped by three when asked), then nMaxDigits decimals, padding with zeros.
void AppendFixed(std::string& out, const NumberBuffer& n, int nMaxDigits, bool grouped) {
    const std::string& d = n.digits;
    size_t di = 0;
    // Counts the digits still due before the point: "12345" with scale 3 is 123.45. A negative
    // scale means zeros directly after the point.
    int digPos = n.scale;
    if (digPos > 0) {
        std::string whole;
        do
            whole += di < d.size() ? d[di++] : '0';
        while (--digPos > 0);
        // Commas go in from the right, so the positions still to come do not shift: 1234567
        // becomes 1234,567 and then 1,234,567.
        if (grouped)
            for (int at = static_cast<int>(whole.size()) - 3; at > 0; at -= 3)
                whole.insert(at, 1, ',');
        out += whole;
    } else {
        out += '0';
    }
    if (nMaxDigits > 0) {
        out += '.';
        // For 0.00123 (digits "123", scale -2) two zeros come before the first digit. The min
        // keeps them within the requested decimals.
        if (digPos < 0) {
            int zeros = std::min(-digPos, nMaxDigits);
            out.append(zeros, '0');
            nMaxDigits -= zeros;
        }
        for (; nMaxDigits > 0; --nMaxDigits)
            out += di < d.size() ? d[di++] : '0';
    }
}

// Plain notation covers scales from -3 up to nMaxDigits. So 0.0001 (scale -3) is written out,
// while 0.00001 (scale -4) becomes 1E-05.
void AppendGeneral(std::string& out, const NumberBuffer& n, int nMaxDigits, char expChar) {
    const std::string& d = n.digits;
    size_t di = 0;
    int digPos = n.scale;
    bool scientific = false;
    if (digPos > nMaxDigits || digPos < -3) {
        digPos = 1;
        scientific = true;
    }
    if (digPos > 0) {
        do
            out += di < d.size() ? d[di++] : '0';
        while (--digPos > 0);
    } else {
        out += '0';
    }
    // The point appears only when something follows it, so whole numbers end without one.
    if (di < d.size() || digPos < 0) {
        out += '.';
        for (; digPos < 0; ++digPos)
            out += '0';
        out.append(d, di);
    }
    // The buffer has its point before the first digit and the text has it after, hence one less:
    // 12345 has scale 5 and gives 1.2345E+04.
    if (scientific) AppendExponent(out, n.scale - 1, expChar, 2, true);
}

// nMaxDigits includes the digit before the point, so E0 arrives here as 1 and gets no point.
void AppendScientific(std::string& out, const NumberBuffer& n, int nMaxDigits, char expChar) {
    const std::string& d = n.digits;
    size_t di = 0;
    out += di < d.size() ? d[di++] : '0';
    if (nMaxDigits != 1) out += '.';
    while (--nMaxDigits > 0)
        out += di < d.size() ? d[di++] : '0';
    // Zero has no digits, and its exponent is fixed at 0 instead of being derived from the scale.
    AppendExponent(out, d.empty() ? 0 : n.scale - 1, expChar, 3, true);
}

// F, N, E, P and G with a precision, on exact digits (so rounding them is correct rounding).
std::optional<std::string> FormatStandard(NumberBuffer n, char letter, int precision, int shortestMax) {
    std::string out;
    char fmt = Upper(letter);
    char expChar = letter == 'g' || letter == 'e' ? 'e' : 'E';
    switch (fmt) {
    case 'F':
    case 'N': {
        int p = precision < 0 ? DefaultDecimals : precision;
        // The digits to keep are those before the point plus the decimals: 123.456 has scale 3, so
        // F2 keeps five and gives 123.46.
        RoundNumber(n, n.scale + p);
        if (n.negative) out += '-';
        AppendFixed(out, n, p, fmt == 'N');
        return out;
    }
    case 'E': {
        int p = (precision < 0 ? 6 : precision) + 1;
        RoundNumber(n, p);
        if (n.negative) out += '-';
        AppendScientific(out, n, p, expChar);
        return out;
    }
    case 'P': {
        int p = precision < 0 ? DefaultDecimals : precision;
        // Moving the scale multiplies by 100 without touching the digits. It must come before
        // rounding, so that the decimals count on the percentage: 0.1234 gives 12.34 %.
        n.scale += 2;
        RoundNumber(n, n.scale + p);
        if (n.negative) out += '-';
        AppendFixed(out, n, p, true);
        out += " %";
        return out;
    }
    case 'G': {
        int nMax = precision;
        // Without a precision nothing is rounded; the limit only decides when AppendGeneral turns
        // to an exponent.
        if (precision < 1)
            nMax = std::max(static_cast<int>(n.digits.size()), shortestMax);
        else
            RoundNumber(n, precision);
        if (n.negative) out += '-';
        AppendGeneral(out, n, nMax, expChar);
        return out;
    }
    default:
        return std::nullopt;
    }
}
} // namespace

// NaN and the infinities are answered before the format is even parsed, because the digit routines
// need a finite value. They therefore give their names under a malformed format too.
std::optional<std::string> FormatFloating(double v, bool isFloat, std::string_view format) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    NumberSpec parsed = ParseSpec(format);
    if (parsed.kind == SpecKind::Invalid) return std::nullopt;
    if (parsed.kind == SpecKind::Custom) {
        NumberBuffer n = ExactDigits(v);
        RoundNumber(n, isFloat ? 7 : 15); // the digits .NET keeps for custom formats
        return FormatCustom(std::move(n), format);
    }
    char fmt = Upper(parsed.letter);
    int shortestMax = isFloat ? 9 : 17; // digits that always round-trip
    // R drops its precision and runs as G. The case of the letter is carried over because it sets
    // the case of the exponent sign.
    if (fmt == 'R' || (fmt == 'G' && parsed.precision < 1)) {
        char letter = parsed.letter == 'r' || parsed.letter == 'g' ? 'g' : 'G';
        return FormatStandard(ShortestDigits(v, isFloat), letter, -1, shortestMax);
    }
    if (fmt == 'D' || fmt == 'X') return std::nullopt;
    // Rounding starts from the exact binary value: 2.675 is stored slightly below that, so F2
    // gives 2.67.
    return FormatStandard(ExactDigits(v), parsed.letter, parsed.precision, shortestMax);
}

// The sign travels apart from the magnitude, so the most negative 64-bit value fits. The bits
// argument matters to X alone.
std::optional<std::string> FormatInteger(unsigned long long magnitude, bool negative, int bits,
                                         std::string_view format) {
    NumberSpec parsed = ParseSpec(format);
    if (parsed.kind == SpecKind::Invalid) return std::nullopt;
    if (parsed.kind == SpecKind::Custom) return FormatCustom(FromInteger(magnitude, negative), format);
    char fmt = Upper(parsed.letter);
    if (fmt == 'D' || (fmt == 'G' && parsed.precision < 1)) {
        std::string out = negative && magnitude != 0 ? "-" : "";
        std::string digits = std::to_string(magnitude);
        // The precision is a minimum that leaves out the sign: -5 with D3 gives -005.
        if (fmt == 'D' && static_cast<int>(digits.size()) < parsed.precision)
            out.append(parsed.precision - digits.size(), '0');
        return out + digits;
    }
    if (fmt == 'X') {
        // Negative values are shown in two's complement, cut to the width of the source type: -1
        // at 32 bits gives FFFFFFFF.
        unsigned long long value = negative ? 0ull - magnitude : magnitude;
        // A shift by 64 would be undefined, so full-width values skip the mask.
        if (bits < 64) value &= (1ull << bits) - 1;
        const char* hex = parsed.letter == 'x' ? "0123456789abcdef" : "0123456789ABCDEF";
        std::string digits;
        do
            digits.insert(digits.begin(), hex[value & 15]);
        while (value >>= 4);
        if (static_cast<int>(digits.size()) < parsed.precision)
            digits.insert(0, parsed.precision - digits.size(), '0');
        return digits;
    }
    if (fmt == 'R') return std::nullopt;
    // The last argument is not read for integers, since G without a precision has returned above.
    return FormatStandard(FromInteger(magnitude, negative), parsed.letter, parsed.precision, 0);
}

} // namespace numfmt

namespace {
std::string Signed(long long v, int bits, std::string_view format) {
    // Negating after the cast to unsigned avoids the signed overflow that the smallest long long
    // would cause.
    unsigned long long magnitude =
        v < 0 ? 0ull - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
    if (auto s = numfmt::FormatInteger(magnitude, v < 0, bits, format)) return *s;
    // Dereferencing is sound because "G" without a precision returns a string for every integer.
    return *numfmt::FormatInteger(magnitude, v < 0, bits, "G");
}
std::string Unsigned(unsigned long long v, int bits, std::string_view format) {
    if (auto s = numfmt::FormatInteger(v, false, bits, format)) return *s;
    return *numfmt::FormatInteger(v, false, bits, "G");
}
std::string Floating(double v, bool isFloat, std::string_view format) {
    if (auto s = numfmt::FormatFloating(v, isFloat, format)) return *s;
    return *numfmt::FormatFloating(v, isFloat, "G");
}
} // namespace

std::string ToString(double v, std::string_view format) {
    return Floating(v, false, format);
}
// Widening to double is exact, but the flag must stay true: it makes 0.1f print as 0.1 and not
// with the extra digits of its double value.
std::string ToString(float v, std::string_view format) {
    return Floating(v, true, format);
}
std::string ToString(long long v, std::string_view format) {
    return Signed(v, 64, format);
}
std::string ToString(unsigned long long v, std::string_view format) {
    return Unsigned(v, 64, format);
}
// The width of long differs between platforms, and it decides how many hex digits a negative value
// gets.
std::string ToString(long v, std::string_view format) {
    return Signed(v, 8 * sizeof(long), format);
}
std::string ToString(unsigned long v, std::string_view format) {
    return Unsigned(v, 8 * sizeof(long), format);
}
std::string ToString(int v, std::string_view format) {
    return Signed(v, 32, format);
}
std::string ToString(unsigned v, std::string_view format) {
    return Unsigned(v, 32, format);
}
