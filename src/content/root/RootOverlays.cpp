// The loading screen, the splash and the developer overlay.
#include "content/root/RootScreens.h"
#include "content/root/UiKit.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/flow/SplashScreen.h"
#include "game/flow/UILoadGame.h"
#include "game/ui/debug/DebugMode.h"

using namespace UiKit;

namespace {

// A full-screen picture drawn for 1080 × 1920 that covers any screen shape (cropping the sides
// or the ends).
Image* Backdrop(GameObject* parent, const std::string& sprite) {
    // The size given here is only a starting point, because the fitter below sizes the picture
    // from the parent.
    GameObject* obj = Box(parent, "Backdrop", Center, {1080, 1920});
    auto* fitter = obj->AddComponent<AspectRatioFitter>();
    fitter->aspectMode = AspectRatioFitter::AspectMode::EnvelopeParent;
    // The ratio is width over height, 0.5625. Under a parent of 1080 × 2400 the picture becomes
    // 1350 × 2400 and loses 135 units on each side.
    fitter->aspectRatio = 1080.0f / 1920.0f;
    Image* image = AddImage(obj, sprite);
    image->raycastTarget = true; // nothing behind a full-screen backdrop takes touches
    return image;
}

// A bar with a star riding on its value.
Slider* StarSlider(GameObject* parent, const std::string& name, Vector2 size, Vector2 pos, bool withFill) {
    // The frame image and the Slider sit on the same object, and BuildLoading relies on that when
    // it fetches the frame through the slider.
    GameObject* obj = Box(parent, name, Center, size, pos);
    AddImage(obj, "progress_frame", Image::Type::Sliced)->raycastTarget = false;
    auto* slider = obj->AddComponent<Slider>();
    // The bar only displays progress. Switching it to non-interactable keeps the player from
    // dragging the star, and having no transition keeps that state from changing its look.
    slider->interactable(false);
    slider->transition = Selectable::Transition::None;
    if (withFill) {
        GameObject* area = Fill(obj, "FillArea", 8);
        GameObject* fill = GameObject::CreateUI("Fill", area);
        fill->rectTransform()->StretchToParent();
        AddImage(fill, "progress_fill_green", Image::Type::Sliced)->raycastTarget = false;
        slider->fillRect = fill->rectTransform();
    }
    GameObject* handleArea = Fill(obj, "HandleArea");
    handleArea->rectTransform()->StretchToParent(20, 0, 20, 0);
    Image* star = Sprite(handleArea, "Handle", "icon_star", Center, {96, 96});
    star->raycastTarget = false;
    slider->handleRect = star->rectTransform();
    // Set after fillRect and handleRect are assigned, so the slider already knows the parts it has
    // to move to the start.
    slider->value(0);
    return slider;
}

// The name goes through Label and not Localized, so it has no translation key. The size is the
// caller's: 100 on the loading screen, 112 on the splash.
Text* Title(GameObject* parent, Vector2 pos, int size) {
    LabelStyle style;
    style.size = size;
    style.color = Colors::Gold;
    return Label(parent, "Title", "Starfall Shuffle", Center, {1000, 180}, pos, style);
}

} // namespace

