// UTF-8 from outside (language files, names in the save, downloaded texts) meets every decoder
// the game has: the runtime's own (used by layout, letter case and the glyph walk of the text
// renderer), the JSON reader's for language files, and SDL_ttf's when a run is rasterised.
// Input: one byte of layout settings, then the text. Bad bytes become U+FFFD, never a crash,
// and what reaches SDL_ttf is valid UTF-8.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/render/FontLibrary.h"
#include "engine/render/Renderer.h"
#include "engine/render/RichText.h"
#include "engine/render/TextLayout.h"
#include "engine/render/TextRenderer.h"
#include "engine/render/Utf8.h"
#include "game/ui/localization/LocalizationData.h"
#include "game/ui/localization/TextCase.h"

namespace {
constexpr size_t kMaxText = 160; // bytes: a long line of a language file

bool IsValid(std::string_view s) {
    return Utf8::Encode(Utf8::Decode(s)) == s;
}

void CheckDecoder(std::string_view s) {
    std::u32string cps;
    for (size_t pos = 0; pos < s.size();) {
        size_t before = pos;
        char32_t cp = Utf8::Next(s, pos);
        if (pos <= before || pos > before + 4 || pos > s.size()) std::abort();
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) std::abort();
        cps.push_back(cp);
    }
    if (cps != Utf8::Decode(s)) std::abort();
    std::string again = Utf8::Encode(cps);
    if (Utf8::Decode(again) != cps) std::abort();
    // Text without a replacement character was valid, and comes back byte for byte.
    if (cps.find(Utf8::kReplacement) == std::u32string::npos && again != s) std::abort();
}

void CheckCase(std::string_view s) {
    size_t count = Utf8::Decode(s).size();
    for (const std::string& mapped : {TextCase::ToUpper(s), TextCase::ToLower(s)})
        if (Utf8::Decode(mapped).size() != count) std::abort(); // one character for one
}

FontLibrary& Fonts() {
    static FontLibrary fonts;
    return fonts;
}

Renderer& Offscreen() {
    static std::unique_ptr<Renderer> renderer = Renderer::CreateOffscreen(96, 64);
    if (!renderer) std::abort();
    return *renderer;
}

void CheckLayout(std::string_view s, uint8_t style) {
    TextSettings settings;
    settings.richText = style & 1;
    settings.bestFit = style & 2;
    settings.horizontalOverflow = style & 4 ? HorizontalWrapMode::Overflow : HorizontalWrapMode::Wrap;
    settings.verticalOverflow = style & 8 ? VerticalWrapMode::Overflow : VerticalWrapMode::Truncate;
    settings.alignment = static_cast<TextAnchor>((style >> 4) % 9);
    settings.fontSize = 8 + (style >> 4) * 3;
    TextLayout layout = TextLayout::Build(Fonts(), s, settings, {90, 60});
    for (const TextSegment& seg : layout.Segments())
        if (!IsValid(seg.text)) std::abort();
    RichText::Strip(s);

    Renderer& r = Offscreen();
    TextRenderer text(r, Fonts());
    r.BeginFrame();
    text.Draw(layout, {2, 2}, Color::white());
    r.Present();
}

// The text as the value of a language file's item.
void CheckLanguageFile(std::string_view s) {
    std::string file = R"({"items":[{"key":"k","value":")" + std::string(s) + R"("}]})";
    std::string error;
    auto data = LocalizationData::Parse(file, error, [](const std::string&) {});
    if (!data) return;
    for (const auto& item : data->items)
        if (!IsValid(item.value)) std::abort(); // the JSON reader lets only valid text through
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    if (size < 1) return 0;
    Log::SetConsoleEnabled(false);
    std::string_view s(reinterpret_cast<const char*>(bytes + 1), std::min(size - 1, kMaxText));
    CheckDecoder(s);
    CheckCase(s);
    CheckLanguageFile(s);
    CheckLayout(s, bytes[0]);
    return 0;
}
