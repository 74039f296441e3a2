#include "engine/render/TextureCache.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/platform/AtomicFile.h"
#include "engine/render/PictureCheck.h"
#include "engine/render/Renderer.h"
#include "engine/render/SvgSize.h"

namespace {
constexpr int kMaxRaster = 4096;
constexpr int kUnsizedBox = 1024; // for SVGs whose size we cannot read
constexpr size_t kMaxFileBytes = 64u << 20;

bool HasSvgExtension(const std::string& path) {
    std::string ext = std::filesystem::path(path).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".svg";
}

// Next width of the form 2^(k/4): coarse steps for sizes that are only passing through.
int BucketWidth(int w) {
    double k = std::ceil(std::log2(static_cast<double>(std::max(1, w))) * 4);
    return std::max(w, static_cast<int>(std::ceil(std::pow(2.0, k / 4))));
}

// Screen units to whole pixels; a non-finite or huge size asks for the largest raster rather
// than an undefined one.
int Pixels(float units, float ppu) {
    double p = std::fabs(double(units) * ppu);
    return std::isnan(p) ? 0 : static_cast<int>(std::lround(std::min(p, double(1 << 20))));
}
} // namespace

TextureCache::TextureCache(Renderer& renderer, size_t budgetBytes)
    : renderer_(renderer), budget_(budgetBytes) {}

TextureCache::~TextureCache() = default;

void TextureCache::Fail(Source& source, const std::string& path, const std::string& reason) {
    source.failed = true;
    for (auto& [w, e] : source.rasters)
        bytes_ -= e.texture->Bytes();
    source.rasters.clear();
    for (auto& st : source.stretched)
        bytes_ -= st.entry.texture->Bytes();
    source.stretched.clear();
    source.svgText.clear();
    Log::Error("TextureCache: cannot load \"" + path + "\": " + reason);
}

TextureCache::Source& TextureCache::Load(const std::string& path) {
    Source& s = sources_[path];
    if (s.loaded) return s;
    s.loaded = true;
    // Read without blocking (a pipe in place of a file cannot stall a frame), then decide by
    // content: a .png holding an SVG must take the capped SVG path.
    FileReadResult file = ReadRegularFile(path, kMaxFileBytes);
    if (!file.ok()) {
        Fail(s, path, file.status == FileReadStatus::Missing ? "file not found" : file.error);
        return s;
    }
    if (HasSvgExtension(path) || SniffPicture(file.bytes) == PictureFormat::Svg) {
        s.svgText = std::move(file.bytes);
        s.svg = true;
        LoadSvg(s, path);
        return s;
    }
    std::string why;
    SDL_Surface* surface = DecodePicture(file.bytes, PictureLimits{}, &why);
    if (!surface) {
        Fail(s, path, why);
        return s;
    }
    auto tex = renderer_.CreateTexture(surface, path);
    SDL_FreeSurface(surface);
    if (!tex) {
        Fail(s, path, "cannot create texture");
        return s;
    }
    s.natural = tex->NaturalSize();
    bytes_ += tex->Bytes();
    s.rasters.push_back({0, Entry{tex, ++tick_}});
    Trim();
    return s;
}

