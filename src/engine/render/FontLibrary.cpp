#include "engine/render/FontLibrary.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <fstream>
#include <system_error>

#include "engine/core/Log.h"

namespace {
// Counts face and size pairs in open_; the two probe fonts come on top.
constexpr size_t kMaxOpenFonts = 40;
} // namespace

FontLibrary::FileRead FontLibrary::ReadFont(const std::string& path) {
    try {
        // Opened at the end so that tellg gives the size. A failed tellg of -1 becomes 0 and ends
        // as an empty file, as does a short read.
        std::ifstream in(path, std::ios::binary | std::ios::ate);
        if (!in) return {nullptr, "FontLibrary: cannot read font \"" + path + "\""};
        auto data =
            std::make_shared<std::vector<char>>(static_cast<size_t>(std::max<std::streamoff>(0, in.tellg())));
        in.seekg(0);
        if (!in.read(data->data(), static_cast<std::streamsize>(data->size()))) data->clear();
        if (data->empty()) return {nullptr, "FontLibrary: empty font file \"" + path + "\""};
        return {std::move(data), {}};
    } catch (const std::exception& e) {
        return {nullptr, "FontLibrary: cannot read font \"" + path + "\": " + e.what()};
    }
}

FontLibrary::FontLibrary(FontFiles files) : files_(std::move(files)) {
    if (TTF_Init() != 0) {
        Log::Error(std::string("FontLibrary: cannot start SDL_ttf: ") + TTF_GetError());
        // No read was started, so Settle must never reach reading_.get().
        settled_ = true;
        return;
    }
    ttfStarted_ = true;
    // The paths are copied into the lambda, so the reading thread touches no member.
    auto read = [regular = files_.regular, bold = files_.bold, fallback = files_.fallback] {
        return std::array<FileRead, 3>{ReadFont(regular), bold.empty() ? FileRead{} : ReadFont(bold),
                                       fallback.empty() ? FileRead{} : ReadFont(fallback)};
    };
    try {
        reading_ = std::async(std::launch::async, read);
    } catch (const std::system_error&) {
        reading_ = std::async(std::launch::deferred, read); // no thread to be had: read on first use
    }
}

void FontLibrary::Settle() const {
    if (settled_) return;
    settled_ = true;
    std::array<FileRead, 3> read;
    try {
        read = reading_.get();
    } catch (const std::exception& e) {
        // read keeps its null data here, so each face fails the usable test below.
        Log::Error(std::string("FontLibrary: cannot read the fonts: ") + e.what());
    }
    for (const FileRead& f : read)
        if (!f.error.empty()) Log::Error(f.error);
    FaceData regular{read[0].data, 0, false};
    FaceData bold{read[1].data, 0, false};
    FaceData fallback{read[2].data, files_.fallbackIndex, false};
    // Probe that each file really opens as a font before relying on it.
    auto usable = [&](FaceData& f, const std::string& path) {
        if (!f.data) return false;
        TTF_Font* font = OpenFont(f, 16);
        if (!font) {
            Log::Error("FontLibrary: not a usable font \"" + path + "\": " + TTF_GetError());
            f.data.reset();
            return false;
        }
        TTF_CloseFont(font);
        return true;
    };
    bool haveRegular = usable(regular, files_.regular), haveBold = usable(bold, files_.bold);
    hasFallback_ = usable(fallback, files_.fallback);
    // The fallback takes over as regular, with its own index, and no longer counts as a separate
    // fallback.
    if (!haveRegular && hasFallback_) regular = fallback, haveRegular = true, hasFallback_ = false;
    if (!haveRegular) {
        Log::Error("FontLibrary: no font available, text will not be drawn");
        return;
    }
    if (!haveBold) bold = FaceData{regular.data, regular.index, true};
    if (!hasFallback_) fallback = regular;
    faces_[static_cast<int>(FontFace::Regular)] = regular;
    faces_[static_cast<int>(FontFace::Bold)] = bold;
    faces_[static_cast<int>(FontFace::Fallback)] = fallback;
    // There is no bold fallback file, so this style is always synthesised.
    faces_[static_cast<int>(FontFace::FallbackBold)] = FaceData{fallback.data, fallback.index, true};
    probe_[0] = OpenFont(regular, 16);
    probe_[1] = hasFallback_ ? OpenFont(fallback, 16) : nullptr;
}

