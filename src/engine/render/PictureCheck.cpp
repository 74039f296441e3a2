/*
 * Decides whether picture bytes may be decoded, and decodes them. SniffPicture picks the format
 * from the leading bytes, and CheckPicture then runs that format's header reader, which leaves
 * either a size or an error in the PictureCheck without decoding pixels. DecodePicture goes
 * through CheckPicture before it gives the bytes to the matching SDL2_image loader, and measures
 * the resulting surface again. The header readers rely on the signature having matched, and they
 * must test the remaining length before using the byte helpers, which do no bounds checks.
 */
#include "engine/render/PictureCheck.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/render/SvgSize.h"

namespace {
std::uint32_t Byte(std::string_view b, size_t at) {
    // The cast matters where char is signed: 0xff would otherwise widen to a huge value.
    return static_cast<unsigned char>(b[at]);
}
std::uint32_t Be16(std::string_view b, size_t at) {
    return Byte(b, at) << 8 | Byte(b, at + 1);
}
std::uint32_t Be32(std::string_view b, size_t at) {
    return Be16(b, at) << 16 | Be16(b, at + 2);
}
std::uint32_t Le16(std::string_view b, size_t at) {
    return Byte(b, at) | Byte(b, at + 1) << 8;
}
std::uint32_t Le32(std::string_view b, size_t at) {
    return Le16(b, at) | Le16(b, at + 2) << 16;
}

constexpr std::string_view kPngSignature{"\x89PNG\r\n\x1a\n", 8};

// Fills in the size or the reason; sizes are taken as 64-bit so no header value can overflow.
void SetSize(PictureCheck& c, std::int64_t w, std::int64_t h) {
    // Zero is an error here, so an unknown size must not be passed in; CheckPicture leaves the
    // fields at zero for that.
    if (w <= 0 || h <= 0) {
        c.error = "the picture has no size";
        return;
    }
    if (w > INT_MAX || h > INT_MAX) {
        c.error = "picture size out of range";
        return;
    }
    c.width = static_cast<int>(w);
    c.height = static_cast<int>(h);
}

// libpng loops for ever on a chunk that runs past the end of the data, so every chunk must fit.
void CheckPng(std::string_view b, PictureCheck& c) {
    size_t pos = kPngSignature.size();
    bool first = true;
    for (;;) {
        // A chunk has at least 12 bytes: length, type and checksum, 4 each. pos never passes the
        // end, so the subtraction cannot wrap.
        if (b.size() - pos < 12) {
            c.error = first ? "PNG without IHDR" : "truncated PNG (no IEND)";
            return;
        }
        std::uint32_t length = Be32(b, pos);
        std::string_view type = b.substr(pos + 4, 4);
        // Compares with what is left instead of adding to pos, so a huge length cannot overflow.
        // PNG itself limits lengths to 31 bits.
        if (length > 0x7fffffffu || length > b.size() - pos - 12) {
            c.error = "truncated PNG (a chunk runs past the end)";
            return;
        }
        if (first) {
            if (type != "IHDR" || length != 13) {
                c.error = "PNG without IHDR";
                return;
            }
            // The data starts 8 bytes into the chunk, with width before height; the tests above
            // ensure that all 13 bytes are present.
            SetSize(c, Be32(b, pos + 8), Be32(b, pos + 12));
            if (!c.ok()) return;
            first = false;
        }
        // Whatever follows IEND is ignored.
        if (type == "IEND") return;
        // The 13 byte IHDR at offset 8 puts the next chunk at 8 + 12 + 13 = 33.
        pos += 12 + length;
    }
}

// The size from the first frame header (SOFn).
void CheckJpeg(std::string_view b, PictureCheck& c) {
    // Steps over the two-byte start marker that SniffPicture has matched.
    size_t pos = 2;
    for (;;) {
        while (pos < b.size() && Byte(b, pos) == 0xff && pos + 1 < b.size() && Byte(b, pos + 1) == 0xff)
            ++pos; // fill bytes
        if (b.size() - pos < 2 || Byte(b, pos) != 0xff) break;
        std::uint32_t marker = Byte(b, pos + 1);
        pos += 2;
        // These markers stand alone, without a length field to skip.
        if (marker == 0x01 || marker == 0xd8 || (marker >= 0xd0 && marker <= 0xd7)) continue;
        // At the end of the image or the start of the scan data, no frame header can follow that
        // would still be of use.
        if (marker == 0xd9 || marker == 0xda || b.size() - pos < 2) break;
        std::uint32_t length = Be16(b, pos);
        // The length counts its own two bytes, so less than 2 is invalid.
        if (length < 2 || length > b.size() - pos) break;
        // Three codes in this range are not frame headers: 0xc4, 0xc8 and 0xcc.
        bool frame = marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
        if (frame) {
            // Seven bytes reach through length, precision, height and width, in that order, so the
            // height is read at offset 3 and the width at 5.
            if (length < 7) break;
            SetSize(c, Be16(b, pos + 5), Be16(b, pos + 3));
            return;
        }
        pos += length;
    }
    c.error = "JPEG without a frame header";
}

// The size checked covers both the logical screen and the first image.
void CheckGif(std::string_view b, PictureCheck& c) {
    if (b.size() < 13) {
        c.error = "truncated GIF";
        return;
    }
    std::int64_t screenW = Le16(b, 6), screenH = Le16(b, 8);
    size_t pos = 13;
    // Skips the global colour table of 3 * 2^(n + 1) bytes: n = 7 gives 768. If that leads past
    // the end, the loop does not start.
    if (Byte(b, 10) & 0x80) pos += 3u << ((Byte(b, 10) & 7) + 1);
    while (pos < b.size()) {
        std::uint32_t kind = Byte(b, pos);
        if (kind == 0x2c) {
            if (b.size() - pos < 10) break;
            std::int64_t w = Le16(b, pos + 5), h = Le16(b, pos + 7);
            // Tested before the maximum below, which would hide an empty image behind the screen
            // size.
            if (w == 0 || h == 0) {
                c.error = "the picture has no size";
                return;
            }
            // A 300x50 image on a 100x100 screen is checked as 300x100.
            SetSize(c, std::max(w, screenW), std::max(h, screenH));
            return;
        }
        // Only extensions may come before the first image; the trailer or any other byte ends the
        // search with an error.
        if (kind != 0x21 || b.size() - pos < 2) break;
        pos += 2; // extension introducer and label, then sub-blocks up to an empty one
        // Each sub-block is a length byte and that many bytes. A length that leads past the end
        // stops both loops.
        while (pos < b.size() && Byte(b, pos) != 0)
            pos += 1 + Byte(b, pos);
        ++pos;
    }
    c.error = "GIF without an image";
}

void CheckBmp(std::string_view b, PictureCheck& c) {
    // The fields read below end at byte 26.
    if (b.size() < 26) {
        c.error = "truncated BMP";
        return;
    }
    if (Le32(b, 14) == 12) { // OS/2 header: 16-bit sizes
        SetSize(c, Le16(b, 18), Le16(b, 20));
        return;
    }
    auto w = static_cast<std::int32_t>(Le32(b, 18)), h = static_cast<std::int32_t>(Le32(b, 22));
    // Widened before taking the absolute value, because the lowest 32-bit number has no positive
    // counterpart; SetSize then refuses it as out of range.
    SetSize(c, w, std::llabs(static_cast<std::int64_t>(h))); // negative: rows top-down
}

struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
} // namespace

