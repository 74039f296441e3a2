#pragma once
#include <array>
#include <cstdint>
#include <future>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct _TTF_Font;
using TTF_Font = _TTF_Font;

// Regular and Bold are the main font (Latin, Cyrillic, Vietnamese); the fallback covers what
// it lacks (Chinese, Japanese, Korean).
enum class FontFace : std::uint8_t { Regular, Bold, Fallback, FallbackBold };

struct FontMetrics {
    int ascent = 0;  // above the baseline
    int descent = 0; // below the baseline, positive
    int height = 0;
};

struct FontFiles {
    std::string regular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    std::string bold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    std::string fallback = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
    int fallbackIndex = 0; // face within a collection
};

// Font files read once into memory and opened per pixel size on demand (a bounded number
// stay open). A missing bold file is replaced by synthetic bold, a missing main font by the
// fallback and vice versa; each missing file logs one error.
// The files (some 7 MB with the fallback) are read on a thread of their own from construction;
// the first call that needs a font waits for them, so a launch does not wait for the reading
// before its first text.
class FontLibrary {
  public:
    static constexpr int kMinSize = 1, kMaxSize = 512;
    // Synthetic bold thickens strokes by a fixed amount: below this pixel size the dense CJK
    // glyphs of the fallback fill in (worse under an outline), so they are drawn regular there.
    static constexpr int kFallbackBoldMinSize = 32;

    explicit FontLibrary(FontFiles files = {});
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    bool IsReady() const { // some font is usable
        Settle();
        return faces_[0].data != nullptr;
    }

    // The face that draws `cp`: the main font when it has the glyph, else the fallback when
    // that has it, else the main font (which shows its missing-glyph box).
    FontFace FaceFor(char32_t cp, bool bold) const;
    // Characters that attach to the one before (combining marks, joiners, variation
    // selectors) and must stay in its font.
    static bool IsAttaching(char32_t cp);

    // The font at a pixel size (clamped); null when no font loaded. Valid until the next
    // call that opens a font. A synthetic fallback bold below kFallbackBoldMinSize is the
    // regular fallback.
    TTF_Font* Font(FontFace face, int pixelSize);
    FontMetrics Metrics(FontFace face, int pixelSize);
    // Advance width of valid UTF-8 text, shaped and kerned as it will render.
    int MeasureWidth(FontFace face, int pixelSize, const std::string& utf8);

  private:
    struct FaceData {
        std::shared_ptr<std::vector<char>> data;
        int index = 0;
        bool syntheticBold = false;
    };
    struct Open {
        TTF_Font* font;
        std::list<int>::iterator lru;
    };
    struct FileRead {
        std::shared_ptr<std::vector<char>> data;
        std::string error; // logged on the main thread once settled
    };
    static TTF_Font* OpenFont(const FaceData& face, int size);
    bool Provides(int which, char32_t cp) const;
    static FileRead ReadFont(const std::string& path);
    // Waits for the files and sets the faces up; once, on the first call that needs a font.
    void Settle() const;

    FontFiles files_;
    bool ttfStarted_ = false;
    mutable std::future<std::array<FileRead, 3>> reading_; // regular, bold, fallback
    mutable bool settled_ = false;
    // Set once by Settle.
    mutable FaceData faces_[4];
    mutable bool hasFallback_ = false;
    mutable TTF_Font* probe_[2] = {nullptr, nullptr};             // main and fallback, for glyph look-ups
    mutable std::unordered_map<char32_t, std::uint8_t> provided_; // bit 0 main, bit 1 fallback
    std::unordered_map<int, Open> open_;                          // key: face * 1024 + size
    std::list<int> lru_;
};