void TextureCache::LoadSvg(Source& s, const std::string& path) {
    if (s.svgText.find("<svg") == std::string::npos) {
        Fail(s, path, "not an SVG document");
        return;
    }
    SvgSizeReading size = ReadSvgSize(s.svgText);
    if (size.kind == SvgSizeReading::Kind::OutOfRange) {
        Fail(s, path, "SVG size out of range");
        return;
    }
    if (size.kind == SvgSizeReading::Kind::Known) {
        s.natural = size.size;
        return;
    }
    // Units we do not read: let the rasteriser tell us the shape, within a box of its own so
    // that a huge document cannot take gigabytes; that raster's size stands for the natural one.
    int box = std::min(kUnsizedBox, renderer_.MaxTextureSize());
    SDL_RWops* rw = SDL_RWFromConstMem(s.svgText.data(), static_cast<int>(s.svgText.size()));
    SDL_Surface* surface = rw ? IMG_LoadSizedSVG_RW(rw, box, box) : nullptr;
    if (rw) SDL_RWclose(rw);
    if (!surface) {
        Fail(s, path, IMG_GetError());
        return;
    }
    s.natural = {float(surface->w), float(surface->h)};
    auto tex = renderer_.CreateTexture(surface, path, s.natural);
    SDL_FreeSurface(surface);
    if (!tex) {
        Fail(s, path, "cannot create texture");
        return;
    }
    bytes_ += tex->Bytes();
    s.rasters.push_back({tex->Width(), Entry{tex, ++tick_}});
    Trim();
}

std::shared_ptr<Texture> TextureCache::Use(Entry& entry) {
    entry.lastUse = ++tick_;
    return entry.texture;
}

std::shared_ptr<Texture> TextureCache::Rasterise(Source& s, const std::string& path, int width) {
    SDL_RWops* rw = SDL_RWFromConstMem(s.svgText.data(), static_cast<int>(s.svgText.size()));
    // Both sides bounded: should nanosvg read another size than ours, the raster still fits.
    int limit = std::min(kMaxRaster, renderer_.MaxTextureSize());
    SDL_Surface* surface = rw ? IMG_LoadSizedSVG_RW(rw, width, limit) : nullptr;
    if (rw) SDL_RWclose(rw);
    if (!surface) {
        Fail(s, path, IMG_GetError());
        return Placeholder();
    }
    auto tex = renderer_.CreateTexture(surface, path, s.natural);
    SDL_FreeSurface(surface);
    if (!tex) {
        Fail(s, path, "cannot create texture");
        return Placeholder();
    }
    bytes_ += tex->Bytes();
    s.rasters.push_back({width, Entry{tex, ++tick_}});
    Trim();
    return tex;
}

// The cover raster of `coverWidth` resampled to width x height with SDL's smooth scaler, the one
// the software renderer applies to a scaled copy: the same pixels, but resampled once.
std::shared_ptr<Texture> TextureCache::Stretch(Source& s, const std::string& path, int coverWidth, int width,
                                               int height, PixelRect crop) {
    SDL_RWops* rw = SDL_RWFromConstMem(s.svgText.data(), static_cast<int>(s.svgText.size()));
    int limit = std::min(kMaxRaster, renderer_.MaxTextureSize());
    SDL_Surface* raster = rw ? IMG_LoadSizedSVG_RW(rw, coverWidth, limit) : nullptr;
    if (rw) SDL_RWclose(rw);
    SDL_Surface* argb = raster ? SDL_ConvertSurfaceFormat(raster, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
    SDL_Surface* out =
        argb ? SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888) : nullptr;
    SDL_Rect from{crop.x, crop.y, crop.width, crop.height};
    bool inside = crop.Empty() || (argb && crop.x >= 0 && crop.y >= 0 && crop.x + crop.width <= argb->w &&
                                   crop.y + crop.height <= argb->h);
    bool ok = out && inside && SDL_SoftStretchLinear(argb, crop.Empty() ? nullptr : &from, out, nullptr) == 0;
    Vector2 natural = crop.Empty() ? s.natural : Vector2{float(width), float(height)};
    std::shared_ptr<Texture> tex = ok ? renderer_.CreateTexture(out, path, natural) : nullptr;
    if (!ok) Log::Warning("TextureCache: cannot resample \"" + path + "\": " + SDL_GetError());
    SDL_FreeSurface(out);
    SDL_FreeSurface(argb);
    SDL_FreeSurface(raster);
    if (!tex) return nullptr;
    bytes_ += tex->Bytes();
    s.stretched.push_back({width, height, Entry{tex, ++tick_}, crop, coverWidth});
    Trim();
    return tex;
}