FontLibrary::~FontLibrary() {
    // Fonts must be closed before TTF_Quit, and while faces_ still holds the bytes they read from.
    for (auto& [key, open] : open_)
        TTF_CloseFont(open.font);
    for (TTF_Font* f : probe_)
        if (f) TTF_CloseFont(f);
    if (ttfStarted_) TTF_Quit();
}

TTF_Font* FontLibrary::OpenFont(const FaceData& face, int size) {
    // SDL does not copy this memory, so the face data must outlive the font. The 1 passed below
    // makes SDL_ttf close rw, even when opening fails.
    SDL_RWops* rw = SDL_RWFromConstMem(face.data->data(), static_cast<int>(face.data->size()));
    if (!rw) return nullptr;
    TTF_Font* font = TTF_OpenFontIndexRW(rw, 1, size, face.index);
    if (font && face.syntheticBold) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    return font;
}

bool FontLibrary::IsAttaching(char32_t cp) {
    return (cp >= 0x0300 && cp <= 0x036F) || (cp >= 0x1AB0 && cp <= 0x1AFF) ||
           (cp >= 0x1DC0 && cp <= 0x1DFF) || (cp >= 0x20D0 && cp <= 0x20FF) ||
           (cp >= 0xFE20 && cp <= 0xFE2F) || (cp >= 0xFE00 && cp <= 0xFE0F) || cp == 0x3099 || cp == 0x309A ||
           cp == 0x200D || cp == 0x200C;
}

// Bit 0 stands for the regular probe and bit 1 for the fallback: a cached 2 means only the
// fallback has the glyph. A full cache is emptied before the insert, which keeps the iterator
// valid.
bool FontLibrary::Provides(int which, char32_t cp) const {
    auto it = provided_.find(cp);
    if (it == provided_.end()) {
        std::uint8_t bits = 0;
        if (probe_[0] && TTF_GlyphIsProvided32(probe_[0], cp)) bits |= 1;
        if (probe_[1] && TTF_GlyphIsProvided32(probe_[1], cp)) bits |= 2;
        if (provided_.size() > 65536) provided_.clear();
        it = provided_.emplace(cp, bits).first;
    }
    return (it->second >> which) & 1;
}

// The regular probe decides for bold text too. A glyph that neither font has stays with the main
// face.
FontFace FontLibrary::FaceFor(char32_t cp, bool bold) const {
    Settle();
    if (hasFallback_ && !Provides(0, cp) && Provides(1, cp))
        return bold ? FontFace::FallbackBold : FontFace::Fallback;
    return bold ? FontFace::Bold : FontFace::Regular;
}

// The library owns the returned font, and a later call may close it, so don't keep the pointer.
TTF_Font* FontLibrary::Font(FontFace face, int pixelSize) {
    if (!IsReady()) return nullptr;
    int size = std::clamp(pixelSize, kMinSize, kMaxSize);
    // Done before the key is built, so small bold fallback text shares the plain fallback's cache
    // entry.
    if (face == FontFace::FallbackBold && faces_[static_cast<int>(face)].syntheticBold &&
        size < kFallbackBoldMinSize)
        face = FontFace::Fallback;
    // Face value 2 at size 20 gives 2068. Keys stay distinct only while kMaxSize is below 1024.
    int key = static_cast<int>(face) * 1024 + size;
    if (auto it = open_.find(key); it != open_.end()) {
        lru_.splice(lru_.begin(), lru_, it->second.lru);
        return it->second.font;
    }
    // Opened before the eviction, so a failure costs no cached font.
    TTF_Font* font = OpenFont(faces_[static_cast<int>(face)], size);
    if (!font) return nullptr;
    if (open_.size() >= kMaxOpenFonts) {
        int victim = lru_.back();
        lru_.pop_back();
        TTF_CloseFont(open_[victim].font);
        open_.erase(victim);
    }
    lru_.push_front(key);
    open_[key] = Open{font, lru_.begin()};
    return font;
}

FontMetrics FontLibrary::Metrics(FontFace face, int pixelSize) {
    TTF_Font* f = Font(face, pixelSize);
    if (!f) return {};
    // SDL_ttf gives the descent as negative below the baseline; -4 is returned as 4.
    return {TTF_FontAscent(f), -TTF_FontDescent(f), TTF_FontHeight(f)};
}

int FontLibrary::MeasureWidth(FontFace face, int pixelSize, const std::string& utf8) {
    if (utf8.empty()) return 0;
    TTF_Font* f = Font(face, pixelSize);
    int w = 0, h = 0;
    if (!f || TTF_SizeUTF8(f, utf8.c_str(), &w, &h) != 0) return 0;
    return w;
}
