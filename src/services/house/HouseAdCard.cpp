/*
 * Builds the two views of the in-app promotions: a full-screen card, with an optional reward
 * countdown and a give-up question, and a banner strip. Each constructor creates its whole object
 * tree on a canvas of its own, and the destructor removes it. Button presses leave through the
 * callbacks given at construction, while the owner drives the card through its Show methods and
 * SetCountdown. Changes to which card buttons are in reach end in UpdateFocus, which keeps
 * keyboard selection on a usable one.
 */
#include "services/house/HouseAdCard.h"

#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace HouseAd {

using namespace HouseAdStyle;

// Built on first use and kept for the whole run, so references to entries stay valid. The name
// picks the artwork: one that BuildHero and BannerView do not test for gets the characters on the
// card and the lamp icon on the banner.
const std::vector<Promo>& Promos() {
    static const std::vector<Promo> promos = {
        {"room", "ui_houseAd_roomTitle", "Dream room", "ui_houseAd_roomLine",
         "Decorate every corner of your room, from the lamp to the stars!"},
        {"wheel", "ui_houseAd_wheelTitle", "Lucky wheel", "ui_houseAd_wheelLine",
         "Spin the lucky wheel for coins, chests and gifts!"},
        {"skins", "ui_houseAd_skinsTitle", "New looks", "ui_houseAd_skinsLine",
         "Five stars, five styles: pick the look you love!"},
    };
    return promos;
}

namespace {
// Since the root outlives scene changes, the view that asked for it has to destroy it.
GameObject* MakeCanvas(const std::string& name, int order) {
    GameObject* root = GameObject::CreateUI(name);
    // The scaler first, so the canvas takes its size from it as it is enabled.
    root->AddComponent<CanvasScaler>();
    root->AddComponent<Canvas>()->sortingOrder = order;
    // Scene swaps under the ad must not take it away.
    DontDestroyOnLoad(root);
    return root;
}

void OnClick(Button* button, const std::function<void()>& action) {
    // The action is copied into the listener, so the caller's function need not outlive the call.
    // An empty action makes the click do nothing.
    button->onClick.Add({button, [action] {
                             if (action) action();
                         }});
}

// A picture placed by its top-left corner in a design of the given scale (y down, as the room's
// art notes give it).
void At(GameObject* parent, const std::string& sprite, float scale, float x, float y, float w, float h) {
    // The y is negated because the design counts downwards and the canvas upwards. At scale 0.6, a
    // 380 wide picture at (350, 250) becomes 228 wide at (210, -150). The object is named after
    // the part behind the last slash, "wall_05" for "art/room/wall_05".
    Picture(parent, sprite.substr(sprite.rfind('/') + 1), sprite, kTopLeft, {w * scale, h * scale},
            {x * scale, -y * scale}, false);
}
} // namespace