std::shared_ptr<Texture> TextureCache::Get(const std::string& path, int pixelWidth, int pixelHeight) {
    Source& s = Load(path);
    if (s.failed) return Placeholder();
    if (!s.svg) return Use(s.rasters.front().second);

    // In double and clamped before any cast: a tiny natural size makes the scale enormous.
    double nx = s.natural.x, ny = s.natural.y;
    double scale = 1;
    if (pixelWidth > 0 || pixelHeight > 0)
        scale = std::max(pixelWidth > 0 ? pixelWidth / nx : 0.0, pixelHeight > 0 ? pixelHeight / ny : 0.0);
    int limit = std::min(kMaxRaster, renderer_.MaxTextureSize());
    int maxWidth = std::max(1, static_cast<int>(limit * nx / std::max(nx, ny)));
    int width = static_cast<int>(std::lround(std::clamp(nx * scale, 1.0, double(maxWidth))));

    for (auto& [w, e] : s.rasters)
        if (w == width) return Use(e);
    if (s.rasters.empty()) return Rasterise(s, path, width);

    std::uint64_t frame = renderer_.FrameCount();
    auto miss = s.misses.find(width);
    if (miss != s.misses.end() && miss->second != frame) {
        s.misses.erase(miss);
        return Rasterise(s, path, width);
    }
    if (miss == s.misses.end()) {
        if (s.misses.size() > 32) s.misses.clear();
        s.misses[width] = frame;
    }
    // Passing size: borrow a slightly larger raster, else a coarse bucket.
    Entry* best = nullptr;
    int bestWidth = 0;
    for (auto& [w, e] : s.rasters)
        if (w >= width && w <= 2 * width && (!best || w < bestWidth)) best = &e, bestWidth = w;
    if (best) return Use(*best);
    int bucket = std::min(BucketWidth(width), maxWidth);
    for (auto& [w, e] : s.rasters)
        if (w == bucket) return Use(e);
    return Rasterise(s, path, bucket);
}

std::shared_ptr<Texture> TextureCache::GetForSize(const std::string& path, Vector2 size) {
    float ppu = renderer_.PixelsPerUnit();
    int w = Pixels(size.x, ppu), h = Pixels(size.y, ppu);
    return Get(path, std::max(1, w), std::max(1, h));
}

std::shared_ptr<Texture> TextureCache::GetExact(const std::string& path, Vector2 size) {
    std::shared_ptr<Texture> cover = GetForSize(path, size);
    Source& s = Load(path);
    if (s.failed || !s.svg || !cover) return cover;
    float ppu = renderer_.PixelsPerUnit();
    int w = Pixels(size.x, ppu), h = Pixels(size.y, ppu);
    if (w <= 0 || h <= 0 || (cover->Width() == w && cover->Height() == h)) return cover;
    for (auto& st : s.stretched)
        if (st.width == w && st.height == h && st.crop.Empty()) return Use(st.entry);
    int limit = std::min(kMaxRaster, renderer_.MaxTextureSize());
    if (w > limit || h > limit) return cover;

    // Only a size that holds: a tween animating it would otherwise resample every frame.
    if (!Held(s, (std::uint64_t(w) << 32) | std::uint32_t(h))) return cover;
    // Resampled from the very raster the draw would scale: the width it was asked for, which
    // nanosvg may round up by a pixel.
    int coverWidth = 0;
    for (auto& [rw, e] : s.rasters)
        if (e.texture == cover) coverWidth = rw;
    if (coverWidth <= 0) return cover;
    std::shared_ptr<Texture> exact = Stretch(s, path, coverWidth, w, h);
    return exact ? exact : cover;
}

bool TextureCache::Held(Source& s, std::uint64_t key) {
    std::uint64_t frame = renderer_.FrameCount();
    if (s.streaks.size() > 32) s.streaks.clear();
    Source::Streak& streak = s.streaks[key];
    if (streak.lastFrame != frame || streak.frames == 0) {
        streak.frames = streak.frames > 0 && streak.lastFrame + 1 == frame ? streak.frames + 1 : 1;
        streak.lastFrame = frame;
    }
    return streak.frames >= kStableFrames;
}

