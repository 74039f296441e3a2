/*
 * Writes a number by a custom picture such as "#,##0.00". FormatCustom picks the section for the
 * number's sign, Measure counts that section's placeholders, and the number is scaled and rounded
 * to fit. A second walk over the same section then emits digits, separators and literals. Both
 * walks must skip quotes, escapes and exponents alike, or the counts would not match what is
 * written. A number without digits is zero.
 */
#include <algorithm>
#include <vector>

#include "engine/text/NumberFormat.h"

// .NET's custom numeric format ("#0.0", "00", "#,##0", "0.00%", "0.0E+00", "pos;neg;zero"),
// following its two passes: one to measure the picture, one to write it.
namespace numfmt {

namespace {
constexpr std::string_view PerMille = "\xE2\x80\xB0"; // U+2030 in UTF-8

bool IsPerMille(std::string_view f, size_t at) {
    return f.substr(at, PerMille.size()) == PerMille;
}

// Start of the section for positive (0), negative (1) or zero (2) values; 0 when absent.
size_t FindSection(std::string_view f, int section) {
    if (section == 0) return 0;
    size_t src = 0;
    while (src < f.size()) {
        char ch = f[src++];
        if (ch == '\'' || ch == '"') {
            while (src < f.size() && f[src++] != ch) {
            }
        } else if (ch == '\\') {
            if (src < f.size()) ++src;
        } else if (ch == ';') {
            // Semicolons in quotes or after a backslash were skipped above. An empty section
            // counts as absent: in "0;;z" section 1 gives 0, while section 2 starts at the z.
            if (--section != 0) continue;
            if (src < f.size() && f[src] != ';') return src;
            return 0;
        }
    }
    return 0;
}

// Positions count placeholders, not characters. "#0.0#" gives digitCount 4, decimalPos 2,
// firstDigit 1 (placeholders before the first '0') and lastDigit 3 (placeholders up to the last
// '0'). The large firstDigit means that no '0' was seen.
struct Picture {
    int digitCount = 0, decimalPos = -1, firstDigit = 0x7FFFFFFF, lastDigit = 0;
    int thousandPos = -1, thousandCount = 0, scaleAdjust = 0;
    bool scientific = false, thousandSeps = false;
};

Picture Measure(std::string_view f, size_t src) {
    Picture p;
    while (src < f.size()) {
        char ch = f[src++];
        if (ch == ';') break;
        switch (ch) {
        case '#':
            ++p.digitCount;
            break;
        case '0':
            if (p.firstDigit == 0x7FFFFFFF) p.firstDigit = p.digitCount;
            p.lastDigit = ++p.digitCount;
            break;
        case '.':
            if (p.decimalPos < 0) p.decimalPos = p.digitCount;
            break;
        case ',':
            // Commas before the first placeholder or after the point have no effect. Adjacent
            // commas are counted together; once a placeholder stands between two commas, the
            // earlier one must mean grouping.
            if (p.digitCount > 0 && p.decimalPos < 0) {
                if (p.thousandPos >= 0) {
                    if (p.thousandPos == p.digitCount) {
                        ++p.thousandCount;
                        break;
                    }
                    p.thousandSeps = true;
                }
                p.thousandPos = p.digitCount;
                p.thousandCount = 1;
            }
            break;
        case '%':
            p.scaleAdjust += 2;
            break;
        case '\'':
        case '"':
            while (src < f.size() && f[src++] != ch) {
            }
            break;
        case '\\':
            if (src < f.size()) ++src;
            break;
        case 'E':
        case 'e':
            // Without a '0' behind it, or a sign and a '0', the letter is plain text.
            if ((src < f.size() && f[src] == '0') ||
                (src + 1 < f.size() && (f[src] == '+' || f[src] == '-') && f[src + 1] == '0')) {
                // Skips the sign and zeros of the exponent so that they are not counted as
                // placeholders.
                while (++src < f.size() && f[src] == '0') {
                }
                p.scientific = true;
            }
            break;
        default:
            if (IsPerMille(f, src - 1)) {
                p.scaleAdjust += 3;
                src += PerMille.size() - 1;
            }
        }
    }
    if (p.decimalPos < 0) p.decimalPos = p.digitCount;
    if (p.thousandPos >= 0) {
        // "0,," has thousandPos 1, decimalPos 1 and thousandCount 2, so the scale drops by 6 and
        // millions are shown. In "#,##0" the comma is at 1 and the point at 4, which means
        // grouping.
        if (p.thousandPos == p.decimalPos)
            p.scaleAdjust -= p.thousandCount * 3; // "0," scales by 1000
        else
            p.thousandSeps = true;
    }
    return p;
}
} // namespace

std::string FormatCustom(NumberBuffer number, std::string_view f) {
    // A reference into the by-value copy, so it shows the effect of RoundNumber below.
    const std::string& dig = number.digits;
    size_t section = FindSection(f, dig.empty() ? 2 : number.negative ? 1 : 0);
    Picture p;
    while (true) {
        p = Measure(f, section);
        if (!dig.empty()) {
            number.scale += p.scaleAdjust;
            // The position counts from the first significant digit. 1.235 with "0.00" has scale 1,
            // so 1 + 3 - 1 = 3 digits stay and give 1.24. A scientific picture keeps as many
            // digits as it has placeholders.
            RoundNumber(number, p.scientific ? p.digitCount : number.scale + p.digitCount - p.decimalPos);
            if (dig.empty()) { // rounded to zero: the zero section takes over when there is one
                size_t zero = FindSection(f, 2);
                // The digits are empty by now, so the second round takes the other branch and the
                // loop ends.
                if (zero != section) {
                    section = zero;
                    continue;
                }
            }
        } else {
            if (!number.floating) number.negative = false;
            number.scale = 0;
        }
        break;
    }

    // Turns the counts into distances from the point: firstDigit is how many integer places must
    // appear, and lastDigit is minus the number of required decimals. "#0.0#" gives 1 and -1.
    int firstDigit = p.firstDigit < p.decimalPos ? p.decimalPos - p.firstDigit : 0;
    int lastDigit = p.lastDigit > p.decimalPos ? p.decimalPos - p.lastDigit : 0;
    // digPos is the place of the next digit: 1 for units, 0 for the first decimal, and falling
    // from there.
    int digPos = p.scientific ? p.decimalPos : std::max(number.scale, p.decimalPos);
    // Above 0 the number has more integer digits than the picture, below 0 fewer: 5 with "000"
    // gives -2.
    int adjust = p.scientific ? 0 : number.scale - p.decimalPos;

    std::vector<int> sepPos; // digit counts from the point after which a separator goes
    if (p.thousandSeps) {
        int totalDigits = digPos + (adjust < 0 ? adjust : 0);
        int numDigits = std::max(firstDigit, totalDigits);
        // Strictly greater, so no separator comes before the leading digit: three digits need
        // none, seven need 3 and 6.
        for (int g = 3; numDigits > g; g += 3)
            sepPos.push_back(g);
    }
    int sepCtr = static_cast<int>(sepPos.size()) - 1;
    auto groupAfterDigit = [&](std::string& out) {
        // Runs before digPos is lowered. In 1234 the '1' is written at place 4, which is 3 + 1, so
        // the comma follows it. sepCtr starts at the largest entry because digits go out from the
        // left.
        if (p.thousandSeps && digPos > 1 && sepCtr >= 0 && digPos == sepPos[sepCtr] + 1) {
            out += ',';
            --sepCtr;
        }
    };

    std::string out;
    // Other sections supply their own sign. With scale 0 the sign waits until the end, where it is
    // added only if anything was written, so a "#" that shows nothing gets no lone minus.
    if (number.negative && section == 0 && number.scale != 0) out += '-';
    bool decimalWritten = false;
    size_t cur = 0;
    size_t src = section;
    while (src < f.size()) {
        char ch = f[src++];
        if (ch == ';') break;
        // Surplus digits go out at the first placeholder or point, after any leading literals:
        // 1234 with "(0)" writes "123" here, then the '0' takes the 4, giving "(1234)".
        if (adjust > 0 && (ch == '#' || ch == '0' || ch == '.')) {
            for (; adjust > 0; --adjust, --digPos) { // integer digits beyond the picture
                out += cur < dig.size() ? dig[cur++] : '0';
                groupAfterDigit(out);
            }
        }
        switch (ch) {
        case '#':
        case '0': {
            char c;
            // The number has no digit for this place yet, so none is consumed; it shows '0' only
            // within the required places.
            if (adjust < 0) {
                ++adjust;
                c = digPos <= firstDigit ? '0' : '\0';
            } else {
                // Once the digits run out, zeros continue up to the last '0' of the picture: 1.5
                // with "0.00#" gives "1.50".
                c = cur < dig.size() ? dig[cur++] : digPos > lastDigit ? '0' : '\0';
            }
            if (c) {
                out += c;
                groupAfterDigit(out);
            }
            // Lowered even when nothing was written, to keep step with the picture.
            --digPos;
            break;
        }
        case '.':
            if (digPos != 0 || decimalWritten) break;
            // The point appears only when a decimal will follow: 5 with "0.##" stays "5".
            if (lastDigit < 0 || (p.decimalPos < p.digitCount && cur < dig.size())) {
                out += '.';
                decimalWritten = true;
            }
            break;
        case '%':
            out += '%';
            break;
        case ',':
            break;
        case '\'':
        case '"':
            while (src < f.size() && f[src] != ch)
                out += f[src++];
            if (src < f.size()) ++src;
            break;
        case '\\':
            if (src < f.size()) out += f[src++];
            break;
        case 'E':
        case 'e': {
            if (!p.scientific) {
                out += ch;
                if (src < f.size() && (f[src] == '+' || f[src] == '-')) out += f[src++];
                while (src < f.size() && f[src] == '0')
                    out += f[src++];
                break;
            }
            bool positiveSign = false;
            int minDigits = 0;
            if (src < f.size() && f[src] == '0')
                ++minDigits;
            else if (src + 1 < f.size() && f[src] == '+' && f[src + 1] == '0')
                positiveSign = true;
            else if (!(src + 1 < f.size() && f[src] == '-' && f[src + 1] == '0')) {
                out += ch;
                break;
            }
            // The first increment passes the sign, or the zero already counted above, so "E+00"
            // and "E00" both give 2.
            while (++src < f.size() && f[src] == '0')
                ++minDigits;
            // 1234 with "0.0E+0" has scale 4 and one integer place, so the exponent is 3 and the
            // text "1.2E+3".
            AppendExponent(out, dig.empty() ? 0 : number.scale - p.decimalPos, ch, std::min(minDigits, 10),
                           positiveSign);
            // A later E in the section is then copied as plain text.
            p.scientific = false;
            break;
        }
        default:
            if (IsPerMille(f, src - 1)) {
                out += PerMille;
                src += PerMille.size() - 1;
            } else {
                out += ch;
            }
        }
    }
    if (number.negative && section == 0 && number.scale == 0 && !out.empty()) out.insert(0, 1, '-');
    return out;
}

} // namespace numfmt
