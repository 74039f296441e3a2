/*
 * Saves and loads pixel buffers as image files, with the codec working on memory and not on the
 * disk in both directions. Writing wraps the caller's pixels in a surface, lets SDL_image encode
 * into a growing string through a small SDL stream, and hands the finished bytes to the atomic
 * file writer. Reading fetches the bytes first, decodes them to a surface and copies that into a
 * tightly packed RGBA buffer.
 */
#include "engine/render/Png.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstdint>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/platform/AtomicFile.h"
#include "engine/render/PictureCheck.h"

namespace {
// An SDL stream over a string, so the whole image is encoded in memory before anything touches
// the disk.
struct StringSink {
    std::string bytes;
    size_t pos = 0;
};
StringSink& SinkOf(SDL_RWops* rw) {
    return *static_cast<StringSink*>(rw->hidden.unknown.data1);
}

Sint64 SinkSize(SDL_RWops* rw) {
    return static_cast<Sint64>(SinkOf(rw).bytes.size());
}

Sint64 SinkSeek(SDL_RWops* rw, Sint64 offset, int whence) {
    StringSink& s = SinkOf(rw);
    Sint64 base = whence == RW_SEEK_SET   ? 0
                  : whence == RW_SEEK_CUR ? static_cast<Sint64>(s.pos)
                                          : static_cast<Sint64>(s.bytes.size());
    // Keeps the new position from going negative: at position 10, a relative seek of -11 is
    // refused and -10 lands on 0.
    if (offset < -base || offset > (Sint64{1} << 40)) return SDL_SetError("Png: seek out of range");
    s.pos = static_cast<size_t>(base + offset);
    return static_cast<Sint64>(s.pos);
}

size_t SinkRead(SDL_RWops*, void*, size_t, size_t) {
    return 0;
}

size_t SinkWrite(SDL_RWops* rw, const void* data, size_t size, size_t count) {
    StringSink& s = SinkOf(rw);
    if (size == 0 || count == 0) return 0;
    if (count > SIZE_MAX / size) return 0;
    size_t n = size * count;
    // Grows only when the write runs past the end, so a write after a seek back replaces bytes in
    // place: 4 bytes at position 8 of 100 leave the size at 100.
    if (s.bytes.size() < s.pos + n) s.bytes.resize(s.pos + n);
    std::memcpy(s.bytes.data() + s.pos, data, n);
    s.pos += n;
    return count;
}

int SinkClose(SDL_RWops*) {
    return 0;
}
} // namespace

bool Png::Write(const std::string& path, const PixelBuffer& pixels) {
    // The surface below reads this memory directly, so a short buffer would be read past its end;
    // 2 x 3 pixels need 24 bytes.
    if (pixels.Empty() || pixels.rgba.size() < static_cast<size_t>(pixels.width) * pixels.height * 4) {
        Log::Error("Png: no pixels to write to " + path);
        return false;
    }
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(pixels.rgba.data()), pixels.width,
                                           pixels.height, 32, pixels.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        Log::Error("Png: cannot wrap pixels for " + path + ": " + SDL_GetError());
        return false;
    }
    StringSink sink;
    SDL_RWops* rw = SDL_AllocRW();
    bool ok = rw != nullptr;
    if (rw) {
        rw->type = SDL_RWOPS_UNKNOWN;
        rw->size = SinkSize;
        rw->seek = SinkSeek;
        rw->read = SinkRead;
        rw->write = SinkWrite;
        rw->close = SinkClose;
        rw->hidden.unknown.data1 = &sink;
        // The 0 leaves the stream open, so it is freed here by SDL_FreeRW.
        ok = IMG_SavePNG_RW(s, rw, 0) == 0;
        SDL_FreeRW(rw);
    }
    SDL_FreeSurface(s);
    if (!ok) {
        Log::Error("Png: cannot encode " + path + ": " + IMG_GetError());
        return false;
    }
    std::string error;
    if (!WriteFileAtomic(path, sink.bytes, &error)) {
        Log::Error("Png: cannot write " + path + ": " + error);
        return false;
    }
    return true;
}

std::optional<PixelBuffer> Png::Read(const std::string& path) {
    FileReadResult file = ReadRegularFile(path, 64u << 20);
    std::string why = file.error;
    SDL_Surface* loaded = file.ok() ? DecodePicture(file.bytes, PictureLimits{}, &why) : nullptr;
    if (!loaded) {
        Log::Error("Png: cannot read " + path + ": " + why);
        return std::nullopt;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        Log::Error("Png: cannot convert " + path + ": " + SDL_GetError());
        return std::nullopt;
    }
    PixelBuffer out(rgba->w, rgba->h);
    SDL_LockSurface(rgba);
    // Copied row by row because the surface's pitch may include padding, while the buffer's rows
    // have none.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(&out.rgba[static_cast<size_t>(y) * rgba->w * 4],
                    static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch,
                    static_cast<size_t>(rgba->w) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return out;
}
