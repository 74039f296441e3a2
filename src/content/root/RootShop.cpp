// The decoration shop: a panel over the lower part of the screen, so the room stays in sight
// above it while the player tries things on.
#include <array>
#include <memory>
#include <string>

#include "content/root/RootScreens.h"
#include "content/root/UiKit.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "game/economy/UIPopupSkin.h"
#include "game/economy/UISkinChild.h"

using namespace UiKit;

namespace {

// How one decoration category is shown in the shop: the names its pictures are built from and the
// scale of its thumbnails.
struct CategoryLook {
    const char* tabIcon; // icon_tab_<name>
    const char* art;     // art/room/<name>_NN
    // Zoom of the thumbnail's holder, so that the item (natural size × the category's factor)
    // fills about 200 × 200 of the row.
    float zoom;
};

// Indexed by the DecorCategory value, so the order must match the enum, and kNatural must keep the
// same order. The compiler doesn't notice a missing entry: it would be zero-filled, leaving null
// names that the string building below can't take.
const std::array<CategoryLook, kDecorCategoryCount> kLooks{{
    {"wall", "wall", 2.8f},
    {"window", "window", 2.4f},
    {"floor", "floor", 3.5f},
    {"ceiling", "ceiling", 0.9f},
    {"carpet", "carpet", 1.5f},
    {"chair", "chair", 2.8f},
    {"table", "table", 2.0f},
    {"lamp", "lamp", 1.2f},
}};

// The height fits the list exactly: 372 plus a padding of 14 above and below makes the 400 of the
// view.
constexpr Vector2 kRowSize{236, 372};
// Natural sizes of the room art (assets/art/room/README.txt), for item 0's fixed size.
const std::array<Vector2, kDecorCategoryCount> kNatural{
    {{1080, 1300}, {760, 760}, {1080, 400}, {2160, 300}, {1500, 320}, {440, 640}, {640, 480}, {360, 1000}}};

// Returns the first Text under the button, searching inactive children too, or null for a null
// button.
Text* LabelOf(Button* button) {
    return button ? button->gameObject().GetComponentInChildren<Text>(true) : nullptr;
}

// Connects a button to an action on its row. The owner must sit on the same object as the
// UISkinChild, since GetComponent looks only there. The row is held by a Ref, so a press after it
// has been destroyed does nothing.
void OnPress(Button* button, Component* owner, std::function<void(UISkinChild*)> action) {
    Ref<UISkinChild> row(owner->gameObject().GetComponent<UISkinChild>());
    button->onClick.Add({owner, [row, action] {
                             if (row) action(row.get());
                         }});
}

// Returns a prefab whose function dresses an empty root as one shop row. The function captures the
// category by value, because it is used after this call has returned. The row is filled with
// references and defaults only; the item it shows is not chosen here.
PrefabPtr RowTemplate(DecorCategory category) {
    const int c = static_cast<int>(category);
    return std::make_shared<Prefab>(
        std::string("ShopRow_") + CategoryInfo(category).name,
        [category, c](GameObject& root) {
            root.rectTransform()->sizeDelta(kRowSize);
            auto* row = root.AddComponent<UISkinChild>();
            row->category = category;
            Image* bg = AddImage(&root, "shop_item_bg", Image::Type::Sliced);
            // The row's pictures ignore touches, so a drag that starts between its buttons reaches
            // the list behind and scrolls it.
            bg->raycastTarget = false;
            row->backgrounMain = bg;
            row->nonSelectSprite = "art/ui/shop_item_bg";
            row->selectedSprite = "art/ui/shop_item_bg_selected";

            GameObject* holder = Box(&root, "Art", Center, {200, 200}, {0, 60});
            const float zoom = kLooks[static_cast<size_t>(c)].zoom;
            // The zoom sits on a holder around the thumbnail, so the row can resize the image
            // itself without having to know the category's zoom.
            holder->transform().localScale({zoom, zoom, 1});
            GameObject* art = Box(holder, "Thumb", Center, {100, 100});
            Image* thumb = AddImage(art, "");
            thumb->raycastTarget = false;
            row->imgMain = thumb;
            row->firstSprite = std::string("art/room/") + kLooks[static_cast<size_t>(c)].art + "_00";
            // The first item gets a fixed size: natural size times the category's thumbnail
            // factor. The holder's zoom then multiplies it, so a wall at factor s appears 1080 × s
            // × 2.8 wide.
            const float s = CategoryInfo(category).thumbScale;
            row->noDecorIconSize = kNatural[static_cast<size_t>(c)] * s;

            // The badge sticks out 10 beyond the row's top right corner. The list's padding and
            // spacing of 14 keep it from being cut off or touching the next row.
            Image* mark = Sprite(&root, "InUse", "badge_check", TopRight, {76, 76}, {10, 10});
            mark->raycastTarget = false;
            row->selectedObj = &mark->gameObject();

            // The buy, free and use buttons share this place, so the row has to show one at a
            // time. None is hidden here.
            const Vector2 buttonSize{208, 100}, buttonPos{0, -124};
            Button* gold =
                Pill(&root, "BtnGold", "orange", Center, buttonSize, buttonPos, "", "0", "icon_coin", 40);
            row->btnGold = gold;
            row->txtGold = LabelOf(gold);
            OnPress(gold, row, [](UISkinChild* r) { r->Buy(); });
            Button* ads = Pill(&root, "BtnAds", "green", Center, buttonSize, buttonPos, "ui_shop_free",
                               "FREE", "icon_ad_video", 40);
            row->btnAds = ads;
            row->txtAds = LabelOf(ads);
            // The free button calls the same Buy as the gold one, so the way of paying is settled
            // in the row, not by which listener ran.
            OnPress(ads, row, [](UISkinChild* r) { r->Buy(); });
            Button* use =
                Pill(&root, "BtnUse", "blue", Center, buttonSize, buttonPos, "ui_shop_use", "Use", "", 44);
            row->btnEquipe = use;
            OnPress(use, row, [](UISkinChild* r) { r->Equipe(); });

            // The progress badge: wins so far of the wins that grant the item.
            Button* star =
                Pill(&root, "BtnStar", "grey", Top, {170, 64}, {0, -8}, "", "0/0", "icon_star", 30);
            // The badge is a button only in its looks; it gets no listener and can't be pressed.
            star->interactable(false);
            row->btnStar = star;
            row->txtStar = LabelOf(star);
        },
        true);
}

// One tab's list: a strip of rows that scrolls sideways.
RectTransform* List(GameObject* card, DecorCategory category, std::vector<Ref<GameObject>>& views,
                    std::vector<Ref<ScrollRect>>& scrolls) {
    // Appends the view and its ScrollRect to the two vectors and returns the strip that will hold
    // the rows. The lists must be created in category order, as a position in those vectors stands
    // for the category.
    GameObject* view =
        Box(card, std::string("List_") + CategoryInfo(category).name, Center, {1000, 400}, {0, -110});
    auto* scroll = view->AddComponent<ScrollRect>();
    scroll->vertical = false;
    // The clear image gives the whole view a surface that catches drags, also where there is no
    // row. The mask cuts off rows that lie outside the view.
    auto* hit = view->AddComponent<Image>();
    hit->color = Color::clear();
    view->AddComponent<RectMask2D>();
    GameObject* content = GameObject::CreateUI("Rows", view);
    RectTransform* rt = content->rectTransform();
    // Anchored to the left edge over the full height, with the pivot on the left, so the strip
    // starts at the first row and grows to the right.
    rt->anchorMin = {0, 0};
    rt->anchorMax = {0, 1};
    rt->pivot = {0, 0.5f};
    rt->sizeDelta({0, 0});
    rt->anchoredPosition({0, 0});
    auto* strip = content->AddComponent<HorizontalLayoutGroup>();
    strip->spacing = 14;
    strip->padding = {14, 14, 14, 14};
    strip->childAlignment = TextAnchor::MiddleLeft;
    strip->childForceExpandWidth = false;
    strip->childForceExpandHeight = false;
    auto* fitter = content->AddComponent<ContentSizeFitter>();
    // Makes the strip as wide as its rows, which is what gives the ScrollRect something to scroll.
    // Three rows need 764 and fit into 1000; four need 28 + 4 × 236 + 3 × 14 = 1014 and scroll.
    fitter->horizontalFit = ContentSizeFitter::FitMode::PreferredSize;
    scroll->content = rt;
    scroll->viewport = view->rectTransform();
    views.emplace_back(view);
    scrolls.emplace_back(scroll);
    return rt;
}

} // namespace