PictureFormat SniffPicture(std::string_view b) {
    // substr shortens itself on short input, so these comparisons need no length test.
    if (b.substr(0, 8) == kPngSignature) return PictureFormat::Png;
    if (b.size() >= 3 && Byte(b, 0) == 0xff && Byte(b, 1) == 0xd8 && Byte(b, 2) == 0xff)
        return PictureFormat::Jpeg;
    if (b.substr(0, 6) == "GIF87a" || b.substr(0, 6) == "GIF89a") return PictureFormat::Gif;
    if (b.substr(0, 2) == "BM") return PictureFormat::Bmp;
    // Searched last, since it is a text search and not a signature at a fixed place.
    if (b.substr(0, 4096).find("<svg") != std::string_view::npos) return PictureFormat::Svg;
    return PictureFormat::Unknown;
}

PictureCheck CheckPicture(std::string_view bytes, PictureLimits limits) {
    PictureCheck c;
    c.format = SniffPicture(bytes);
    switch (c.format) {
    case PictureFormat::Png:
        CheckPng(bytes, c);
        break;
    case PictureFormat::Jpeg:
        CheckJpeg(bytes, c);
        break;
    case PictureFormat::Gif:
        CheckGif(bytes, c);
        break;
    case PictureFormat::Bmp:
        CheckBmp(bytes, c);
        break;
    case PictureFormat::Svg: {
        // An unknown size sets neither error nor width, so the check passes with zeros.
        SvgSizeReading svg = ReadSvgSize(bytes);
        if (svg.kind == SvgSizeReading::Kind::OutOfRange) {
            c.error = "SVG size out of range";
        } else if (svg.kind == SvgSizeReading::Kind::Known) {
            // The raster is whole pixels, rounded up as nanosvg does.
            SetSize(c, static_cast<std::int64_t>(std::ceil(svg.size.x)),
                    static_cast<std::int64_t>(std::ceil(svg.size.y)));
        }
        break;
    }
    case PictureFormat::Unknown:
        c.error = bytes.empty() ? "no picture data" : "not a picture format we read";
        break;
    }
    // The product is taken in 64 bits. Both limits matter: 16384x16384 fits the default side limit
    // but has four times the pixels allowed.
    if (c.ok() && c.width > 0 &&
        (c.width > limits.maxSide || c.height > limits.maxSide ||
         std::int64_t{c.width} * c.height > limits.maxPixels))
        c.error =
            "picture size " + std::to_string(c.width) + "x" + std::to_string(c.height) + " is out of range";
    return c;
}

