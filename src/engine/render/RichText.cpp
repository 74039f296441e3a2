/*
 * Splits marked-up text into runs that each carry one style, in a single pass from left to right.
 * Parse keeps a list of the tags now open; a recognised tag changes that list, ends the current
 * run and starts the next with a style worked out afresh from the list. Bytes that form no tag are
 * copied to the current run. Strip joins the texts of those same runs, so both agree on what
 * counts as a tag.
 */
#include "engine/render/RichText.h"

#include <algorithm>
#include <cctype>

namespace {
enum class Kind { Size, Color, Bold };

struct Tag {
    Kind kind;
    int size = 0;
    Color color;
};

struct NamedColor {
    const char* name;
    const char* hex;
};
// Names must be lower case, since ParseColor lowers its input before comparing.
constexpr NamedColor kNames[] = {
    {"aqua", "00FFFF"},   {"black", "000000"},     {"blue", "0000FF"},    {"brown", "A52A2A"},
    {"cyan", "00FFFF"},   {"darkblue", "0000A0"},  {"fuchsia", "FF00FF"}, {"green", "008000"},
    {"grey", "808080"},   {"lightblue", "ADD8E6"}, {"lime", "00FF00"},    {"magenta", "FF00FF"},
    {"maroon", "800000"}, {"navy", "000080"},      {"olive", "808000"},   {"orange", "FFA500"},
    {"purple", "800080"}, {"red", "FF0000"},       {"silver", "C0C0C0"},  {"teal", "008080"},
    {"white", "FFFFFF"},  {"yellow", "FFFF00"},
};

std::string_view Unquote(std::string_view v) {
    // The size check stops a lone quote from matching itself as both ends.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

std::optional<Color> ParseColor(std::string_view v) {
    v = Unquote(v);
    if (!v.empty() && v.front() == '#') return Color::FromHex(v);
    std::string lower(v);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    for (const auto& n : kNames)
        if (lower == n.name) return Color::FromHex(n.hex);
    return std::nullopt;
}

std::optional<int> ParseSize(std::string_view v) {
    v = Unquote(v);
    // Four digits at most, so n cannot overflow: "9999" passes here and is capped to 512 below.
    if (v.empty() || v.size() > 4) return std::nullopt;
    int n = 0;
    for (char c : v) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
    }
    // Zero is refused because a run's size 0 already means the text's own size.
    if (n <= 0) return std::nullopt;
    return std::min(n, 512);
}

// Parses the body of "<...>" into an opening tag.
std::optional<Tag> ParseOpen(std::string_view body) {
    if (body == "b") return Tag{Kind::Bold, 0, Color()};
    if (body.starts_with("size=")) {
        if (auto n = ParseSize(body.substr(5))) return Tag{Kind::Size, *n, Color()};
    } else if (body.starts_with("color=")) {
        if (auto c = ParseColor(body.substr(6))) return Tag{Kind::Color, 0, *c};
    }
    return std::nullopt;
}

std::optional<Kind> ParseClose(std::string_view body) {
    if (body == "/b") return Kind::Bold;
    if (body == "/size") return Kind::Size;
    if (body == "/color") return Kind::Color;
    return std::nullopt;
}
} // namespace

std::vector<RichRun> RichText::Parse(std::string_view s) {
    std::vector<RichRun> runs;
    std::vector<Tag> open;
    RichRun current;
    auto styleFromStack = [&] {
        RichRun r;
        // Outermost first, so the innermost tag of a kind wins: inside <size=20><size=30> the size
        // is 30, and closing one brings back 20.
        for (const Tag& t : open) {
            if (t.kind == Kind::Size)
                r.size = t.size;
            else if (t.kind == Kind::Color)
                r.color = t.color;
            else
                r.bold = true;
        }
        return r;
    };
    auto restyle = [&] {
        if (!current.text.empty()) runs.push_back(current);
        current = styleFromStack();
    };
    size_t i = 0;
    while (i < s.size()) {
        if (s[i] == '<') {
            size_t end = s.find('>', i + 1);
            size_t nextOpen = s.find('<', i + 1);
            // Another '<' before the '>' makes this one plain text: in "a < <b>x" only the second
            // opens a tag.
            if (end != std::string_view::npos && (nextOpen == std::string_view::npos || nextOpen > end) &&
                end - i <= 64) {
                std::string_view body = s.substr(i + 1, end - i - 1);
                if (auto tag = ParseOpen(body)) {
                    open.push_back(*tag);
                    restyle();
                    i = end + 1;
                    continue;
                }
                if (auto kind = ParseClose(body)) {
                    // Finds the innermost open tag of this kind, which need not be the last
                    // opened: "<b><size=20>x</b>y" leaves y at size 20 without bold.
                    auto it = std::find_if(open.rbegin(), open.rend(),
                                           [&](const Tag& t) { return t.kind == *kind; });
                    if (it != open.rend()) {
                        // next(it).base() is the forward iterator to the very element that it
                        // refers to.
                        open.erase(std::next(it).base());
                        restyle();
                        i = end + 1;
                        continue;
                    }
                }
            }
        }
        // Only one byte is taken, so a tag later in the rejected stretch is still found.
        current.text.push_back(s[i]);
        ++i;
    }
    if (!current.text.empty()) runs.push_back(current);
    return runs;
}

std::string RichText::Strip(std::string_view markup) {
    std::string out;
    for (const RichRun& r : Parse(markup))
        out += r.text;
    return out;
}
