// The settings popup, and the gears that open it from the main screen and the pause screen.
#include <string>

#include "content/root/RootScreens.h"
#include "content/root/UiKit.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/gameplay/AssistSetting.h"
#include "game/screens/UIMainScreen.h"
#include "game/screens/UIPause.h"
#include "game/screens/UISettingsPopup.h"
#include "game/ui/localization/LanguageCodes.h"
#include "game/ui/localization/UILocalizedText.h"
#include "game/ui/widgets/UIToggle.h"
#include "game/ui/widgets/UIVibrate.h"

using namespace UiKit;

namespace {

constexpr float kCardWidth = 940;
constexpr float kCardHeight = 1540;
constexpr float kRowWidth = 820;
// Rows are 100 high, so a step of 112 leaves 12 between them. Four rows from 600 down end at y =
// 214, above the language heading, whose top is at 185.
constexpr float kRowStep = 112;
constexpr float kFirstRowY = 600;
constexpr float kLanguageY = 150;
// Centred at x = -205 and 205, two buttons of this width leave 20 between them and span 800,
// inside the 820 of the rows.
constexpr Vector2 kLanguageButton{390, 100};
// Six rows of languages run from y = 50 to -510, and the last one ends at -560. The close button
// starts at -590, so a seventh row would run into it: more languages need a taller card or a
// smaller step.
constexpr float kLanguageStep = 112;

LabelStyle Ink(int size, TextAnchor alignment = TextAnchor::MiddleCenter) {
    LabelStyle s;
    s.size = size;
    s.color = Colors::Ink;
    s.outline = false;
    s.alignment = alignment;
    return s;
}

// One settings row: caption on the left, On / Off and the switch on the right. The switch's
// object carries the preference's name.
template <class T>
T* SwitchRow(GameObject* card, const std::string& prefName, float y, const std::string& key,
             const std::string& english, bool sceneOn) {
    // T is the widget that drives the switch and must have `toggle` and `status` members. Caption,
    // state and switch sit side by side: the caption ends 470 from the left, the state starts at
    // 494, and the switch fills the last stretch before the right margin of 24.
    Image* panel =
        Sprite(card, prefName + "Row", "panel_dark", Center, {kRowWidth, 100}, {0, y}, Image::Type::Sliced);
    panel->raycastTarget = false;
    GameObject* row = &panel->gameObject();
    LabelStyle caption;
    caption.size = 46;
    caption.alignment = TextAnchor::MiddleLeft;
    Localized(row, "Caption", key, english, Left, {440, 80}, {30, 0}, caption);
    LabelStyle state;
    state.size = 38;
    state.color = Colors::Gold;
    state.outline = false;
    state.alignment = TextAnchor::MiddleRight;
    Text* status = Label(row, "Status", sceneOn ? "On" : "Off", Right, {130, 70}, {-196, 0}, state);
    // The widget receives this component instead of the Text, so the On / Off wording goes through
    // localization.
    auto* localized = status->gameObject().AddComponent<UILocalizedText>();

    // The row is already active, so components added to it directly would wake at once. The
    // inactive holder delays that for the toggle and the widget until line by line everything
    // below is assigned.
    GameObject* holder = Fill(row, prefName + "Holder");
    holder->SetActive(false); // the switch is wired before it wakes
    GameObject* knob = Box(holder, prefName, Right, {150, 82}, {-24, 0});
    Image* off = AddImage(knob, "toggle_off");
    // The "on" picture covers the "off" one and ignores touches, which therefore land on the
    // toggle's own image underneath.
    Image* on = AddImage(Fill(knob, "On"), "toggle_on");
    on->raycastTarget = false;
    auto* toggle = knob->AddComponent<Toggle>();
    toggle->targetGraphic = off;
    toggle->graphic = on;
    toggle->SetIsOnWithoutNotify(sceneOn); // the stored state, once there is one, wins
    auto* widget = knob->AddComponent<T>();
    widget->toggle = toggle;
    widget->status = localized;
    // From here on the widget is awake, with its toggle, status text and starting state set.
    holder->SetActive(true);
    return widget;
}

// The twelve languages in two columns, each in its own name; the active one carries a check.
void LanguageGrid(GameObject* card, UISettingsPopup* settings) {
    // Builds the heading and one button per entry of LanguageCodes::All(), filling the grid row by
    // row, left column first.
    LabelStyle heading = Ink(46);
    Localized(card, "LanguageCaption", "ui_settings_language", "Language", Center, {kRowWidth, 70},
              {0, kLanguageY}, heading);
    const auto& all = LanguageCodes::All();
    for (size_t i = 0; i < all.size(); ++i) {
        const float x = i % 2 == 0 ? -205.0f : 205.0f;
        // The integer division gives both buttons of a pair the same row. For i = 5 that is row 2:
        // y = 150 - 100 - 2 × 112 = -174, with x = 205 as i is odd.
        const float y = kLanguageY - 100 - static_cast<float>(i / 2) * kLanguageStep;
        Button* button = Pill(card, "Lang_" + all[i].code, "blue", Center, kLanguageButton, {x, y}, "",
                              all[i].name, "", 42);
        if (auto* label = Face(button)->transform().Find("Label")) {
            // Leaves room for the check on the right.
            RectTransform* rt = label->gameObject().rectTransform();
            // Narrows the label to 390 - 120 = 270 and keeps its height.
            rt->sizeDelta({kLanguageButton.x - 120, rt->sizeDelta().y});
            rt->anchoredPosition({-16, 0});
        }
        Image* mark = Sprite(Face(button), "Mark", "icon_check", Right, {56, 56}, {-22, 0});
        mark->preserveAspect = true;
        mark->raycastTarget = false;
        mark->gameObject().SetActive(false);
        // The popup gets the code, the button and the check mark as one record. No click listener
        // is added here and all marks start hidden, so both choosing a language and showing the
        // active one are left to the popup.
        settings->languages.push_back({all[i].code, button, &mark->gameObject()});
    }
}

} // namespace