SDL_Surface* DecodePicture(std::string_view bytes, PictureLimits limits, std::string* error) {
    auto fail = [error](std::string why) -> SDL_Surface* {
        if (error) *error = std::move(why);
        return nullptr;
    };
    // SDL takes the length as an int.
    if (bytes.size() > static_cast<size_t>(INT_MAX)) return fail("picture data too large");
    PictureCheck c = CheckPicture(bytes, limits);
    if (!c.ok()) return fail(c.error);
    // After a passed check, only an SVG of unknown size still has a zero width.
    if (c.width <= 0) return fail("cannot tell the size of this SVG");
    // SDL reads from the caller's memory without copying it, so `bytes` must stay alive until the
    // loader returns.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) return fail(SDL_GetError());
    // Each format's own loader, so SDL2_image cannot pick another one by content.
    SDL_Surface* s = nullptr;
    switch (c.format) {
    case PictureFormat::Png:
        s = IMG_LoadPNG_RW(rw);
        break;
    case PictureFormat::Jpeg:
        s = IMG_LoadJPG_RW(rw);
        break;
    case PictureFormat::Gif:
        s = IMG_LoadGIF_RW(rw);
        break;
    case PictureFormat::Bmp:
        s = IMG_LoadBMP_RW(rw);
        break;
    // Both sides given: the raster stays within the checked size whatever the document says.
    case PictureFormat::Svg:
        s = IMG_LoadSizedSVG_RW(rw, c.width, c.height);
        break;
    case PictureFormat::Unknown:
        break;
    }
    // The loaders leave the stream open, so it is closed here whether or not decoding worked.
    SDL_RWclose(rw);
    if (!s) return fail(std::string("not a readable picture: ") + IMG_GetError());
    // Owns the surface so that the refusal below frees it; release() then hands it to the caller.
    std::unique_ptr<SDL_Surface, SurfaceFree> owned(s);
    // The limits are applied again to the size the loader really produced, which need not match
    // the header.
    if (s->w <= 0 || s->h <= 0 || s->w > limits.maxSide || s->h > limits.maxSide ||
        std::int64_t{s->w} * s->h > limits.maxPixels)
        return fail("picture size " + std::to_string(s->w) + "x" + std::to_string(s->h) + " is out of range");
    return owned.release();
}
