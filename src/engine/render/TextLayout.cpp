/*
 * Turns UTF-8 text, optionally with rich-text tags, into positioned single-style segments inside a
 * box, choosing line breaks and, with best fit on, the font size. Text is first decoded into a
 * flat glyph array, then cut into tokens; both are independent of size, so they are built once and
 * reused for each size tried. Every size attempt breaks the tokens into lines and places those
 * lines, with measured widths kept in a shared cache. Tokens and lines are index ranges into the
 * glyph array, which must therefore stay unchanged once tokenised.
 */
#include "engine/render/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "engine/render/RichText.h"
#include "engine/render/Utf8.h"

namespace {
bool IsSpace(char32_t c) {
    // U+3000 is the full-width ideographic space. The no-break space U+00A0 is left out, so words
    // joined by it stay in one token.
    return c == ' ' || c == 0x3000;
}

// Scripts written without spaces, where a line may break between any two characters.
bool IsCjk(char32_t c) {
    // Hangul syllables lie outside these ranges, so Korean text wraps at its spaces instead of
    // between characters.
    return (c >= 0x2E80 && c <= 0x312F) || (c >= 0x31F0 && c <= 0x31FF) || (c >= 0x3400 && c <= 0x4DBF) ||
           (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF) ||
           (c >= 0x20000 && c <= 0x3FFFF);
}

bool IsIn(char32_t c, std::u32string_view set) {
    return set.find(c) != std::u32string_view::npos;
}

// Closing punctuation, small kana and marks that must not start a line.
bool NoBreakBefore(char32_t c) {
    return IsIn(c, U"、。，．：；？！）」』】〕〉》〗〙〛｝］’”゛゜ー々ゝゞヽヾぁぃぅぇぉっゃゅょゎァィゥェォ"
                   U"ッャュョヮヵヶ・…‥"
                   U",.;:!?)]}%");
}
// Opening brackets that must not end a line.
bool NoBreakAfter(char32_t c) {
    return IsIn(c, U"（「『【〔〈《〖〘〚｛［‘“([{");
}

// One CJK neighbour is enough to allow a break: "ab漢字。" becomes "ab", "漢" and "字。", the full stop
// staying with the character before it. A combining mark is never parted from its base.
bool BreakBetween(char32_t prev, char32_t cur) {
    if (FontLibrary::IsAttaching(cur)) return false;
    return (IsCjk(prev) || IsCjk(cur)) && !NoBreakBefore(cur) && !NoBreakAfter(prev);
}

// Letters of the scripts written with spaces (Latin, Greek, Cyrillic, Vietnamese), roughly:
// enough to tell a compound's hyphen from a minus or a range.
bool IsLetter(char32_t c) {
    // 0xD7 and 0xF7 are the multiplication and division signs, which sit among the accented Latin
    // letters.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
           (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7) || (c >= 0x370 && c <= 0x52F) ||
           (c >= 0x1E00 && c <= 0x1EFF);
}

struct Glyph {
    char32_t cp;
    // Index into `runs`, through which size and colour are looked up.
    int run;
    FontFace face;
};

enum class TokenKind { Word, Space, Newline };
struct Token {
    // Half-open range of glyph indices. Tokens cover the glyphs in order without gaps.
    int begin, end;
    TokenKind kind;
};
// Half-open glyph range. The newline that ends a line, and spaces at a wrap point, belong to no
// line.
struct Line {
    int begin, end;
};

// Share of the free space put before the content: 0, 0.5 or 1 for the first, middle or last
// column, and likewise for rows.
float AlignFactor(int column) {
    return column * 0.5f;
}
} // namespace

// Working state for a single layout. `fonts` and `st` are references, so both must outlive the
// object.
struct TextLayouter {
    FontLibrary& fonts;
    const TextSettings& st;
    Vector2 box;
    std::vector<RichRun> runs;
    std::vector<Glyph> glyphs;
    std::vector<Token> tokens;
    std::unordered_map<std::string, int> widths;

