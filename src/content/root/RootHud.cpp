// The HUD of a run and the pause screen.
#include "content/root/RootScreens.h"
#include "content/root/UiKit.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "game/gameplay/Heart.h"
#include "game/screens/UIConfetti.h"
#include "game/screens/UIInGame.h"
#include "game/screens/UIInfo.h"
#include "game/screens/UIPause.h"
#include "game/ui/widgets/TouchPanelEventScript.h"

using namespace UiKit;

namespace {

// A band across the top of the parent, `height` tall.
GameObject* TopBand(GameObject* parent, const std::string& name, float height) {
    // Both anchors sit on the parent's top corners, so a sizeDelta x of 0 means exactly as wide as
    // the parent, while y is the real height because the anchors share one y. The pivot on the top
    // edge makes the band hang down from there.
    GameObject* obj = GameObject::CreateUI(name, parent);
    RectTransform* rt = obj->rectTransform();
    rt->anchorMin = {0, 1};
    rt->anchorMax = {1, 1};
    rt->pivot = {0.5f, 1};
    rt->sizeDelta({0, height});
    rt->anchoredPosition({0, 0});
    return obj;
}

// Draws each life as two sprites in the same place, the full heart over the empty one, so the
// empty slot shows wherever the full heart is gone. Entries go into _heart from left to right.
void BuildHearts(GameObject* bar, UIInGame* hud) {
    constexpr float kSize = 92, kStep = 100;
    GameObject* row = Box(bar, "Hearts", TopLeft, {kStep * 3, kSize}, {36, -44});
    for (int i = 0; i < 3; ++i) {
        // The half size added here is taken off again below, so the offsets passed on are 0, 100
        // and 200: hearts 92 wide with a gap of 8.
        const Vector2 at{kSize / 2 + kStep * i, 0};
        Image* empty = Sprite(row, "HeartSlot" + std::to_string(i), "icon_heart_empty", Left, {kSize, kSize},
                              at - Vector2{kSize / 2, 0});
        empty->raycastTarget = false;
        Image* full = Sprite(row, "Heart" + std::to_string(i), "icon_heart_full", Left, {kSize, kSize},
                             at - Vector2{kSize / 2, 0});
        full->raycastTarget = false;
        // Added before Heart, so the group is already on the object when Heart arrives.
        full->gameObject().AddComponent<CanvasGroup>();
        hud->_heart.emplace_back(full->gameObject().AddComponent<Heart>());
    }
}

void BuildTimer(GameObject* bar, UIInGame* hud) {
    // The pictures of the bar do not take raycasts, so a touch on them passes through to the touch
    // panel lying underneath.
    Image* panel = Sprite(bar, "Timer", "panel_dark", Top, {400, 124}, {0, -36}, Image::Type::Sliced);
    panel->raycastTarget = false;
    Sprite(&panel->gameObject(), "Clock", "icon_clock", Left, {76, 76}, {26, 0})->raycastTarget = false;
    LabelStyle style;
    style.size = 62;
    style.alignment = TextAnchor::MiddleLeft;
    // The clock ends at 26 + 76 = 102 and the text starts at 112; it ends at 392, just inside the
    // panel's 400.
    hud->_timesTxt = Label(&panel->gameObject(), "Time", "00:00.00", Left, {280, 100}, {112, 0}, style);
}

void BuildLevelRow(GameObject* bar, UIInGame* hud, UIInfo* info) {
    // The badge (140) and the bar (580) sit at opposite ends of the 740 wide row, which leaves 20
    // between them.
    GameObject* row = Box(bar, "Level", Top, {740, 140}, {0, -170});
    Image* badge = Sprite(row, "Badge", "level_badge", Left, {140, 140}, {0, 0});
    badge->raycastTarget = false;
    LabelStyle number;
    number.size = 56;
    number.color = Colors::Ink;
    number.outline = false;
    info->levelTxt = Label(&badge->gameObject(), "Number", "1", Center, {80, 70}, {0, 2}, number);

    Image* frame = Sprite(row, "Bar", "progress_frame", Right, {580, 64}, {0, 0}, Image::Type::Sliced);
    frame->raycastTarget = false;
    Image* fill = Sprite(&frame->gameObject(), "Fill", "progress_fill_yellow", Center, {564, 46}, {0, 0});
    // A filled image keeps its full size and shows only a share of it, counted from the left: a
    // fillAmount of 0.5 would show 282 of the 564 units. The sprite is 16 narrower than the frame,
    // so 8 of the border stay visible at each end.
    fill->type = Image::Type::Filled;
    fill->fillMethod = FillMethod::Horizontal;
    fill->fillOrigin = FillOrigin::Left;
    fill->fillAmount = 0;
    fill->raycastTarget = false;
    hud->progress = fill;
    LabelStyle exp;
    exp.size = 40;
    hud->exp = Label(&frame->gameObject(), "Exp", "0/50", Center, {540, 56}, {0, 2}, exp);
    // The positive x pushes the star 24 units past the frame's right end.
    Sprite(&frame->gameObject(), "Star", "icon_star", Right, {72, 72}, {24, 4})->raycastTarget = false;
}

void BuildButtons(GameObject* bar, UIInGame* hud) {
    // Pause and resume occupy the same spot, so only one of them should be active at a time; the
    // HUD starts with pause showing, and resume and home hidden.
    hud->pauseButton = Round(bar, "PauseButton", "orange", TopRight, 136, {-36, -36}, "icon_pause");
    hud->resumeButton = Round(bar, "ResumeButton", "green", TopRight, 136, {-36, -36}, "icon_resume");
    hud->backButton = Round(bar, "BackButton", "blue", TopRight, 136, {-190, -36}, "icon_home");
    hud->resumeButton->gameObject().SetActive(false);
    hud->backButton->gameObject().SetActive(false);
    // The HUD's play button has no face of its own: the run starts by itself.
    GameObject* play = Box(bar, "PlayButton", Center, {10, 10});
    hud->playButton = play->AddComponent<Button>();
    play->SetActive(false);
}

// Built before the top bar, so the bar is drawn over the fade and is not darkened by it. The "Get
// ready!" text is a child of the fade and shows and hides with it, while the number is a child of
// the panel and has to be switched separately.
void BuildCountdown(GameObject* panel, UIInGame* hud) {
    Image* fade = Solid(panel, "CountdownFade", Color::FromBytes(20, 14, 46).WithAlpha(0.45f));
    fade->raycastTarget = false;
    hud->fade = fade;
    LabelStyle ready;
    ready.size = 72;
    Localized(&fade->gameObject(), "Ready", "ui_hud_ready", "Get ready!", Center, {900, 110}, {0, 230},
              ready);
    LabelStyle number;
    number.size = 300;
    number.color = Colors::Gold;
    hud->countDownTxt = Label(panel, "CountdownNumber", "3", Center, {500, 360}, {0, 0}, number);
    fade->gameObject().SetActive(false);
    hud->countDownTxt->gameObject().SetActive(false);
}

void BuildConfetti(GameObject* panel, UIInGame* hud) {
    // Both bursts fill the panel and differ only in their settings: the origins mirror each other
    // (0.05 and 0.95 across), the tilts have opposite signs, and each has its own seed.
    auto burst = [panel](const char* name, Vector2 origin, float tilt, std::uint32_t seed) {
        auto* confetti = Fill(panel, name)->AddComponent<UIConfetti>();
        confetti->origin = origin;
        confetti->tilt = tilt;
        confetti->seed = seed;
        return confetti;
    };
    hud->confettiBlastParticles = burst("ConfettiLeft", {0.05f, 0.1f}, 22, 3);
    hud->confettiBlastParticlesx2 = burst("ConfettiRight", {0.95f, 0.1f}, -22, 5);
}

// A ribbon across the middle of the playfield, above the character and the falling objects.
void BuildLevelBanner(GameObject* panel, UIInGame* hud) {
    Image* ribbon = Sprite(panel, "LevelCompleteBanner", "ribbon_title", Center, {860, 170}, {0, 260},
                           Image::Type::Sliced);
    ribbon->raycastTarget = false;
    LabelStyle style;
    style.size = 72;
    Localized(&ribbon->gameObject(), "Label", "ui_hud_levelComplete", "Level complete!", Center, {760, 110},
              {0, 10}, style)
        ->resizeTextForBestFit = true;
    // The HUD keeps the ribbon's object, not its label, so one SetActive shows or hides both.
    hud->levelCompleteBanner = &ribbon->gameObject();
    ribbon->gameObject().SetActive(false);
}

} // namespace

