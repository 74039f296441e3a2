#include "engine/render/SvgSize.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace {
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == ',';
}

// The value of attribute `name` within the tag text, or empty.
std::string_view Attribute(std::string_view tag, std::string_view name) {
    size_t pos = 0;
    while ((pos = tag.find(name, pos)) != std::string_view::npos) {
        bool startOk = pos > 0 && IsSpace(tag[pos - 1]);
        size_t p = pos + name.size();
        while (p < tag.size() && IsSpace(tag[p]))
            ++p;
        if (startOk && p < tag.size() && tag[p] == '=') {
            ++p;
            while (p < tag.size() && IsSpace(tag[p]))
                ++p;
            if (p < tag.size() && (tag[p] == '"' || tag[p] == '\'')) {
                char q = tag[p];
                size_t end = tag.find(q, p + 1);
                if (end == std::string_view::npos) return {};
                return tag.substr(p + 1, end - p - 1);
            }
        }
        pos += name.size();
    }
    return {};
}

// A number as strtof reads it; out of range when it is not finite or absurdly large.
enum class Read { Ok, None, OutOfRange };

Read Number(const char* text, char** end, float& v) {
    v = std::strtof(text, end);
    if (*end == text) return Read::None;
    if (!std::isfinite(v) || std::fabs(v) > kMaxSvgSide) return Read::OutOfRange;
    return Read::Ok;
}

// A length in px (or unitless); None for other units or when not positive.
Read Pixels(std::string_view value, float& v) {
    std::string s(value);
    char* end = nullptr;
    Read r = Number(s.c_str(), &end, v);
    if (r != Read::Ok) return r;
    std::string_view unit(end);
    while (!unit.empty() && IsSpace(unit.back()))
        unit.remove_suffix(1);
    if (!unit.empty() && unit != "px") return Read::None;
    if (!(v > 0)) return Read::None;
    return Read::Ok;
}
} // namespace

SvgSizeReading ReadSvgSize(std::string_view doc) {
    using Kind = SvgSizeReading::Kind;
    size_t start = doc.find("<svg");
    if (start == std::string_view::npos) return {};
    size_t end = doc.find('>', start);
    if (end == std::string_view::npos) return {};
    std::string_view tag = doc.substr(start + 4, end - start - 4);
    float w = 0, h = 0;
    Read rw = Pixels(Attribute(tag, "width"), w), rh = Pixels(Attribute(tag, "height"), h);
    // The rasteriser would take an infinite or huge stated size as it stands.
    if (rw == Read::OutOfRange || rh == Read::OutOfRange) return {Kind::OutOfRange, {}};
    if (rw == Read::Ok && rh == Read::Ok) return {Kind::Known, Vector2{w, h}};
    std::string box(Attribute(tag, "viewBox"));
    if (box.empty()) return {};
    float v[4];
    const char* p = box.c_str();
    for (float& f : v) {
        while (*p && IsSpace(*p))
            ++p;
        char* next = nullptr;
        Read r = Number(p, &next, f);
        if (r == Read::OutOfRange) return {Kind::OutOfRange, {}};
        if (r == Read::None) return {};
        p = next;
    }
    if (!(v[2] > 0 && v[3] > 0)) return {};
    // As nanosvg does: a missing dimension comes from the viewBox as it stands.
    if (rw == Read::Ok) return {Kind::Known, Vector2{w, v[3]}};
    if (rh == Read::Ok) return {Kind::Known, Vector2{v[2], h}};
    return {Kind::Known, Vector2{v[2], v[3]}};
}

std::optional<Vector2> SvgIntrinsicSize(std::string_view doc) {
    SvgSizeReading r = ReadSvgSize(doc);
    if (r.kind != SvgSizeReading::Kind::Known) return std::nullopt;
    return r.size;
}