    TextLayouter(FontLibrary& f, std::string_view text, const TextSettings& s, Vector2 b)
        : fonts(f), st(s), box(b) {
        if (st.richText) {
            runs = RichText::Parse(text);
        } else {
            // Plain text becomes one run with default style, so the later steps need no separate
            // path for it.
            runs.emplace_back();
            runs.back().text = std::string(text);
        }
        for (int r = 0; r < static_cast<int>(runs.size()); ++r) {
            bool bold = st.bold || runs[r].bold;
            const std::string& t = runs[r].text;
            for (size_t pos = 0; pos < t.size();) {
                char32_t cp = Utf8::Next(t, pos);
                if (cp == '\t') cp = ' ';
                // Dropping '\r' makes "\r\n" count as one line break. Other control characters
                // vanish too, while '\n' is kept for Tokenise.
                if (cp == '\r' || (cp < 0x20 && cp != '\n') || (cp >= 0x7F && cp < 0xA0)) continue;
                FontFace face = fonts.FaceFor(cp, bold);
                // A mark takes the face of the glyph before it; a face of its own would make
                // Groups split it from its base and measure the two apart.
                if (FontLibrary::IsAttaching(cp) && !glyphs.empty() && glyphs.back().cp != '\n')
                    face = glyphs.back().face;
                glyphs.push_back({cp, r, face});
            }
        }
        Tokenise();
    }

    void Tokenise() {
        int n = static_cast<int>(glyphs.size());
        for (int i = 0; i < n;) {
            char32_t c = glyphs[i].cp;
            if (c == '\n') {
                tokens.push_back({i, i + 1, TokenKind::Newline});
                ++i;
                continue;
            }
            int j = i + 1;
            if (IsSpace(c)) {
                while (j < n && IsSpace(glyphs[j].cp))
                    ++j;
                tokens.push_back({i, j, TokenKind::Space});
            } else {
                // A word also ends where a break is allowed without a space, so two Word tokens in
                // a row mark a possible line break.
                while (j < n && !IsSpace(glyphs[j].cp) && glyphs[j].cp != '\n' &&
                       !BreakBetween(glyphs[j - 1].cp, glyphs[j].cp) && !HyphenBreak(i, j))
                    ++j;
                tokens.push_back({i, j, TokenKind::Word});
            }
            i = j;
        }
    }

    // A line may break before glyph j after a hyphen joining two parts of a compound of at
    // least two letters each (the word starting at `wordBegin`).
    bool HyphenBreak(int wordBegin, int j) const {
        int n = static_cast<int>(glyphs.size());
        // In "well-known" the break falls before 'k', giving "well-" and "known"; "e-mail" stays
        // whole because only one letter precedes its hyphen. The first test also keeps the j - 3
        // lookup inside the word.
        if (j < wordBegin + 3 || (glyphs[j - 1].cp != '-' && glyphs[j - 1].cp != 0x2010)) return false;
        if (!IsLetter(glyphs[j - 2].cp) || !IsLetter(glyphs[j - 3].cp)) return false;
        return j + 1 < n && IsLetter(glyphs[j].cp) && IsLetter(glyphs[j + 1].cp);
    }

    // Scales a tagged size along with the base size, so tagged text keeps its proportion during
    // best fit. With maxSize 40 and a tag of 60, trying base 20 gives 60 * 20 / 40 = 30. A tag of
    // zero or less means the base size.
    int SizeOf(int run, int base) const {
        int tagged = runs[run].size;
        if (tagged <= 0) return base;
        int reference = std::max(1, st.bestFit ? st.maxSize : st.fontSize);
        int size = static_cast<int>(std::lround(double(tagged) * base / reference));
        return std::clamp(size, FontLibrary::kMinSize, FontLibrary::kMaxSize);
    }

    int Width(FontFace face, int size, const std::string& text) {
        // The text comes last in the key, after two numbers, so colons inside it cannot make two
        // keys collide.
        std::string key = std::to_string(static_cast<int>(face)) + ':' + std::to_string(size) + ':' + text;
        auto it = widths.find(key);
        if (it != widths.end()) return it->second;
        int w = fonts.MeasureWidth(face, size, text);
        // Keeps the cache bounded by emptying it entirely; the result is already held in `w`, so
        // clearing cannot affect it.
        if (widths.size() > 4096) widths.clear();
        widths.emplace(std::move(key), w);
        return w;
    }

