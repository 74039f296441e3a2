#pragma once
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/render/TextLayout.h"

class Renderer;
class Texture;

// Draws laid-out text. Each segment is rasterised once per (font, pixel size, colour, text)
// and kept in an LRU cache, so a steady UI costs one blit per segment per frame; colour is
// baked in because unmodulated blits are the software renderer's fast path (alpha still fades
// through modulation). Text is rasterised at the renderer's pixels per unit, so it stays crisp
// under the resolution scale and transforms.
class TextRenderer {
  public:
    TextRenderer(Renderer& renderer, FontLibrary& fonts, size_t budgetBytes = 8u << 20,
                 size_t maxEntries = 2048);
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    // `topLeft` is the layout box's top-left in screen units. `color` is the text's colour;
    // its alpha also fades runs coloured by tags.
    void Draw(const TextLayout& layout, Vector2 topLeft, const Color& color);
    // Lays out and draws in one call: for text drawn rarely (debug overlays), as it lays out
    // on every call.
    void DrawString(std::string_view text, const Rect& box, const TextSettings& settings, const Color& color);

    size_t CachedRuns() const { return entries_.size(); }
    size_t BytesUsed() const { return bytes_; }
    void Clear();

  private:
    struct Entry {
        std::shared_ptr<Texture> texture;
        int baseline = 0; // pixel row of the baseline within the texture
        std::list<std::string>::iterator lru;
    };
    const Entry* Raster(const TextSegment& seg, int pixelSize, const Color& rgb);

    Renderer& renderer_;
    FontLibrary& fonts_;
    size_t budget_, maxEntries_;
    size_t bytes_ = 0;
    std::unordered_map<std::string, Entry> entries_;
    std::list<std::string> lru_;
};