CardView::CardView(const Promo& promo, bool rewarded, const TextLookup& text, Actions actions) : text_(text) {
    GameObject* root = MakeCanvas("HouseAdCard", kCardSortingOrder);
    root_ = root;

    // The night sky of the menu behind the card; the dim is the blocker every pointer hits.
    Image* sky = Picture(root, "Sky", "art/ui/menu_bg", kCenter, {}, {}, false);
    sky->rectTransform()->StretchToParent();
    Image* dim = Solid(root, "Blocker", kNight.WithAlpha(0.45f));
    dim->raycastTarget = true;

    Image* badge = Panel(root, "Badge", "art/ads/badge_ad", kTopLeft, {150, 76}, {40, -44});
    Label(&badge->gameObject(), "Label", T("ui_houseAd_badge", "Ad"), kCenter, {120, 60}, {0, 2}, 40, kInk);

    Button* close = Pill(root, "HouseAdClose", "grey", kTopRight, {300, 124}, {-40, -30},
                         T("ui_houseAd_close", "Close"), 48);
    OnClick(close, actions.close);
    close_ = close;

    Image* card = Panel(root, "Card", "art/ui/panel_card", kCenter, {940, 1340}, {0, 30});
    GameObject* cardObj = &card->gameObject();
    Image* ribbon = Panel(cardObj, "Ribbon", "art/ui/ribbon_title", kTop, {860, 150}, {0, 70});
    Label(&ribbon->gameObject(), "Title", T(promo.titleKey, promo.title), kCenter, {620, 90}, {0, 10}, 62,
          kCream, true);
    Image* frame = Panel(cardObj, "Hero", "art/ui/panel_dark", kTop, {840, 820}, {0, -110});
    BuildHero(&frame->gameObject(), promo);
    Text* line = Label(cardObj, "Line", T(promo.lineKey, promo.line), kTop, {800, 170}, {0, -950}, 52, kInk);
    line->resizeTextMinSize = 30;

    Button* learn = Pill(cardObj, "HouseAdLearnMore", "green", kBottom, {620, 150}, {0, 56},
                         T("ui_houseAd_learnMore", "Learn more"));
    OnClick(learn, actions.learnMore);
    learnMore_ = learn;

    // Without a reward, status_ and bar_ stay empty; the countdown methods test both before use.
    if (rewarded) {
        status_ = Label(root, "HouseAdStatus", "", kBottom, {900, 84}, {0, 196}, 54, kGold, true);
        Image* track = Panel(root, "Progress", "art/ui/progress_frame", kBottom, {800, 56}, {0, 124});
        Image* bar = Panel(&track->gameObject(), "Fill", "art/ui/progress_fill_yellow", kCenter, {784, 40});
        // The bar keeps its full size and is revealed by fillAmount, from 0 at the start to 1 at
        // the end.
        bar->type = Image::Type::Filled;
        bar->fillMethod = FillMethod::Horizontal;
        bar->fillAmount = 0;
        bar_ = bar;
    }

    // The give-up question, over the card.
    GameObject* question = Fill(root, "HouseAdQuestion");
    Image* veil = Solid(question, "Veil", kNight.WithAlpha(0.6f));
    // Catches pointers while the question is up, so the card's buttons underneath cannot be
    // clicked.
    veil->raycastTarget = true;
    Image* box = Panel(question, "Box", "art/ui/panel_card", kCenter, {880, 620});
    GameObject* boxObj = &box->gameObject();
    Picture(boxObj, "Icon", "art/ui/icon_ad_video", kTop, {150, 150}, {0, -50});
    Label(boxObj, "Text", T("ui_houseAd_giveUp", "Give up the reward?"), kTop, {780, 150}, {0, -200}, 60,
          kInk);
    Button* keep = Pill(boxObj, "HouseAdKeepWatching", "green", kBottom, {400, 150}, {-210, 60},
                        T("ui_houseAd_keepWatching", "Keep watching"), 44);
    OnClick(keep, actions.keepWatching);
    keep_ = keep;
    Button* giveUp = Pill(boxObj, "HouseAdGiveUp", "red", kBottom, {400, 150}, {210, 60},
                          T("ui_houseAd_closeAd", "Close ad"), 44);
    OnClick(giveUp, actions.giveUp);
    giveUp_ = giveUp;
    // Built in advance but hidden; ShowQuestion only switches it on and off.
    question->SetActive(false);
    question_ = question;

    // A rewarded card can be closed from the start. On any other card the button stays hidden
    // until the owner calls ShowClose(true).
    ShowClose(rewarded);
    if (EventSystem* events = EventSystem::Current()) events->PushFocusScope(root, nullptr);
    // Repeated because the update inside ShowClose ran before this card's focus scope was pushed.
    UpdateFocus();
}

CardView::~CardView() {
    GameObject* root = root_.get();
    // The objects may already be gone, in which case there is no scope to pop by this root and
    // nothing to destroy.
    if (!root) return;
    // The scope is popped by its root, so this comes before the root is destroyed.
    if (EventSystem* events = EventSystem::Current()) events->PopFocusScope(root);
    Destroy(root);
}

std::string CardView::T(const std::string& key, const std::string& english) const {
    // Without a lookup function the English text is shown.
    return text_ ? text_(key, english) : english;
}

