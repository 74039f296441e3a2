// Pictures reach SDL2_image three ways: art files through the texture cache (SVG rasterised at
// the size it is drawn at, anything else decoded by content), and downloaded or built-in
// pictures decoded from memory. Input: one byte picking the way, two bytes of drawn width, then
// the picture. Drawn sizes stay within what a screen asks for; the cache's own cap applies.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>
#include <utility>

#include "FuzzFolder.h"
#include "engine/core/Log.h"
#include "engine/net/ImageDecode.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"

namespace {
constexpr int kMaxDrawn = 1024; // pixels: a portrait screen's worth

Renderer& Offscreen() {
    static std::unique_ptr<Renderer> renderer = Renderer::CreateOffscreen(64, 64);
    if (!renderer) std::abort();
    return *renderer;
}

void Draw(Renderer& r, const Texture& t) {
    r.BeginFrame();
    r.DrawTexture(t, Rect{4, 4, 40, 56});
    r.DrawTexture(t, Rect{-8, 10, 90, 20}, Rect{0, 0, t.NaturalSize().x / 2, t.NaturalSize().y / 2});
    r.Present();
}

void ThroughCache(Renderer& r, const std::string& path, int width) {
    TextureCache cache(r);
    Vector2 natural = cache.NaturalSize(path);
    if (!(natural.x >= 0 && natural.y >= 0)) std::abort();
    // By width, then by height at a passing size, as a scale animation asks.
    for (auto [w, h] : {std::pair{width, 0}, std::pair{0, width / 3 + 1}}) {
        auto t = cache.Get(path, w, h);
        if (!t) std::abort(); // a failure gives the placeholder, never nothing
        Draw(r, *t);
    }
}

void FromMemory(Renderer& r, std::span<const std::byte> bytes) {
    std::string why;
    auto picture = DecodeImage(bytes, "download.png", &why);
    if (!picture) {
        if (why.empty()) std::abort(); // a refusal always says why
        return;
    }
    if (picture->width <= 0 || picture->height <= 0 ||
        picture->rgba.size() != static_cast<size_t>(picture->width) * picture->height * 4)
        std::abort();
    PixelBuffer pixels;
    pixels.width = picture->width;
    pixels.height = picture->height;
    pixels.rgba = picture->rgba;
    if (auto t = r.CreateTexture(pixels, picture->name)) Draw(r, *t);
}
} // namespace

// SDL2_image 2.6 does not free the parsed document of an SVG it refuses for having no size: a
// library leak the game cannot mend. Matching it needs full allocation stacks, as SDL is built
// without frame pointers.
extern "C" const char* __asan_default_options() {
    return "fast_unwind_on_malloc=0";
}
extern "C" const char* __lsan_default_suppressions() {
    return "leak:IMG_LoadSizedSVG_RW\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    if (size < 3) return 0;
    Log::SetConsoleEnabled(false);
    Renderer& r = Offscreen();
    int way = bytes[0] % 3;
    int width = 1 + (bytes[1] | bytes[2] << 8) % kMaxDrawn;
    std::string_view file(reinterpret_cast<const char*>(bytes + 3), size - 3);
    switch (way) {
    case 0:
        ThroughCache(r, fuzz::WriteFile("art/picture.svg", file), width);
        break;
    case 1:
        ThroughCache(r, fuzz::WriteFile("art/picture.png", file), width);
        break;
    default:
        FromMemory(r, std::as_bytes(std::span(file.data(), file.size())));
        break;
    }
    return 0;
}
