// The .NET text formatting on hostile format strings: composite texts come from language files,
// and their items carry numeric, date and time-span formats. Nothing may crash or run away, and
// the plain forms must say what the number is.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <fuzzer/FuzzedDataProvider.h>

#include "engine/text/Format.h"
#include "engine/time/DateTime.h"

namespace {
// Arguments of the composite, built from the input; texts are kept alive here.
struct Args {
    std::string texts[4];
    FormatArg Make(FuzzedDataProvider& in, int slot) {
        switch (in.ConsumeIntegralInRange(0, 10)) {
        case 0:
            return FormatArg(in.ConsumeIntegral<int>());
        case 1:
            return FormatArg(in.ConsumeIntegral<long long>());
        case 2:
            return FormatArg(in.ConsumeIntegral<unsigned>());
        case 3:
            return FormatArg(in.ConsumeIntegral<unsigned long long>());
        case 4:
            return FormatArg(in.ConsumeFloatingPoint<float>());
        case 5:
            return FormatArg(in.ConsumeFloatingPoint<double>());
        case 6:
            return FormatArg(in.ConsumeBool());
        case 7:
            return FormatArg(in.ConsumeIntegral<char>());
        case 8:
            texts[slot] = in.ConsumeRandomLengthString(64);
            return FormatArg(texts[slot]);
        case 9:
            if (auto d = DateTime::FromRaw(in.ConsumeIntegral<int64_t>())) return FormatArg(*d);
            return FormatArg(DateTime());
        default:
            return FormatArg(TimeSpan(in.ConsumeIntegral<int64_t>()));
        }
    }
};

void CheckPlainNumbers(long long i, unsigned long long u, double d, float f) {
    // Integers in "", "D" and "0" are their decimal digits.
    for (const char* form : {"", "D", "0", "G"})
        if (ToString(i, form) != std::to_string(i) || ToString(u, form) != std::to_string(u)) std::abort();
    // "R" reads back as the very same value.
    if (std::isfinite(d) && std::strtod(ToString(d, "R").c_str(), nullptr) != d) std::abort();
    if (std::isfinite(f) && std::strtof(ToString(f, "R").c_str(), nullptr) != f) std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    FuzzedDataProvider in(bytes, size);
    std::string composite = in.ConsumeRandomLengthString(256);
    std::string format = in.ConsumeRandomLengthString(64);
    Args args;
    FormatArg a0 = args.Make(in, 0), a1 = args.Make(in, 1), a2 = args.Make(in, 2), a3 = args.Make(in, 3);
    Format(composite, {a0, a1, a2, a3});
    Format(composite, {});
    for (const FormatArg& a : {a0, a1, a2, a3})
        a.TryFormat(format);

    long long i = in.ConsumeIntegral<long long>();
    unsigned long long u = in.ConsumeIntegral<unsigned long long>();
    double d = in.ConsumeFloatingPoint<double>();
    float f = in.ConsumeFloatingPoint<float>();
    ToString(i, format);
    ToString(u, format);
    ToString(static_cast<int>(i), format);
    ToString(static_cast<unsigned>(u), format);
    ToString(d, format);
    ToString(f, format);
    CheckPlainNumbers(i, u, d, f);

    if (auto date = DateTime::FromRaw(in.ConsumeIntegral<int64_t>())) {
        date->ToString(format);
        date->TryFormat(format);
        date->ToString();
    }
    TimeSpan span(in.ConsumeIntegral<int64_t>());
    span.ToString(format);
    span.TryFormat(format);
    span.ToString();
    return 0;
}