    // Calls emit(begin, end) for each maximal stretch of one face and size (and, when asked,
    // one colour).
    template <class Emit> void Groups(int a, int b, int base, bool byColor, Emit emit) const {
        int start = a;
        // Running to i == b closes the last group without extra code after the loop. An empty
        // range emits nothing.
        for (int i = a + 1; i <= b; ++i) {
            bool split = i == b;
            if (!split) {
                const Glyph &p = glyphs[i - 1], &g = glyphs[i];
                split = g.face != p.face || SizeOf(g.run, base) != SizeOf(p.run, base) ||
                        (byColor && runs[g.run].color != runs[p.run].color);
            }
            if (split) {
                emit(start, i);
                start = i;
            }
        }
    }

    std::string Text(int a, int b) const {
        std::string s;
        for (int i = a; i < b; ++i)
            Utf8::Append(s, glyphs[i].cp);
        return s;
    }

    // Sums the widths of groups measured whole, not glyph by glyph. Colour is ignored, as it calls
    // for no other face or size.
    float RangeWidth(int a, int b, int base) {
        float w = 0;
        if (a >= b) return 0;
        Groups(a, b, base, false,
               [&](int s, int e) { w += Width(glyphs[s].face, SizeOf(glyphs[s].run, base), Text(s, e)); });
        return w;
    }

    // Greedy line filling. The result has at least one line, and text ending in a newline gets an
    // empty last one. `splitWord` is reset on each call and reports whether a word was too wide
    // for the box.
    std::vector<Line> Break(int base, bool& splitWord) {
        bool wrap = st.horizontalOverflow == HorizontalWrapMode::Wrap && box.x > 0;
        // Half a pixel of tolerance absorbs rounding. Without wrapping the limit is infinite, so
        // only newlines end a line.
        float maxW = wrap ? box.x + 0.5f : std::numeric_limits<float>::infinity();
        std::vector<Line> lines;
        int lineBegin = 0, lastWordEnd = 0;
        float x = 0;
        bool hasWord = false;
        splitWord = false;
        for (const Token& t : tokens) {
            if (t.kind == TokenKind::Newline) {
                lines.push_back({lineBegin, t.begin});
                lineBegin = t.end, x = 0, hasWord = false;
                continue;
            }
            float w = RangeWidth(t.begin, t.end, base);
            if (t.kind == TokenKind::Space) {
                // Spaces only advance x and never cause a wrap; their width counts once another
                // word follows.
                x += w;
                continue;
            }
            // With a box 100 wide, words of 60 and 50 and a space of 5 make 115 > 100.5, so the
            // second word starts a new line. `hasWord` prevents a break before the first word,
            // which would leave an empty line.
            if (hasWord && x + w > maxW) {
                lines.push_back({lineBegin, lastWordEnd});
                lineBegin = t.begin, x = 0, hasWord = false;
            }
            if (w > maxW) {
                // Wider than the box on its own: break between characters (keeping marks
                // with their base).
                splitWord = true;
                int prev = -1;
                float prevW = 0;
                for (int k = t.begin; k < t.end;) {
                    int ce = k + 1;
                    while (ce < t.end && FontLibrary::IsAttaching(glyphs[ce].cp))
                        ++ce;
                    float cw = RangeWidth(k, ce, base);
                    // `hasWord` guarantees at least one character per line, even in a box narrower
                    // than that character.
                    if (hasWord && x + cw > maxW) {
                        // The word's last letter takes the one before it along.
                        int at = ce == t.end && prev > lineBegin ? prev : k;
                        lines.push_back({lineBegin, at});
                        lineBegin = at, x = at == k ? 0 : prevW;
                    }
                    prev = k, prevW = cw;
                    x += cw, hasWord = true, k = ce;
                }
            } else {
                x += w, hasWord = true;
            }
            lastWordEnd = t.end;
        }
        // Whatever follows the last break or newline forms the final line, even when it is empty.
        lines.push_back({lineBegin, static_cast<int>(glyphs.size())});
        return lines;
    }

    // Both measures cover every line, including those cut by truncation, so best fit judges the
    // whole text.
    struct Placed {
        TextLayout layout;
        float fullHeight = 0, maxWidth = 0;
    };

