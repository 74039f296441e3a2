#pragma once
#include <cstdint>
#include <string>
#include <string_view>

struct SDL_Surface;

// Every picture read from outside bytes (art files, downloads, screenshots read back) goes through
// here: the format is decided by content and the size read from the header, so that a damaged
// or hostile file is refused before SDL2_image can hang on it or allocate gigabytes for it.

enum class PictureFormat { Unknown, Png, Jpeg, Gif, Bmp, Svg };

struct PictureLimits {
    int maxSide = 16384;
    std::int64_t maxPixels = std::int64_t{64} << 20;
};
// Downloads come from servers we do not control: a lower cap.
constexpr PictureLimits kDownloadPictureLimits{4096, std::int64_t{16} << 20};

// By the first bytes; SVG when "<svg" appears early, as SDL2_image decides.
PictureFormat SniffPicture(std::string_view bytes);

struct PictureCheck {
    PictureFormat format = PictureFormat::Unknown;
    int width = 0, height = 0; // zero for an SVG whose size cannot be read
    std::string error;         // why the picture is refused; empty when it may be decoded
    bool ok() const { return error.empty(); }
};

// Refuses unknown formats, PNGs whose chunks do not fit the data (or that lack IHDR first or an
// IEND), headers without a size, and sizes beyond `limits`. An SVG of unknown size passes with a
// zero size: only the caller knows how to cap its raster.
PictureCheck CheckPicture(std::string_view bytes, PictureLimits limits = {});

// Checks, then decodes to a surface (SVG at its own size, which must be known). Null with the
// reason in `error` when refused. The caller frees the surface.
SDL_Surface* DecodePicture(std::string_view bytes, PictureLimits limits, std::string* error);
