/*
 * Builds the object trees of the toast, the message popup and the perfect toast in code, and
 * returns the main component of each. All three builders follow one order: create the root, switch
 * it off, add and wire the components, then switch it on, so that the components wake with their
 * fields set. Small helpers at the top create the nodes, images, texts and buttons that the
 * builders share. Children are created from back to front, as later siblings draw over earlier
 * ones.
 */
#include "game/ui/toast/ToastViews.h"

#include <string>

#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Text.h"
#include "game/audio/SoundManager.h"
#include "game/ui/anim/UIAnimation.h"
#include "game/ui/toast/PopupMes.h"
#include "game/ui/toast/UIPerfectToast.h"
#include "game/ui/toast/UIToast.h"
#include "game/ui/widgets/FocusPanel.h"
#include "game/ui/widgets/UIPerspective.h"

namespace {
const Color kInk = Color::FromBytes(43, 34, 80);
const Color kGold = Color::FromBytes(255, 214, 74);

GameObject* Node(GameObject* parent, const std::string& name) {
    return GameObject::CreateUI(name, parent);
}

// The margins run left, bottom, right, top, and zero margins cover the parent completely.
GameObject* Stretch(GameObject* parent, const std::string& name, float l = 0, float b = 0, float r = 0,
                    float t = 0) {
    GameObject* obj = Node(parent, name);
    obj->rectTransform()->StretchToParent(l, b, r, t);
    return obj;
}

// Sliced drawing keeps the bordered edges in shape while the middle stretches, so one sprite
// serves boxes of different sizes.
Image* Sliced(GameObject* obj, const std::string& sprite, SliceBorders borders) {
    auto* image = obj->AddComponent<Image>();
    image->sprite = sprite;
    image->type = Image::Type::Sliced;
    image->border = borders;
    return image;
}

Image* Solid(GameObject* obj, Color color) {
    auto* image = obj->AddComponent<Image>();
    image->color = color;
    return image;
}

// `size` is the upper limit, not a fixed size: best fit shrinks long text down to `minSize` to
// stay in its box. The text ignores the pointer, so a tap on a label reaches the button behind it.
Text* AddText(GameObject* obj, int size, Color color, TextAnchor alignment, bool bold, int minSize) {
    auto* text = obj->AddComponent<Text>();
    text->fontSize = size;
    text->color = color;
    text->alignment = alignment;
    text->bold = bold;
    text->resizeTextForBestFit = true;
    text->resizeTextMaxSize = size;
    text->resizeTextMinSize = minSize;
    text->raycastTarget = false;
    return text;
}

void AddOutline(GameObject* obj, float distance) {
    auto* outline = obj->AddComponent<Outline>();
    outline->effectColor = kInk;
    outline->effectDistance = {distance, -distance};
}

// The minimum equals the preferred size, so a layout group cannot squeeze the element when room is
// short. A positive `flexibleWidth` lets it take a share of the spare width.
LayoutElement* Prefer(GameObject* obj, float width, float height, float flexibleWidth = -1) {
    auto* e = obj->AddComponent<LayoutElement>();
    e->preferredWidthValue = width;
    e->preferredHeightValue = height;
    e->minWidthValue = width;
    e->minHeightValue = height;
    e->flexibleWidthValue = flexibleWidth;
    return e;
}

// A pill button with a white outlined label on its face (the sprite minus its 10 px lip).
Button* Pill(GameObject* parent, const std::string& name, const std::string& colour, Text** label) {
    GameObject* obj = Node(parent, name);
    obj->rectTransform()->sizeDelta({340, 128});
    // The layout row sizes its children from these values, so they repeat the 340 x 128 set on the
    // rectangle.
    Prefer(obj, 340, 128);
    Image* face = Sliced(obj, "art/ui/button_pill_" + colour, {64, 60, 64, 64});
    auto* button = obj->AddComponent<Button>();
    button->targetGraphic = face;
    button->onClick.Add({button, [] { SoundManager::Play("sfx_click"); }});
    // The bottom margin is 10 larger than the top one, which lifts the label off the lip. In a 340
    // x 128 pill the text gets 280 x 110.
    GameObject* text = Stretch(obj, "Label", 30, 14, 30, 4);
    *label = AddText(text, 46, Color::white(), TextAnchor::MiddleCenter, true, 24);
    AddOutline(text, 3);
    return button;
}
} // namespace

