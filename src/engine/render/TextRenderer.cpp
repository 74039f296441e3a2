/*
 * Turns the placed segments of a TextLayout into textures and draws them through the Renderer.
 * Draw converts each segment's size to pixels, asks Raster for a cached or new texture, then
 * places it so its baseline lands on the segment's. The entry map, the recency list and the byte
 * total describe one cache and must change together.
 */
#include "engine/render/TextRenderer.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/render/Renderer.h"
#include "engine/render/Utf8.h"

TextRenderer::TextRenderer(Renderer& renderer, FontLibrary& fonts, size_t budgetBytes, size_t maxEntries)
    : renderer_(renderer), fonts_(fonts), budget_(budgetBytes), maxEntries_(std::max<size_t>(1, maxEntries)) {
}

TextRenderer::~TextRenderer() = default;

void TextRenderer::Clear() {
    // The byte total counts only textures held in the map, so all three reset as one.
    entries_.clear();
    lru_.clear();
    bytes_ = 0;
}

// Returns null when the font, surface or texture cannot be made. The pointer is good only until a
// later call evicts that entry or the cache is cleared.
const TextRenderer::Entry* TextRenderer::Raster(const TextSegment& seg, int pixelSize, const Color& rgb) {
    std::string key;
    key.reserve(seg.text.size() + 24);
    key += std::to_string(static_cast<int>(seg.face));
    key += ':';
    key += std::to_string(pixelSize);
    key += ':';
    key += rgb.ToHexRGB();
    key += ':';
    key += seg.text;
    if (auto it = entries_.find(key); it != entries_.end()) {
        // Splicing moves the node without invalidating the iterator stored in the entry.
        lru_.splice(lru_.begin(), lru_, it->second.lru);
        return &it->second;
    }
    TTF_Font* font = fonts_.Font(seg.face, pixelSize);
    if (!font) return nullptr;
    SDL_Surface* surface =
        TTF_RenderUTF8_Blended(font, seg.text.c_str(), SDL_Color{rgb.R8(), rgb.G8(), rgb.B8(), 255});
    if (!surface) return nullptr;
    // Glyphs reaching above the ascent (stacked Vietnamese marks) make SDL_ttf grow the
    // surface and push the baseline down by that much; what grows below comes from deep
    // descenders, found from the glyph boxes.
    int below = 0;
    for (size_t pos = 0; pos < seg.text.size();) {
        char32_t cp = Utf8::Next(seg.text, pos);
        int minx, maxx, miny, maxy, adv;
        if (TTF_GlyphMetrics32(font, cp, &minx, &maxx, &miny, &maxy, &adv) == 0)
            below = std::max(below, -miny + TTF_FontDescent(font));
    }
    int extra = std::max(0, surface->h - TTF_FontHeight(font));
    // With 6 extra rows and 2 of them below, the baseline moves down 4.
    int above = std::max(0, extra - std::min(extra, below));
    auto texture = renderer_.CreateTexture(surface, seg.text);
    SDL_FreeSurface(surface);
    if (!texture) return nullptr;

    // Evicts before inserting, so the new entry cannot be its own victim; a texture larger than
    // the whole budget empties the cache and is still kept.
    while (!lru_.empty() && (entries_.size() >= maxEntries_ || bytes_ + texture->Bytes() > budget_)) {
        auto victim = entries_.find(lru_.back());
        bytes_ -= victim->second.texture->Bytes();
        entries_.erase(victim);
        lru_.pop_back();
    }
    bytes_ += texture->Bytes();
    lru_.push_front(key);
    Entry& e = entries_[key];
    e.texture = std::move(texture);
    e.baseline = TTF_FontAscent(font) + above;
    e.lru = lru_.begin();
    return &e;
}

void TextRenderer::Draw(const TextLayout& layout, Vector2 topLeft, const Color& color) {
    if (!renderer_.IsDrawable() || !(color.a > 0)) return;
    float ppu = renderer_.PixelsPerUnit();
    if (!(ppu > 0)) return;
    for (const TextSegment& seg : layout.Segments()) {
        if (seg.text.find_first_not_of(' ') == std::string::npos) continue;
        int pixelSize = std::clamp(static_cast<int>(std::lround(seg.size * ppu)), FontLibrary::kMinSize,
                                   FontLibrary::kMaxSize);
        // A tag alpha of 0.5 under a text alpha of 0.5 draws at 0.25.
        Color c = seg.color ? seg.color->WithAlpha(seg.color->a * color.a) : color;
        if (!(c.a > 0)) continue;
        // Alpha is left out of the key, so a fade reuses one texture.
        const Entry* e = Raster(seg, pixelSize, c.WithAlpha(1));
        if (!e) continue;
        const Texture& t = *e->texture;
        // The entry's baseline is in pixels: at 2 pixels per unit, row 30 lifts the top 15 units
        // above the baseline.
        Rect dst{topLeft.x + seg.x, topLeft.y + seg.baseline - e->baseline / ppu, t.Width() / ppu,
                 t.Height() / ppu};
        renderer_.DrawTexture(t, dst, {}, Color{1, 1, 1, c.a});
    }
}

void TextRenderer::DrawString(std::string_view text, const Rect& box, const TextSettings& settings,
                              const Color& color) {
    TextLayout layout = TextLayout::Build(fonts_, text, settings, {box.width, box.height});
    Draw(layout, {box.x, box.y}, color);
}
