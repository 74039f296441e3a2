/*
 * Builds the larger parts of the demo: the settings card, two screens driven by UIAnimation, and
 * the debug overlay. Each builder creates its objects, connects them to the game's own components
 * and returns just the widgets the caller still has to wire. Components that need references are
 * added under an inactive object, given their fields, and woken by SetActive(true) once they are
 * complete. New fields therefore belong before that activation.
 */
#include "content/uidemo/UiDemoPanels.h"

#include <string>

#include "content/uidemo/UiDemoKit.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/ui/anim/UIAnimation.h"
#include "game/ui/debug/DebugMode.h"
#include "game/ui/debug/QualityManager.h"
#include "game/ui/localization/UILocalizedText.h"
#include "game/ui/widgets/UISlider.h"
#include "game/ui/widgets/UIToggle.h"
#include "game/ui/widgets/UIVibrate.h"

using namespace UiDemoKit;

namespace {
constexpr float kCardWidth = 1000;
// Distance between settings rows; a row is 100 high, so 2 units stay free.
constexpr float kRow = 102;

// Text style for the light cards: dark and without an outline. The debug overlay starts from it
// too and changes the colour to white.
LabelStyle InkText(int size = 46, TextAnchor alignment = TextAnchor::MiddleLeft) {
    LabelStyle s;
    s.size = size;
    s.color = Ink();
    s.alignment = alignment;
    s.outline = false;
    return s;
}

// Caption on the left of a settings row; the control goes on the right.
GameObject* Row(GameObject* card, const std::string& name, float y, const std::string& key,
                const std::string& english) {
    // 100 less than the card's width leaves a margin of 50 on either side.
    GameObject* row = Box(card, name, Top, {kCardWidth - 100, 100}, {0, y});
    GameObject* caption = Box(row, "Caption", Left, {420, 90});
    Label(caption, key, english, InkText());
    return row;
}

// A switch with its On / Off status; the object carrying the UIToggle is named for its preference.
template <class T>
T* SwitchRow(GameObject* card, const std::string& objectName, float y, const std::string& key,
             const std::string& english, bool on) {
    // T can be any component with toggle and status fields; UIToggle and UIVibrate are used below.
    // The row and the switch take their names from objectName, the row with "Row" added.
    GameObject* row = Row(card, objectName + "Row", y, key, english);
    GameObject* status = Box(row, "Status", Right, {170, 90});
    Text* statusText = Plain(status, "", InkText(44, TextAnchor::MiddleRight));
    (void)statusText;
    // Sits on the same object as the empty Text above and is what the widget receives as its
    // status.
    auto* localized = status->AddComponent<UILocalizedText>();

    // The extra holder lets the switch be built while inactive without hiding the caption. Toggle
    // and widget then wake together, once both fields are set.
    GameObject* holder = Node(row, objectName + "Holder");
    holder->rectTransform()->StretchToParent();
    holder->SetActive(false); // the switch is wired before it wakes
    // The status text takes the right 170 units, so a switch that ends at -200 keeps 30 clear of
    // it.
    Toggle* toggle = Switch(holder, objectName, Right, {-200, 0}, on);
    auto* widget = toggle->gameObject().AddComponent<T>();
    widget->toggle = toggle;
    widget->status = localized;
    holder->SetActive(true);
    return widget;
}

// A panel over the whole screen: a dim layer and a card in the middle.
GameObject* ScreenCard(GameObject* root, Vector2 size) {
    // Created before the card, so the card draws over it. It is not taken out of raycasts, unlike
    // the purely decorative images.
    auto* dim = Fill(root, "Dim")->AddComponent<Image>();
    dim->color = {0.05f, 0.04f, 0.12f, 0.55f};
    GameObject* card = Box(root, "Card", Center, size, {0, -20});
    Sliced(card, "panel_card");
    return card;
}
} // namespace

