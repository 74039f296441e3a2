/*
 * Wraps text in a colour tag, falling back to a fixed colour and logging the error with a stack
 * trace when a channel is NaN or infinite.
 */
#include "game/core/ColorExtend.h"

#include <execinfo.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <stdexcept>

#include "engine/core/Log.h"

namespace {
std::string StackTrace() {
    void* frames[32];
    int n = backtrace(frames, 32);
    // The strings lie inside the one allocated block, so a single free releases them all.
    std::unique_ptr<char*, decltype(&std::free)> symbols(backtrace_symbols(frames, n), &std::free);
    std::string out;
    // Skips the innermost frame; if the symbols could not be allocated, the trace is empty.
    for (int i = 1; symbols && i < n; ++i)
        out += std::string(symbols.get()[i]) + "\n";
    return out;
}

std::string OpaqueHex(Color color) {
    for (float channel : {color.r, color.g, color.b})
        if (!std::isfinite(channel)) throw std::invalid_argument("colour channel is not a finite number");
    return color.WithAlpha(1).ToHexRGBA();
}
} // namespace

std::string ColorExtend::ConvertStringColor(std::string_view str, Color color) {
    std::string hex;
    try {
        hex = "#" + OpaqueHex(color);
    } catch (const std::exception& e) {
        Log::Error(std::string("RGBConverter: ") + e.what() + "\n" + StackTrace());
        hex = "#BE0A00";
    }
    return "<color=" + hex + ">" + std::string(str) + "</color>";
}
