/*
 * Turns short calls into finished UI widgets. Node creates a child object, Fill and Box place it,
 * Picture, Sliced, Plain and Label put a graphic on it, and Pill, Switch, Track and Ribbon combine
 * these into controls. The functions keep no state: each call creates new objects or components
 * and returns the one the caller is likely to wire up. Sprites are named without their "art/ui/"
 * prefix, and Sliced also uses that short name to choose the borders.
 */
#include "content/uidemo/UiDemoKit.h"

#include "content/uidemo/DemoLabel.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace UiDemoKit {

Color Ink() {
    return Color::FromBytes(43, 34, 80);
}
Color Gold() {
    return Color::FromBytes(255, 214, 74);
}

GameObject* Node(GameObject* parent, const std::string& name) {
    return GameObject::CreateUI(name, parent);
}

// The same inset applies to all four sides, and the object follows its parent's size; an inset of
// 0 covers the parent fully.
GameObject* Fill(GameObject* parent, const std::string& name, float inset) {
    GameObject* obj = Node(parent, name);
    obj->rectTransform()->StretchToParent(inset, inset, inset, inset);
    return obj;
}

// Fixed size at a point of the parent. As y points up, a box anchored to the top needs a negative
// pos.y to move down into its parent.
GameObject* Box(GameObject* parent, const std::string& name, Vector2 anchor, Vector2 size, Vector2 pos) {
    GameObject* obj = Node(parent, name);
    obj->rectTransform()->Place(anchor, size, pos);
    return obj;
}

Image* Picture(GameObject* obj, const std::string& sprite) {
    auto* image = obj->AddComponent<Image>();
    image->sprite = "art/ui/" + sprite;
    // An icon keeps its proportions even when its box has another shape.
    image->preserveAspect = true;
    return image;
}

namespace {
// Exact names are tested first, then prefixes. An unknown name is no error: it gets the narrow
// borders of the last line, so a new panel sprite needs its own entry here.
SliceBorders BordersOf(const std::string& sprite) {
    if (sprite == "panel_card") return {56, 56, 56, 66};
    if (sprite == "panel_popup") return {56, 184, 56, 70};
    if (sprite == "panel_dark") return {44, 60, 44, 44};
    if (sprite == "ribbon_title") return {110, 0, 110, 0};
    if (sprite == "coinbar_bg" || sprite == "coinbar_bg_plain") return {92, 0, 40, 0};
    // rfind with position 0 is a "starts with" test, so "button_pill_green" and "button_pill_red"
    // share one entry.
    if (sprite.rfind("button_pill_", 0) == 0) return {64, 60, 64, 64};
    if (sprite.rfind("button_rect_", 0) == 0) return {36, 36, 36, 46};
    return {20, 0, 20, 0}; // tracks and fills
}
} // namespace

Image* Sliced(GameObject* obj, const std::string& sprite) {
    auto* image = obj->AddComponent<Image>();
    image->sprite = "art/ui/" + sprite;
    image->type = Image::Type::Sliced;
    image->border = BordersOf(sprite);
    return image;
}

Text* Plain(GameObject* obj, const std::string& value, const LabelStyle& style) {
    auto* text = obj->AddComponent<Text>();
    text->text = value;
    text->fontSize = style.size;
    text->color = style.color;
    text->alignment = style.alignment;
    text->bold = style.bold;
    // Best fit makes style.size an upper limit: longer text, such as a translation, shrinks
    // towards minSize to stay within its box.
    text->resizeTextForBestFit = true;
    text->resizeTextMaxSize = style.size;
    text->resizeTextMinSize = style.minSize;
    // Text takes no presses, so they reach the button or switch beneath it.
    text->raycastTarget = false;
    if (style.outline) {
        auto* outline = obj->AddComponent<Outline>();
        outline->effectColor = Ink();
        outline->effectDistance = {3, -3};
    }
    return text;
}

Text* Label(GameObject* obj, const std::string& key, const std::string& english, const LabelStyle& style,
            bool upperCase) {
    Text* text = Plain(obj, english, style);
    // The label component sits beside the Text it translates. Its fields are set before Refresh,
    // so the first refresh already has the key and the fallback.
    auto* label = obj->AddComponent<DemoLabel>();
    label->key = key;
    label->english = english;
    label->upperCase = upperCase;
    label->Refresh();
    return text;
}

