/*
 * Builds the "ui-demo" scene in code: shared managers first, then one canvas with a header, a
 * button grid, a settings card, two screens, a debug overlay and the toasts. The builders return
 * pointers to widgets that other parts need, and Build passes them to a UiDemoTour component whose
 * methods the grid buttons call. The tour object stays inactive during construction, so its fields
 * are filled before it wakes. Layout is in canvas units with y pointing up, which is why offsets
 * from the top are negative.
 */
#include "content/uidemo/UiDemoContent.h"

#include "content/root/RootScreens.h"

#include <iterator>
#include <string>

#include "content/uidemo/UiDemoKit.h"
#include "content/uidemo/UiDemoPanels.h"
#include "content/uidemo/UiDemoTour.h"
#include "engine/loop/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GestureSource.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UISystem.h"
#include "engine/world/RenderSystem.h"
#include "game/audio/SoundManager.h"
#include "game/screens/UIScore.h"
#include "game/ui/localization/LocalizedManager.h"
#include "game/ui/manager/UIManager.h"
#include "game/ui/toast/ToastViews.h"
#include "game/ui/toast/UIPerfectToast.h"
#include "game/ui/widgets/ParticleLockAt.h"
#include "game/ui/widgets/UIParticleGraphic.h"
#include "game/ui/widgets/UITextNumber.h"

using namespace UiDemoKit;

