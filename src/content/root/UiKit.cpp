/*
 * Builds UI objects in layers, so that screens can be put together from short calls. Fill and Box
 * create and place an object, AddImage and Label put a picture or text on it, and Sprite,
 * Localized, Pill, Round, Caption and Card combine these. Buttons share MakeButton, which gives
 * them a click sound and a "Face" child that holds their icon and label. The functions keep no
 * state of their own: what they create belongs to the parent passed in, and the returned pointers
 * let the caller adjust or wire it up.
 */
#include "content/root/UiKit.h"

#include "content/UiKitSlices.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Button.h"
#include "engine/ui/SliceTable.h"
#include "engine/ui/Text.h"
#include "game/audio/SoundManager.h"
#include "game/ui/localization/UILocalizedText.h"
#include "game/ui/widgets/FocusPanel.h"

namespace UiKit {

namespace {
std::string Path(const std::string& sprite) {
    // A bare name such as "icon_coin" becomes "art/ui/icon_coin", while "art/wheel/wheel_pointer"
    // has a slash and stays as it is. An empty name stays empty and does not turn into a bare
    // folder.
    if (sprite.empty() || sprite.find('/') != std::string::npos) return sprite;
    return "art/ui/" + sprite;
}

// The darker lip at the bottom of every button sprite, in sprite pixels.
constexpr float kLip = 10;
} // namespace

// One table of the kit's borders serves every scene.
void RegisterSlices() {
    RegisterUiKitSlices();
}

GameObject* Fill(GameObject* parent, const std::string& name, float inset) {
    GameObject* obj = GameObject::CreateUI(name, parent);
    obj->rectTransform()->StretchToParent(inset, inset, inset, inset);
    return obj;
}

GameObject* Box(GameObject* parent, const std::string& name, Vector2 anchor, Vector2 size, Vector2 pos) {
    GameObject* obj = GameObject::CreateUI(name, parent);
    obj->rectTransform()->Place(anchor, size, pos);
    return obj;
}

Image* AddImage(GameObject* obj, const std::string& sprite, Image::Type type) {
    auto* image = obj->AddComponent<Image>();
    image->sprite = Path(sprite);
    image->type = type;
    return image;
}

Image* Sprite(GameObject* parent, const std::string& name, const std::string& sprite, Vector2 anchor,
              Vector2 size, Vector2 pos, Image::Type type) {
    return AddImage(Box(parent, name, anchor, size, pos), sprite, type);
}

Image* Solid(GameObject* parent, const std::string& name, Color color) {
    auto* image = Fill(parent, name)->AddComponent<Image>();
    image->color = color;
    return image;
}

Text* Label(GameObject* parent, const std::string& name, const std::string& text, Vector2 anchor,
            Vector2 size, Vector2 pos, const LabelStyle& style) {
    GameObject* obj = Box(parent, name, anchor, size, pos);
    auto* label = obj->AddComponent<Text>();
    label->text = text;
    label->fontSize = style.size;
    label->color = style.color;
    label->alignment = style.alignment;
    label->bold = style.bold;
    // Text lets touches through, so a label on a button does not block the button's own image.
    label->raycastTarget = false;
    label->resizeTextForBestFit = true;
    label->resizeTextMaxSize = style.size;
    // Best fit works between this size and style.size, so text shrinks but does not grow. Size 48
    // at 0.6 gives 28.8, rounded to 29; results under 10 are raised to 10.
    label->resizeTextMinSize = std::max(10, static_cast<int>(std::lround(style.size * style.minScale)));
    label->shrinkBeforeWrap = style.shrinkBeforeWrap;
    if (style.outline) {
        auto* outline = obj->AddComponent<Outline>();
        outline->effectColor = style.outlineColor;
        // The outline grows with the text within limits: size 48 gives 3, sizes up to 32 give 2,
        // and sizes from 80 give 5.
        const float d = std::clamp(style.size / 16.0f, 2.0f, 5.0f);
        outline->effectDistance = {d, -d};
    }
    return label;
}

Text* Localized(GameObject* parent, const std::string& name, const std::string& key,
                const std::string& english, Vector2 anchor, Vector2 size, Vector2 pos,
                const LabelStyle& style) {
    Text* label = Label(parent, name, english, anchor, size, pos, style);
    // Without a key no localizing component is added, so the text given stays in every language.
    if (!key.empty()) label->gameObject().AddComponent<UILocalizedText>()->Key(key);
    return label;
}

GameObject* Face(Button* button) {
    // Buttons from MakeButton have this child; for a button made elsewhere the whole button serves
    // as its face.
    if (Transform* face = button->transform().Find("Face")) return &face->gameObject();
    return &button->gameObject();
}

namespace {
Button* MakeButton(GameObject* obj, const std::string& sprite, Image::Type type, float lip) {
    Image* image = AddImage(obj, sprite, type);
    auto* button = obj->AddComponent<Button>();
    button->targetGraphic = image;
    button->colors.pressedColor = Color::FromBytes(216, 216, 216);
    button->colors.highlightedColor = Color::FromBytes(250, 250, 250);
    button->onClick.Add({button, [] { SoundManager::Play("sfx_click"); }});
    GameObject* face = GameObject::CreateUI("Face", obj);
    // The face leaves out the lip at the bottom, so that icons and labels centre on the lit part
    // of the button and not on the whole sprite.
    face->rectTransform()->StretchToParent(0, lip, 0, 0);
    return button;
}
} // namespace

Button* Pill(GameObject* parent, const std::string& name, const std::string& colour, Vector2 anchor,
             Vector2 size, Vector2 pos, const std::string& labelKey, const std::string& label,
             const std::string& icon, int fontSize) {
    GameObject* obj = Box(parent, name, anchor, size, pos);
    Button* button = MakeButton(obj, "button_pill_" + colour, Image::Type::Sliced, kLip);
    GameObject* face = Face(button);
    const float h = size.y - kLip;
    const float iconSize = h * 0.62f;
    // A key alone is enough for a label, even when the English text is empty.
    const bool hasLabel = !label.empty() || !labelKey.empty();
    if (!icon.empty()) {
        Image* glyph = Sprite(face, "Icon", icon, hasLabel ? Left : Center, {iconSize, iconSize},
                              hasLabel ? Vector2{46, 0} : Vector2{});
        glyph->preserveAspect = true;
        glyph->raycastTarget = false;
    }
    if (hasLabel) {
        // For a 350 by 150 button with an icon, h is 140 and the icon 86.8, so left is 140.8. The
        // label is then 169.2 wide and moved 50.4 to the right, which keeps 140.8 free on the left
        // and 40 on the right.
        const float left = icon.empty() ? 40 : 46 + iconSize + 8;
        const float right = 40;
        LabelStyle style;
        style.size = fontSize;
        style.shrinkBeforeWrap = true;
        Localized(face, "Label", labelKey, label, Center, {size.x - left - right, h - 16},
                  {(left - right) / 2, 0}, style);
    }
    return button;
}

Button* Round(GameObject* parent, const std::string& name, const std::string& colour, Vector2 anchor,
              float size, Vector2 pos, const std::string& icon) {
    GameObject* obj = Box(parent, name, anchor, {size, size}, pos);
    // A round sprite is scaled as a whole, so its lip scales too: 10 at size 160, 8.125 at 130.
    // Pill passes the plain kLip because a sliced border keeps its size.
    Button* button = MakeButton(obj, "button_round_" + colour, Image::Type::Simple, kLip * size / 160);
    if (!icon.empty()) {
        Image* glyph = Sprite(Face(button), "Icon", icon, Center, {size * 0.6f, size * 0.6f});
        glyph->preserveAspect = true;
        glyph->raycastTarget = false;
    }
    return button;
}

Text* Caption(Button* button, const std::string& name, const std::string& key, const std::string& english,
              float width) {
    constexpr float kMargin = 14; // from the parent's edges, outline included
    constexpr float kHeight = 84; // one line at full size, or two at the smallest
    RectTransform* b = button->rectTransform();
    GameObject* parent = &b->parent()->gameObject();
    constexpr float kGap = 8; // below the button's lip
    // This holds for a button anchored at a single point, as Box places it; with stretched anchors
    // sizeDelta would not be its size.
    const Vector2 anchor = b->anchorMin, size = b->sizeDelta();
    // The button's centre and bottom, from the shared anchor point.
    const Vector2 centre =
        b->anchoredPosition() + Vector2{(0.5f - b->pivot.x) * size.x, (0.5f - b->pivot.y) * size.y};
    const float bottom = centre.y - size.y / 2;
    // Room to the nearer edge: known from the anchor at an edge, else from the parent's width.
    float room = -1;
    // At the left edge centre.x is itself the distance to that edge; at the right edge it is
    // negative, hence the sign change below. Between them the parent's width is needed, and while
    // that is still 0, room stays -1.
    if (anchor.x <= 0) {
        room = centre.x;
    } else if (anchor.x >= 1) {
        room = -centre.x;
    } else if (const float w = parent->rectTransform()->rect().width; w > 0) {
        room = std::min(anchor.x * w + centre.x, (1 - anchor.x) * w - centre.x);
    }
    // The caption is centred, so it can use twice the room on the nearer side. A 130-wide button
    // 36 from the right edge has its centre at -101, so 260 is cut to 174. When the room is
    // unknown or within the margin, the width stays as asked.
    if (room - kMargin > 0) width = std::min(width, 2 * (room - kMargin));
    LabelStyle style;
    style.size = 40;
    style.alignment = TextAnchor::UpperCenter;
    style.minScale = 0.7f;
    style.shrinkBeforeWrap = true;
    Text* text = Localized(parent, name, key, english, anchor, {width, kHeight}, {}, style);
    RectTransform* rt = text->rectTransform();
    // Hung from its top centre, the caption keeps its first line just under the button and a
    // second line goes downward.
    rt->pivot = {0.5f, 1};
    rt->anchoredPosition({centre.x, bottom - kGap});
    return text;
}

UIAnimation* Animate(GameObject* obj, UIAnimation::Type in, UIAnimation::Type out,
                     UIAnimation::MovePosition from, UIAnimation::MovePosition to) {
    auto* anim = obj->AddComponent<UIAnimation>();
    anim->animationIn = in;
    anim->animationOut = out;
    anim->startPos = from;
    anim->endPos = to;
    return anim;
}

FocusPanel* Focus(GameObject* panel, const std::vector<Selectable*>& defaults, Button* back) {
    auto* focus = panel->AddComponent<FocusPanel>();
    // The order is kept, since earlier entries take precedence, and null entries are skipped so
    // that callers may pass optional buttons.
    for (Selectable* s : defaults)
        if (s) focus->defaultButtons.emplace_back(s);
    focus->backButton = back;
    return focus;
}

Image* Dim(GameObject* parent, float alpha) {
    Image* dim = Solid(parent, "Dim", Color::FromBytes(20, 14, 46).WithAlpha(alpha));
    dim->raycastTarget = true;
    return dim;
}

GameObject* Card(GameObject* parent, const std::string& name, Vector2 size, Vector2 pos,
                 const std::string& titleKey, const std::string& title, Text** titleText) {
    Image* card = Sprite(parent, name, "panel_card", Center, size, pos, Image::Type::Sliced);
    GameObject* obj = &card->gameObject();
    // The ribbon is 80 wider than the card up to a limit of 720, so an 820 card gets 720. It is
    // 150 high and raised by 70, which leaves 80 over the card.
    Image* ribbon = Sprite(obj, "Ribbon", "ribbon_title", Top, {std::min(size.x + 80, 720.0f), 150}, {0, 70},
                           Image::Type::Sliced);
    LabelStyle style;
    style.size = 60;
    Text* text = Localized(&ribbon->gameObject(), "Title", titleKey, title, Center,
                           {ribbon->rectTransform()->sizeDelta().x - 200, 90}, {0, 10}, style);
    if (titleText) *titleText = text;
    return obj;
}

} // namespace UiKit