    Placed Place(int base, const std::vector<Line>& lines) {
        struct LineInfo {
            std::vector<TextSegment> segs;
            float width = 0, ascent = 0, descent = 0;
        };
        std::vector<LineInfo> info(lines.size());
        FontMetrics baseMetrics = fonts.Metrics(st.bold ? FontFace::Bold : FontFace::Regular, base);
        for (size_t li = 0; li < lines.size(); ++li) {
            LineInfo& L = info[li];
            int b = lines[li].begin, e = lines[li].end;
            // Trailing spaces are left out of the width, so they do not shift centred or
            // right-aligned lines.
            while (e > b && IsSpace(glyphs[e - 1].cp))
                --e;
            Groups(b, e, base, true, [&](int s, int end) {
                TextSegment seg;
                seg.text = Text(s, end);
                seg.face = glyphs[s].face;
                seg.size = SizeOf(glyphs[s].run, base);
                seg.color = runs[glyphs[s].run].color;
                // Relative to the start of the line for now; the alignment offset is added once
                // the line's full width is known.
                seg.x = L.width;
                seg.width = static_cast<float>(Width(seg.face, seg.size, seg.text));
                seg.line = static_cast<int>(li);
                FontMetrics m = fonts.Metrics(seg.face, seg.size);
                L.ascent = std::max(L.ascent, float(m.ascent));
                L.descent = std::max(L.descent, float(m.descent));
                L.width += seg.width;
                L.segs.push_back(std::move(seg));
            });
            // A blank line has no segments to measure and takes the base font's height.
            if (L.segs.empty()) L.ascent = float(baseMetrics.ascent), L.descent = float(baseMetrics.descent);
        }
        std::vector<float> baselines(lines.size());
        // A non-finite spacing counts as 1 and a negative one as 0, so baselines never run
        // upwards.
        float spacing = std::isfinite(st.lineSpacing) ? std::max(0.0f, st.lineSpacing) : 1.0f;
        for (size_t i = 0; i < info.size(); ++i)
            baselines[i] =
                i == 0 ? info[0].ascent : baselines[i - 1] + (info[i - 1].descent + info[i].ascent) * spacing;
        Placed out;
        size_t keep = info.size();
        out.fullHeight = info.empty() ? 0 : baselines.back() + info.back().descent;
        if (st.verticalOverflow == VerticalWrapMode::Truncate && box.y > 0) {
            // Drops lines from the bottom until the rest fit, but keeps the first one even if it
            // is too tall.
            while (keep > 1 && baselines[keep - 1] + info[keep - 1].descent > box.y + 0.5f)
                --keep;
        }
        TextLayout& layout = out.layout;
        layout.truncated_ = keep < info.size();
        layout.lines_ = static_cast<int>(keep);
        layout.fontSize_ = base;
        float height = keep ? baselines[keep - 1] + info[keep - 1].descent : 0;
        int anchor = static_cast<int>(st.alignment);
        // Relies on TextAnchor's values running row by row, three to a row: value 5 is column 2
        // and row 1, so right-aligned and vertically centred.
        float h = AlignFactor(anchor % 3), v = AlignFactor(anchor / 3);
        // Negative when the text is taller than the box and not top-aligned, so the excess spills
        // over the top.
        float blockY = (box.y - height) * v;
        float minX = std::numeric_limits<float>::infinity();
        for (size_t i = 0; i < info.size(); ++i)
            out.maxWidth = std::max(out.maxWidth, info[i].width);
        float keptWidth = 0;
        for (size_t i = 0; i < keep; ++i) {
            float lineX = (box.x - info[i].width) * h;
            minX = std::min(minX, lineX);
            keptWidth = std::max(keptWidth, info[i].width);
            for (TextSegment& seg : info[i].segs) {
                seg.x += lineX;
                seg.baseline = blockY + baselines[i];
                layout.segments_.push_back(std::move(seg));
            }
        }
        if (!std::isfinite(minX)) minX = box.x * h;
        layout.bounds_ = {minX, blockY, keptWidth, height};
        return out;
    }

    // The number of lines Break returns when nothing wraps; an equal count therefore means there
    // were no soft breaks.
    int HardLines() const {
        int n = 1;
        for (const Glyph& g : glyphs)
            n += g.cp == '\n';
        return n;
    }

    // A line of wrapped text holding a single character, where a smaller size would keep it
    // with its neighbours.
    bool LoneGlyph(const std::vector<Line>& lines) const {
        if (lines.size() < 2) return false;
        for (size_t i = 1; i < lines.size(); ++i) {
            int count = 0;
            for (int g = lines[i].begin; g < lines[i].end; ++g)
                count += !IsSpace(glyphs[g].cp) && !FontLibrary::IsAttaching(glyphs[g].cp);
            // A line that follows a newline is short because the text says so, and is not counted
            // as a bad wrap.
            bool wrapped = lines[i].begin > 0 && glyphs[lines[i].begin - 1].cp != '\n';
            if (count == 1 && wrapped) return true;
        }
        return false;
    }