namespace ToastViews {

UIToast* BuildToast(GameObject* parent) {
    GameObject* root = Stretch(parent, "UIToast");
    root->SetActive(false); // wired before its components wake
    auto* toast = root->AddComponent<UIToast>();
    toast->mainTransform = root->rectTransform();

    // Comes before the holder so that the panel draws over the dimmed area.
    GameObject* blocker = Stretch(root, "DeActive");
    Solid(blocker, {0, 0, 0, 0.35f});
    toast->deActive = blocker;

    GameObject* holder = Node(root, "Holder");
    holder->rectTransform()->Place({0.5f, 1}, {980, 112}, {0, -150});
    GameObject* start = Node(holder, "ContentStartPos");
    start->rectTransform()->StretchToParent();
    // The point the panel slides in from. The holder sits at -150 from the top edge, so 420 more
    // puts this one at 270 above it, farther than the 112 height of the panel. Being a sibling of
    // the panel with the same stretch, its position can be applied to the panel directly.
    start->rectTransform()->anchoredPosition({0, 420});
    toast->contentStartPos = start->rectTransform();

    GameObject* panel = Stretch(holder, "Content");
    Image* bg = Sliced(panel, "art/ui/toast_bg", {56, 0, 56, 0});
    // The whole panel is the close button; icon and message ignore the pointer so that a tap on
    // them counts too.
    auto* close = panel->AddComponent<Button>();
    close->targetGraphic = bg;
    close->pressScale = 0.98f;
    toast->contentTransform = panel->rectTransform();
    toast->closeButton = close;

    GameObject* contents = Stretch(panel, "Contents");
    toast->contents = contents->AddComponent<CanvasGroup>();
    auto* row = contents->AddComponent<HorizontalLayoutGroup>();
    row->padding = {30, 46, 8, 8};
    row->spacing = 20;
    row->childAlignment = TextAnchor::MiddleLeft;
    // The row sets the children's sizes but does not force them to grow, so the icon keeps its 76
    // x 76 and only the message stretches.
    row->childControlWidth = row->childControlHeight = true;
    row->childForceExpandWidth = row->childForceExpandHeight = false;
    toast->horizontalLayoutGroup = row;

    GameObject* icon = Node(contents, "Icon");
    Prefer(icon, 76, 76);
    auto* iconImage = icon->AddComponent<Image>();
    iconImage->preserveAspect = true;
    iconImage->raycastTarget = false;
    toast->iconImage = iconImage;

    GameObject* message = Node(contents, "Message");
    // No width of its own, but all the spare width: 980 less the padding of 30 and 46, the icon's
    // 76 and the spacing of 20 leaves 808. The height of 96 is the panel's 112 less 8 above and
    // below.
    Prefer(message, 0, 96, 1);
    Text* text = AddText(message, 38, Color::white(), TextAnchor::MiddleLeft, true, 22);
    text->lineSpacing = 0.95f;
    toast->message = text;

    toast->iconLoading = "art/ui/icon_restart";
    toast->iconNotification = "art/ui/icon_star";
    toast->iconError = "art/ui/icon_close";
    toast->iconUnlock = "art/ui/icon_lock";
    toast->iconTip = "art/ui/icon_hand_pointer";
    toast->soundNotification = "sfx_notification";
    toast->soundError = "sfx_error";
    toast->soundUnlock = "sfx_unlock";
    iconImage->sprite = toast->iconNotification;

    // Must stay last: the components wake here and need the references set above.
    root->SetActive(true);
    return toast;
}

PopupMes* BuildPopupMes(GameObject* parent) {
    GameObject* root = Stretch(parent, "PopupMes");
    // Off until the end, because PopupMes and UIAnimation must not wake before their fields are
    // set.
    root->SetActive(false);
    auto* anim = root->AddComponent<UIAnimation>();
    anim->navigation = UIAnimation::NavigationType::Popup;
    anim->animationIn = UIAnimation::Type::FadeIn;
    anim->animationOut = UIAnimation::Type::FadeOut;
    auto* popup = root->AddComponent<PopupMes>();
    popup->anim = anim;

    // First child of the root, so it covers what lies behind the popup and stays under the panel.
    Solid(Stretch(root, "Dim"), {0.05f, 0.04f, 0.12f, 0.6f});

    GameObject* panel = Node(root, "Panel");
    panel->rectTransform()->Place({0.5f, 0.5f}, {900, 860}, {0, 20});
    Sliced(panel, "art/ui/panel_popup", {56, 184, 56, 70});

    GameObject* title = Node(panel, "Title");
    RectTransform* tr = title->rectTransform();
    tr->anchorMin = {0, 1};
    tr->anchorMax = {1, 1};
    tr->pivot = {0.5f, 1};
    // With anchors stretched across the top edge, the width is relative to the parent: 900 - 110 =
    // 790. The height is a plain 124, as both anchors share one y.
    tr->sizeDelta({-110, 124});
    tr->anchoredPosition({0, -6});
    popup->title = AddText(title, 54, Color::white(), TextAnchor::MiddleCenter, true, 28);
    AddOutline(title, 3);

    // The margins keep the message clear of its neighbours in the 900 x 860 panel. The buttons end
    // at 64 + 128 = 192 from the bottom, below the 230 margin; the title ends at 6 + 124 = 130
    // from the top, above the 176 margin. That leaves 760 x 454 for the text.
    GameObject* message = Stretch(panel, "Message", 70, 230, 70, 176);
    popup->message = AddText(message, 44, kInk, TextAnchor::MiddleCenter, false, 26);
    popup->message->lineSpacing = 1.05f;

    GameObject* buttons = Node(panel, "Buttons");
    RectTransform* br = buttons->rectTransform();
    br->anchorMin = {0, 0};
    br->anchorMax = {1, 0};
    br->pivot = {0.5f, 0};
    br->sizeDelta({-80, 128});
    br->anchoredPosition({0, 64});
    // The row is 900 - 80 = 820 wide, and two pills with the gap take 340 + 44 + 340 = 724, so
    // both fit. Since nothing is forced to expand, a lone confirm button keeps its width and sits
    // in the middle.
    auto* row = buttons->AddComponent<HorizontalLayoutGroup>();
    row->spacing = 44;
    row->childAlignment = TextAnchor::MiddleCenter;
    row->childControlWidth = row->childControlHeight = true;
    row->childForceExpandWidth = row->childForceExpandHeight = false;

    Text* cancelLabel = nullptr;
    Text* confirmLabel = nullptr;
    // Cancel is created first and so stands to the left of confirm.
    popup->cancelButton = Pill(buttons, "CancelButton", "red", &cancelLabel);
    popup->cancelButtonContent = cancelLabel;
    popup->confirmButton = Pill(buttons, "ConfirmButton", "green", &confirmLabel);
    popup->confirmButtonContent = confirmLabel;
    // The popup closes itself on the back key.
    auto* focus = root->AddComponent<FocusPanel>();
    focus->defaultButtons = {popup->confirmButton.get(), popup->cancelButton.get()};

    root->SetActive(true);
    return popup;
}

UIPerfectToast* BuildPerfectToast(GameObject* parent, UIAnimType type, float maxTranY) {
    GameObject* root = Node(parent, "UIPerfectToast");
    root->rectTransform()->Place({0.5f, 0.5f}, {1000, 360}, {0, 300});
    root->SetActive(false);
    GameObject* word = Node(root, "Word");
    // Drawn at half size at rest: twice the room it needs on screen.
    word->rectTransform()->Place({0.5f, 0.5f}, {1900, 340});
    // At half size the 1900 x 340 box covers 950 x 170, which fits the root's 1000 x 360. The
    // largest font then shows as 85 and the outline of 11 as 5.5, so these numbers have to change
    // together with that scale.
    Text* text = AddText(word, 170, kGold, TextAnchor::MiddleCenter, true, 60);
    AddOutline(word, 11);
    word->AddComponent<UIPerspective>();

    auto* toast = root->AddComponent<UIPerfectToast>();
    // Set while the root is still off, so the toast wakes with the caller's animation type and
    // travel.
    toast->type = type;
    toast->maxTranY = maxTranY;
    toast->textMes = text;
    toast->textMesRectTransform = word->rectTransform();
    root->SetActive(true);
    return toast;
}

} // namespace ToastViews