namespace RootScreens {

// Builds the screen and hands UILoadGame its moving parts: the fill image, the star slider, the
// percent number and the status line. Nothing is advanced here; the fill and the slider both start
// at 0.
UILoadGame* BuildLoading(GameObject* canvas) {
    GameObject* root = Fill(canvas, "LoadingScreen");
    UIAnimation* anim = Animate(root);
    auto* loading = root->AddComponent<UILoadGame>();
    loading->anim = anim;
    Backdrop(root, "loading_bg");
    Sprite(root, "Logo", "logo_emblem", Center, {560, 560}, {0, 420})->raycastTarget = false;
    Title(root, {0, 130}, 100);

    GameObject* bar = Box(root, "Progress", Bottom, {760, 64}, {0, 440});
    AddImage(bar, "progress_frame", Image::Type::Sliced)->raycastTarget = false;
    // At 744 × 46 inside the 760 × 64 frame, the fill leaves a border of 8 at the ends and 9 above
    // and below.
    Image* fill = Sprite(bar, "Fill", "progress_fill_blue", Center, {744, 46});
    // A filled image is uncovered by fillAmount instead of being resized, so its drawing isn't
    // squeezed at low values.
    fill->type = Image::Type::Filled;
    fill->fillMethod = FillMethod::Horizontal;
    fill->fillAmount = 0;
    fill->raycastTarget = false;
    loading->imageTimer = fill;
    // Built without a fill of its own, since the blue image above already shows the progress; this
    // slider only carries the star.
    loading->processSlider = StarSlider(bar, "Knob", {760, 64}, {}, false);
    // StarSlider brings its own frame. Being a later child, it would be drawn over the blue fill,
    // so it is made fully transparent.
    if (auto* frame = loading->processSlider->GetComponent<Image>()) frame->color = Color::clear();

    LabelStyle percent;
    percent.size = 56;
    percent.alignment = TextAnchor::MiddleRight;
    // Number and sign are separate labels that meet at x = 70: the number's box spans -130 to 70
    // and is right-aligned, the sign's spans 70 to 170 and is left-aligned. The digits therefore
    // grow to the left and the sign stays still.
    loading->percentLabel = Label(root, "Percent", "0", Bottom, {200, 80}, {-30, 520}, percent);
    LabelStyle sign = percent;
    sign.alignment = TextAnchor::MiddleLeft;
    Label(root, "PercentSign", "%", Bottom, {100, 80}, {120, 520}, sign);
    LabelStyle status;
    status.size = 42;
    loading->statusLabel = Label(root, "Status", "", Bottom, {900, 70}, {0, 350}, status);
    return loading;
}

// Returns the animation rather than the SplashScreen, because hiding the splash is the caller's
// part. Unlike the loading bar, this one uses the slider's own green fill.
UIAnimation* BuildSplash(GameObject* canvas) {
    GameObject* root = Fill(canvas, "Splash");
    UIAnimation* anim = Animate(root);
    // Up from the first frame: the boot hides it when the menu is ready.
    anim->hideAtStart = false;
    anim->timeAnimationOut = 0.35f;
    Backdrop(root, "loading_bg");
    Sprite(root, "Logo", "logo_emblem", Center, {720, 720}, {0, 330})->raycastTarget = false;
    Title(root, {0, -60}, 112);
    auto* splash = root->AddComponent<SplashScreen>();
    splash->processSlider = StarSlider(root, "Progress", {720, 64}, {0, -520}, true);
    return anim;
}

// The root is switched off while DebugMode is added and its fields are assigned, and on again as
// the last step, so the component wakes with its references in place.
void BuildDebug(GameObject* canvas) {
    GameObject* root = Fill(canvas, "DebugMode");
    root->SetActive(false);
    auto* debug = root->AddComponent<DebugMode>();
    Image* image = nullptr;

    GameObject* hidden = Box(root, "HiddenButton", Top, {260, 70});
    image = AddImage(hidden, "");
    // The image is invisible but still takes touches, which gives the button its area. With no
    // transition, a press doesn't tint it into view either.
    image->color = Color::clear();
    debug->buttonDebugModeButton = hidden->AddComponent<Button>();
    debug->buttonDebugModeButton->transition = Selectable::Transition::None;

    GameObject* group = Box(root, "DebugGroup", BottomLeft, {520, 420}, {20, 380});
    AddImage(group, "panel_dark", Image::Type::Sliced);
    LabelStyle small;
    small.size = 34;
    small.alignment = TextAnchor::MiddleLeft;
    debug->textWinLose = Label(group, "WinLose", "WS:0  LS:0", TopLeft, {460, 56}, {30, -24}, small);

    // The "off" picture is the background and takes the touch; the "on" picture lies over it as
    // the graphic the toggle shows, and lets touches through. Rows are 66 high and 88 apart,
    // leaving a gap of 22.
    auto toggleRow = [&](const char* name, const char* caption, float y) {
        Image* off = Sprite(group, name, "toggle_off", TopLeft, {120, 66}, {30, y});
        Image* on = Sprite(&off->gameObject(), "On", "toggle_on", Center, {120, 66});
        on->raycastTarget = false;
        auto* toggle = off->gameObject().AddComponent<Toggle>();
        toggle->targetGraphic = off;
        toggle->graphic = on;
        // Sets the starting state without raising the change event.
        toggle->SetIsOnWithoutNotify(false);
        Label(group, std::string(name) + "Caption", caption, TopLeft, {300, 66}, {170, y}, small);
        return toggle;
    };
    debug->debugModeToggle = toggleRow("DebugToggle", "Debug", -96);
    debug->showLogPanelToggle = toggleRow("LogToggle", "Log", -184);
    debug->sendDebugButton =
        Pill(group, "SendButton", "blue", TopLeft, {220, 128}, {30, -268}, "", "Send", "", 40);
    Button* autoPlay =
        Pill(group, "AutoButton", "orange", TopLeft, {220, 128}, {270, -268}, "", "Auto", "", 40);
    autoPlay->onClick.Add({debug, [debug] { debug->SwitchAutoPlay(); }});
    debug->debugGroup.emplace_back(group);

    GameObject* log = Box(root, "LogPanel", Center, {1000, 900}, {0, 100});
    AddImage(log, "panel_dark", Image::Type::Sliced)->raycastTarget = false;
    LabelStyle lines;
    lines.size = 26;
    lines.alignment = TextAnchor::UpperLeft;
    lines.outline = false;
    debug->textLog = Label(log, "Text", "", Center, {940, 840}, {}, lines);
    debug->textLog->resizeTextForBestFit = false;
    debug->logPanel = log;
    log->SetActive(false);
    // Panel and group go off before the root comes on, so of the root's three children only the
    // hidden button is active when DebugMode wakes.
    group->SetActive(false);
    root->SetActive(true);
}

} // namespace RootScreens
