/*
 * Measures, lays out and draws text at the canvas's pixel scale, after rewriting its markup to
 * match. Measurements are divided back into canvas units for the layout code. Measurements, the
 * layout and the shadow's layout are each cached beside the inputs that made them, so a changed
 * text or setting is noticed by comparison at the next use and nothing has to be marked dirty.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/render/RichText.h"
#include "engine/render/TextRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/UISystem.h"

namespace RichTextUtil {
namespace {
// Calls fn(begin, end, body) for each "<body>" the rich text parser would look at as a tag.
template <class F> std::string Rewrite(const std::string& s, F fn) {
    std::string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        if (s[i] == '<') {
            size_t end = s.find('>', i + 1);
            size_t nextOpen = s.find('<', i + 1);
            // A '<' with another '<' before its '>', or with its '>' more than 64 characters on,
            // is copied as plain text and the scan resumes at the next character. In "a < b <i>"
            // only "<i>" reaches fn.
            if (end != std::string::npos && (nextOpen == std::string::npos || nextOpen > end) &&
                end - i <= 64) {
                std::string body = s.substr(i + 1, end - i - 1);
                out += fn(body);
                i = end + 1;
                continue;
            }
        }
        out.push_back(s[i++]);
    }
    return out;
}
} // namespace

std::string ScaleSizeTags(const std::string& markup, float scale) {
    if (scale == 1 || markup.find("<size=") == std::string::npos) return markup;
    return Rewrite(markup, [scale](const std::string& body) -> std::string {
        if (body.rfind("size=", 0) == 0) {
            std::string v = body.substr(5);
            if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
                v = v.substr(1, v.size() - 2);
            // At most four digits, so std::stoi cannot overflow. Other values are passed on
            // unchanged; "<size=20>" at scale 1.5 becomes "<size=30>".
            bool digits = !v.empty() && v.size() <= 4 &&
                          std::all_of(v.begin(), v.end(), [](char c) { return c >= '0' && c <= '9'; });
            if (digits && std::stoi(v) > 0) {
                long n = std::max(1L, std::lround(std::stoi(v) * scale));
                return "<size=" + std::to_string(n) + ">";
            }
        }
        return "<" + body + ">";
    });
}

std::string StripColorTags(const std::string& markup) {
    if (markup.find("color") == std::string::npos) return markup;
    int depth = 0;
    return Rewrite(markup, [&depth](const std::string& body) -> std::string {
        if (body.rfind("color=", 0) == 0) {
            // The real parser decides whether the tag is valid: if it is, the probe "x" comes back
            // as a single coloured run. Tags it rejects stay in the text, and depth makes sure
            // that only the closers of removed tags go.
            auto runs = RichText::Parse("<" + body + ">x");
            if (runs.size() == 1 && runs[0].color && runs[0].text == "x") {
                ++depth;
                return "";
            }
        } else if (body == "/color" && depth > 0) {
            --depth;
            return "";
        }
        return "<" + body + ">";
    });
}
} // namespace RichTextUtil

float Text::PixelScale() const {
    // Looked up once per layout pass: layout asks for sizes many times.
    std::uint64_t stamp = LayoutUtility::PassStamp();
    if (scaleStamp_ != stamp) {
        scaleStamp_ = stamp;
        scale_ = 1;
        // The walk does not stop at the first canvas, so the topmost active one sets the scale.
        // Without one it stays 1.
        for (const Transform* t = &transform(); t; t = t->parent())
            if (auto* c = t->gameObject().GetComponent<Canvas>(); c && c->isActiveAndEnabled())
                scale_ = c->scaleFactor();
    }
    return scale_;
}

// Sizes are rounded to whole pixels and never fall below 1: 14 at 1.5 gives 21, and 1 at 0.3 gives
// 1 rather than 0.
TextSettings Text::SettingsAt(float s) const {
    auto px = [s](int v) { return std::max(1, static_cast<int>(std::lround(v * s))); };
    TextSettings st;
    st.fontSize = px(fontSize);
    st.bold = bold;
    st.alignment = alignment;
    st.lineSpacing = lineSpacing;
    st.richText = richText;
    st.horizontalOverflow = horizontalOverflow;
    st.verticalOverflow = verticalOverflow;
    st.bestFit = resizeTextForBestFit;
    st.minSize = px(resizeTextMinSize);
    st.maxSize = px(resizeTextMaxSize);
    st.shrinkBeforeWrap = shrinkBeforeWrap;
    return st;
}

std::string Text::MarkupAt(float s) const {
    return richText ? RichTextUtil::ScaleSizeTags(text, s) : text;
}

Vector2 Text::Measured(int which, float wrap) const {
    float s = PixelScale();
    TextSettings st = SettingsAt(s);
    // Width and height queries have a slot each, so alternating between them does not throw the
    // other's result away.
    Measure& m = measured_[which];
    if (m.wrap != wrap || m.scale != s || m.text != text || !(m.settings == st)) {
        m.text = text;
        m.settings = st;
        m.scale = s;
        m.wrap = wrap;
        m.size = TextLayout::PreferredSize(UISystem::Current().fonts(), MarkupAt(s), st, wrap) / s;
    }
    return m.size;
}

float Text::preferredWidth() const {
    return Measured(0, 0).x;
}

float Text::preferredHeight() const {
    float wrap = 0;
    if (horizontalOverflow == HorizontalWrapMode::Wrap && rectTransform())
        wrap = std::max(1.0f, rectTransform()->rect().width * PixelScale());
    return Measured(1, wrap).y;
}

// There is a single slot, shared by Draw and CurrentLayout: a call with another key overwrites the
// layout that an earlier reference points to.
const TextLayout& Text::LayoutFor(const Key& key) const {
    if (!hasLayout_ || !(key == key_)) {
        key_ = key;
        layout_ = TextLayout::Build(UISystem::Current().fonts(), key.markup, key.settings, key.box);
        hasLayout_ = true;
    }
    return layout_;
}

const TextLayout& Text::CurrentLayout() const {
    if (rectTransform()) {
        float s = PixelScale();
        LayoutFor({MarkupAt(s), SettingsAt(s), rectTransform()->rect().size() * s});
    }
    return layout_;
}

void Text::Draw(const UIDrawContext& ctx, const Rect& dst) {
    Color c = drawColor();
    if (!(c.a > 0) || !ctx.text || text.empty()) return;
    Key key{MarkupAt(ctx.scale), SettingsAt(ctx.scale), dst.size()};
    const TextLayout& layout = LayoutFor(key);
    Vector2 topLeft{dst.x, dst.y};
    if (auto* shadow = GetComponent<Shadow>(); shadow && shadow->enabled()) {
        // Colour tags are removed so that the copies take the effect colour throughout.
        Key sk{RichTextUtil::StripColorTags(key.markup), key.settings, key.box};
        if (!(sk == shadowKey_) || shadowLayout_.Segments().empty()) {
            shadowKey_ = sk;
            shadowLayout_ = TextLayout::Build(UISystem::Current().fonts(), sk.markup, sk.settings, sk.box);
        }
        Color ec = shadow->effectColor;
        if (shadow->useGraphicAlpha) ec.a *= c.a;
        // The y distance points up while the screen's y grows downward: (1, -1) at scale 2 becomes
        // 2 px right and 2 px down.
        Vector2 d{shadow->effectDistance.x * ctx.scale, -shadow->effectDistance.y * ctx.scale};
        if (dynamic_cast<Outline*>(shadow)) {
            for (Vector2 o : {Vector2{d.x, d.y}, Vector2{-d.x, d.y}, Vector2{d.x, -d.y}, Vector2{-d.x, -d.y}})
                ctx.text->Draw(shadowLayout_, topLeft + o, ec);
        } else {
            ctx.text->Draw(shadowLayout_, topLeft + d, ec);
        }
    }
    // Drawn last, so the text lies over its shadow or outline.
    ctx.text->Draw(layout, topLeft, c);
}
