// The settings popup in the whole game: muting that holds at once and after a restart, a language
// chosen there reaching the texts on screen and the next start, and keys alone opening and closing
// it from the menu and from the pause screen.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/render/Png.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/audio/MusicManager.h"
#include "game/audio/SoundManager.h"
#include "game/gameplay/AssistSetting.h"
#include "game/screens/UIMainScreen.h"
#include "game/screens/UIPause.h"
#include "game/screens/UISettingsPopup.h"
#include "game/ui/localization/UILocalizedText.h"
#include "game/ui/widgets/UIToggle.h"
#include "game/ui/widgets/UIVibrate.h"
#include "scenario/flow_fixture.h"

namespace {

// Drives the settings popup in a fully launched game. Boot and Restart bring the menu up, Named
// finds a control by its object name, and Reachable and WalkTo explore the arrow navigation from
// whatever is selected at that moment. Most helpers read statics such as UISettingsPopup::instance
// and EventSystem::Current(), so a test calls Boot first.
class SettingsPopup : public GameFlow {
  protected:
    // Waits for the Idle state first and then for the menu's own show animation, since the tests
    // go on to look up, click or select the menu's controls. A failed ASSERT in a void helper like
    // this one ends only the helper, while the test itself runs on.
    void Boot() {
        Launch();
        ASSERT_TRUE(StepUntilState(GameState::Idle, 5));
        DataManager::UserData()->TotalTimePlay(5); // no "How to play" in the way
        ASSERT_TRUE(StepUntil([this] { return Menu().Status() == UIAnimStatus::IsShow; }, 5));
        StepFor(0.5);
    }
    // The same data folder, a new process.
    void Restart() {
        // The old engine goes before the data is unloaded, and Boot launches a new one. Clearing
        // the log makes later counts cover the new start alone.
        engine.reset();
        DataManager::Unload();
        log.Clear();
        Boot();
    }
    UIAnimation& Menu() const { return *Flow().mainScreen->anim; }
    static UISettingsPopup& Settings() { return *UISettingsPopup::instance; }
    static bool Shown() { return Settings().anim->Status() == UIAnimStatus::IsShow; }
    static bool Hidden() { return Settings().anim->Status() == UIAnimStatus::IsHide; }

