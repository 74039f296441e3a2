#include "engine/render/SvgSize.h"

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

// A length in px (or unitless); nullopt for other units.
std::optional<float> Pixels(std::string_view value) {
    std::string s(value);
    char* end = nullptr;
    float v = std::strtof(s.c_str(), &end);
    if (end == s.c_str()) return std::nullopt;
    std::string_view unit(end);
    while (!unit.empty() && IsSpace(unit.back()))
        unit.remove_suffix(1);
    if (!unit.empty() && unit != "px") return std::nullopt;
    if (!(v > 0)) return std::nullopt;
    return v;
}
} // namespace

std::optional<Vector2> SvgIntrinsicSize(std::string_view doc) {
    size_t start = doc.find("<svg");
    if (start == std::string_view::npos) return std::nullopt;
    size_t end = doc.find('>', start);
    if (end == std::string_view::npos) return std::nullopt;
    std::string_view tag = doc.substr(start + 4, end - start - 4);
    auto w = Pixels(Attribute(tag, "width")), h = Pixels(Attribute(tag, "height"));
    if (w && h) return Vector2{*w, *h};
    std::string box(Attribute(tag, "viewBox"));
    if (box.empty()) return std::nullopt;
    float v[4];
    const char* p = box.c_str();
    for (float& f : v) {
        while (*p && IsSpace(*p))
            ++p;
        char* next = nullptr;
        f = std::strtof(p, &next);
        if (next == p) return std::nullopt;
        p = next;
    }
    if (!(v[2] > 0 && v[3] > 0)) return std::nullopt;
    // As nanosvg does: a missing dimension comes from the viewBox as it stands.
    if (w) return Vector2{*w, v[3]};
    if (h) return Vector2{v[2], *h};
    return Vector2{v[2], v[3]};
}
