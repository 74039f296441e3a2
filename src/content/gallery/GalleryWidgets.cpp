/*
 * Builds UI objects under a given parent and returns the component a caller goes on to wire or
 * adjust. The composite widgets share one shape: the root object carries the background picture
 * and the interactive component, while labels, icons and fills are children that give up raycasts,
 * so pointer hits land on the root. Sizes set by the composite builders go to the rect transform;
 * Prefer is the separate step that gives a layout group a size to work with.
 */
#include "content/gallery/GalleryWidgets.h"

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace GalleryWidgets {

GameObject* Node(GameObject* parent, const std::string& name) {
    return GameObject::CreateUI(name, parent);
}

void Prefer(GameObject* obj, float width, float height) {
    auto* e = obj->GetComponent<LayoutElement>();
    // Reuses an element that is already there, so a second call replaces the earlier sizes instead
    // of adding a rival component.
    if (!e) e = obj->AddComponent<LayoutElement>();
    // Minimum equals preferred, so a tight group has no room to shrink the object. With (-1, 80)
    // the width fields hold -1 and only the height is applied to the rect.
    e->preferredWidthValue = e->minWidthValue = width;
    e->preferredHeightValue = e->minHeightValue = height;
    if (width >= 0) obj->rectTransform()->SetSizeWithCurrentAnchors(true, width);
    if (height >= 0) obj->rectTransform()->SetSizeWithCurrentAnchors(false, height);
}

Image* AddImage(GameObject* obj, const std::string& sprite, bool sliced) {
    auto* image = obj->AddComponent<Image>();
    image->sprite = sprite;
    if (sliced) image->type = Image::Type::Sliced;
    return image;
}

Text* AddText(GameObject* parent, const std::string& name, const std::string& text, int size, Color color,
              TextAnchor alignment, bool bold) {
    auto* t = Node(parent, name)->AddComponent<Text>();
    t->text = text;
    t->fontSize = size;
    t->color = color;
    t->alignment = alignment;
    t->bold = bold;
    t->raycastTarget = false;
    return t;
}

void Stack(GameObject* obj, float padX, float padTop, float padBottom, float spacing) {
    auto* v = obj->AddComponent<VerticalLayoutGroup>();
    v->padding = {padX, padX, padTop, padBottom};
    v->spacing = spacing;
    // Children take their heights from their own layout values but are stretched to the full
    // width; spare height is not shared out among them.
    v->childControlWidth = v->childControlHeight = true;
    v->childForceExpandWidth = true;
    v->childForceExpandHeight = false;
}

void Row(GameObject* obj, float spacing, TextAnchor alignment) {
    auto* h = obj->AddComponent<HorizontalLayoutGroup>();
    h->spacing = spacing;
    h->childAlignment = alignment;
    h->childControlWidth = h->childControlHeight = true;
    h->childForceExpandWidth = h->childForceExpandHeight = false;
}

Button* MakeButton(GameObject* parent, const std::string& name, const std::string& sprite,
                   const std::string& label, float width, float height) {
    GameObject* go = Node(parent, name);
    go->rectTransform()->sizeDelta({width, height});
    AddImage(go, sprite, true);
    auto* button = go->AddComponent<Button>();
    // The kit's buttons have a 10-unit lip (at 128 high) under the face.
    float lip = 10 * height / 128;
    // The font follows the button's height: 128 gives 51.2, cut to 51.
    Text* text = AddText(go, "Label", label, static_cast<int>(height * 0.4f), Color::white(),
                         TextAnchor::MiddleCenter, true);
    // The bottom inset equals the lip, so the label centres on the face and not on the whole
    // picture: at 64 high the lip is 5 and the text sits 2.5 higher.
    text->rectTransform()->StretchToParent(8, lip, 8, 0);
    text->horizontalOverflow = HorizontalWrapMode::Overflow;
    auto* outline = text->gameObject().AddComponent<Outline>();
    outline->effectColor = kInk.WithAlpha(0.8f);
    outline->effectDistance = {2, -2};
    return button;
}

Button* MakeRoundButton(GameObject* parent, const std::string& name, const std::string& colour,
                        const std::string& icon, float size) {
    GameObject* go = Node(parent, name);
    go->rectTransform()->sizeDelta({size, size});
    AddImage(go, "art/ui/button_round_" + colour);
    auto* button = go->AddComponent<Button>();
    GameObject* glyph = Node(go, "Icon");
    // Centred on the face, above the lip.
    glyph->rectTransform()->Place({0.5f, 0.5f}, {size * 0.6f, size * 0.6f}, {0, size * 0.03f});
    auto* image = AddImage(glyph, icon);
    image->preserveAspect = true;
    image->raycastTarget = false;
    return button;
}

Toggle* MakeToggle(GameObject* parent, const std::string& name, bool on) {
    GameObject* go = Node(parent, name);
    go->rectTransform()->sizeDelta({120, 66});
    AddImage(go, "art/ui/toggle_off");
    auto* toggle = go->AddComponent<Toggle>();
    GameObject* onImage = Node(go, "On");
    onImage->rectTransform()->StretchToParent();
    auto* graphic = AddImage(onImage, "art/ui/toggle_on");
    graphic->raycastTarget = false;
    // Assigned before the state is set, so the toggle already has its picture when the initial
    // value arrives. That value is set without notifying listeners.
    toggle->graphic = graphic;
    toggle->SetIsOnWithoutNotify(on);
    return toggle;
}

Slider* MakeSlider(GameObject* parent, const std::string& name, float width) {
    const float height = 40, knob = 72;
    GameObject* go = Node(parent, name);
    go->rectTransform()->sizeDelta({width, height});
    AddImage(go, "art/ui/slider_track", true);
    auto* slider = go->AddComponent<Slider>();
    GameObject* fillArea = Node(go, "Fill Area");
    fillArea->rectTransform()->StretchToParent();
    GameObject* fill = Node(fillArea, "Fill");
    fill->rectTransform()->StretchToParent();
    AddImage(fill, "art/ui/slider_fill", true)->raycastTarget = false;
    // The knob's centre travels between the centres of the track's rounded ends.
    GameObject* handleArea = Node(go, "Handle Slide Area");
    // Insets of 20 on each side: on a 400-wide slider the knob's centre runs from 20 to 380.
    handleArea->rectTransform()->StretchToParent(height / 2, 0, height / 2, 0);
    GameObject* handle = Node(handleArea, "Handle");
    // The height is the excess over the track: 72 - 40 = 32, which on a handle stretched over the
    // 40-high area makes 72, as tall as it is wide.
    handle->rectTransform()->sizeDelta({knob, knob - height});
    AddImage(handle, "art/ui/slider_knob");
    // The slider moves these two rects inside their parents, which is why the fill and the handle
    // each have an area object of their own.
    slider->fillRect = fill->rectTransform();
    slider->handleRect = handle->rectTransform();
    return slider;
}

} // namespace GalleryWidgets
