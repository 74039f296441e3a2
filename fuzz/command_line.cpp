// The command line is outside bytes too (launchers, scripts, shells): whatever the arguments,
// parsing must not crash, and what it accepts must be something a run can do.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "engine/core/Log.h"

namespace {
// One argument per NUL- or newline-separated piece, empty pieces included.
std::vector<std::string> Split(const uint8_t* bytes, size_t size) {
    std::vector<std::string> args(1);
    for (size_t i = 0; i < size; ++i) {
        char c = static_cast<char>(bytes[i]);
        if (c == '\0' || c == '\n')
            args.emplace_back();
        else
            args.back() += c;
    }
    return args;
}

bool FitsARun(double seconds) {
    return std::isfinite(seconds) && seconds >= 0 && seconds <= kMaxRunSeconds;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    Log::SetConsoleEnabled(false);
    CommandLine cl = ParseCommandLine(Split(bytes, size));
    if (!cl.error.empty()) return 0;
    const EngineOptions& o = cl.options;
    if (o.width < kMinWindowSide || o.width > kMaxWindowSide || o.height < kMinWindowSide ||
        o.height > kMaxWindowSide)
        __builtin_trap();
    if (o.duration != -1 && !FitsARun(o.duration)) __builtin_trap();
    for (const auto& [file, at] : o.screenshots)
        if (file.empty() || !FitsARun(at) || (o.duration >= 0 && at > o.duration + 1e-9)) __builtin_trap();
    return 0;
}