    // The active selectable of that name on screen.
    static GameObject* Named(const std::string& name) {
        // Names are not unique: the menu and the pause screen each offer a "SettingsButton", and
        // the menu and the popup share the assist switch's name. Skipping inactive objects picks
        // the one on screen; if several are active, the first in the list wins.
        for (Selectable* s : Selectable::AllSelectables())
            if (s->gameObject().name() == name && s->gameObject().activeInHierarchy())
                return &s->gameObject();
        return nullptr;
    }
    // Gives an empty string when nothing is selected, so a test can check that the selection was
    // not lost.
    static std::string Selected() {
        GameObject* obj = EventSystem::Current()->currentSelectedGameObject();
        return obj ? obj->name() : "";
    }
    bool SelectedBecomes(const std::string& name) {
        return StepUntil([&] { return Selected() == name; }, 3);
    }
    // Every control the arrows reach from the selected one (the selection is put back).
    std::set<std::string> Reachable() {
        // A breadth-first search through the event system's own navigation. Something must be
        // selected beforehand, which the caller ensures by waiting with SelectedBecomes.
        EventSystem& events = *EventSystem::Current();
        GameObject* start = events.currentSelectedGameObject();
        std::set<GameObject*> seen{start};
        std::vector<GameObject*> todo{start};
        // The list grows while it is walked, so the loop goes by index: push_back may move the
        // elements and would invalidate iterators.
        for (size_t i = 0; i < todo.size(); ++i)
            for (MoveDirection d :
                 {MoveDirection::Up, MoveDirection::Down, MoveDirection::Left, MoveDirection::Right}) {
                // Navigate moves the selection, so the control being explored is selected again
                // before each of the four directions.
                events.SetSelectedGameObject(todo[i], true);
                events.Navigate(d);
                GameObject* to = events.currentSelectedGameObject();
                // insert reports true only for an object not met before, which queues each control
                // once and ends the search even where the navigation runs in circles.
                if (to && seen.insert(to).second) todo.push_back(to);
            }
        events.SetSelectedGameObject(start, true);
        std::set<std::string> names;
        for (GameObject* obj : seen)
            names.insert(obj->name());
        return names;
    }
    // Moves the selection to `name` with real arrow presses, on the shortest way.
    void WalkTo(const std::string& name) {
        // Works in two passes: a breadth-first search with Navigate finds the way, then real key
        // presses walk it.
        EventSystem& events = *EventSystem::Current();
        GameObject* start = events.currentSelectedGameObject();
        ASSERT_TRUE(start);
        const std::pair<MoveDirection, KeyCode> arrows[] = {{MoveDirection::Up, KeyCode::UpArrow},
                                                            {MoveDirection::Down, KeyCode::DownArrow},
                                                            {MoveDirection::Left, KeyCode::LeftArrow},
                                                            {MoveDirection::Right, KeyCode::RightArrow}};
        // Holds the key presses leading from the start to each object found, and doubles as the
        // visited set. If Down leads from A to B and Right from B to C, the entry for C is {Down,
        // Right}.
        std::map<GameObject*, std::vector<KeyCode>> paths{{start, {}}};
        std::vector<GameObject*> todo{start};
        GameObject* target = Named(name);
        // Breadth-first order makes the first path found a shortest one, so the search can stop
        // there. If no active control has the name, target is null, which is never a key in the
        // map, and the check after the loop fails.
        for (size_t i = 0; i < todo.size() && !paths.count(target); ++i)
            for (auto [direction, key] : arrows) {
                events.SetSelectedGameObject(todo[i], true);
                events.Navigate(direction);
                GameObject* to = events.currentSelectedGameObject();
                if (!to || paths.count(to)) continue;
                paths[to] = paths[todo[i]];
                paths[to].push_back(key);
                todo.push_back(to);
            }
        // The recorded path holds only from the starting control, so the selection returns there
        // before any key is pressed.
        events.SetSelectedGameObject(start, true);
        ASSERT_TRUE(paths.count(target)) << name << " cannot be reached from " << start->name();
        // The path is empty when the target is already selected, and then no key is pressed.
        for (KeyCode key : paths[target])
            Key(key);
        // Confirms that the real key presses lead to the same place as the direct Navigate calls
        // did.
        ASSERT_EQ(Selected(), name);
    }
    void OpenWithTheGear() {
        // The gear is looked up inside the callback, which gives null as long as no active one
        // exists. The click alone is not enough: callers use the popup next, so its show animation
        // has to finish too.
        ASSERT_TRUE(ClickWhenReady([] {
            GameObject* gear = Named("SettingsButton");
            return gear ? gear->GetComponent<Button>() : nullptr;
        }));
        ASSERT_TRUE(StepUntil(Shown, 3));
    }
    // Copies of the effect playing now.
    static int Playing(const std::string& clip) {
        // Counts the sound manager's children named after the clip, for example "TempAudio -
        // sfx_click"; each match adds 1.
        int n = 0;
        for (Transform* t : SoundManager::instance->transform().children())
            n += t->gameObject().name() == "TempAudio - " + clip;
        return n;
    }
    static float MusicVolume() { return MusicManager::AudioSourceReal()->volume(); }
    static std::string PlayCaption() {
        // Needs an active "PlayButton", so it is called while the menu is up.
        Transform* label = Named("PlayButton")->transform().Find("Face/Label");
        return label ? label->gameObject().GetComponent<Text>()->text : "";
    }
    void Shoot(const std::string& name) { SaveShot(name); }
};

TEST_F(SettingsPopup, MusicAndSoundSwitchedOffStayOffAtOnceAndAfterARestart) {
    Boot();
    EXPECT_EQ(log.Count("soundToggle NULL"), 0);
    ASSERT_TRUE(StepUntil([] { return MusicVolume() > 0.5f; }, 5)) << "the menu's music plays";
    OpenWithTheGear();
    ASSERT_TRUE(SelectedBecomes("BtnMusic"));
    Key(KeyCode::Return);
    WalkTo("BtnSound");
    Key(KeyCode::Space);
    EXPECT_FALSE(Settings().musicSwitch->isOn());
    EXPECT_FALSE(Settings().soundSwitch->isOn());
    EXPECT_EQ(Settings().musicSwitch->status->Key(), "Off");
    EXPECT_EQ(Settings().soundSwitch->status->Key(), "Off");
    EXPECT_TRUE(StepUntil([] { return MusicVolume() == 0; }, 1)) << "the music fades out at once";
    // Asks for the effect directly, so the check does not depend on a button that happens to
    // click.
    SoundManager::Play("sfx_click");
    EXPECT_EQ(Playing("sfx_click"), 0);

    // A run, paused and resumed, stays silent.
    Key(KeyCode::Escape);
    ASSERT_TRUE(StepUntil(Hidden, 2));
    WalkTo("PlayButton");
    Key(KeyCode::Return);
    ASSERT_TRUE(StepUntilState(GameState::Play, 10));
    StepFor(5);
    Key(KeyCode::Escape);
    ASSERT_EQ(State(), GameState::Pause);
    StepFor(0.5);
    Key(KeyCode::Escape);
    ASSERT_EQ(State(), GameState::Play);
    StepFor(2);
    EXPECT_EQ(MusicVolume(), 0);

    Restart();
    EXPECT_EQ(log.Count("soundToggle NULL"), 0);
    EXPECT_FALSE(Settings().musicSwitch->isOn());
    EXPECT_FALSE(Settings().soundSwitch->isOn());
    EXPECT_TRUE(Settings().vibrateSwitch->isOn()) << "untouched: on";
    // Gives the menu's music time to come up; checked straight after the boot, a volume of 0 would
    // prove little.
    StepFor(3);
    EXPECT_EQ(MusicVolume(), 0);
    EXPECT_EQ(Playing("sfx_intro"), 0);
    OpenWithTheGear();
    EXPECT_EQ(Settings().musicSwitch->status->Key(), "Off");
    EXPECT_EQ(Settings().soundSwitch->status->Key(), "Off");

    // And back on: the music comes back.
    Settings().musicSwitch->isOn(true);
    EXPECT_TRUE(StepUntil([] { return MusicVolume() > 0.5f; }, 2));
}

TEST_F(SettingsPopup, TheAssistSwitchesOfTheMenuAndThePopupAgree) {
    Boot();
    // Fetched before the popup opens, while the name still leads to the menu's switch. The next
    // check makes sure that these are two separate objects, without which the comparison would be
    // empty.
    auto* menuSwitch = Named(AssistSetting::kPrefKey)->GetComponent<UIToggle>();
    ASSERT_NE(menuSwitch, Settings().assistSwitch.get());
    menuSwitch->isOn(true);
    OpenWithTheGear();
    EXPECT_TRUE(Settings().assistSwitch->isOn());
    EXPECT_EQ(Settings().assistSwitch->status->Key(), "On");
    // The first half went from the menu to the popup; this goes the other way, and also checks the
    // setting behind both switches.
    Settings().assistSwitch->isOn(false);
    EXPECT_FALSE(menuSwitch->isOn());
    EXPECT_EQ(menuSwitch->status->Key(), "Off");
    EXPECT_FALSE(AssistSetting::IsOn());
}

TEST_F(SettingsPopup, AChosenLanguageReachesTheScreenAtOnceAndTheNextStart) {
    Boot();
    EXPECT_EQ(PlayCaption(), "Play");
    OpenWithTheGear();
    // Tells whether the mark beside the language with this code is active; an unknown code gives
    // false.
    auto mark = [](const std::string& code) {
        for (auto& language : Settings().languages)
            if (language.code == code) return language.mark->activeSelf();
        return false;
    };
    EXPECT_TRUE(mark("en-UK"));
    std::set<std::string> names;
    for (auto& language : Settings().languages)
        names.insert(language.button->GetComponentInChildren<Text>()->text);
    // The captions are gathered in a set, so two languages sharing one caption would bring the
    // count below 12.
    EXPECT_EQ(names.size(), 12u);
    for (const char* own : {"English", "Tiếng Việt", "Русский", "日本語", "한국어", "简体中文"})
        EXPECT_TRUE(names.count(own)) << own;
    Shoot("settings_en.png");

    Button* japanese = nullptr;
    for (auto& language : Settings().languages)
        if (language.code == "ja-JP") japanese = language.button.get();
    ASSERT_TRUE(Click(japanese));
    EXPECT_EQ(PlayCaption(), "プレイ");
    // Texts the menu sets itself follow too.
    Text* level = UIMainScreen::instance ? UIMainScreen::instance->levelText.get() : nullptr;
    ASSERT_TRUE(level);
    EXPECT_EQ(level->text, "レベル 1");
    EXPECT_TRUE(mark("ja-JP"));
    EXPECT_FALSE(mark("en-UK"));
    StepFor(0.5);
    Shoot("settings_ja.png");
    // Has to come before Restart, which clears the log.
    EXPECT_EQ(log.Count("not found"), 0);

    Restart();
    EXPECT_EQ(PlayCaption(), "プレイ");
    // --lang is for one run; the player's choice stays.
    engine.reset();
    DataManager::Unload();
    game.lang = "de";
    Boot();
    EXPECT_EQ(PlayCaption(), "Spielen");
    // With the override gone, the next start must show Japanese again, which proves that the
    // German run did not overwrite the saved choice.
    game.lang.clear();
    Restart();
    EXPECT_EQ(PlayCaption(), "プレイ");
}

TEST_F(SettingsPopup, KeysAloneOpenAndCloseItFromTheMenuAndFromPause) {
    Boot();
    ASSERT_TRUE(SelectedBecomes("PlayButton"));
    WalkTo("SettingsButton");
    Key(KeyCode::Return);
    ASSERT_TRUE(StepUntil(Shown, 3));
    ASSERT_TRUE(SelectedBecomes("BtnMusic"));
    // Five fixed controls plus one button for each language, such as "Lang_ja-JP".
    std::set<std::string> all{"BtnMusic", "BtnSound", UIVibrate::kPrefKey, AssistSetting::kPrefKey,
                              "CloseButton"};
    for (auto& language : Settings().languages)
        all.insert("Lang_" + language.code);
    // Comparing whole sets catches both mistakes: a missing name is a control the arrows cannot
    // reach, an extra one lies outside the popup.
    EXPECT_EQ(Reachable(), all) << "every control, and nothing behind the popup";
    Key(KeyCode::Escape);
    ASSERT_TRUE(StepUntil(Hidden, 3));
    EXPECT_EQ(State(), GameState::Idle);
    EXPECT_EQ(Menu().Status(), UIAnimStatus::IsShow);
    // A player without a mouse needs a selection to go on from, and so does WalkTo below.
    EXPECT_NE(Selected(), "");

    WalkTo("PlayButton");
    Key(KeyCode::Return);
    ASSERT_TRUE(StepUntilState(GameState::Play, 10));
    StepFor(5);
    Key(KeyCode::Escape);
    ASSERT_EQ(State(), GameState::Pause);
    ASSERT_TRUE(SelectedBecomes("ResumeButton"));
    StepFor(1);
    Shoot("pause.png");
    // The same name now leads to the pause screen's button.
    WalkTo("SettingsButton");
    Key(KeyCode::Return);
    ASSERT_TRUE(StepUntil(Shown, 3));
    ASSERT_TRUE(SelectedBecomes("BtnMusic"));
    Shoot("settings_over_pause.png");
    Key(KeyCode::Escape);
    ASSERT_TRUE(StepUntil(Hidden, 3));
    EXPECT_EQ(State(), GameState::Pause) << "closing the popup goes back to the pause screen";
    EXPECT_EQ(Flow().pauseScreen->anim->Status(), UIAnimStatus::IsShow);
    EXPECT_TRUE(Named("ResumeButton"));
    StepFor(0.5);
    // The earlier Escape closed only the popup; this one reaches the pause screen and resumes the
    // run.
    Key(KeyCode::Escape);
    EXPECT_EQ(State(), GameState::Play);
}

} // namespace
