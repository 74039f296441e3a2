// The result screen: the lose, win and revival panels.
#include "content/root/RootScreens.h"
#include "content/root/UiKit.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Text.h"
#include "game/audio/SoundManager.h"
#include "game/screens/UIConfetti.h"
#include "game/screens/UIGameOver.h"

using namespace UiKit;

namespace {

// Shared by the three panels, and each card must fit inside. The lose and win cards span -560 to
// 480 and the revival card -570 to 530, within the panel's -580 to 580.
constexpr Vector2 kPanel{860, 1160};

// Creates a panel that slides in from the bottom edge and fades out. The animation is returned for
// the screen to play; the object comes back through `out`, which is written unconditionally and so
// must not be null.
UIAnimation* Panel(GameObject* root, const std::string& name, GameObject** out) {
    GameObject* obj = Box(root, name, Center, kPanel);
    UIAnimation* anim =
        Animate(obj, UIAnimation::Type::SlideIn, UIAnimation::Type::FadeOut,
                UIAnimation::MovePosition::BottomScreenEdge, UIAnimation::MovePosition::BottomScreenEdge);
    anim->timeAnimationIn = 0.35f;
    // The screen brings in one panel at a time itself.
    anim->dontPlayWithParent = true;
    *out = obj;
    return anim;
}

// Plain dark text for the light cards, with the outline switched off. Callers that want a quieter
// line replace the colour with Muted.
LabelStyle Ink(int size) {
    LabelStyle s;
    s.size = size;
    s.color = Colors::Ink;
    s.outline = false;
    return s;
}

// The small "Assist on" line at the foot of a result card.
GameObject* AssistLine(GameObject* card) {
    // The line is 44 high at y = -474, so it ends 24 above the bottom edge of a 1040-high card. It
    // starts hidden. The lose and win cards each add theirs to assistLines, which lets the screen
    // switch both the same way.
    LabelStyle style = Ink(34);
    style.color = Colors::Muted;
    Text* line =
        Localized(card, "AssistOn", "ui_result_assistOn", "Assist on", Center, {600, 44}, {0, -474}, style);
    line->gameObject().SetActive(false);
    return &line->gameObject();
}

// Gold text for figures and praise. Unlike Ink, it leaves the outline at the LabelStyle default.
LabelStyle Big(int size) {
    LabelStyle s;
    s.size = size;
    s.color = Colors::Gold;
    return s;
}

// Fills the lose card from top to bottom and stores in the screen each part that changes later.
// The position of the texts is fixed, while the buttons sit in a layout group because one of them
// comes and goes.
void BuildLose(GameObject* root, UIGameOver* screen) {
    GameObject* panel = nullptr;
    screen->animLose = Panel(root, "LosePanel", &panel);
    GameObject* card = Card(panel, "Card", {860, 1040}, {0, -40}, "ui_result_gameOver", "Game Over");
    screen->txtLevel = Label(card, "Level", "LEVEL 1", Center, {600, 70}, {0, 380}, Ink(50));
    screen->txtLevel->color = Colors::Muted;
    // The clock ends at x = -54 and the left-aligned caption starts at -40, so the two read as one
    // line with a gap of 14.
    Sprite(card, "Clock", "icon_clock", Center, {84, 84}, {-96, 282})->raycastTarget = false;
    Localized(card, "TimeCaption", "ui_common_time", "Time", Center, {300, 80}, {110, 282}, Ink(56))
        ->alignment = TextAnchor::MiddleLeft;
    // The score is a time: it stands under the Time caption and starts as 00:00.00.
    screen->scoreTxt = Label(card, "Score", "00:00.00", Center, {800, 180}, {0, 150}, Big(150));
    LabelStyle record = Big(56);
    Text* newBest =
        Localized(card, "NewBest", "ui_result_newBest", "New best!", Center, {700, 64}, {0, 42}, record);
    // The screen keeps the object, not the text, since the line is shown or hidden as a whole. Its
    // slot, y 10 to 74, is reserved above the best time, which ends at 8, so showing it covers
    // nothing.
    screen->newBestLine = &newBest->gameObject();
    newBest->gameObject().SetActive(false);
    LabelStyle best = Ink(40);
    best.color = Colors::Muted;
    screen->txtBest = Label(card, "Best", "Best 00:00.00", Center, {700, 48}, {0, -16}, best);
    screen->assistLines.emplace_back(AssistLine(card));

    GameObject* buttons = Box(card, "Buttons", Center, {720, 400}, {0, -230});
    // Both children together need 160 + 40 + 150 = 350 of the 400 available. With the continue
    // button off, the column centres the remaining row. Forced expansion is disabled so the
    // buttons keep their own sizes.
    auto* column = buttons->AddComponent<VerticalLayoutGroup>();
    column->childAlignment = TextAnchor::MiddleCenter;
    column->spacing = 40;
    column->childForceExpandWidth = false;
    column->childForceExpandHeight = false;
    screen->continueButton = Pill(buttons, "ContinueButton", "green", Center, {640, 160}, {},
                                  "ui_common_continue", "Continue", "icon_ad_video", 62);
    // Home takes 150 on the left and Restart 460 on the right, which leaves 30 between them in the
    // 640-wide row.
    GameObject* row = Box(buttons, "Row", Center, {640, 150});
    Button* home = Round(row, "HomeButton", "blue", Left, 150, {0, 0}, "icon_home");
    home->onClick.Add({screen, [screen] { screen->Ins_BackToHome(); }});
    screen->restartButton = Pill(row, "RestartButton", "orange", Right, {460, 150}, {0, 0},
                                 "ui_result_restart", "Restart", "icon_restart", 58);
    // The continue button is left out of this list, as it may be inactive while the panel is up.
    Focus(panel, {screen->restartButton.get()});

    // A revival is offered while the run still has one: the continue button joins the lose panel
    // as it lands, and the restart button follows three seconds later.
    Ref<UIGameOver> self(screen);
    // IsShowContinue is asked when the slide-in has finished, not when the panel is built. The
    // answer is applied both ways, so a button still on from an earlier run is switched off again.
    // The captured Ref skips the work if the screen is gone by then.
    screen->animLose->m_ShowCompletedEvent.Add({screen, [self] {
                                                    if (self && self->continueButton)
                                                        self->continueButton->gameObject().SetActive(
                                                            self->IsShowContinue());
                                                }});
}

// Builds the win card: stars, coins earned, the x5 offer and the way on. The stars are decoration
// and aren't stored in the screen; the two coin amounts are.
void BuildWin(GameObject* root, UIGameOver* screen) {
    GameObject* panel = nullptr;
    screen->animWin = Panel(root, "WinPanel", &panel);
    GameObject* card =
        Card(panel, "Card", {860, 1040}, {0, -40}, "ui_result_levelComplete", "Level Complete!");
    for (int i = 0; i < 3; ++i) {
        // The index gives x = -170, 0, 170. The middle star is 170 wide and raised by 30, the
        // outer ones are 130, which leaves a gap of 20 between neighbours.
        const float x = (i - 1) * 170.0f;
        const float size = i == 1 ? 170.0f : 130.0f;
        Sprite(card, "Star" + std::to_string(i), "icon_star", Center, {size, size},
               {x, i == 1 ? 330.0f : 300.0f})
            ->raycastTarget = false;
    }
    GameObject* line = Box(card, "CoinLine", Center, {600, 140}, {0, 140});
    // The coin covers 40 to 160 from the left edge of the line and the amount starts at 180,
    // left-aligned, so longer numbers grow away from the coin.
    Sprite(line, "Coin", "icon_coin", Left, {120, 120}, {40, 0})->raycastTarget = false;
    LabelStyle coins = Big(120);
    coins.alignment = TextAnchor::MiddleLeft;
    screen->txtCoin = Label(line, "Coins", "+0", Left, {400, 140}, {180, 0}, coins);

    Button* x5 = Pill(card, "X5Button", "green", Center, {660, 170}, {0, -60}, "ui_result_x5", "x5",
                      "icon_ad_video", 64);
    screen->x5Button = x5;
    GameObject* face = Face(x5);
    // Pill has already placed the caption, so it is moved to the left here to free the right half
    // for the bonus and its coin. If no child is called "Label", the caption simply stays where it
    // was.
    if (Transform* label = face->transform().Find("Label")) {
        auto* rt = label->gameObject().rectTransform();
        rt->Place(Left, {140, 120}, {150, 0});
    }
    LabelStyle bonus;
    bonus.size = 58;
    bonus.alignment = TextAnchor::MiddleRight;
    // Measured from the right edge, the coin takes 36 to 126 and the right-aligned amount starts
    // at 130, so its last digit stays next to the coin whatever the length.
    screen->txtX5Coin = Label(face, "Bonus", "0", Right, {260, 120}, {-130, 0}, bonus);
    Sprite(face, "Coin", "icon_coin", Right, {90, 90}, {-36, 0})->raycastTarget = false;

    screen->backOrNextButton = Pill(card, "NextButton", "blue", Center, {520, 150}, {0, -260},
                                    "ui_result_next", "Next", "icon_arrow_right", 58);
    screen->assistLines.emplace_back(AssistLine(card));
    // Next comes before the x5 button in the list, so the plain way on has precedence over the
    // advertisement.
    Focus(panel, {screen->backOrNextButton.get(), x5});
}

// Builds the timed offer to continue a run: a countdown ring on top, an explanation, one slot for
// the way of paying, and a way to decline. The screen drives the ring through the image, the dot's
// pivot and the number.
void BuildRevive(GameObject* root, UIGameOver* screen) {
    GameObject* panel = nullptr;
    screen->animContinue = Panel(root, "RevivePanel", &panel);
    Text* title = nullptr;
    GameObject* card = Card(panel, "Card", {860, 1100}, {0, -20}, "ui_revive_title", "Continue?", &title);
    screen->rebornByTitle = title;

    GameObject* ring = Box(card, "Ring", Center, {300, 300}, {0, 260});
    Sprite(ring, "Back", "countdown_ring_bg", Center, {300, 300})->raycastTarget = false;
    Image* fill = Sprite(ring, "Fill", "countdown_ring", Center, {300, 300});
    fill->type = Image::Type::Filled;
    fill->fillMethod = FillMethod::Radial360;
    fill->fillOrigin = FillOrigin::Top;
    // Counter-clockwise, so that the dot turned by the remaining share rides on the arc's end.
    fill->fillClockwise = false;
    fill->raycastTarget = false;
    screen->rebornByCountDownImage = fill;
    // The pivot shares the ring's centre and the dot sits 125 above it, so turning the pivot moves
    // the dot along a circle of radius 125. At a remaining share of 0.25, a quarter turn
    // counter-clockwise takes the dot from (0, 125) to (-125, 0), just where the fill that starts
    // at the top ends.
    GameObject* pivot = Box(ring, "DotPivot", Center, {300, 300});
    Sprite(pivot, "Dot", "countdown_dot", Center, {48, 48}, {0, 125})->raycastTarget = false;
    screen->rebornByCountDownImageDotTransform = &pivot->transform();
    screen->rebornByCountDownText = Label(ring, "Number", "5", Center, {220, 160}, {0, 0}, Big(130));

    // Stands beside the ring at the same height: the ring ends at x = 150 and this button spans
    // 195 to 405, inside the card's half width of 430.
    screen->rebornBySkipButton =
        Pill(card, "SkipButton", "grey", Center, {210, 128}, {300, 260}, "ui_revive_skip", "Skip", "", 44);
    screen->rebornByDes =
        Localized(card, "Description", "", "second change", Center, {760, 90}, {0, 50}, Ink(60));
    Image* infoBack =
        Sprite(card, "InfoBack", "panel_dark", Center, {720, 110}, {0, -50}, Image::Type::Sliced);
    infoBack->raycastTarget = false;
    LabelStyle info;
    info.size = 38;
    info.color = Colors::Gold;
    info.outline = false;
    screen->rebornByInfo =
        Label(&infoBack->gameObject(), "Info", "Try a lite bit!", Center, {660, 90}, {0, 0}, info);

    // The four ways to pay share one place and size and cover each other completely. None is
    // hidden here, so the screen has to leave a single one active.
    const Vector2 at{0, -220};
    const Vector2 size{600, 160};
    screen->rebornByFreeButton =
        Pill(card, "FreeButton", "green", Center, size, at, "ui_common_free", "Free", "icon_play", 62);
    screen->rebornByAdsButton = Pill(card, "AdsButton", "green", Center, size, at, "ui_common_continue",
                                     "Continue", "icon_ad_video", 62);
    Button* coin = Pill(card, "CoinButton", "green", Center, size, at, "", "-50", "icon_coin", 62);
    screen->rebornByCoinButton = coin;
    // The caption is stored because the price in it can change. The text is looked up by the child
    // name "Label", so renaming that child would leave the field unset.
    if (Transform* label = Face(coin)->transform().Find("Label"))
        screen->rebornByCoinDes = label->gameObject().GetComponent<Text>();
    Button* gem = Pill(card, "DiamondButton", "blue", Center, size, at, "", "-10", "icon_star", 62);
    screen->rebornByDiamondButton = gem;
    if (Transform* label = Face(gem)->transform().Find("Label"))
        screen->rebornByDiamondDes = label->gameObject().GetComponent<Text>();

    GameObject* noThanks = Box(card, "NoThanksButton", Center, {420, 90}, {0, -390});
    // A text-only button: the clear image provides the touch area and is the button's target
    // graphic. As it is put together by hand, its click sound is attached here too.
    auto* hit = noThanks->AddComponent<Image>();
    hit->color = Color::clear();
    auto* button = noThanks->AddComponent<Button>();
    button->targetGraphic = hit;
    button->onClick.Add({button, [] { SoundManager::Play("sfx_click"); }});
    LabelStyle muted = Ink(46);
    muted.color = Colors::Muted;
    Localized(noThanks, "Label", "ui_common_noThanks", "No, thanks", Center, {420, 90}, {0, 0}, muted);
    screen->noThanksButton = button;
    // Lists each button that can occupy the payment slot, because which one is active isn't known
    // yet, with the refusal last.
    Focus(panel, {screen->rebornByFreeButton.get(), screen->rebornByAdsButton.get(), coin, gem, button});
}

} // namespace

namespace RootScreens {

// The screen component must exist before the three panel builders run, as each of them writes its
// animation and widgets into it. The dimming comes first and so lies behind the panels.
UIGameOver* BuildResult(GameObject* canvas) {
    GameObject* root = Fill(canvas, "GameOver");
    UIAnimation* anim = Animate(root);
    Dim(root, 0.7f);
    auto* screen = root->AddComponent<UIGameOver>();
    screen->anim = anim;
    BuildLose(root, screen);
    BuildWin(root, screen);
    BuildRevive(root, screen);
    // Added after the panels, so that the pieces are drawn in front of them.
    auto* confetti = Fill(root, "Confetti")->AddComponent<UIConfetti>();
    confetti->origin = {0.5f, 0.62f};
    confetti->count = 90;
    confetti->spread = 85;
    confetti->speedMin = 700;
    confetti->speedMax = 1500;
    confetti->seed = 17;
    screen->confettiParticle = confetti;
    return screen;
}

} // namespace RootScreens
