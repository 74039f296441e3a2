/*
 * Pins down the text that Format and ToString produce, which follows .NET's format strings. Format
 * copies literal text and replaces items of the form {index,alignment:format}, while ToString
 * formats a single value. They part ways on a format they can't use: Format leaves the whole item
 * as written, ToString falls back to the value's default text. The tests share no state, and the
 * larger ones run a table of cases through one loop.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "engine/text/Format.h"

namespace {

// One row of the two numeric tables below. The value is a double, so these rows say nothing about
// float or integer arguments, which have tests of their own because their digits are worked out
// differently.
struct NumberCase {
    double value;
    const char* format;
    const char* expected;
};

TEST(FormatTest, GameTexts) {
    EXPECT_EQ(Format("{0:00}:{1:00}.{2:00}", 1, 5, 7), "01:05.07");
    // The HUD passes floats: hundredths round, minutes and seconds arrive already floored.
    EXPECT_EQ(Format("{0:00}:{1:00}.{2:00}", 0.0f, 0.0f, 0.0f), "00:00.00");
    EXPECT_EQ(Format("{0:00}:{1:00}.{2:00}", 12.0f, 59.0f, 67.8f), "12:59.68");
    // Zeros set a minimum width, not a maximum: 125 keeps its three digits under 00, while 3 is
    // padded to 03. 4.4 rounds to 4 and then pads.
    EXPECT_EQ(Format("{0:00}:{1:00}.{2:00}", 125.0, 3.0, 4.4), "125:03.04");
    EXPECT_EQ(Format("{0}/{1}", 12, 10), "12/10");
    EXPECT_EQ(Format("{0}-lvl{1}", "Gun", 1), "Gun-lvl1");
    EXPECT_EQ(Format("{0}m : {1}s", 2, 5), "2m : 5s");
    EXPECT_EQ(Format("Free spin will be availble in: {0} seconds", 299),
              "Free spin will be availble in: 299 seconds");
    EXPECT_EQ(ToString(3.14159, "#0.0"), "3.1");
    EXPECT_EQ(ToString(4.0f, "#0"), "4");
    EXPECT_EQ(ToString(0.000123456, "#0.00000"), "0.00012");
    // The product is exactly 0.75, a true midpoint, and rounds away from zero to 0.8.
    EXPECT_EQ(ToString(0.5f * 1.5f, "#0.0"), "0.8");
}

TEST(FormatTest, CompositeItems) {
    std::string name = "Star";
    EXPECT_EQ(Format("{0}", name), "Star");
    EXPECT_EQ(Format("{0}{0}", std::string_view("ab")), "abab");
    EXPECT_EQ(Format("[{0,5}]", 42), "[   42]");
    EXPECT_EQ(Format("[{0,-5}]", 42), "[42   ]");
    // Spaces around the comma are accepted. F1 is applied first and gives 3.1, then the alignment
    // pads those three characters on the left to a width of 6.
    EXPECT_EQ(Format("[{0 , 6:F1}]", 3.14159), "[   3.1]");
    // Doubled braces are literals, read from the left: {{ gives {, then {0} gives 7, then }} gives
    // }.
    EXPECT_EQ(Format("{{{0}}}", 7), "{7}");
    // A null C string formats as empty text, so the expected result ends with the space after x.
    EXPECT_EQ(Format("{0} {1} {2} {3}", true, false, 'x', static_cast<const char*>(nullptr)),
              "True False x ");
    EXPECT_EQ(Format("{0:x}", 255u), "ff");
    EXPECT_EQ(Format("{0:yyyy-MM-dd}", DateTime(2026, 12, 23)), "2026-12-23");
    EXPECT_EQ(Format("{0:hh\\:mm\\:ss}", TimeSpan(2, 5, 0)), "02:05:00");
    EXPECT_EQ(Format("{0:{{0}}}", 5), "{5}"); // escaped braces inside a custom format are literals
    EXPECT_EQ(Format("no items"), "no items");
}

// Bad items must not throw or swallow the rest of the text. In "{x} {0}" the first item stays and
// the second still becomes 5.
TEST(FormatTest, MalformedItemsStayAsWritten) {
    struct Case {
        const char* composite;
        const char* expected;
    } cases[] = {
        {"{1}", "{1}"},                 // index beyond the arguments
        {"a {0", "a {0"},               // unterminated
        {"{x} {0}", "{x} 5"},           // not an index
        {"a}b", "a}b"},                 // lone closing brace
        {"{0:Q}", "{0:Q}"},             // unknown standard specifier
        {"{0,}", "{0,}"},               // alignment without digits
        {"{0,9999999}", "{0,9999999}"}, // alignment beyond .NET's limit
        {"{-1}", "{-1}"},
        {"{0:yy{x}", "{0:yy{x}"},
    };
    // 5 is the only argument, so index 1 is already out of range. The composite is printed on
    // failure because the rows share one assertion.
    for (const Case& c : cases)
        EXPECT_EQ(Format(c.composite, 5), c.expected) << c.composite;
    EXPECT_EQ(Format("{0:D2}", 2.5), "{0:D2}"); // D is for integers only
}

// Standard formats are one letter with an optional precision. Rounding looks at the exact binary
// value: 0.125 is a real midpoint and gives 0.13, but 1.005 is stored slightly low and gives 1.00.
// A negative value that rounds to zero keeps its sign. E writes at least three exponent digits and
// G at least two, and the letter's case carries over to the exponent mark. An empty format gives
// the shortest text that reads back as the same double.
TEST(FormatTest, StandardNumericFormats) {
    const NumberCase cases[] = {
        {2.5, "F0", "3"},
        {3.5, "F0", "4"},
        {-2.5, "F0", "-3"},
        {0.5, "F0", "1"},
        {0.125, "F2", "0.13"}, // exact midpoint: away from zero
        {1.005, "F2", "1.00"}, // 1.00499999999999989...
        {-0.4, "F0", "-0"},
        {123.456, "F", "123.46"},
        {1e21, "F0", "1000000000000000000000"},
        {0.1, "F20", "0.10000000000000000555"},
        {1234567.891, "N0", "1,234,568"},
        {-1234567.891, "N2", "-1,234,567.89"},
        {999.5, "N0", "1,000"},
        {0.0, "N0", "0"},
        {0.5, "P", "50.00 %"},
        {-0.1234, "P1", "-12.3 %"},
        {12345.6789, "E2", "1.23E+004"},
        {0.0, "e", "0.000000e+000"},
        {12345.6789, "G", "12345.6789"},
        {12345.6789, "G3", "1.23E+04"},
        {0.1 + 0.2, "", "0.30000000000000004"},
        {1.0 / 3, "R", "0.3333333333333333"},
        {100.0, "G", "100"},
        {-60.0, "", "-60"},
        {0.0001, "", "0.0001"},
        {0.00001, "", "1E-05"},
        {1e20, "", "1E+20"},
        {1.5e-7, "g", "1.5e-07"},
        {-0.0, "", "-0"},
        {std::numeric_limits<double>::max(), "R", "1.7976931348623157E+308"},
        {std::numeric_limits<double>::quiet_NaN(), "F2", "NaN"},
        {std::numeric_limits<double>::infinity(), "0.0", "Infinity"},
        {-std::numeric_limits<double>::infinity(), "", "-Infinity"},
        {2.5, "Q", "2.5"},     // unknown specifier: default text
        {2.5, "F1000", "2.5"}, // precision beyond 999
    };
    for (const NumberCase& c : cases)
        EXPECT_EQ(ToString(c.value, c.format), c.expected) << c.value << " " << c.format;
}

// Custom formats are pictures: 0 forces a digit, # shows one only if it is significant, and
// semicolons separate the positive, negative and zero sections. Rounding differs from the standard
// formats, so 1.005 gives 1.01 here and 1.00 under F2. Two commas before the point divide 1234567
// by a million, leaving 1.2 after rounding. A percent sign multiplies by 100, so 0.256 becomes
// 25.6 and then 26%.
TEST(FormatTest, CustomNumericFormats) {
    const NumberCase cases[] = {
        {3.14159, "#0.0", "3.1"},
        {0.0, "#0.0", "0.0"},
        {0.05, "#0.0", "0.1"},
        {-0.04, "0.0", "-0.0"},
        {1.005, "0.00", "1.01"}, // rounded to 15 digits first, as .NET does
        {7.0, "00", "07"},
        {123.0, "00", "123"},
        {-7.0, "00", "-07"},
        {99.5, "00", "100"},
        {1234.5678, "#,##0.00", "1,234.57"},
        {1234567.0, "#,#", "1,234,567"},
        {1234567.0, "0,,.0", "1.2"}, // commas before the point scale by 1000
        {0.256, "0%", "26%"},
        {0.0025, "0.0\xE2\x80\xB0", "2.5\xE2\x80\xB0"},
        {12.0, "'#'0", "#12"},
        {5.0, "\\#0", "#5"},
        {12.345, "0.00E+00", "1.23E+01"},
        {0.0012, "0.0e0", "1.2e-3"},
        {-5.0, "0;(0)", "(5)"},
        {0.0, "0;(0);zero", "zero"},
        {0.001, "0.0;-0.0;zero", "zero"}, // rounds to zero: the zero section
        {0.4, "#", ""},
        {1.5, "#.##", "1.5"},
        {2.0, "#.##", "2"},
        {0.0123456, "#0.00000", "0.01235"},
        {5.0, "abc", "abc"},
    };
    for (const NumberCase& c : cases)
        EXPECT_EQ(ToString(c.value, c.format), c.expected) << c.value << " " << c.format;
}

// A float must not be widened to double before its default text is made, or 0.1f would show the
// extra digits of 0.10000000149.
TEST(FormatTest, FloatsUseTheirOwnDigits) {
    EXPECT_EQ(ToString(0.1f, ""), "0.1");
    EXPECT_EQ(Format("{0}", 0.1f), "0.1");
    EXPECT_EQ(Format("{0}", 0.1), "0.1");
    EXPECT_EQ(ToString(16777216.0f, ""), "16777216");
    EXPECT_EQ(ToString(1e10f, ""), "1E+10");
    EXPECT_EQ(ToString(0.1f, "0.0000000000"), "0.1000000000"); // 7 digits for custom formats
    EXPECT_EQ(ToString(0.1f, "F10"), "0.1000000015");          // exact value for standard ones
}

TEST(FormatTest, Integers) {
    EXPECT_EQ(ToString(5LL, "D2"), "05");
    EXPECT_EQ(ToString(-5, "D3"), "-005");
    EXPECT_EQ(ToString(1234567890123LL, "N0"), "1,234,567,890,123");
    // The magnitude of LLONG_MIN doesn't fit a long long, so simply negating the value before
    // writing its digits would overflow.
    EXPECT_EQ(ToString(LLONG_MIN, ""), "-9223372036854775808");
    EXPECT_EQ(ToString(LLONG_MIN, "N0"), "-9,223,372,036,854,775,808");
    // A double holds 53 bits of precision, so this value comes out right only if the digits are
    // taken from the integer itself.
    EXPECT_EQ(ToString(ULLONG_MAX, "#,0"), "18,446,744,073,709,551,615");
    // Hex shows the two's complement at the argument's own width: 8 digits for int, 16 for long
    // long. The precision is a minimum, so x4 cuts nothing off.
    EXPECT_EQ(ToString(-1, "X"), "FFFFFFFF");
    EXPECT_EQ(ToString(-1LL, "x4"), "ffffffffffffffff");
    EXPECT_EQ(ToString(42, "X4"), "002A");
    EXPECT_EQ(ToString(5, "F2"), "5.00");
    EXPECT_EQ(ToString(12345, "G3"), "1.23E+04");
    EXPECT_EQ(ToString(-7, "00"), "-07");
    EXPECT_EQ(ToString(0, "#"), "");
    // The trailing comma scales by 1000, giving 1.5, which rounds to 2. K is copied as a literal.
    EXPECT_EQ(ToString(1500, "#,##0,K"), "2K");
    EXPECT_EQ(ToString(-2, "0;0"), "2"); // an explicit negative section writes no sign
    EXPECT_EQ(ToString(7, "R"), "7");    // R is for fractions only: default text
}

} // namespace