namespace {
// Above the game's own canvas, so the demo reads on its own next to the root scene.
constexpr int kCanvasOrder = 500;
constexpr float kGridTop = 312;
// Distance from one button row to the next; the pills are 104 high, so 8 units stay free between
// rows.
constexpr float kGridRow = 112;

// Creates what is absent, so the demo can share managers with a scene that is already running.
// InstallUI needs both an engine and a render system and is skipped without them.
void EnsureManagers() {
    if (Engine* engine = Engine::Current(); engine && RenderSystem::Current()) InstallUI(*engine);
    if (!LocalizedManager::instance) GameObject::Create("Localization")->AddComponent<LocalizedManager>();
    if (!EventSystem::Current()) {
        GameObject* input = GameObject::Create("EventSystem");
        input->AddComponent<EventSystem>();
        input->AddComponent<GestureSource>();
    }
}

// Widgets that Build connects later: the icon and number go to the tour, the title carries the
// hidden debug button, and the score receives the word toast.
struct Header {
    Transform* coinIcon = nullptr;
    UITextNumber* coins = nullptr;
    GameObject* title = nullptr;
    UIScore* score = nullptr;
};

Header BuildHeader(GameObject* canvas) {
    Header h;
    GameObject* bar = Box(canvas, "CoinBar", TopLeft, {340, 88}, {36, -40});
    Sliced(bar, "coinbar_bg")->raycastTarget = false;
    h.coinIcon = &Box(bar, "CoinIcon", TopLeft, {88, 88})->transform();
    GameObject* count = Box(bar, "Count", Left, {230, 76}, {92, 0});
    LabelStyle number;
    number.size = 52;
    number.alignment = TextAnchor::MiddleCenter;
    // UiDemoTour::Coins counts from its own coins_ and not from this text, so both must start at
    // the same number or the first count jumps.
    Plain(count, "250", number);
    h.coins = count->AddComponent<UITextNumber>();

    GameObject* scoreObj = Box(canvas, "Score", TopRight, {300, 110}, {-40, -30});
    LabelStyle big;
    big.size = 92;
    big.color = Gold();
    big.alignment = TextAnchor::MiddleRight;
    Text* score = Plain(scoreObj, "0", big);
    GameObject* combo = Box(canvas, "Combo", TopRight, {160, 64}, {-40, -142});
    LabelStyle small;
    small.size = 48;
    small.alignment = TextAnchor::MiddleRight;
    Text* comboText = Plain(combo, "1", small);
    Picture(Box(combo, "Star", Left, {60, 60}, {-20, 0}), "icon_star")->raycastTarget = false;
    // The combo starts hidden together with its star, which is a child of it.
    combo->SetActive(false);
    auto* ui = scoreObj->AddComponent<UIScore>();
    ui->scoreTxt = score;
    ui->scoreTxtTransform = &scoreObj->transform();
    ui->comboTxt = comboText;
    ui->comboTxtTransform = &combo->transform();
    h.score = ui;

    // The holder has the same 760 x 150 size as the ribbon inside it, so a child that fills the
    // holder covers the whole ribbon.
    GameObject* ribbon = Box(canvas, "TitleHolder", Top, {760, 150}, {0, -150});
    Ribbon(ribbon, "Ribbon", Center, {0, 0}, 760, "ui_demo_title", "UI demo");
    h.title = ribbon;
    return h;
}

// One row of the button table: the label's key with its English fallback, and the UiDemoTour
// method that a click runs.
struct GridButton {
    const char* name;
    const char* colour;
    const char* key;
    const char* english;
    void (UiDemoTour::*action)();
};

// The order here is the layout: even indexes go to the left column, odd ones to the right. Coins
// has index 7, so it sits on the right of row 3, counting from 0.
const GridButton kGrid[] = {
    {"BtnLoading", "blue", "ui_demo_loading", "Loading toast", &UiDemoTour::Loading},
    {"BtnNotice", "blue", "ui_demo_notice", "Notice toast", &UiDemoTour::Notice},
    {"BtnError", "red", "ui_demo_error", "Error toast", &UiDemoTour::Error},
    {"BtnUnlock", "orange", "ui_demo_unlock", "Unlock toast", &UiDemoTour::Unlock},
    {"BtnPopupOne", "green", "ui_demo_popupOne", "Popup: 1 button", &UiDemoTour::PopupOne},
    {"BtnPopupTwo", "green", "ui_demo_popupTwo", "Popup: 2 buttons", &UiDemoTour::PopupTwo},
    {"BtnWord", "orange", "ui_demo_word", "Word toast", &UiDemoTour::Word},
    {"BtnCoins", "orange", "ui_demo_coins", "Coin burst", &UiDemoTour::Coins},
    {"BtnSlide", "blue", "ui_demo_slide", "Sliding screen", &UiDemoTour::Slide},
    {"BtnFade", "blue", "ui_demo_fade", "Fading screen", &UiDemoTour::Fade},
    {"BtnScore", "green", "ui_demo_score", "Score +10", &UiDemoTour::Score},
    {"BtnDebug", "red", "ui_demo_debug", "Debug overlay", &UiDemoTour::Debug},
};

// The listener keeps a Ref to the tour and tests it on each click, so a press does nothing once
// the tour is gone.
void OnClick(Button* button, UiDemoTour* tour, void (UiDemoTour::*action)()) {
    Ref<UiDemoTour> ref(tour);
    button->onClick.Add(Delegate<void()>(button, [ref, action] {
        if (ref) (ref.get()->*action)();
    }));
}

// Returns the coin button, where the burst starts.
Button* BuildGrid(GameObject* canvas, UiDemoTour* tour) {
    // Rounds up so that an odd last button gets a row of its own: 12 entries give 13 / 2 = 6 rows,
    // 13 would give 7.
    const int rows = static_cast<int>(std::size(kGrid) + 1) / 2;
    GameObject* card = Box(canvas, "ButtonCard", Top, {1000, 48 + kGridRow * rows}, {0, -kGridTop});
    Sliced(card, "panel_card");
    Button* coins = nullptr;
    for (size_t i = 0; i < std::size(kGrid); ++i) {
        const GridButton& g = kGrid[i];
        // Offsets of the pill centres. A pill is 456 wide, so each spans 8 to 464 from the middle:
        // 16 units between the columns and 36 to the card's edge.
        const float x = i % 2 == 0 ? -236.0f : 236.0f;
        // The integer division i / 2 is the row. The last row starts at -28 - 560 = -588 and ends
        // at -692, which leaves 28 of the 720-high card below it.
        const float y = -28 - kGridRow * static_cast<float>(i / 2);
        Button* b = Pill(card, g.name, g.colour, Top, {456, 104}, {x, y}, g.key, g.english);
        OnClick(b, tour, g.action);
        // Found by its action and not by position, so the table can be reordered. Without a Coins
        // entry the result is null, which Build allows for.
        if (g.action == &UiDemoTour::Coins) coins = b;
    }
    return coins;
}

void Build() {
    EnsureManagers();
    GameObject* canvas = GameObject::CreateUI("UiDemoCanvas");
    canvas->AddComponent<Canvas>()->sortingOrder = kCanvasOrder;
    canvas->AddComponent<CanvasScaler>();
    if (!UIManager::instance) canvas->AddComponent<UIManager>();

    auto* backdrop = Fill(canvas, "Backdrop")->AddComponent<Image>();
    backdrop->sprite = "art/ui/menu_bg";
    // Darkens the backdrop at 30 percent opacity and is left out of raycasts.
    auto* shade = Fill(canvas, "Shade")->AddComponent<Image>();
    shade->color = {0.06f, 0.05f, 0.16f, 0.3f};
    shade->raycastTarget = false;

    GameObject* tourObj = GameObject::Create("UiDemoTour");
    // Inactive until the end of Build, because OnEnable already reads languageLabel and Start
    // launches the tour over the other widgets.
    tourObj->SetActive(false);
    auto* tour = tourObj->AddComponent<UiDemoTour>();

    // Back to front; the word, the coins, the popup and the toast go over everything.
    Header header = BuildHeader(canvas);
    Button* coinButton = BuildGrid(canvas, tour);
    // The grid card ends at 312 + 720 = 1032, so 1052 leaves a gap of 20. Another button row would
    // push this card down by 112.
    UiDemoPanels::Settings settings = UiDemoPanels::BuildSettings(canvas, 1052);
    UIAnimation* slide = UiDemoPanels::BuildSlideScreen(canvas);
    UIAnimation* fade = UiDemoPanels::BuildFadeScreen(canvas);
    UiDemoPanels::Debug debug = UiDemoPanels::BuildDebug(canvas, header.title);
    UIPerfectToast* word = ToastViews::BuildPerfectToast(canvas);
    // Set here because the score is built with the header, before the word toast exists.
    header.score->perfectToast = word;
    ParticleLockAt* burst = RootScreens::BuildCoinBurst(canvas, header.coinIcon);
    ToastViews::BuildPopupMes(canvas);
    ToastViews::BuildToast(canvas);

    // The sound switch is handed to a manager created here; one that already exists keeps its own
    // toggle.
    if (!SoundManager::instance) {
        GameObject* sound = GameObject::Create("SoundManager");
        sound->AddComponent<SoundManager>()->soundToggle = settings.sound;
    }

    tour->slideScreen = slide;
    tour->fadeScreen = fade;
    tour->perfectToast = word;
    tour->coinBurst = burst;
    // The null test comes first because taking the transform of a null button would be invalid.
    tour->coinSource = coinButton ? &coinButton->transform() : nullptr;
    tour->coinTarget = header.coinIcon;
    tour->coinNumber = header.coins;
    tour->hiddenDebugButton = debug.hidden;
    tour->logPanelToggle = debug.logPanel;
    tour->languageLabel = settings.language;
    OnClick(settings.languageButton, tour, &UiDemoTour::Language);
    tourObj->SetActive(true);
}
} // namespace

// The lambda ignores its Scene argument, since Build creates its objects through GameObject
// directly.
void RegisterUiDemoContent() {
    SceneManager::RegisterBuilder("ui-demo", [](Scene&) { Build(); });
}
