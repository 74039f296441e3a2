// iconraster SVG SIZE OUT.png [SIZE OUT.png ...]
// Draws the launcher icon at each size with the rasteriser the game itself draws its art with.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/platform/AtomicFile.h"
#include "engine/render/Png.h"

namespace {
bool Draw(const std::string& svg, int side, const std::string& out) {
    SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
    SDL_Surface* drawn = rw ? IMG_LoadSizedSVG_RW(rw, side, side) : nullptr;
    // IMG_LoadSizedSVG_RW does not close its source, so it is closed here whether or not the
    // drawing worked.
    if (rw) SDL_RWclose(rw);
    if (!drawn) {
        std::fprintf(stderr, "iconraster: cannot draw %dx%d: %s\n", side, side, IMG_GetError());
        return false;
    }
    // RGBA32 means the bytes R, G, B, A in memory order on any machine, four to a pixel as the
    // copy below expects.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(drawn);
    if (!rgba) return false;
    // Icon themes look icons up by their exact size: a square document must come out square.
    bool ok = rgba->w == side && rgba->h == side;
    if (!ok) std::fprintf(stderr, "iconraster: drew %dx%d, not %dx%d\n", rgba->w, rgba->h, side, side);
    PixelBuffer pixels(side, side);
    if (ok) {
        SDL_LockSurface(rgba);
        // Copied row by row because a surface's pitch may be wider than its pixels: at side 16 a
        // row holds 64 bytes, but the next one starts at pitch.
        for (int y = 0; y < side; ++y)
            std::memcpy(&pixels.rgba[static_cast<size_t>(y) * side * 4],
                        static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch,
                        static_cast<size_t>(side) * 4);
        SDL_UnlockSurface(rgba);
    }
    SDL_FreeSurface(rgba);
    // A drawing of the wrong size is never written.
    return ok && Png::Write(out, pixels);
}
} // namespace

int main(int argc, char** argv) {
    // The program name, the SVG and whole pairs always make an even count: 4, 6, 8 and so on.
    if (argc < 4 || argc % 2 != 0) {
        std::fprintf(stderr, "usage: iconraster SVG SIZE OUT.png [SIZE OUT.png ...]\n");
        return 2;
    }
    // Read once, up to 1 MiB, and drawn afresh for each size.
    FileReadResult file = ReadRegularFile(argv[1], 1u << 20);
    if (!file.ok()) {
        std::fprintf(stderr, "iconraster: cannot read %s: %s\n", argv[1], file.error.c_str());
        return 1;
    }
    for (int i = 2; i + 1 < argc; i += 2) {
        int side = 0;
        std::string_view s(argv[i]);
        auto r = std::from_chars(s.data(), s.data() + s.size(), side);
        // The whole argument must be a number: "48px" parses as 48 but stops short of the end and
        // is refused.
        if (r.ec != std::errc() || r.ptr != s.data() + s.size() || side < 1 || side > 4096) {
            std::fprintf(stderr, "iconraster: bad size %s\n", argv[i]);
            return 2;
        }
        // Stops at the first failure; icons already written stay.
        if (!Draw(file.bytes, side, argv[i + 1])) return 1;
    }
    return 0;
}
