#pragma once
#include <optional>
#include <string>
#include <string_view>

// Inside the formatter: numbers as decimal digits, and the .NET formatting rules on them.
namespace numfmt {

struct NumberBuffer {
    std::string digits; // significant digits without leading or trailing zeros; empty for zero
    int scale = 0;      // the value is 0.digits × 10^scale
    bool negative = false;
    bool floating = false; // floating-point values keep the sign of a zero
};

enum class SpecKind { Standard, Custom, Invalid };
struct NumberSpec {
    SpecKind kind;
    char letter;   // standard: the format letter as written
    int precision; // standard: -1 when absent
};
// A letter followed only by digits is standard, anything else custom (as .NET decides).
NumberSpec ParseSpec(std::string_view format);

NumberBuffer FromInteger(unsigned long long magnitude, bool negative);
// Every decimal digit of a finite double (binary fractions always end).
NumberBuffer ExactDigits(double v);
// The fewest digits that read back as the same float or double.
NumberBuffer ShortestDigits(double v, bool isFloat);
// Keeps pos digits, rounding half away from zero on the digits themselves.
void RoundNumber(NumberBuffer& n, int pos);

void AppendExponent(std::string& out, int value, char expChar, int minDigits, bool positiveSign);
std::string FormatCustom(NumberBuffer number, std::string_view format);

std::optional<std::string> FormatFloating(double v, bool isFloat, std::string_view format);
std::optional<std::string> FormatInteger(unsigned long long magnitude, bool negative, int bits,
                                         std::string_view format);

} // namespace numfmt