void CardView::BuildHero(GameObject* frame, const Promo& promo) {
    Picture(frame, "Rays", "art/ads/rays", kCenter, {800, 800});
    GameObject* art = Box(frame, "Art", kCenter, {780, 780});
    if (promo.name == "room") {
        // The room as the room view lays it out (1080 x 1300), at 0.6.
        const float s = 0.6f;
        // 1080 x 1300 at 0.6 is 648 x 780, which just fills the height of the 780 box. The pieces
        // are added from back to front, from the wall to the sleeping characters.
        GameObject* room = Box(art, "Room", kCenter, {1080 * s, 1300 * s});
        At(room, "art/room/wall_05", s, 0, 0, 1080, 1300);
        At(room, "art/room/window_02", s, 350, 250, 380, 380);
        At(room, "art/room/ceiling_03", s, 0, 0, 1080, 150);
        At(room, "art/room/floor_02", s, 0, 900, 1080, 400);
        At(room, "art/room/carpet_04", s, 165, 1060, 750, 160);
        At(room, "art/room/lamp_03", s, 840, 610, 180, 500);
        At(room, "art/room/table_02", s, 440, 910, 320, 240);
        At(room, "art/room/chair_04", s, 140, 860, 220, 320);
        At(room, "art/character/b1_sleeping", s, 330, 1000, 192, 222);
        At(room, "art/character/b3_sleeping", s, 700, 1010, 192, 222);
    } else if (promo.name == "wheel") {
        // The wheel as its art notes assemble it, at 0.62, its centre a little above the middle.
        const float s = 0.62f, cy = 40;
        // The rim's lower edge is at 40 - 310 = -270. The stand's top goes 12.4 above that, to
        // -257.6, and half its height (99.2) less puts its centre at -356.8. Being added first, it
        // lies behind the rim.
        Picture(art, "Stand", "art/wheel/wheel_stand", kCenter, {600 * s, 320 * s},
                {0, cy - 500 * s + 20 * s - 160 * s});
        Picture(art, "Face", "art/wheel/wheel_face", kCenter, {900 * s, 900 * s}, {0, cy});
        Picture(art, "Rim", "art/wheel/wheel_frame_lights_a", kCenter, {1000 * s, 1000 * s}, {0, cy});
        Picture(art, "Cap", "art/wheel/wheel_center_cap", kCenter, {220 * s, 220 * s}, {0, cy});
        // The centre comes to 40 + 280.24 + 57.04 = 377.28. With a height of 124 the pointer
        // reaches down to 315.28, overlapping the rim, whose top is at 350.
        Picture(art, "Pointer", "art/wheel/wheel_pointer", kCenter, {160 * s, 200 * s},
                {0, cy + 452 * s + 92 * s});
        Picture(art, "Chest", "art/wheel/wheel_reward_coin_chest", kCenter, {190, 190}, {-285, -270});
        Picture(art, "Gift", "art/wheel/wheel_reward_gift", kCenter, {190, 190}, {285, -270});
    } else {
        // The five characters, the middle one in front.
        struct Pose {
            const char* sprite;
            float scale, x, y;
        };
        // The order is from back to front: the small outer pair, the next pair, then the middle
        // one at 320 x 470.
        const Pose poses[] = {{"art/character/b0_preview", 0.78f, -300, -40},
                              {"art/character/b4_preview", 0.78f, 300, -40},
                              {"art/character/b1_preview", 0.95f, -165, -70},
                              {"art/character/b3_preview", 0.95f, 165, -70},
                              {"art/character/b2_preview", 1.25f, 0, -90}};
        // The 14 characters cut from the name are "art/character/", so the object is called
        // "b0_preview" and so on; sprites from another folder would need another length.
        for (const Pose& p : poses)
            Picture(art, std::string(p.sprite).substr(14), p.sprite, kCenter, {256 * p.scale, 376 * p.scale},
                    {p.x, p.y});
        Picture(art, "Star1", "art/ui/icon_star", kCenter, {90, 90}, {-250, 250});
        Picture(art, "Star2", "art/ui/icon_star", kCenter, {70, 70}, {260, 280});
        Picture(art, "Star3", "art/ui/icon_star", kCenter, {56, 56}, {40, 330});
    }
}

void CardView::ShowClose(bool on) {
    closeShown_ = on;
    if (Button* close = close_.get()) close->gameObject().SetActive(on);
    UpdateFocus();
}

void CardView::SetCountdown(double secondsLeft, double total) {
    // Rounded up, so 4.2 shows as 5 and 0 appears only when the time is over. Negative times count
    // as 0.
    const int seconds = static_cast<int>(std::ceil(std::max(0.0, secondsLeft)));
    // With 7.5 of 30 seconds left the bar stands at 0.75. A total of zero shows it full instead of
    // dividing by zero.
    if (Image* bar = bar_.get())
        bar->fillAmount = total > 0 ? static_cast<float>(1 - secondsLeft / total) : 1.0f;
    Text* status = status_.get();
    // The bar moves on each call, but the text is looked up and rebuilt only when the whole second
    // changes.
    if (!status || seconds == shownSeconds_) return;
    shownSeconds_ = seconds;
    std::string line = T("ui_houseAd_rewardIn", "Reward in {0} s");
    // Only the first {0} is replaced; a translation without one is shown unchanged.
    if (auto at = line.find("{0}"); at != std::string::npos) line.replace(at, 3, std::to_string(seconds));
    status->text = line;
}

// Call this once the countdown is over: a later SetCountdown with a different second would
// overwrite the text.
void CardView::ShowRewardEarned() {
    if (Image* bar = bar_.get()) bar->fillAmount = 1;
    if (Text* status = status_.get()) status->text = T("ui_houseAd_rewardEarned", "Reward earned!");
}

void CardView::ShowQuestion(bool on) {
    questionShown_ = on;
    if (GameObject* question = question_.get()) question->SetActive(on);
    UpdateFocus();
}

