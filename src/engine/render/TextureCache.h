#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/Texture.h"

class Renderer;

// Textures by file path. PNG (and other raster formats) load once. SVG is rasterised at the
// pixel size it is drawn at: a size seen in two different frames gets its own exact raster
// (1:1 blits are the software renderer's fast path); a size seen once, as during a scale
// animation, borrows the nearest larger raster or a coarse size bucket. GetExact goes further
// for a whole image: once a pixel size has held for a few frames in a row it gets a raster of
// exactly that width and height, so a stretched picture is still copied 1:1. Rasters nobody holds
// are dropped, least recently used first, once the memory budget is exceeded.
// The format is decided by content (an SVG named .png is still an SVG), and a picture is
// refused before decoding when its header is damaged or its size beyond the caps.
// A missing, unreadable or refused file logs one error naming it and yields the magenta
// placeholder.
class TextureCache {
  public:
    explicit TextureCache(Renderer& renderer, size_t budgetBytes = 24u << 20);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // SVG: rasterised to cover pixelWidth x pixelHeight render pixels at its own aspect; zero
    // for one dimension follows the other, zero for both means its intrinsic size.
    // Other formats ignore the size.
    std::shared_ptr<Texture> Get(const std::string& path, int pixelWidth = 0, int pixelHeight = 0);
    // Sized for a destination of `size` screen units under the renderer's current transform
    // and resolution scale.
    std::shared_ptr<Texture> GetForSize(const std::string& path, Vector2 size);
    // The whole image drawn into `size` screen units: while that pixel size is new (a tween
    // animating it), what GetForSize gives; once it has held for kStableFrames frames in a row,
    // a raster of exactly those pixels, the cover raster resampled once as the renderer's smooth
    // scaler would every frame. Other formats ignore the size.
    std::shared_ptr<Texture> GetExact(const std::string& path, Vector2 size);
    static constexpr int kStableFrames = 3;
    // The `crop` (pixels) of `raster`, one of this cache's rasters of `path`, stretched to
    // width x height with the renderer's smooth scaler: a 9-slice edge drawn under a scaled
    // group is then copied 1:1 with the same pixels. Null for a raster of another source, for
    // other formats, and while that size is new (held for fewer than kStableFrames frames).
    std::shared_ptr<Texture> GetStretchedPiece(const std::string& path, const Texture& raster, PixelRect crop,
                                               int width, int height);
    // Intrinsic size (SVG width/height or viewBox, raster pixel size); {0, 0} when unreadable.
    Vector2 NaturalSize(const std::string& path);
    std::shared_ptr<Texture> Placeholder();

    void Clear();
    size_t BytesUsed() const { return bytes_; }
    size_t EntryCount() const;

  private:
    struct Entry {
        std::shared_ptr<Texture> texture;
        std::uint64_t lastUse = 0;
    };
    struct Source {
        bool loaded = false, failed = false, svg = false;
        std::string svgText;
        Vector2 natural;
        std::vector<std::pair<int, Entry>> rasters;    // by pixel width
        std::unordered_map<int, std::uint64_t> misses; // width -> frame it was first asked for
        struct Stretch {
            int width = 0, height = 0;
            Entry entry;
            PixelRect crop; // of the cover raster; empty: the whole of it
            int coverWidth = 0;
        };
        std::vector<Stretch> stretched; // exact rasters whose aspect is not the image's, and pieces
        struct Streak {
            std::uint64_t lastFrame = 0;
            int frames = 0;
        };
        std::unordered_map<std::uint64_t, Streak> streaks; // (width, height) -> frames in a row
    };

    Source& Load(const std::string& path);
    void LoadSvg(Source& source, const std::string& path);
    void Fail(Source& source, const std::string& path, const std::string& reason);
    std::shared_ptr<Texture> Rasterise(Source& source, const std::string& path, int width);
    std::shared_ptr<Texture> Stretch(Source& source, const std::string& path, int coverWidth, int width,
                                     int height, PixelRect crop = {});
    bool Held(Source& source, std::uint64_t key);
    std::shared_ptr<Texture> Use(Entry& entry);
    void Trim();

    Renderer& renderer_;
    size_t budget_;
    size_t bytes_ = 0;
    std::uint64_t tick_ = 0;
    std::unordered_map<std::string, Source> sources_;
    std::shared_ptr<Texture> placeholder_;
};
