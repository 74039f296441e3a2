/*
 * Turns encoded picture bytes into a tightly packed RGBA image. DecodePicture applies the limits
 * and decodes, SDL converts the surface to one pixel format, and the rows are copied out, so the
 * result no longer depends on SDL memory.
 */
#include "engine/net/ImageDecode.h"

#include <SDL2/SDL.h>

#include <cstdint>
#include <cstring>

#include "engine/render/PictureCheck.h"

namespace {
struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFree>;

// Callers may pass null when they don't want the reason; success leaves their string untouched.
void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}
} // namespace

std::shared_ptr<DecodedImage> DecodeImage(std::span<const std::byte> bytes, std::string name,
                                          std::string* error, int maxSide) {
    if (bytes.empty()) {
        SetError(error, "no picture data");
        return nullptr;
    }
    PictureLimits limits = kDownloadPictureLimits;
    limits.maxSide = maxSide;
    std::string why;
    SurfacePtr loaded(
        DecodePicture({reinterpret_cast<const char*>(bytes.data()), bytes.size()}, limits, &why));
    if (!loaded) {
        SetError(error, why);
        return nullptr;
    }
    // RGBA32 means the byte order R, G, B, A in memory on both little and big endian machines.
    SurfacePtr rgba(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
    if (!rgba) {
        SetError(error, std::string("cannot convert the picture: ") + SDL_GetError());
        return nullptr;
    }
    auto image = std::make_shared<DecodedImage>();
    image->width = rgba->w;
    image->height = rgba->h;
    image->name = std::move(name);
    // Surface rows may be padded: at width 3 a row holds 12 bytes though the pitch may be 16, so
    // rows are copied one at a time.
    size_t row = static_cast<size_t>(rgba->w) * 4;
    image->rgba.resize(row * rgba->h);
    if (SDL_MUSTLOCK(rgba.get())) SDL_LockSurface(rgba.get());
    const auto* src = static_cast<const std::uint8_t*>(rgba->pixels);
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(image->rgba.data() + row * y, src + static_cast<size_t>(rgba->pitch) * y, row);
    if (SDL_MUSTLOCK(rgba.get())) SDL_UnlockSurface(rgba.get());
    return image;
}