std::shared_ptr<Texture> TextureCache::GetStretchedPiece(const std::string& path, const Texture& raster,
                                                         PixelRect crop, int width, int height) {
    if (crop.Empty() || width <= 0 || height <= 0) return nullptr;
    Source& s = Load(path);
    if (s.failed || !s.svg) return nullptr;
    int coverWidth = 0;
    for (auto& [rw, e] : s.rasters)
        if (e.texture.get() == &raster) coverWidth = rw;
    if (coverWidth <= 0) return nullptr;
    for (auto& st : s.stretched)
        if (st.coverWidth == coverWidth && st.width == width && st.height == height && st.crop.x == crop.x &&
            st.crop.y == crop.y && st.crop.width == crop.width && st.crop.height == crop.height)
            return Use(st.entry);
    int limit = std::min(kMaxRaster, renderer_.MaxTextureSize());
    if (width > limit || height > limit) return nullptr;
    // A size of its own per piece; a mix of the numbers is enough, a clash only delays a copy.
    std::uint64_t key = 1469598103934665603ull;
    for (int v : {coverWidth, crop.x, crop.y, crop.width, crop.height, width, height})
        key = (key ^ std::uint32_t(v)) * 1099511628211ull;
    key |= 1ull << 63; // apart from the whole-image sizes
    if (!Held(s, key)) return nullptr;
    return Stretch(s, path, coverWidth, width, height, crop);
}

Vector2 TextureCache::NaturalSize(const std::string& path) {
    Source& s = Load(path);
    return s.failed ? Vector2{} : s.natural;
}

std::shared_ptr<Texture> TextureCache::Placeholder() {
    if (placeholder_) return placeholder_;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return nullptr;
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 0, 255, 255));
    placeholder_ = renderer_.CreateTexture(s, "placeholder", {}, true);
    SDL_FreeSurface(s);
    return placeholder_;
}

void TextureCache::Trim() {
    while (bytes_ > budget_) {
        Source* victimSource = nullptr;
        size_t victimIndex = 0;
        bool victimStretched = false;
        std::uint64_t oldest = UINT64_MAX;
        for (auto& [path, s] : sources_) {
            for (size_t i = 0; i < s.rasters.size(); ++i) {
                const Entry& e = s.rasters[i].second;
                if (e.texture.use_count() == 1 && e.lastUse < oldest)
                    oldest = e.lastUse, victimSource = &s, victimIndex = i, victimStretched = false;
            }
            for (size_t i = 0; i < s.stretched.size(); ++i) {
                const Entry& e = s.stretched[i].entry;
                if (e.texture.use_count() == 1 && e.lastUse < oldest)
                    oldest = e.lastUse, victimSource = &s, victimIndex = i, victimStretched = true;
            }
        }
        if (!victimSource) return; // everything left is in use
        if (victimStretched) {
            bytes_ -= victimSource->stretched[victimIndex].entry.texture->Bytes();
            victimSource->stretched.erase(victimSource->stretched.begin() + static_cast<long>(victimIndex));
            continue;
        }
        bytes_ -= victimSource->rasters[victimIndex].second.texture->Bytes();
        victimSource->rasters.erase(victimSource->rasters.begin() + static_cast<long>(victimIndex));
        // A raster image dropped from the cache reloads from its file next time.
        if (!victimSource->svg && victimSource->rasters.empty()) victimSource->loaded = false;
    }
}

void TextureCache::Clear() {
    sources_.clear();
    bytes_ = 0;
}

size_t TextureCache::EntryCount() const {
    size_t n = 0;
    for (const auto& [path, s] : sources_)
        n += s.rasters.size() + s.stretched.size();
    return n;
}
