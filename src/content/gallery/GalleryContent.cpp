/*
 * Builds a demo page of UI widgets: a header, and one vertical scroll view with two columns of
 * titled sections and a footer. BuildGallery makes the canvas and its GalleryController first,
 * then hands the controller to the section builders that need it; they store pointers to live
 * widgets in it and wire button clicks to it. Layout groups do much of the placing, so the order
 * of the calls is the order on screen. The slice borders are registered ahead of the scene
 * builder, since the sliced sprites rely on them.
 */
#include "content/gallery/GalleryContent.h"

#include <string>

#include "content/UiKitSlices.h"
#include "content/gallery/GalleryController.h"
#include "content/gallery/GalleryWidgets.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GestureSource.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

using namespace GalleryWidgets;

namespace {

constexpr float kInner = 452; // a section's content width in a column

// Returns a card that already stacks its children below the title, so callers just append nodes in
// reading order. The title also names the node, and dark swaps the panel art, the bottom padding
// and the title colour together.
GameObject* Section(GameObject* column, const std::string& title, bool dark = false, float spacing = 10) {
    GameObject* s = Node(column, title);
    // The card's picture takes no pointer hits, so a drag that starts on it reaches the page's
    // scroll view behind.
    AddImage(s, dark ? "art/ui/panel_dark" : "art/ui/panel_card", true)->raycastTarget = false;
    // The cream card has a 10-unit lip at the bottom.
    Stack(s, 26, 18, dark ? 24 : 32, spacing);
    AddText(s, "Title", title, 34, dark ? Color::white() : kInk, TextAnchor::UpperLeft, true);
    return s;
}

void Buttons(GameObject* column, GalleryController& ctl) {
    GameObject* s = Section(column, "Buttons");
    GameObject* grid = Node(s, "Grid");
    auto* g = grid->AddComponent<GridLayoutGroup>();
    // Two cells and the gap fill the section exactly: 2 × 218 + 16 = 452, which is kInner.
    g->cellSize = {218, 88};
    g->spacing = {16, 12};
    g->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    g->constraintCount = 2;
    struct ButtonLook {
        const char* sprite;
        const char* label;
    };
    const ButtonLook looks[] = {{"art/ui/button_pill_green", "Play"},  {"art/ui/button_pill_blue", "Shop"},
                                {"art/ui/button_pill_orange", "Spin"}, {"art/ui/button_pill_red", "Quit"},
                                {"art/ui/button_rect_blue", "OK"},     {"art/ui/button_pill_grey", "Locked"}};
    for (const ButtonLook& look : looks) {
        Button* b = MakeButton(grid, look.label, look.sprite, look.label, 218, 88);
        // Copies the pointer to the literal, since look and looks are gone by the time the button
        // is clicked. ctl is captured by reference, so the controller must outlive the button; it
        // sits on the canvas above it.
        const char* what = look.label;
        b->onClick.Add({b, [&ctl, what] { ctl.Pressed(what); }});
        // The listener is still attached; being not interactable is what keeps this button from
        // reacting.
        if (std::string(look.label) == "Locked") b->interactable(false);
    }
    GameObject* icons = Node(s, "Icons");
    Row(icons, 24, TextAnchor::MiddleCenter);
    struct Round {
        const char* colour;
        const char* icon;
        const char* name;
    };
    const Round rounds[] = {{"purple", "icon_settings", "Settings"},
                            {"green", "icon_play", "Resume"},
                            {"orange", "icon_home", "Home"},
                            {"red", "icon_close", "Close"}};
    for (const Round& r : rounds) {
        Button* b = MakeRoundButton(icons, r.name, r.colour, std::string("art/ui/") + r.icon, 84);
        Prefer(&b->gameObject(), 84, 84);
        const char* what = r.name;
        b->onClick.Add({b, [&ctl, what] { ctl.Pressed(what); }});
    }
    ctl.status = AddText(s, "Status", "Tap, or use arrows and Return", 28, kInk);
}

// Creates three toggle cells, and the loop index ties a toggle to its label in the controller's
// arrays. The labels start empty, and the controller receives the pointers through which they can
// be filled.
void TogglesAndSlider(GameObject* column, GalleryController& ctl) {
    GameObject* s = Section(column, "Toggles and slider");
    const char* names[3] = {"Sound", "Music", "Vibration"};
    GameObject* row = Node(s, "Toggles");
    Row(row, 8, TextAnchor::UpperCenter);
    for (int i = 0; i < 3; ++i) {
        GameObject* cell = Node(row, names[i]);
        // Three cells of 145 and two gaps of 8 make 451, just inside 452. The -1 states no
        // preferred height, leaving that to the cell's contents.
        Prefer(cell, 145, -1);
        auto* v = cell->AddComponent<VerticalLayoutGroup>();
        v->spacing = 6;
        v->childAlignment = TextAnchor::UpperCenter;
        v->childControlWidth = v->childControlHeight = true;
        v->childForceExpandWidth = v->childForceExpandHeight = false;
        Toggle* t = MakeToggle(cell, std::string("Btn") + names[i], i != 1);
        Prefer(&t->gameObject(), 110, 60);
        ctl.toggles[i] = t;
        ctl.toggleLabels[i] = AddText(cell, "Label", "", 26, kInk, TextAnchor::UpperCenter);
        Prefer(&ctl.toggleLabels[i]->gameObject(), 145, 64);
    }
    Slider* slider = MakeSlider(s, "Volume", kInner);
    Prefer(&slider->gameObject(), kInner, 72);
    slider->value(0.7f);
    ctl.slider = slider;
    ctl.sliderLabel = AddText(s, "VolumeLabel", "", 30, kInk);
}

// Shows three ways to fill an image: along a line, upward and round a circle. In each case a
// Filled image lies over a plain background, and the controller gets the filled one, as that is
// the part that changes.
void Progress(GameObject* column, GalleryController& ctl) {
    GameObject* s = Section(column, "Progress");
    GameObject* frame = Node(s, "Bar");
    AddImage(frame, "art/ui/progress_frame", true);
    Prefer(frame, kInner, 50);
    GameObject* fill = Node(frame, "Fill");
    // An inset of 7 on the four sides keeps the fill inside the frame: 452 × 50 leaves 438 × 36.
    fill->rectTransform()->StretchToParent(7, 7, 7, 7);
    Image* bar = AddImage(fill, "art/ui/progress_fill_green");
    bar->type = Image::Type::Filled;
    bar->fillMethod = FillMethod::Horizontal;
    ctl.progress = bar;
    ctl.progressLabel = AddText(s, "BarLabel", "", 30, kInk);

    GameObject* row = Node(s, "Fills");
    Row(row, 28, TextAnchor::MiddleCenter);
    // Heart 112, label 90, ring 124 and two gaps of 28 add up to 382 of the 452 units, and the
    // height of 128 leaves room for the ring.
    Prefer(row, kInner, 128);
    // Vertical: a heart filling from the bottom.
    GameObject* heartBox = Node(row, "Heart");
    Prefer(heartBox, 112, 112);
    AddImage(heartBox, "art/ui/icon_heart_empty");
    GameObject* heartFill = Node(heartBox, "Fill");
    heartFill->rectTransform()->StretchToParent();
    Image* heart = AddImage(heartFill, "art/ui/icon_heart_full");
    heart->type = Image::Type::Filled;
    heart->fillMethod = FillMethod::Vertical;
    heart->fillOrigin = FillOrigin::Bottom;
    ctl.heart = heart;
    ctl.heartLabel = AddText(row, "HeartLabel", "", 30, kInk, TextAnchor::MiddleLeft);
    Prefer(&ctl.heartLabel->gameObject(), 90, 112);
    // Radial: the revival countdown ring.
    GameObject* ringBox = Node(row, "Ring");
    Prefer(ringBox, 124, 124);
    AddImage(ringBox, "art/ui/countdown_ring_bg");
    GameObject* ringFill = Node(ringBox, "Fill");
    ringFill->rectTransform()->StretchToParent();
    Image* ring = AddImage(ringFill, "art/ui/countdown_ring");
    ring->type = Image::Type::Filled;
    ring->fillMethod = FillMethod::Radial360;
    ring->fillOrigin = FillOrigin::Top;
    ctl.ring = ring;
    // Added after the ring's fill, because later siblings draw on top.
    Text* number = AddText(ringBox, "Seconds", "5", 50, Color::white(), TextAnchor::MiddleCenter, true);
    number->rectTransform()->StretchToParent();
    number->gameObject().AddComponent<Outline>()->effectColor = kInk;
    ctl.ringLabel = number;
}

// The list needs three nested nodes: List draws the frame, Viewport marks the window, and Content
// holds the rows and slides behind it. It takes no controller, since scrolling is handled by the
// ScrollRect itself.
void ScrollList(GameObject* column) {
    GameObject* s = Section(column, "Scroll list");
    GameObject* view = Node(s, "List");
    Prefer(view, kInner, 240);
    AddImage(view, "art/ui/panel_dark", true);
    auto* scroll = view->AddComponent<ScrollRect>();
    scroll->horizontal = false;
    // Rows scroll inside the frame's border, not over it.
    GameObject* viewport = Node(view, "Viewport");
    viewport->rectTransform()->StretchToParent(6, 10, 6, 10);
    scroll->viewport = viewport->rectTransform();
    GameObject* content = Node(viewport, "Content");
    RectTransform* rt = content->rectTransform();
    // Anchored along the parent's top edge with the pivot there as well, the content keeps the
    // viewport's width and grows downward, so row 1 starts at the top.
    rt->anchorMin = {0, 1};
    rt->anchorMax = {1, 1};
    rt->pivot = {0.5f, 1};
    rt->sizeDelta({0, 0});
    Stack(content, 10, 4, 4, 6);
    // Takes the height from the rows: 15 × 50, 14 gaps of 6 and 8 of padding make 842, against 220
    // in the viewport. Without the fitter the height would stay 0 and there would be nothing to
    // scroll.
    content->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    scroll->content = rt;
    for (int i = 1; i <= 15; ++i) {
        GameObject* row = Node(content, "Row" + std::to_string(i));
        Row(row, 14);
        Prefer(row, -1, 50);
        auto* bg = row->AddComponent<Image>();
        bg->color = i % 2 ? Color(1, 1, 1, 0.10f) : Color(1, 1, 1, 0.04f);
        GameObject* icon = Node(row, "Icon");
        Prefer(icon, 44, 44);
        // The remainder cycles the icons: row 1 gets a star, row 2 a coin, row 3 a trophy, and row
        // 4 a star again.
        AddImage(icon, i % 3 == 0   ? "art/ui/icon_trophy"
                       : i % 3 == 1 ? "art/ui/icon_star"
                                    : "art/ui/icon_coin")
            ->preserveAspect = true;
        Text* label = AddText(row, "Text",
                              "Level " + std::to_string(i) + "  <color=#FFD54A>" + std::to_string(i * 50) +
                                  " coins</color>",
                              28, Color::white(), TextAnchor::MiddleLeft);
        Prefer(&label->gameObject(), 340, 50);
    }
}

// One line per language shows at a glance whether the fonts cover Vietnamese accents, Cyrillic,
// Japanese, Korean and both Chinese scripts. The tighter spacing of 4 keeps the lines together as
// one block.
void Languages(GameObject* column) {
    GameObject* s = Section(column, "Languages", false, 4);
    const char* samples[] = {
        "<color=#7A4FD6>English</color>  Dodge meteors, catch hearts!",
        "<color=#7A4FD6>Tiếng Việt:</color> Né thiên thạch, bắt trái tim!",
        "<color=#7A4FD6>Русский:</color> Уклоняйся от метеоритов, лови сердца!",
        "<color=#7A4FD6>日本語：</color>隕石をよけて、ハートをつかもう！",
        "<color=#7A4FD6>한국어:</color> 운석을 피하고 하트를 잡으세요!",
        "<color=#7A4FD6>简体中文：</color>躲避陨石，接住爱心！",
        "<color=#7A4FD6>繁體中文：</color>躲避隕石，接住愛心！",
    };
    int i = 0;
    for (const char* sample : samples)
        AddText(s, "Sample" + std::to_string(i++), sample, 30, kInk);
}

void RichTexts(GameObject* column) {
    GameObject* s = Section(column, "Rich text", true);
    AddText(s, "Sizes", "<size=56>Big</size> normal <size=22>small</size>", 30, Color::white());
    // Eight hex digits carry alpha in the last pair: 99 is 153 of 255, the 60% named in the text.
    AddText(s, "Colours",
            "<color=#FFD54A>Gold</color>, <color=#FF7B7B>red</color>, <color=#7CF29A99>green at 60%</color> "
            "and <b>bold</b>",
            30, Color::white());
    GameObject* band = Node(s, "Alignment");
    band->AddComponent<Image>()->color = {1, 1, 1, 0.08f};
    Stack(band, 12, 4, 4, 0);
    AddText(band, "Left", "Left", 26, Color::white(), TextAnchor::UpperLeft);
    AddText(band, "Center", "Centre", 26, Color::white(), TextAnchor::UpperCenter);
    AddText(band, "Right", "Right", 26, Color::white(), TextAnchor::UpperRight);
    Text* fit =
        AddText(s, "BestFit", "Best fit shrinks this to fit", 48, Color::white(), TextAnchor::MiddleCenter);
    fit->resizeTextForBestFit = true;
    // Overflow stops the line from wrapping, so text that is too wide has to shrink, down to 16 at
    // the least; with wrapping it could break into two lines instead.
    fit->horizontalOverflow = HorizontalWrapMode::Overflow;
    fit->resizeTextMinSize = 16;
    fit->resizeTextMaxSize = 48;
    Prefer(&fit->gameObject(), -1, 52);
    AddText(s, "Wrap",
            "Lines wrap at spaces and between CJK characters: 這是一段很長的中文句子，會自動換行。", 28,
            Color::white());
}

void Panels(GameObject* column) {
    GameObject* s = Section(column, "Sliced panels");
    GameObject* row = Node(s, "Row");
    Row(row, 16, TextAnchor::UpperCenter);
    const char* sprites[] = {"art/ui/panel_card", "art/ui/panel_popup", "art/ui/panel_dark"};
    const char* names[] = {"Card", "Popup", "Dark"};
    for (int i = 0; i < 3; ++i) {
        GameObject* p = Node(row, names[i]);
        Prefer(p, 136, 136);
        AddImage(p, sprites[i], true);
        Text* t =
            AddText(p, "Name", names[i], 30, i == 0 ? kInk : Color::white(), TextAnchor::MiddleCenter, true);
        t->rectTransform()->StretchToParent(0, 12, 0, i == 1 ? 0 : 12);
        // Replaces the offsets set just above for Popup. A bottom inset of 70 leaves the upper 66
        // of the 136 units, and the name is centred there.
        if (i == 1) t->rectTransform()->StretchToParent(0, 70, 0, 0);
    }
}

// The CanvasGroup sits on an inner node, so its alpha reaches the icons and the caption while the
// card and its title stay solid.
void Fading(GameObject* column, GalleryController& ctl) {
    GameObject* s = Section(column, "Canvas group", true);
    GameObject* group = Node(s, "Group");
    ctl.fading = group->AddComponent<CanvasGroup>();
    Stack(group, 0, 0, 0, 8);
    GameObject* icons = Node(group, "Icons");
    Row(icons, 18, TextAnchor::MiddleCenter);
    for (const char* icon :
         {"icon_coin", "icon_heart_full", "icon_star", "icon_gift_closed", "icon_trophy"}) {
        GameObject* i = Node(icons, icon);
        Prefer(i, 56, 56);
        AddImage(i, std::string("art/ui/") + icon)->preserveAspect = true;
    }
    AddText(group, "Caption", "This whole group fades in and out", 28, Color::white(),
            TextAnchor::UpperCenter);
}

// Hangs below both columns at the page's full width, because the tab grid would not fit in one
// column: 8 × 110 + 7 × 10 = 950.
void Footer(GameObject* page, GalleryController& ctl) {
    GameObject* f = Node(page, "Footer");
    Stack(f, 0, 20, 20, 16);
    AddText(f, "More", "More below: drag the page or turn the wheel", 30, Color::white(),
            TextAnchor::UpperCenter);
    GameObject* holder = Node(f, "Holder");
    Row(holder, 0, TextAnchor::MiddleCenter);
    Button* top = MakeButton(holder, "Top", "art/ui/button_pill_blue", "Back to top", 320, 100);
    Prefer(&top->gameObject(), 320, 100);
    // The page is looked up at click time and checked, so a scroll view that is gone makes the
    // click do nothing. Position 1 is the top, 0 the bottom.
    top->onClick.Add({top, [&ctl] {
                          if (ScrollRect* p = ctl.page.get()) p->verticalNormalizedPosition(1);
                      }});
    GameObject* grid = Node(f, "Tabs");
    auto* g = grid->AddComponent<GridLayoutGroup>();
    g->cellSize = {110, 82};
    g->spacing = {10, 10};
    g->childAlignment = TextAnchor::UpperCenter;
    g->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    g->constraintCount = 8;
    for (const char* tab : {"wall", "floor", "window", "carpet", "ceiling", "chair", "table", "lamp"}) {
        GameObject* t = Node(grid, tab);
        AddImage(t, "art/ui/tab_normal");
        GameObject* icon = Node(t, "Icon");
        icon->rectTransform()->Place({0.5f, 0.5f}, {64, 64}, {0, 4});
        AddImage(icon, std::string("art/ui/icon_tab_") + tab)->preserveAspect = true;
    }
}

void BuildGallery() {
    // The game's root scene may bring its own.
    if (!EventSystem::Current()) GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    GameObject::Create("Gestures")->AddComponent<GestureSource>();

    GameObject* canvas = GameObject::CreateUI("GalleryCanvas");
    // Over whatever UI the root scene shows.
    canvas->AddComponent<Canvas>()->sortingOrder = 1000;
    canvas->AddComponent<CanvasScaler>();
    // Created before the sections because they store widgets in it. The click handlers keep a
    // reference to it, so it lives on the canvas, the ancestor of the buttons.
    auto* ctl = canvas->AddComponent<GalleryController>();

    GameObject* bg = Node(canvas, "Background");
    bg->rectTransform()->StretchToParent();
    bg->AddComponent<Image>()->color = Color::FromBytes(0x1C, 0x21, 0x50);

    GameObject* header = Node(canvas, "Header");
    header->rectTransform()->Place({0.5f, 1}, {640, 116}, {0, -8});
    AddImage(header, "art/ui/ribbon_title", true)->raycastTarget = false;
    Text* title = AddText(header, "Title", "UI Gallery", 52, Color::white(), TextAnchor::MiddleCenter, true);
    title->rectTransform()->StretchToParent(110, 30, 110, 14);
    title->gameObject().AddComponent<Outline>()->effectColor = kInk;

    GameObject* view = Node(canvas, "Page");
    // The header reaches 8 + 116 = 124 units down from the top edge, so the page starts at 130.
    view->rectTransform()->StretchToParent(0, 0, 0, 130);
    // Invisible but still hit by the pointer, so a drag that begins between the cards scrolls the
    // page too.
    view->AddComponent<Image>()->color = Color::clear();
    auto* page = view->AddComponent<ScrollRect>();
    page->horizontal = false;
    ctl->page = page;
    GameObject* content = Node(view, "Content");
    RectTransform* rt = content->rectTransform();
    rt->anchorMin = {0, 1};
    rt->anchorMax = {1, 1};
    rt->pivot = {0.5f, 1};
    rt->sizeDelta({0, 0});
    Stack(content, 24, 4, 40, 24);
    // Makes the page as tall as its columns and footer together, so the scroll range follows when
    // a section is added.
    content->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    page->content = rt;

    GameObject* columns = Node(content, "Columns");
    auto* h = columns->AddComponent<HorizontalLayoutGroup>();
    h->spacing = 16;
    h->childControlWidth = h->childControlHeight = true;
    h->childForceExpandWidth = true;
    h->childForceExpandHeight = false;
    GameObject* left = Node(columns, "Widgets");
    Stack(left, 0, 0, 0, 16);
    GameObject* right = Node(columns, "Texts");
    Stack(right, 0, 0, 0, 16);
    // Two equal halves on any screen, whatever their contents would like.
    for (GameObject* column : {left, right}) {
        auto* e = column->AddComponent<LayoutElement>();
        // With no minimum or preferred width of its own, a column gets its share purely from the
        // equal flexible weights. It needs 452 + 2 × 26 = 504 units to hold a section without
        // squeezing it.
        e->minWidthValue = e->preferredWidthValue = 0;
        e->flexibleWidthValue = 1;
    }

    Buttons(left, *ctl);
    TogglesAndSlider(left, *ctl);
    Progress(left, *ctl);
    ScrollList(left);
    Languages(right);
    RichTexts(right);
    Panels(right);
    Fading(right, *ctl);
    Footer(content, *ctl);
}

} // namespace

void RegisterGalleryContent() {
    // Done here and not in the builder, so the borders are in place before a gallery scene creates
    // its sliced images.
    RegisterUiKitSlices();
    SceneManager::RegisterBuilder("gallery", [](Scene&) { BuildGallery(); });
}
