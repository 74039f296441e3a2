// The main screen with its tutorial hint, the coin bar, and the menu's smaller screens: the
// tutorial checklist, the score panel and the level selection.
#include <memory>
#include <string>

#include "content/root/RootScreens.h"
#include "content/root/UiKit.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/audio/SoundManager.h"
#include "game/economy/CoinManager.h"
#include "game/gameplay/AssistSetting.h"
#include "game/screens/ScorePopup.h"
#include "game/screens/SelectLevelButton.h"
#include "game/screens/TutorialScreen.h"
#include "game/screens/UILevelSelection.h"
#include "game/screens/UIMainScreen.h"
#include "game/ui/localization/UILocalizedText.h"
#include "game/ui/widgets/ParticleLockAt.h"
#include "game/ui/widgets/UIParticleGraphic.h"
#include "game/ui/widgets/UITextNumber.h"
#include "game/ui/widgets/UIToggle.h"

using namespace UiKit;

namespace {

// Fields not set here keep the LabelStyle defaults.
LabelStyle Ink(int size, TextAnchor alignment = TextAnchor::MiddleCenter) {
    LabelStyle s;
    s.size = size;
    s.color = Colors::Ink;
    s.outline = false;
    s.alignment = alignment;
    return s;
}

// Registers the action with the button itself as owner. The actions passed in below capture plain
// pointers, so the screens they name must live as long as their buttons can be clicked.
void OnClick(Button* button, std::function<void()> action) {
    button->onClick.Add({button, std::move(action)});
}

// The template of one level button, shared by every build of the screen (pools key on it).
const PrefabPtr& LevelButtonTemplate() {
    // A function static is initialised on the first call only, so every caller gets a reference to
    // the same shared pointer and the same Prefab. Creating a new one per call would give each
    // screen a different key.
    static const PrefabPtr prefab = std::make_shared<Prefab>(
        "LevelButton",
        [](GameObject& root) {
            root.rectTransform()->sizeDelta({144, 144});
            Image* image = AddImage(&root, "level_button_unlocked");
            auto* button = root.AddComponent<Button>();
            button->targetGraphic = image;
            auto* level = root.AddComponent<SelectLevelButton>();
            level->btnImg = image;
            // These three are full asset paths, unlike the short name given to AddImage above.
            level->unlockedSprite = "art/ui/level_button_unlocked";
            level->currentSprite = "art/ui/level_button_current";
            level->lockedSprite = "art/ui/level_button_locked";
            LabelStyle number = Ink(60);
            level->levelTextlevelText = Label(&root, "Number", "", Center, {110, 80}, {0, 4}, number);
            // The click handler holds a Ref and tests it before the call, so a click after the
            // component is gone does nothing.
            Ref<SelectLevelButton> ref(level);
            // Two listeners with different owners: the click sound belongs to the button, the
            // level choice to the SelectLevelButton.
            button->onClick.Add({button, [] { SoundManager::Play("sfx_click"); }});
            button->onClick.Add({level, [ref] {
                                     if (ref) ref->OnClick();
                                 }});
        },
        true);
    return prefab;
}

// The assist switch, where a player sees it before the first run: caption, switch, On / Off.
// The switch's object carries the preference's name, so the setting is kept like the others.
void BuildAssistSwitch(GameObject* root) {
    // Caption, status and switch side by side, each in its own column with a gap between.
    Image* panel = Sprite(root, "AssistRow", "panel_dark", Top, {580, 104}, {0, -292}, Image::Type::Sliced);
    panel->raycastTarget = false;
    GameObject* row = &panel->gameObject();
    LabelStyle caption;
    caption.size = 44;
    caption.alignment = TextAnchor::MiddleLeft;
    caption.shrinkBeforeWrap = true;
    // In the 580 wide row the caption covers 26 to 252, the status 260 to 394 and the switch 408
    // to 558. The gaps are only 8 and 14, so widening one column means moving or narrowing its
    // neighbour.
    Localized(row, "Caption", "ui_main_assist", "Assist", Left, {226, 84}, {26, 0}, caption);
    LabelStyle state;
    state.size = 36;
    state.color = Colors::Gold;
    state.outline = false;
    Text* status = Label(row, "Status", "Off", Right, {134, 70}, {-186, 0}, state);
    auto* localized = status->gameObject().AddComponent<UILocalizedText>();

    GameObject* holder = Fill(row, "AssistHolder");
    holder->SetActive(false); // the switch is wired before it wakes
    GameObject* knob = Box(holder, AssistSetting::kPrefKey, Right, {150, 82}, {-22, 0});
    // The off picture is on the switch's own object and takes the touch; the on picture is a child
    // that fills it and covers it while the toggle is on. That is why the child must not take
    // raycasts.
    Image* off = AddImage(knob, "toggle_off");
    Image* on = AddImage(Fill(knob, "On"), "toggle_on");
    on->raycastTarget = false;
    auto* toggle = knob->AddComponent<Toggle>();
    toggle->targetGraphic = off;
    toggle->graphic = on;
    toggle->SetIsOnWithoutNotify(false); // off unless the player turned it on
    auto* widget = knob->AddComponent<UIToggle>();
    widget->toggle = toggle;
    // The widget gets the status text through its UILocalizedText, so the "Off" given to the label
    // above is only its starting text.
    widget->status = localized;
    holder->SetActive(true);
}

// Beside the level label: a small grid of level buttons on a round button opens the level
// selection.
void BuildLevelsButton(GameObject* root, UIMainScreen* screen) {
    // The icon name is left empty because the grid of small sprites below takes the icon's place
    // on the button's face.
    Button* levels = Round(root, "LevelsButton", "purple", Bottom, 132, {382, 304}, "");
    GameObject* face = Face(levels);
    const char* cells[] = {"level_button_unlocked", "level_button_unlocked", "level_button_current",
                           "level_button_locked"};
    for (int i = 0; i < 4; ++i) {
        // Even indexes go left and odd ones right, the first two on the upper row: 0 is at (-25,
        // 25), 1 at (25, 25), 2 at (-25, -25) and 3 at (25, -25). The current level's cell is
        // therefore at the lower left, the locked one at the lower right.
        const Vector2 at{i % 2 == 0 ? -25.0f : 25.0f, i < 2 ? 25.0f : -25.0f};
        Sprite(face, "Cell" + std::to_string(i), cells[i], Center, {52, 52}, at)->raycastTarget = false;
    }
    OnClick(levels, [screen] { screen->Ins_BtnLevelSelectClick(); });
}

} // namespace