Button* Pill(GameObject* parent, const std::string& name, const std::string& colour, Vector2 anchor,
             Vector2 size, Vector2 pos, const std::string& key, const std::string& english) {
    // Builds face, button and label in one go. An empty key gives a Plain label that does not
    // follow the language, as used for "Send" and the language name.
    GameObject* obj = Box(parent, name, anchor, size, pos);
    Image* face = Sliced(obj, "button_pill_" + colour);
    // A pill keeps its round ends: scale the sprite for a lower button instead of squashing it.
    face->pixelsPerUnitMultiplier = 128.0f / size.y;
    auto* button = obj->AddComponent<Button>();
    button->targetGraphic = face;
    // The face is the sprite without its lip at the bottom.
    GameObject* label = Fill(obj, "Label");
    // The second inset grows with the height because the lip scales with the sprite: 16 units at
    // 128 high, about 14 at 104.
    label->rectTransform()->StretchToParent(34, 10 * size.y / 128 + 6, 34, 6);
    LabelStyle style;
    // Truncated to a whole size: 104 high gives 39, 128 gives 48.
    style.size = static_cast<int>(size.y * 0.38f);
    if (key.empty())
        Plain(label, english, style);
    else
        Label(label, key, english, style);
    return button;
}

Toggle* Switch(GameObject* parent, const std::string& name, Vector2 anchor, Vector2 pos, bool on) {
    GameObject* obj = Box(parent, name, anchor, {160, 88}, pos);
    // The off picture stays visible beneath and takes the presses; the on picture covers it and is
    // the part the Toggle shows or hides.
    obj->AddComponent<Image>()->sprite = "art/ui/toggle_off";
    GameObject* check = Fill(obj, "On");
    auto* onImage = check->AddComponent<Image>();
    onImage->sprite = "art/ui/toggle_on";
    onImage->raycastTarget = false;
    auto* toggle = obj->AddComponent<Toggle>();
    toggle->graphic = onImage;
    // Sets the starting state without calling listeners.
    toggle->SetIsOnWithoutNotify(on);
    return toggle;
}

Slider* Track(GameObject* parent, const std::string& name, Vector2 anchor, Vector2 pos, float width) {
    GameObject* obj = Box(parent, name, anchor, {width, 72}, pos);
    GameObject* track = Node(obj, "Background");
    // The bar spans the full width at mid height and is 40 high inside the 72-high control, which
    // leaves more room for a finger than the bar alone.
    track->rectTransform()->anchorMin = {0, 0.5f};
    track->rectTransform()->anchorMax = {1, 0.5f};
    track->rectTransform()->sizeDelta({0, 40});
    Image* hit = Sliced(track, "slider_track");
    GameObject* area = Fill(obj, "Fill Area");
    // 16 off the top and bottom of 72 leaves 40, the height of the background bar.
    area->rectTransform()->StretchToParent(0, 16, 0, 16);
    GameObject* fill = Node(area, "Fill");
    // Both x anchors are 0 and the size is 0, so the fill starts with no width until the slider
    // drives it.
    fill->rectTransform()->anchorMin = {0, 0};
    fill->rectTransform()->anchorMax = {0, 1};
    fill->rectTransform()->sizeDelta({0, 0});
    Sliced(fill, "slider_fill")->raycastTarget = false;
    GameObject* handleArea = Fill(obj, "Handle Slide Area");
    // 36 is half the knob's width of 72, so at either end the knob stops flush with the control's
    // edge. Change both numbers together.
    handleArea->rectTransform()->StretchToParent(36, 0, 36, 0);
    GameObject* handle = Node(handleArea, "Handle");
    handle->rectTransform()->anchorMin = {0, 0};
    handle->rectTransform()->anchorMax = {0, 1};
    handle->rectTransform()->sizeDelta({72, 0});
    auto* knob = handle->AddComponent<Image>();
    knob->sprite = "art/ui/slider_knob";
    auto* slider = obj->AddComponent<Slider>();
    slider->fillRect = fill->rectTransform();
    slider->handleRect = handle->rectTransform();
    slider->targetGraphic = knob;
    (void)hit;
    return slider;
}

Text* Ribbon(GameObject* parent, const std::string& name, Vector2 anchor, Vector2 pos, float width,
             const std::string& key, const std::string& english) {
    // The height is fixed at 150; callers choose the width. The insets leave the label 90 units of
    // height and 200 less than the width, so 440 on a 640 ribbon.
    GameObject* obj = Box(parent, name, anchor, {width, 150}, pos);
    Sliced(obj, "ribbon_title")->raycastTarget = false;
    GameObject* label = Fill(obj, "Label");
    label->rectTransform()->StretchToParent(100, 40, 100, 20);
    LabelStyle style;
    style.size = 54;
    return Label(label, key, english, style);
}

} // namespace UiDemoKit