namespace RootScreens {

// Only `anim` is assigned before the popup wakes. The switches, the languages and the close button
// follow later, so its waking code can't count on them. The root is on again before the rows are
// built, which lets each switch wake as soon as its holder is activated.
UISettingsPopup* BuildSettings(GameObject* canvas) {
    GameObject* root = Fill(canvas, "Settings");
    root->SetActive(false); // wired before it wakes
    UIAnimation* anim = Animate(root);
    auto* settings = root->AddComponent<UISettingsPopup>();
    settings->anim = anim;
    root->SetActive(true);
    Dim(root, 0.6f);
    GameObject* card =
        Card(root, "Card", {kCardWidth, kCardHeight}, {0, -40}, "ui_settings_title", "Settings");

    float y = kFirstRowY;
    // Each later row lowers y by one step inside its own call, giving 600, 488, 376 and 264. A new
    // row in between moves the ones after it. Assist is the one switch that starts off.
    settings->musicSwitch = SwitchRow<UIToggle>(card, "BtnMusic", y, "ui_settings_music", "Music", true);
    settings->soundSwitch =
        SwitchRow<UIToggle>(card, "BtnSound", y -= kRowStep, "ui_settings_sound", "Sound", true);
    settings->vibrateSwitch = SwitchRow<UIVibrate>(card, UIVibrate::kPrefKey, y -= kRowStep,
                                                   "ui_settings_vibration", "Vibration", true);
    settings->assistSwitch =
        SwitchRow<UIToggle>(card, AssistSetting::kPrefKey, y -= kRowStep, "ui_main_assist", "Assist", false);
    LanguageGrid(card, settings);

    // Measured from the card's bottom edge: -770 + 110 = -660, so the button ends 40 above it. It
    // follows the card if the height changes.
    Button* close = Pill(card, "CloseButton", "green", Center, {460, 140}, {0, -kCardHeight / 2 + 110},
                         "ui_common_close", "Close", "icon_close", 56);
    settings->closeButton = close;
    Focus(root, {settings->musicSwitch->toggle.get()}, close);
    return settings;
}

// Call it once, after the screens exist: a second call would add second gears and enlarge the
// pause card again. A null main screen or pause screen is skipped.
void AttachSettingsButtons(UISettingsPopup* settings, UIMainScreen* mainScreen, UIPause* pause) {
    // Both gears copy this Ref, so a press does nothing once the popup has been destroyed.
    Ref<UISettingsPopup> ref(settings);
    auto open = [ref] {
        if (ref) ref->Open();
    };
    if (mainScreen) {
        // Under the coin bar, left of the title: it covers nothing of the main screen.
        Button* gear = Round(&mainScreen->gameObject(), "SettingsButton", "blue", TopLeft, 124, {40, -166},
                             "icon_settings");
        gear->onClick.Add({gear, open});
    }
    if (pause) {
        // A third button under Resume and Home: the card grows and they move up to make room.
        Transform* cardTransform = pause->transform().Find("Card");
        // Without a card there is no place for the button. This leaves the whole function, so a
        // step added after the pause block would be skipped as well.
        if (!cardTransform) return;
        GameObject* card = &cardTransform->gameObject();
        RectTransform* rt = card->rectTransform();
        // Room for a button of 150 plus a gap of 40. The card gains 95 at the top and 95 at the
        // bottom, the existing buttons move up by 95, and the new one goes to y = -130 - 95 =
        // -225.
        const float grow = 190;
        rt->sizeDelta({rt->sizeDelta().x, rt->sizeDelta().y + grow});
        for (const char* name : {"ResumeButton", "HomeButton"})
            if (Transform* t = cardTransform->Find(name)) {
                RectTransform* button = t->gameObject().rectTransform();
                button->anchoredPosition(button->anchoredPosition() + Vector2{0, grow / 2});
            }
        Button* gear = Pill(card, "SettingsButton", "orange", Center, {560, 150}, {0, -130 - grow / 2},
                            "ui_settings_title", "Settings", "icon_settings", 60);
        gear->onClick.Add({gear, open});
    }
}

} // namespace RootScreens