namespace RootScreens {

// Coins that burst out where a gain comes from and fly to the counter, drawn over every screen.
ParticleLockAt* BuildCoinBurst(GameObject* canvas, Transform* target) {
    GameObject* obj = Box(canvas, "CoinBurst", Center, {10, 10});
    auto* system = obj->AddComponent<UIParticleSystem>();
    system->main.loop = false;
    system->main.duration = 1;
    system->main.playOnAwake = false;
    system->main.startLifetime = ParticleRange(1.0f);
    system->main.startSpeed = ParticleRange(380, 820);
    system->main.startSize = ParticleRange(64, 84);
    // In world space, coins already in the air keep their own course if the emitter is moved for
    // another burst.
    system->main.simulationSpace = ParticleSystemSimulationSpace::World;
    system->main.maxParticles = 60;
    // With a rate of 0 and playOnAwake off, the system gives out no coins by itself; they have to
    // be emitted by a call, with at most 60 alive at once.
    system->emission.rateOverTime = ParticleRange(0);
    system->shape.shapeType = ParticleSystemShapeType::Circle;
    system->shape.radius = 24;
    // The drag brakes the fast start (380 to 820), so the coins spread out quickly and then slow
    // down.
    system->limitVelocityOverLifetime.enabled = true;
    system->limitVelocityOverLifetime.drag = 2.5f;
    system->sprite = "art/ui/icon_coin";
    obj->AddComponent<UIParticleGraphic>();
    auto* lockAt = obj->AddComponent<ParticleLockAt>();
    lockAt->particle = system;
    lockAt->target = target;
    lockAt->lockAtTime = 0.7f;
    lockAt->distanceToKill = 24;
    lockAt->OnEmitDone = [](int) { SoundManager::Play("sfx_coin"); };
    return lockAt;
}

// Builds the menu and leaves all behaviour to UIMainScreen: each button only forwards its click to
// one of the screen's Ins_ methods. The tutorial field is not set here but later by
// BuildTutorialHint.
UIMainScreen* BuildMainScreen(GameObject* canvas) {
    GameObject* root = Fill(canvas, "MainScreen");
    UIAnimation* anim = Animate(root);
    auto* screen = root->AddComponent<UIMainScreen>();
    screen->anim = anim;

    LabelStyle title;
    title.size = 92;
    title.color = Colors::Gold;
    Label(root, "Title", "Starfall Shuffle", Top, {660, 130}, {0, -168}, title);

    Button* gift = Round(root, "GiftButton", "orange", TopRight, 140, {-36, -32}, "icon_gift_closed");
    OnClick(gift, [screen] { screen->Ins_BtnRandomGift(); });
    BuildAssistSwitch(root);
    Caption(gift, "GiftCaption", "ui_main_freeGift", "Free Gift", 240);

    Image* ribbon =
        Sprite(root, "LevelRibbon", "ribbon_title", Bottom, {560, 140}, {0, 300}, Image::Type::Sliced);
    ribbon->raycastTarget = false;
    LabelStyle level;
    level.size = 64;
    // The text is a placeholder; the screen keeps the label in levelText so that it can be changed
    // later.
    screen->levelText = Label(&ribbon->gameObject(), "Level", "Level 1", Center, {380, 90}, {0, 8}, level);
    BuildLevelsButton(root, screen);

    Button* play = Pill(root, "PlayButton", "green", Bottom, {560, 190}, {0, 92}, "ui_main_play", "Play",
                        "icon_play", 82);
    OnClick(play, [screen] { screen->Ins_BtnPlayClick(); });

    Button* shop = Round(root, "ShopButton", "blue", BottomLeft, 170, {52, 122}, "icon_shop_bag");
    OnClick(shop, [screen] { screen->Ins_BtnShopClick(); });
    Caption(shop, "ShopCaption", "ui_main_shop", "Shop", 250);

    Button* spin = Round(root, "SpinButton", "purple", BottomRight, 170, {-52, 122}, "icon_wheel");
    OnClick(spin, [screen] { screen->Ins_BtnLuckySpinClick(); });
    Caption(spin, "SpinCaption", "ui_main_luckySpin", "Lucky Spin", 250);
    // Only a default button is given and none for the back key, unlike on the hint and the pause
    // screen.
    Focus(root, {play});
    return screen;
}

// Uses mainScreen without a null check, so the main screen must be built first. The two are tied
// both ways: the main screen gets the hint's animation, and the hint's button calls back into the
// main screen.
UIAnimation* BuildTutorialHint(GameObject* canvas, UIMainScreen* mainScreen) {
    GameObject* root = Fill(canvas, "TutorialHint");
    UIAnimation* anim = Animate(root);
    Dim(root, 0.5f);
    GameObject* card = Card(root, "Card", {880, 700}, {0, -40}, "ui_tutorial_title", "How to play");
    // The arrows use the button builder for their look only; turned off for interaction, they
    // serve as pictures of the controls.
    Round(card, "Left", "blue", Center, 150, {-250, 150}, "icon_arrow_left")->interactable(false);
    Round(card, "Right", "blue", Center, 150, {250, 150}, "icon_arrow_right")->interactable(false);
    Sprite(card, "Hand", "icon_hand_pointer", Center, {150, 150}, {0, 120})->raycastTarget = false;
    LabelStyle text = Ink(50);
    Localized(card, "Hint", "ui_main_tutorialHint", "Move left and right to dodge the falling meteorites!",
              Center, {760, 200}, {0, -60}, text)
        ->resizeTextForBestFit = true;
    Button* gotIt = Pill(card, "GotItButton", "green", Center, {480, 150}, {0, -230}, "ui_main_tutorialGotIt",
                         "Got it!", "icon_check", 62);
    mainScreen->tutorial = anim;
    OnClick(gotIt, [mainScreen] { mainScreen->Ins_BtnTutorialOnClick(); });
    Focus(root, {gotIt}, gotIt);
    return anim;
}

UIAnimation* BuildCoinBar(GameObject* canvas) {
    // The manager sits on the always-present holder; the bar inside it comes and goes.
    GameObject* holder = Box(canvas, "CoinBarHolder", TopLeft, {368, 102}, {36, -42});
    auto* coins = holder->AddComponent<CoinManager>();
    GameObject* bar = Fill(holder, "CoinBar");
    // The bar enters from the top screen edge and leaves by the same way, in place of Animate's
    // default movement.
    UIAnimation* anim =
        Animate(bar, UIAnimation::Type::SlideIn, UIAnimation::Type::SlideOut,
                UIAnimation::MovePosition::TopScreenEdge, UIAnimation::MovePosition::TopScreenEdge);
    AddImage(bar, "coinbar_bg", Image::Type::Sliced)->raycastTarget = false;
    GameObject* target = Box(bar, "CoinTarget", Left, {80, 80}, {10, 0});
    // The invisible box at the bar's left end marks where coins fly to; the manager and the burst
    // below share this one transform.
    coins->defaultTarget = &target->transform();
    LabelStyle number;
    number.size = 52;
    number.alignment = TextAnchor::MiddleRight;
    Text* text = Label(bar, "Number", "0", Right, {250, 80}, {-42, 2}, number);
    coins->number = text->gameObject().AddComponent<UITextNumber>();

    // The burst is a child of the canvas, not of the bar, so its coins are not hidden or moved
    // along with the bar, and it comes after the bar's holder in drawing order.
    coins->particle = BuildCoinBurst(canvas, &target->transform());
    return anim;
}

// Lists the steps as toggles the player ticks off. Every change of a toggle asks TutorialScreen to
// check whether the tutorial is done, and the start button is handed to it as playGameButton.
void BuildTutorialChecklist(GameObject* canvas) {
    GameObject* root = Fill(canvas, "TutorialChecklist");
    UIAnimation* anim = Animate(root);
    auto* tutorial = root->AddComponent<TutorialScreen>();
    tutorial->anim = anim;
    Dim(root, 0.6f);
    GameObject* card = Card(root, "Card", {900, 1060}, {0, -40}, "ui_tutorial_title", "How to play");
    const char* keys[] = {"ui_tutorial_step1", "ui_tutorial_step2", "ui_tutorial_step3", "ui_tutorial_step4"};
    const char* english[] = {"Tap the arrows or press Left and Right to move.",
                             "Dodge the meteorites falling from the sky.",
                             "Catch a heart to win back a lost life.",
                             "Every meteorite that lands brings you closer to the next level."};
    // keys and english are read with the same index, so a new step needs an entry in both arrays
    // and a higher loop limit.
    for (int i = 0; i < 4; ++i) {
        // The rows stand at 320, 155, -10 and -175, which leaves room for the start button at
        // -390; a fifth row would fall at -340 and run into it.
        const float y = 320 - i * 165.0f;
        Image* off = Sprite(card, "Check" + std::to_string(i), "toggle_off", Center, {140, 77}, {-320, y});
        Image* on = Sprite(&off->gameObject(), "On", "toggle_on", Center, {140, 77});
        on->raycastTarget = false;
        auto* toggle = off->gameObject().AddComponent<Toggle>();
        toggle->targetGraphic = off;
        toggle->graphic = on;
        toggle->SetIsOnWithoutNotify(false);
        // Connected after the starting value is set. The new value is ignored, as the check
        // concerns the whole list and not this one toggle.
        toggle->onValueChanged.Add({tutorial, [tutorial](bool) { tutorial->CheckIsTutorialDone(); }});
        tutorial->toogles.emplace_back(toggle);
        Localized(card, "Step" + std::to_string(i), keys[i], english[i], Center, {600, 140}, {90, y},
                  Ink(40, TextAnchor::MiddleLeft));
    }
    Button* start = Pill(card, "StartButton", "green", Center, {480, 150}, {0, -390}, "ui_tutorial_start",
                         "Start", "icon_play", 62);
    tutorial->playGameButton = start;
    OnClick(start, [tutorial] { tutorial->StartGame(); });
    // Reads the first toggle, so the loop above must have added at least one.
    Focus(root, {start, tutorial->toogles.front().get()});
}

void BuildScorePopup(GameObject* canvas) {
    GameObject* root = Fill(canvas, "ScorePopup");
    UIAnimation* anim = Animate(root);
    auto* popup = root->AddComponent<ScorePopup>();
    popup->scorePopupAnim = anim;
    Dim(root, 0.6f);
    GameObject* card = Card(root, "Card", {720, 560}, {0, -20}, "ui_common_time", "Time");
    LabelStyle score;
    score.size = 130;
    score.color = Colors::Gold;
    popup->scoreTxt = Label(card, "Score", "00:00.00", Center, {660, 170}, {0, 70}, score);
    Button* restart = Pill(card, "RestartButton", "orange", Center, {460, 150}, {0, -150},
                           "ui_result_restart", "Restart", "icon_restart", 58);
    // The popup starts to hide before the restart is asked for, so the restart does not have to
    // close it.
    OnClick(restart, [popup, anim] {
        anim->Hide();
        popup->Ins_OnClickRestartGame();
    });
}

// Sets up the frame, the scrolling and an empty grid. No level buttons are made here; the screen
// receives the template and fills the grid through FillData.
void BuildLevelSelection(GameObject* canvas) {
    GameObject* root = Fill(canvas, "LevelSelection");
    UIAnimation* anim = Animate(root);
    auto* screen = root->AddComponent<UILevelSelection>();
    screen->anim = anim;
    screen->levelButtonTemplate = LevelButtonTemplate();
    Dim(root, 0.6f);
    GameObject* card = Card(root, "Card", {960, 1440}, {0, -60}, "ui_levels_title", "Select Level");

    GameObject* view = Box(card, "Viewport", Center, {900, 1220}, {0, -40});
    auto* scroll = view->AddComponent<ScrollRect>();
    scroll->horizontal = false;
    // The clear image gives the viewport something for a raycast to hit, so a drag that starts in
    // a gap between buttons still scrolls the list.
    auto* hit = view->AddComponent<Image>();
    hit->color = Color::clear();
    view->AddComponent<RectMask2D>();
    GameObject* content = GameObject::CreateUI("Stages", view);
    RectTransform* rt = content->rectTransform();
    // The content is as wide as the viewport and hangs from its top edge. Its height starts at 0
    // and is set by the fitter below, growing downwards because the pivot is at the top.
    rt->anchorMin = {0, 1};
    rt->anchorMax = {1, 1};
    rt->pivot = {0.5f, 1};
    rt->sizeDelta({0, 0});
    rt->anchoredPosition({0, 0});
    auto* grid = content->AddComponent<GridLayoutGroup>();
    // Seven rows and a sliver of the eighth: the cut row tells that the list scrolls.
    grid->cellSize = {144, 144};
    // Five columns take 5 * 144 + 4 * 26 = 824, or 880 with the side padding, inside the 900 wide
    // viewport. A row step is 144 + 22 = 166, so after the top padding of 20 seven rows end at
    // 1182, and 38 units of the eighth fit into the height of 1220. Changing the cells, the
    // spacing or the viewport shifts that cut.
    grid->spacing = {26, 22};
    grid->padding = {28, 28, 20, 20};
    grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = 5;
    auto* fitter = content->AddComponent<ContentSizeFitter>();
    fitter->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    scroll->content = rt;
    scroll->viewport = view->rectTransform();
    // Both fields point to the same content, since this layout has a single grid.
    screen->stagesRect = rt;
    screen->pyramidStagesRect = rt;
    screen->scroll = scroll;

    // The offset moves the button past the card's top left corner, so it overlaps the edge and
    // stays clear of the grid.
    Button* back = Round(card, "BackButton", "blue", TopLeft, 120, {-30, 40}, "icon_back");
    OnClick(back, [screen] { screen->Back(); });
    // Filling waits for the animation's start event, so building the root scene does not pay for
    // the level buttons.
    anim->m_StartEvent.Add({screen, [screen] { screen->FillData(); }});
}

} // namespace RootScreens