void CardView::UpdateFocus() {
    EventSystem* events = EventSystem::Current();
    GameObject* root = root_.get();
    // Without an event system or with the card already destroyed there is no focus to manage.
    if (!events || !root) return;
    // Return presses the safest button: keep watching, else close, else the only one there is.
    Button* def = questionShown_ ? keep_.get() : closeShown_ ? close_.get() : learnMore_.get();
    GameObject* target = def ? &def->gameObject() : nullptr;
    events->SetFocusScopeDefault(root, target);
    // Move the selection only when it is gone or stands where the player cannot reach it now.
    GameObject* selected = events->currentSelectedGameObject();
    const Transform* question = question_ ? &question_->transform() : nullptr;
    bool reachable =
        selected && selected->activeInHierarchy() && selected->transform().IsChildOf(&root->transform());
    // The selection must be on the same side as the question: inside it while it is shown, outside
    // it otherwise. If Learn more is selected when the question opens, inside is false and shown
    // is true, so the selection moves to Keep watching.
    if (reachable && question) reachable = selected->transform().IsChildOf(question) == questionShown_;
    // Passes on whether focus is currently shown, so moving the selection does not change that.
    if (!reachable) events->SetSelectedGameObject(target, events->showingFocus());
}

BannerView::BannerView(const Promo& promo, bool top, const TextLookup& text, std::function<void()> click) {
    // Captures by reference, which is fine because it is used only while this constructor runs.
    auto T = [&](const std::string& key, const std::string& english) {
        return text ? text(key, english) : english;
    };
    GameObject* root = MakeCanvas("HouseAdBanner", kBannerSortingOrder);
    root_ = root;
    GameObject* strip = GameObject::CreateUI("Strip", root);
    RectTransform* rt = strip->rectTransform();
    // The anchors alone set the strip's size: full width, and the height fraction f of the canvas,
    // from 1 - f to 1 at the top or 0 to f at the bottom. That is why sizeDelta and the position
    // are zero.
    rt->anchorMin = {0, top ? 1 - kBannerHeightFraction : 0};
    rt->anchorMax = {1, top ? 1 : kBannerHeightFraction};
    rt->pivot = {0.5f, top ? 1.0f : 0.0f};
    rt->sizeDelta({0, 0});
    rt->anchoredPosition({0, 0});
    auto* bg = strip->AddComponent<Image>();
    bg->sprite = "art/ads/banner_strip";
    bg->type = Image::Type::Sliced;
    bg->border = SliceBorders{40, 0, 40, 0};
    auto* button = strip->AddComponent<Button>();
    button->targetGraphic = bg;
    // The whole strip is clickable, and the Learn more button below runs the same action.
    OnClick(button, click);

    // The strip's height follows the screen; the contents are laid out along it.
    Image* icon = Picture(strip, "Icon",
                          promo.name == "wheel"   ? "art/ui/icon_wheel"
                          : promo.name == "skins" ? "art/character/b2_preview"
                                                  : "art/ui/icon_tab_lamp",
                          kLeft, {84, 84}, {24, 0});
    // Anchored from 0.1 to 0.9, the icon takes 80 percent of the strip's height; the zero in
    // sizeDelta adds nothing to that, while the width stays 84.
    icon->rectTransform()->anchorMin = {0, 0.1f};
    icon->rectTransform()->anchorMax = {0, 0.9f};
    icon->rectTransform()->sizeDelta({84, 0});
    Image* badge = Panel(strip, "Badge", "art/ads/badge_ad", kLeft, {84, 44}, {122, 0});
    Label(&badge->gameObject(), "Label", T("ui_houseAd_badge", "Ad"), kCenter, {70, 36}, {}, 26, kInk);
    // Title and line share one text: the title takes the label's gold, and the colour tag sets the
    // line apart.
    Text* line = Label(strip, "Line",
                       T(promo.titleKey, promo.title) + "  <color=#FFFBF2>" + T(promo.lineKey, promo.line) +
                           "</color>",
                       kCenter, {500, 84}, {-15, 0}, 34, kGold);
    line->resizeTextMinSize = 16;
    Button* learn = Pill(strip, "HouseAdBannerLearnMore", "green", kRight, {270, 84}, {-20, 0},
                         T("ui_houseAd_learnMore", "Learn more"), 28);
    OnClick(learn, click);
}

BannerView::~BannerView() {
    if (GameObject* root = root_.get()) Destroy(root);
}

void BannerView::SetVisible(bool on) {
    // Hides the strip without destroying it, so it can be shown again without a rebuild.
    if (GameObject* root = root_.get()) root->SetActive(on);
}

} // namespace HouseAd
