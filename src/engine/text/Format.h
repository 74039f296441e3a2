#pragma once
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "engine/time/DateTime.h"

// .NET-style composite and numeric formatting in the invariant culture ("." decimal point,
// "," group separator), so that texts come out exactly as .NET's String.Format and ToString
// write them.

// One argument of a composite format. It does not own text: it views the string it was made
// from, so it is meant for argument lists that live as long as the call.
struct FormatArg {
    enum class Type : uint8_t { Int, UInt, Float, Double, Bool, Char, Text, Date, Span };

    FormatArg(int v) : type(Type::Int), bits(32) { i = v; }
    FormatArg(long v) : type(Type::Int), bits(8 * sizeof(long)) { i = v; }
    FormatArg(long long v) : type(Type::Int), bits(64) { i = v; }
    FormatArg(unsigned v) : type(Type::UInt), bits(32) { u = v; }
    FormatArg(unsigned long v) : type(Type::UInt), bits(8 * sizeof(long)) { u = v; }
    FormatArg(unsigned long long v) : type(Type::UInt), bits(64) { u = v; }
    FormatArg(short v) : FormatArg(static_cast<int>(v)) {}
    FormatArg(unsigned short v) : FormatArg(static_cast<int>(v)) {}
    FormatArg(float v) : type(Type::Float) { f = v; }
    FormatArg(double v) : type(Type::Double) { d = v; }
    FormatArg(bool v) : type(Type::Bool) { b = v; }
    FormatArg(char v) : type(Type::Char) { c = v; }
    FormatArg(const char* v) : type(Type::Text), text(v ? v : "") {} // null reads as ""
    FormatArg(const std::string& v) : type(Type::Text), text(v) {}
    FormatArg(std::string_view v) : type(Type::Text), text(v) {}
    FormatArg(DateTime v) : type(Type::Date) { i = v.ToRaw(); }
    FormatArg(TimeSpan v) : type(Type::Span) { i = v.Ticks(); }

    // The argument as a composite item writes it ("{0:format}"); nullopt when the format does
    // not apply to it (an unknown standard specifier such as "Q", or "D2" for a fraction).
    // Texts, booleans and characters ignore the format, as in .NET.
    std::optional<std::string> TryFormat(std::string_view format) const;

    Type type;
    uint8_t bits = 0; // width of integer types, for "X"
    union {
        long long i;
        unsigned long long u;
        float f;
        double d;
        bool b;
        char c;
    };
    std::string_view text;
};

// Composite formatting: "{index[,alignment][:format]}" items, "{{" and "}}" for braces.
// Items that cannot be formatted (index out of range, malformed item, a format that does not
// apply to the argument, alignment beyond 1,000,000) are copied through as they stand, and a
// lone "}" is kept; nothing throws and nothing is logged, so a bad text in a language file
// shows up on screen instead of taking the game down.
std::string Format(std::string_view composite, std::initializer_list<FormatArg> args);

template <typename... Args> std::string Format(std::string_view composite, const Args&... args) {
    return Format(composite, {FormatArg(args)...});
}

// Numeric formatting as .NET's ToString(format):
// - standard: "G"/"R"/"" (shortest round trip, exponent beyond 17 digits for double, 9 for
//   float), "Gn", "Fn", "Nn" (groups of three with ","), "Dn" and "Xn" (integers only), "En",
//   "Pn" ("n %" as the invariant culture writes it); the precision is at most 999;
// - custom: "0", "#", ".", "," (grouping, or scaling by 1000 before the point), "%", "‰",
//   "E+0" exponents, 'quoted' and "quoted" literals, "\c", and ";" sections.
// Rounding: midpoints go away from zero. Standard formats round the exact binary value; custom
// formats first take 15 significant digits (7 for float) and round those, which is .NET's
// double rounding (1.005 gives "1.01" with "0.00" but "1.00" with "F2"). Negative values that
// round to zero keep their sign ("-0.0"), as in .NET Core 3 and later. NaN and infinities give
// "NaN", "Infinity" and "-Infinity". A specifier that does not apply (see above) gives the
// default text, as if the format were "G".
std::string ToString(double v, std::string_view format);
std::string ToString(float v, std::string_view format);
std::string ToString(long long v, std::string_view format);
std::string ToString(unsigned long long v, std::string_view format);
std::string ToString(long v, std::string_view format);
std::string ToString(unsigned long v, std::string_view format);
std::string ToString(int v, std::string_view format);
std::string ToString(unsigned v, std::string_view format);