namespace RootScreens {

// Builds the complete shop, whatever the name suggests: tabs, one list and one row template per
// category, and the UIPopupSkin that runs them. Returns the animation that opens and closes it.
UIAnimation* BuildShopPlaceholder(GameObject* canvas) {
    GameObject* root = Fill(canvas, "Shop");
    UIAnimation* anim = Animate(root, UIAnimation::Type::FadeIn, UIAnimation::Type::FadeOut);
    GameObject* card = Card(root, "Card", {1040, 690}, {0, -575}, "ui_shop_title", "Shop");
    // Moves the anchor to the bottom of the screen, so on taller screens the card stays low and
    // more of the room shows. At a height of 690, a centre at 385 leaves 40 below it. On a
    // 1920-high canvas this equals the -575 from the centre given above.
    card->rectTransform()->anchorMin = card->rectTransform()->anchorMax = {0.5f, 0};
    card->rectTransform()->anchoredPosition({0, 385});

    // UIPopupSkin lives on an inactive child of its own, so it can be wired in full before it
    // wakes while the root and its animation stay active.
    GameObject* logic = GameObject::CreateUI("ShopLogic", root);
    logic->SetActive(false);
    auto* shop = logic->AddComponent<UIPopupSkin>();
    shop->anim = anim;

    Button* back = Round(card, "BackButton", "blue", TopLeft, 120, {-20, 50}, "icon_back");
    shop->btnBack = back;
    Button* coins =
        Pill(card, "CoinsForAd", "green", TopRight, {250, 110}, {20, 46}, "", "+150", "icon_ad_video", 44);
    shop->coinGetWatchAVideoButton = coins;
    shop->coinGetWatchAVideoStatus = LabelOf(coins);

    // The back button is selected first, as on the other popups; the arrows reach the tabs and rows.
    std::vector<Selectable*> defaults{back};
    for (int i = 0; i < kDecorCategoryCount; ++i) {
        // Centres eight tabs: x runs from -434 to 434 in steps of 124, leaving 6 between tabs of
        // 118. The 3.5 is half of the last index, 7, so it has to change with the number of
        // categories.
        const float x = (i - 3.5f) * 124;
        GameObject* tabObj = Box(card, std::string("Tab_") + kLooks[static_cast<size_t>(i)].tabIcon, Center,
                                 {118, 110}, {x, 200});
        Image* tabImg = AddImage(tabObj, "tab_normal");
        auto* tab = tabObj->AddComponent<Button>();
        tab->targetGraphic = tabImg;
        Image* icon =
            Sprite(tabObj, "Icon", std::string("icon_tab_") + kLooks[static_cast<size_t>(i)].tabIcon, Center,
                   {80, 80}, {0, 4});
        icon->raycastTarget = false;
        Ref<UIPopupSkin> ref(shop);
        // The index is captured by value and is the category's number, so the tabs must keep the
        // same order as the lists.
        tab->onClick.Add({tab, [ref, i] {
                              if (ref) ref->ChangeTab(i);
                          }});
        // These three vectors run in parallel, one entry per tab in tab order.
        shop->buttonTabImgsNew.emplace_back(tabImg);
        shop->buttonTabSelectedSprites.push_back("art/ui/tab_selected");
        shop->buttonTabNonSelectedSprites.push_back("art/ui/tab_normal");
    }

    std::vector<Ref<ScrollRect>> scrolls;
    RectTransform* lists[kDecorCategoryCount];
    for (int i = 0; i < kDecorCategoryCount; ++i)
        lists[i] = List(card, static_cast<DecorCategory>(i), shop->shopScrollView, scrolls);
    // Assigns the lists by category number. Reordering DecorCategory means changing these lines
    // along with kLooks and kNatural. The fields without a category in their name, here and among
    // the templates, belong to the walls.
    shop->stagesRect = lists[0];
    shop->windowsStagesRect = lists[1];
    shop->floorStagesRect = lists[2];
    shop->ceillingStagesRect = lists[3];
    shop->carpetStagesRect = lists[4];
    shop->chaiStagesRect = lists[5];
    shop->tableStagesRect = lists[6];
    shop->lampStagesRect = lists[7];
    shop->listScrolls = scrolls;
    shop->uiSkinBtnTemplate = RowTemplate(DecorCategory::Wall);
    shop->uiWindowsBtnTemplate = RowTemplate(DecorCategory::Windows);
    shop->uiFloorBtnTemplate = RowTemplate(DecorCategory::Floor);
    shop->uiCeillingBtnTemplate = RowTemplate(DecorCategory::Ceilling);
    shop->uiCarpetBtnTemplate = RowTemplate(DecorCategory::Carpet);
    shop->uiChairBtnTemplate = RowTemplate(DecorCategory::Chair);
    shop->uiTableBtnTemplate = RowTemplate(DecorCategory::Table);
    shop->uiLampBtnTemplate = RowTemplate(DecorCategory::Lamp);
    // Wakes the shop logic, now that buttons, tabs, lists and templates are assigned.
    logic->SetActive(true);

    Ref<UIPopupSkin> ref(shop);
    // The rows are created when the popup's animation starts, not while the scene is built, so the
    // lists are empty until then.
    anim->m_StartEvent.Add({shop, [ref] {
                                if (ref) ref->BuildRows();
                            }});
    Focus(root, defaults, back);
    return anim;
}

} // namespace RootScreens
