/*
 * Builds the pieces of the house ads as UI objects under a given parent: boxes, pictures, sliced
 * panels, colour fills, labels and buttons. The helpers stack on one another: Box and Fill create
 * and place an object, and the others add components to what these return. Pill and Round both go
 * through MakeButton, then put their label or icon on a child that leaves out the lip of the art.
 * Nothing is kept between calls.
 */
#include "services/house/HouseAdStyle.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace HouseAdStyle {

namespace {
// The kit's borders (left, top, right, bottom) for the art drawn sliced here.
std::optional<SliceBorders> KitBorders(const std::string& sprite) {
    // With position 0, rfind tests only the start of the name, so the green, red and other pills
    // share one set of borders.
    if (sprite.rfind("art/ui/button_pill_", 0) == 0) return SliceBorders{64, 60, 64, 64};
    if (sprite == "art/ui/panel_card") return SliceBorders{56, 56, 56, 66};
    if (sprite == "art/ui/panel_dark") return SliceBorders{44, 60, 44, 44};
    if (sprite == "art/ui/ribbon_title") return SliceBorders{110, 0, 110, 0};
    if (sprite == "art/ui/progress_frame") return SliceBorders{28, 0, 28, 0};
    if (sprite == "art/ui/progress_fill_yellow") return SliceBorders{20, 0, 20, 0};
    if (sprite == "art/ads/banner_strip") return SliceBorders{40, 0, 40, 0};
    if (sprite == "art/ads/badge_ad") return SliceBorders{30, 0, 30, 0};
    // Other art has no borders, such as the round buttons, which are drawn as Simple.
    return std::nullopt;
}

// The darker lip at the bottom of the button art, in sprite pixels.
constexpr float kLip = 10;

Button* MakeButton(GameObject* obj, const std::string& sprite, Image::Type type) {
    auto* image = obj->AddComponent<Image>();
    image->sprite = sprite;
    image->type = type;
    image->border = KitBorders(sprite);
    auto* button = obj->AddComponent<Button>();
    button->targetGraphic = image;
    button->colors.pressedColor = Color::FromBytes(216, 216, 216);
    button->colors.highlightedColor = Color::FromBytes(250, 250, 250);
    return button;
}
} // namespace

GameObject* Box(GameObject* parent, const std::string& name, Vector2 anchor, Vector2 size, Vector2 pos) {
    GameObject* obj = GameObject::CreateUI(name, parent);
    obj->rectTransform()->Place(anchor, size, pos);
    return obj;
}

GameObject* Fill(GameObject* parent, const std::string& name, float inset) {
    GameObject* obj = GameObject::CreateUI(name, parent);
    obj->rectTransform()->StretchToParent(inset, inset, inset, inset);
    return obj;
}

Image* Picture(GameObject* parent, const std::string& name, const std::string& sprite, Vector2 anchor,
               Vector2 size, Vector2 pos, bool keepAspect) {
    auto* image = Box(parent, name, anchor, size, pos)->AddComponent<Image>();
    image->sprite = sprite;
    image->preserveAspect = keepAspect;
    // Lets the pointer through, so that the icon on a Round button does not stand between the
    // pointer and the button's own image.
    image->raycastTarget = false;
    return image;
}

Image* Panel(GameObject* parent, const std::string& name, const std::string& sprite, Vector2 anchor,
             Vector2 size, Vector2 pos) {
    Image* image = Picture(parent, name, sprite, anchor, size, pos, false);
    image->type = Image::Type::Sliced;
    image->border = KitBorders(sprite);
    return image;
}

Image* Solid(GameObject* parent, const std::string& name, Color color) {
    auto* image = Fill(parent, name)->AddComponent<Image>();
    image->color = color;
    return image;
}

Text* Label(GameObject* parent, const std::string& name, const std::string& text, Vector2 anchor,
            Vector2 size, Vector2 pos, int fontSize, Color color, bool outline) {
    GameObject* obj = Box(parent, name, anchor, size, pos);
    auto* label = obj->AddComponent<Text>();
    label->text = text;
    label->fontSize = fontSize;
    label->color = color;
    label->alignment = TextAnchor::MiddleCenter;
    label->bold = true;
    label->raycastTarget = false;
    // Translations run longer than the English: shrink rather than cut.
    label->resizeTextForBestFit = true;
    label->resizeTextMaxSize = fontSize;
    // A label of size 56 may shrink to 28, but one of size 16 stops at 10, not 8.
    label->resizeTextMinSize = std::max(10, fontSize / 2);
    if (outline) {
        auto* line = obj->AddComponent<Outline>();
        line->effectColor = kInk;
        // The outline grows with the text within limits: size 56 gives 3.5, size 24 would give 1.5
        // and is held at 2, size 96 would give 6 and is held at 5.
        const float d = std::clamp(fontSize / 16.0f, 2.0f, 5.0f);
        line->effectDistance = {d, -d};
    }
    return label;
}

Button* Pill(GameObject* parent, const std::string& name, const std::string& colour, Vector2 anchor,
             Vector2 size, Vector2 pos, const std::string& label, int fontSize) {
    GameObject* obj = Box(parent, name, anchor, size, pos);
    Button* button = MakeButton(obj, "art/ui/button_pill_" + colour, Image::Type::Sliced);
    GameObject* face = GameObject::CreateUI("Face", obj);
    face->rectTransform()->StretchToParent(0, kLip, 0, 0);
    // Leaves room for the rounded ends and the lip: a pill of 400 by 120 has a label box of 320 by
    // 94.
    Label(face, "Label", label, kCenter, {size.x - 80, size.y - kLip - 16}, {}, fontSize, kCream, true);
    return button;
}

Button* Round(GameObject* parent, const std::string& name, const std::string& colour, Vector2 anchor,
              float size, Vector2 pos, const std::string& icon) {
    GameObject* obj = Box(parent, name, anchor, {size, size}, pos);
    Button* button = MakeButton(obj, "art/ui/button_round_" + colour, Image::Type::Simple);
    GameObject* face = GameObject::CreateUI("Face", obj);
    // A Simple image scales as a whole, lip included, so the inset follows the size: 160 gives 10
    // and 80 gives 5. Pill uses kLip as it is, because sliced borders do not stretch with the
    // button.
    face->rectTransform()->StretchToParent(0, kLip * size / 160, 0, 0);
    Picture(face, "Icon", icon, kCenter, {size * 0.55f, size * 0.55f});
    return button;
}

} // namespace HouseAdStyle
