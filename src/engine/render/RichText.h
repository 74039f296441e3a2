#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"

// A stretch of text with one style.
struct RichRun {
    std::string text;           // UTF-8 as given (decoded later, tolerating bad bytes)
    int size = 0;               // from <size=N>; 0 = the text's own size
    std::optional<Color> color; // from <color=...>; none = the text's own colour
    bool bold = false;          // <b>
    bool operator==(const RichRun&) const = default;
};

// Markup with <size=N>, <color=#RRGGBB>, <color=#RRGGBBAA>, <color=name>, <b> and their
// closing tags, nested. Anything else that looks like a tag, and a closing tag with nothing
// open to close, stays in the text as written; tags left open run to the end.
struct RichText {
    static std::vector<RichRun> Parse(std::string_view markup);
    static std::string Strip(std::string_view markup); // the visible text only
};
