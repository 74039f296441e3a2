#include "engine/render/TextureCache.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/SvgSize.h"

namespace {
constexpr int kMaxRaster = 4096;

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
} // namespace

TextureCache::TextureCache(Renderer& renderer, size_t budgetBytes)
    : renderer_(renderer), budget_(budgetBytes) {}

TextureCache::~TextureCache() = default;

void TextureCache::Fail(Source& source, const std::string& path, const std::string& reason) {
    source.failed = true;
    for (auto& [w, e] : source.rasters)
        bytes_ -= e.texture->Bytes();
    source.rasters.clear();
    source.svgText.clear();
    Log::Error("TextureCache: cannot load \"" + path + "\": " + reason);
}

TextureCache::Source& TextureCache::Load(const std::string& path) {
    Source& s = sources_[path];
    if (s.loaded) return s;
    s.loaded = true;
    if (HasSvgExtension(path)) {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            Fail(s, path, "file not found");
            return s;
        }
        std::ostringstream text;
        text << in.rdbuf();
        s.svgText = text.str();
        s.svg = true;
        if (s.svgText.find("<svg") == std::string::npos) {
            Fail(s, path, "not an SVG document");
            return s;
        }
        if (auto size = SvgIntrinsicSize(s.svgText)) {
            s.natural = *size;
        } else {
            // Units we do not read: let the rasteriser tell us, keeping its raster.
            SDL_RWops* rw = SDL_RWFromConstMem(s.svgText.data(), static_cast<int>(s.svgText.size()));
            SDL_Surface* surface = rw ? IMG_LoadSizedSVG_RW(rw, 0, 0) : nullptr;
            if (rw) SDL_RWclose(rw);
            if (!surface) {
                Fail(s, path, IMG_GetError());
                return s;
            }
            s.natural = {float(surface->w), float(surface->h)};
            auto tex = renderer_.CreateTexture(surface, path, s.natural);
            SDL_FreeSurface(surface);
            if (!tex) {
                Fail(s, path, "cannot create texture");
                return s;
            }
            bytes_ += tex->Bytes();
            s.rasters.push_back({tex->Width(), Entry{tex, ++tick_}});
        }
        return s;
    }
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        Fail(s, path, "file not found");
        return s;
    }
    SDL_Surface* surface = IMG_Load(path.c_str());
    if (!surface) {
        Fail(s, path, IMG_GetError());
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

std::shared_ptr<Texture> TextureCache::Use(Entry& entry) {
    entry.lastUse = ++tick_;
    return entry.texture;
}

std::shared_ptr<Texture> TextureCache::Rasterise(Source& s, const std::string& path, int width) {
    SDL_RWops* rw = SDL_RWFromConstMem(s.svgText.data(), static_cast<int>(s.svgText.size()));
    SDL_Surface* surface = rw ? IMG_LoadSizedSVG_RW(rw, width, 0) : nullptr;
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

std::shared_ptr<Texture> TextureCache::Get(const std::string& path, int pixelWidth, int pixelHeight) {
    Source& s = Load(path);
    if (s.failed) return Placeholder();
    if (!s.svg) return Use(s.rasters.front().second);

    float scale = 1;
    if (pixelWidth > 0 || pixelHeight > 0)
        scale = std::max(pixelWidth > 0 ? pixelWidth / s.natural.x : 0.0f,
                         pixelHeight > 0 ? pixelHeight / s.natural.y : 0.0f);
    int limit = std::min(kMaxRaster, renderer_.MaxTextureSize());
    int maxWidth = std::max(1, static_cast<int>(limit * s.natural.x / std::max(s.natural.x, s.natural.y)));
    int width = std::clamp(static_cast<int>(std::lround(s.natural.x * scale)), 1, maxWidth);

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
    int w = static_cast<int>(std::lround(std::fabs(size.x) * ppu));
    int h = static_cast<int>(std::lround(std::fabs(size.y) * ppu));
    return Get(path, std::max(1, w), std::max(1, h));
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
        std::uint64_t oldest = UINT64_MAX;
        for (auto& [path, s] : sources_)
            for (size_t i = 0; i < s.rasters.size(); ++i) {
                const Entry& e = s.rasters[i].second;
                if (e.texture.use_count() == 1 && e.lastUse < oldest)
                    oldest = e.lastUse, victimSource = &s, victimIndex = i;
            }
        if (!victimSource) return; // everything left is in use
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
        n += s.rasters.size();
    return n;
}