namespace RootScreens {

UIInGame* BuildHud(GameObject* canvas) {
    // The HUD's logic stays awake for the whole application; only its panel shows and hides.
    GameObject* root = Fill(canvas, "HUD");
    // Both components share the root: BuildLevelRow fills the level number for UIInfo and the
    // progress bar and its text for UIInGame.
    auto* hud = root->AddComponent<UIInGame>();
    auto* info = root->AddComponent<UIInfo>();

    GameObject* panel = Fill(root, "Panel");
    hud->anim = Animate(panel);
    // The first child of the panel, so the buttons built after it lie above and get their touches
    // first. The clear Image is needed because a raycast only hits an object with a graphic.
    GameObject* touch = Fill(panel, "TouchPanel");
    touch->AddComponent<Image>()->color = Color::clear();
    touch->AddComponent<TouchPanelEventScript>();
    hud->touchPanel = touch;
    touch->SetActive(false);

    BuildCountdown(panel, hud);
    GameObject* bar = TopBand(panel, "TopBar", 340);
    BuildHearts(bar, hud);
    BuildTimer(bar, hud);
    BuildLevelRow(bar, hud, info);
    BuildButtons(bar, hud);
    BuildLevelBanner(panel, hud);
    BuildConfetti(panel, hud);
    return hud;
}

UIPause* BuildPause(GameObject* canvas) {
    GameObject* root = Fill(canvas, "Pause");
    auto* pause = root->AddComponent<UIPause>();
    pause->anim = Animate(root);
    Dim(root, 0.55f);
    GameObject* card = Card(root, "Card", {760, 620}, {0, -60}, "ui_pause_title", "Paused");
    pause->resumeButton = Pill(card, "ResumeButton", "green", Center, {560, 150}, {0, 60}, "ui_pause_resume",
                               "Resume", "icon_resume", 60);
    pause->backButton = Pill(card, "HomeButton", "blue", Center, {560, 150}, {0, -130}, "ui_common_home",
                             "Home", "icon_home", 60);
    // Resume is passed twice: as the button focused first and as the one the back key presses.
    Focus(root, {pause->resumeButton.get()}, pause->resumeButton.get());
    return pause;
}

} // namespace RootScreens