    TextLayout Run() {
        if (glyphs.empty()) {
            TextLayout empty;
            empty.fontSize_ = st.bestFit ? st.maxSize : st.fontSize;
            int anchor = static_cast<int>(st.alignment);
            // Empty text still gets a zero-sized rectangle at the point its alignment selects.
            empty.bounds_ = {box.x * AlignFactor(anchor % 3), box.y * AlignFactor(anchor / 3), 0, 0};
            return empty;
        }
        bool split = false;
        if (!st.bestFit) {
            int size = std::clamp(st.fontSize, FontLibrary::kMinSize, FontLibrary::kMaxSize);
            return Place(size, Break(size, split)).layout;
        }
        // The two limits are ordered first, so a minSize above maxSize still gives a valid range.
        int lo = std::clamp(std::min(st.minSize, st.maxSize), FontLibrary::kMinSize, FontLibrary::kMaxSize);
        int hi = std::clamp(std::max(st.minSize, st.maxSize), FontLibrary::kMinSize, FontLibrary::kMaxSize);
        bool wrap = st.horizontalOverflow == HorizontalWrapMode::Wrap && box.x > 0;
        auto fits = [&](int size, bool whole) {
            // Break sets `split`, which the tests below read, so it has to run before them.
            std::vector<Line> lines = Break(size, split);
            Placed p = Place(size, lines);
            bool heightOk = box.y <= 0 || p.fullHeight <= box.y + 0.5f;
            bool widthOk = wrap ? !split : (box.x <= 0 || p.maxWidth <= box.x + 0.5f);
            // The strict test, for shrinking before wrapping: no word cut and no line beyond those
            // the text itself asks for.
            if (whole) return heightOk && !split && static_cast<int>(lines.size()) == HardLines();
            return heightOk && widthOk && !LoneGlyph(lines);
        };
        // Binary search that moves up after a fit and down after a miss: for 10 to 20 it tries 15,
        // then 18 or 12. It returns 0 when no tried size fits.
        auto largest = [&](int from, int to, bool whole) {
            int best = 0;
            while (from <= to) {
                int mid = (from + to) / 2;
                if (fits(mid, whole))
                    best = mid, from = mid + 1;
                else
                    to = mid - 1;
            }
            return best;
        };
        // Sizes that need no wrapping are tried first if asked for; only when none fits is wrapped
        // text considered.
        int best = st.shrinkBeforeWrap && wrap ? largest(lo, hi, true) : 0;
        if (best == 0) best = largest(lo, hi, false);
        // Nothing fits at the smallest size asked for: going smaller beats cutting words or
        // lines; when even that fails, the smallest size asked for is cut.
        if (best == 0 && lo > FontLibrary::kMinSize)
            best = largest(std::max(FontLibrary::kMinSize, lo / 2), lo - 1, false);
        if (best == 0) best = lo;
        // Lays out again at the chosen size, because the search keeps only the number and its last
        // attempt may have been another size.
        return Place(best, Break(best, split)).layout;
    }
};

TextLayout TextLayout::Build(FontLibrary& fonts, std::string_view text, const TextSettings& settings,
                             Vector2 box) {
    return TextLayouter(fonts, text, settings, box).Run();
}

Vector2 TextLayout::PreferredSize(FontLibrary& fonts, std::string_view text, const TextSettings& settings,
                                  float wrapWidth) {
    // Works on a copy with best fit and truncation off, so the result is the full extent at the
    // set font size. A wrapWidth of zero or less measures without wrapping.
    TextSettings s = settings;
    s.bestFit = false;
    s.verticalOverflow = VerticalWrapMode::Overflow;
    s.horizontalOverflow = wrapWidth > 0 ? HorizontalWrapMode::Wrap : HorizontalWrapMode::Overflow;
    s.alignment = TextAnchor::UpperLeft;
    TextLayout layout = Build(fonts, text, s, {std::max(0.0f, wrapWidth), 0});
    return {layout.Bounds().width, layout.Bounds().height};
}