namespace UiDemoPanels {

Settings BuildSettings(GameObject* canvas, float top) {
    Settings s;
    GameObject* card = Box(canvas, "SettingsCard", Top, {kCardWidth, 664}, {0, -top});
    Sliced(card, "panel_card");
    GameObject* title = Box(card, "Title", Top, {kCardWidth - 120, 90}, {0, -26});
    Label(title, "ui_settings_title", "Settings", InkText(54, TextAnchor::MiddleCenter));

    // Each later row passes y -= kRow, which moves y before the call uses it: -124, -226, -328,
    // -430, -532. The last row ends at -632, 32 above the bottom of the 664-high card, so a sixth
    // row needs a taller card.
    float y = -124;
    UIToggle* sound = SwitchRow<UIToggle>(card, "BtnSound", y, "ui_settings_sound", "Sound", true);
    // Returned so that Build can give it to a SoundManager it creates.
    s.sound = sound->toggle.get();
    SwitchRow<UIToggle>(card, "BtnMusic", y -= kRow, "ui_settings_music", "Music", true);
    SwitchRow<UIVibrate>(card, "BtnVibrate", y -= kRow, "ui_settings_vibration", "Vibration", false);

    GameObject* graphics = Row(card, "GraphicsRow", y -= kRow, "ui_settings_graphics", "Graphics");
    GameObject* status = Box(graphics, "Status", Right, {230, 90});
    Plain(status, "", InkText(44, TextAnchor::MiddleRight));
    auto* statusText = status->AddComponent<UILocalizedText>();
    GameObject* holder = Node(graphics, "SliderHolder");
    holder->rectTransform()->StretchToParent();
    // As in SwitchRow, the slider, UISlider and QualityManager are wired while asleep and wake
    // together.
    holder->SetActive(false);
    Slider* slider = Track(holder, "SliderGraphics", Right, {-240, 0}, 300);
    // Whole steps with 3 as the highest. The range is set before the value, so that 2 already lies
    // inside it.
    slider->wholeNumbers(true);
    slider->maxValue(3);
    slider->value(2);
    auto* uiSlider = slider->gameObject().AddComponent<UISlider>();
    uiSlider->slider = slider;
    uiSlider->autoUpdateStatus = false; // the quality name is the status
    // The demo's own selector, also next to the game's: the newest manager is the instance.
    auto* quality = holder->AddComponent<QualityManager>();
    quality->graphicSlider = slider;
    quality->qualityStatus = statusText;
    holder->SetActive(true);
    s.graphics = slider;

    GameObject* language = Row(card, "LanguageRow", y -= kRow, "ui_settings_language", "Language");
    // The empty key keeps DemoLabel off this button: its text is the language's own name, which
    // the tour rewrites after each change.
    s.languageButton = Pill(language, "BtnLanguage", "blue", Right, {380, 100}, {0, 0}, "", "English");
    // The Text is on the pill's "Label" child, hence the search through the children.
    s.language = s.languageButton->GetComponentInChildren<Text>();
    return s;
}

// UiDemoTour::Slide opens this screen; either of its buttons or the running tour closes it.
UIAnimation* BuildSlideScreen(GameObject* canvas) {
    GameObject* root = Fill(canvas, "SlideScreen");
    root->SetActive(false);
    auto* anim = root->AddComponent<UIAnimation>();
    anim->navigation = UIAnimation::NavigationType::Screen;
    anim->animationIn = UIAnimation::Type::SlideIn;
    anim->animationOut = UIAnimation::Type::SlideOut;
    anim->startPos = UIAnimation::MovePosition::RightScreenEdge;
    anim->endPos = UIAnimation::MovePosition::LeftScreenEdge;
    anim->timeAnimationIn = 0.35f;
    // The tour waits 0.3 seconds between hiding this screen and showing the next, so a longer exit
    // would overlap with the fading one.
    anim->timeAnimationOut = 0.3f;

    GameObject* card = ScreenCard(root, {820, 720});
    // The positive y lifts the ribbon 60 units above the card's top edge.
    Ribbon(card, "Ribbon", Top, {0, 60}, 640, "ui_pause_title", "Paused");
    GameObject* icon = Box(card, "Icon", Top, {220, 220}, {0, -150});
    icon->AddComponent<Image>()->sprite = "art/ui/button_round_purple";
    Picture(Box(icon, "Glyph", Center, {130, 130}, {0, 6}), "icon_pause");
    // Resume sits above Home: Home covers 56 to 184 from the bottom and Resume starts at 200, 16
    // higher.
    Button* resume =
        Pill(card, "BtnResume", "green", Bottom, {560, 128}, {0, 200}, "ui_pause_resume", "Resume");
    Button* home = Pill(card, "BtnHome", "blue", Bottom, {560, 128}, {0, 56}, "ui_common_home", "Home");
    Ref<UIAnimation> ref(anim);
    // Both buttons share this closure and just close the screen; Home goes nowhere else in the
    // demo. The Ref makes a late click harmless if the animation is gone.
    auto hide = [ref] {
        if (ref) ref->Hide();
    };
    resume->onClick.Add(Delegate<void()>(resume, hide));
    home->onClick.Add(Delegate<void()>(home, hide));
    root->SetActive(true);
    return anim;
}

UIAnimation* BuildFadeScreen(GameObject* canvas) {
    GameObject* root = Fill(canvas, "FadeScreen");
    root->SetActive(false);
    // No durations are set here, so this screen runs with UIAnimation's default times.
    auto* anim = root->AddComponent<UIAnimation>();
    anim->navigation = UIAnimation::NavigationType::Screen;
    anim->animationIn = UIAnimation::Type::FadeIn;
    anim->animationOut = UIAnimation::Type::FadeOut;

    GameObject* card = ScreenCard(root, {940, 1160});
    Ribbon(card, "Ribbon", Top, {0, 60}, 700, "ui_tutorial_title", "How to play");
    // The two arrays are paired by index and the loop runs to a fixed 4, so a new step must change
    // all three.
    const char* keys[] = {"ui_tutorial_step1", "ui_tutorial_step2", "ui_tutorial_step3", "ui_tutorial_step4"};
    const char* english[] = {"Tap the arrows or press Left and Right to move.",
                             "Dodge the meteorites falling from the sky.",
                             "Catch a heart to win back a lost life.",
                             "Every meteorite that lands brings you closer to the next level."};
    for (int i = 0; i < 4; ++i) {
        // Rows start at -130, -335, -540 and -745, with 15 units between them. The last ends at
        // -935, and the Start button begins at -976, so a fifth row would not fit without a taller
        // card.
        GameObject* row = Box(card, "Step" + std::to_string(i + 1), Top, {820, 190}, {0, -130 - 205.0f * i});
        GameObject* mark = Box(row, "Mark", Left, {96, 96});
        mark->AddComponent<Image>()->sprite = "art/ui/button_round_green";
        Picture(Box(mark, "Check", Center, {64, 64}, {0, 4}), "icon_check");
        GameObject* text = Box(row, "Text", Right, {690, 186});
        // Regular weight for whole sentences; 42 is the upper limit, and long translations shrink
        // below it.
        LabelStyle style = InkText(42);
        style.bold = false;
        Label(text, keys[i], english[i], style);
    }
    Button* start =
        Pill(card, "BtnStart", "green", Bottom, {560, 128}, {0, 56}, "ui_tutorial_start", "Start");
    Ref<UIAnimation> ref(anim);
    start->onClick.Add(Delegate<void()>(start, [ref] {
        if (ref) ref->Hide();
    }));
    root->SetActive(true);
    return anim;
}

Debug BuildDebug(GameObject* canvas, GameObject* hiddenOver) {
    Debug d;
    GameObject* root = Fill(canvas, "DebugOverlay");
    root->SetActive(false);

    // Invisible, over the title: players who know press it ten times.
    GameObject* hidden = Fill(hiddenOver, "BtnHiddenDebug");
    // Fully transparent, but still needed: the image gives the button an area that can be hit.
    hidden->AddComponent<Image>()->color = {1, 1, 1, 0};
    d.hidden = hidden->AddComponent<Button>();
    // No transition, so a press gives no visible sign.
    d.hidden->transition = Selectable::Transition::None;

    LabelStyle white = InkText(36);
    white.color = Color::white();

    GameObject* logPanel = Box(root, "LogPanel", Top, {1000, 760}, {0, -300});
    // The kit's dark panel is see-through: two layers keep the log readable over the buttons.
    Sliced(logPanel, "panel_dark");
    Sliced(Fill(logPanel, "Back"), "panel_dark")->raycastTarget = false;
    GameObject* logText = Fill(logPanel, "TextLog");
    logText->rectTransform()->StretchToParent(40, 30, 40, 30);
    LabelStyle logStyle = white;
    logStyle.size = 30;
    logStyle.alignment = TextAnchor::UpperLeft;
    logStyle.bold = false;
    Text* textLog = Plain(logText, "", logStyle);
    // Plain turns best fit on; a log keeps its size of 30 instead of shrinking as lines are added.
    textLog->resizeTextForBestFit = false;
    // Hidden to match its switch, which starts off.
    logPanel->SetActive(false);

    GameObject* bar = Box(root, "DebugBar", Bottom, {1000, 224}, {0, 16});
    Sliced(bar, "panel_dark");
    Sliced(Fill(bar, "Back"), "panel_dark")->raycastTarget = false;
    Text* winLose = Plain(Box(bar, "TextWinLose", TopLeft, {300, 90}, {36, -14}), "WS:0  LS:0", white);
    winLose->alignment = TextAnchor::MiddleLeft;
    Plain(Box(bar, "DebugCaption", TopLeft, {130, 90}, {336, -14}), "Debug", white)->alignment =
        TextAnchor::MiddleRight;
    // Captions and switches share one line of the 1000-wide bar: 336 to 466, 482 to 642, 662 to
    // 792 and 806 to 966.
    Toggle* debugToggle = Switch(bar, "ToggleDebug", TopLeft, {482, -15}, false);
    Plain(Box(bar, "LogCaption", TopLeft, {130, 90}, {662, -14}), "Log", white)->alignment =
        TextAnchor::MiddleRight;
    Toggle* logToggle = Switch(bar, "ToggleLogPanel", TopLeft, {806, -15}, false);
    Button* send = Pill(bar, "BtnSend", "blue", Bottom, {300, 92}, {-170, 22}, "", "Send");
    Button* autoPlay = Pill(bar, "BtnAuto", "orange", Bottom, {300, 92}, {170, 22}, "", "Auto play");

    auto* debug = root->AddComponent<DebugMode>();
    debug->debugModeToggle = debugToggle;
    debug->buttonDebugModeButton = d.hidden;
    // The group holds the bar but not the log panel, so UiDemoTour::Debug switches the log off
    // itself before it leaves debug mode.
    debug->debugGroup = {Ref<GameObject>(bar)};
    debug->sendDebugButton = send;
    debug->showLogPanelToggle = logToggle;
    debug->logPanel = logPanel;
    debug->textLog = textLog;
    debug->textWinLose = winLose;
    Ref<DebugMode> ref(debug);
    // Auto play has its own listener here, while the send button is handed to DebugMode as a
    // field.
    autoPlay->onClick.Add(Delegate<void()>(autoPlay, [ref] {
        if (ref) ref->SwitchAutoPlay();
    }));
    root->SetActive(true);
    // Follows the current debug state, so a scene built while debug mode is on shows the bar at
    // once.
    bar->SetActive(DebugMode::IsDebugMode());
    // Despite the field's name this is the switch that shows the panel, not the panel itself.
    d.logPanel = logToggle;
    return d;
}

} // namespace UiDemoPanels
