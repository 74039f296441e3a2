// A whole session on the keyboard alone, as a new player would play it: every button of the menu
// reachable with the arrows (never the invisible debug corner), the shop, the wheel and level
// selection left with Escape, "How to play" closed with Return, a run paused and resumed with
// Escape and Return, and the result left with the keys. A gamepad's A and B do the same.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"
#include "game/audio/SoundManager.h"
#include "game/gameplay/AssistSetting.h"
#include "game/screens/UIGameOver.h"
#include "game/screens/UILevelSelection.h"
#include "game/screens/UIMainScreen.h"
#include "game/screens/UIPause.h"
#include "scenario/flow_fixture.h"

namespace {

class KeyboardSession : public GameFlow {
  protected:
    void Boot(bool seenTutorial) {
        Launch();
        ASSERT_TRUE(StepUntilState(GameState::Idle, 5));
        if (seenTutorial) DataManager::UserData()->TotalTimePlay(5);
        ASSERT_TRUE(StepUntil([this] { return Menu().Status() == UIAnimStatus::IsShow; }, 5));
        StepFor(0.5);
    }
    static EventSystem& Events() { return *EventSystem::Current(); }
    static std::string Selected() {
        GameObject* obj =
            EventSystem::Current() ? EventSystem::Current()->currentSelectedGameObject() : nullptr;
        return obj ? obj->name() : "";
    }
    // Waits until the named button is selected (panels select their default as they open).
    bool SelectedBecomes(const std::string& name, double seconds = 3) {
        return StepUntil([&] { return Selected() == name; }, seconds);
    }
    // Copies of the effect playing now.
    static int Playing(const std::string& clip) {
        int n = 0;
        if (SoundManager* sounds = SoundManager::instance.get())
            for (Transform* t : sounds->transform().children())
                n += t->gameObject().name() == "TempAudio - " + clip;
        return n;
    }
    UIMainScreen& Menu() const { return *Flow().mainScreen; }
    static GameObject* Named(GameObject& root, const std::string& name) {
        for (Selectable* s : root.GetComponentsInChildren<Selectable>(true))
            if (s->gameObject().name() == name) return &s->gameObject();
        return nullptr;
    }
    // Moves the selection to the named button with the arrows only, on the shortest way found
    // by trying every arrow from every button reached.
    void WalkTo(const std::string& name) {
        static const KeyCode arrows[] = {KeyCode::UpArrow, KeyCode::DownArrow, KeyCode::LeftArrow,
                                         KeyCode::RightArrow};
        GameObject* start = Events().currentSelectedGameObject();
        ASSERT_TRUE(start);
        std::map<GameObject*, std::vector<KeyCode>> paths{{start, {}}};
        std::vector<GameObject*> todo{start};
        for (size_t i = 0; i < todo.size() && !paths.count(Named(name)); ++i)
            for (KeyCode key : arrows) {
                Events().SetSelectedGameObject(todo[i], true);
                Navigate(key);
                GameObject* to = Events().currentSelectedGameObject();
                if (!to || paths.count(to)) continue;
                paths[to] = paths[todo[i]];
                paths[to].push_back(key);
                todo.push_back(to);
            }
        Events().SetSelectedGameObject(start, true);
        ASSERT_TRUE(paths.count(Named(name))) << name << " cannot be reached from " << start->name();
        for (KeyCode key : paths[Named(name)])
            Key(key);
        ASSERT_EQ(Selected(), name);
    }
    // One arrow step without the frame around it (the search above tries many).
    static void Navigate(KeyCode key) {
        EventSystem::Current()->Navigate(key == KeyCode::UpArrow     ? MoveDirection::Up
                                         : key == KeyCode::DownArrow ? MoveDirection::Down
                                         : key == KeyCode::LeftArrow ? MoveDirection::Left
                                                                     : MoveDirection::Right);
    }
    // The active selectable of that name on screen.
    static GameObject* Named(const std::string& name) {
        for (Selectable* s : Selectable::AllSelectables())
            if (s->gameObject().name() == name && s->gameObject().activeInHierarchy())
                return &s->gameObject();
        return nullptr;
    }
};

// Every arrow from every button: the buttons reached from Play, the default when the menu opens.
TEST_F(KeyboardSession, TheMenuOpensOnPlayAndTheArrowsReachEveryButtonButNoHiddenOne) {
    Boot(true);
    EXPECT_EQ(Selected(), "PlayButton");
    GameObject& menu = Menu().gameObject();
    std::set<std::string> reached{"PlayButton"};
    std::vector<std::string> todo{"PlayButton"};
    while (!todo.empty()) {
        const std::string from = todo.back();
        todo.pop_back();
        for (KeyCode key : {KeyCode::UpArrow, KeyCode::DownArrow, KeyCode::LeftArrow, KeyCode::RightArrow}) {
            Events().SetSelectedGameObject(Named(menu, from), true);
            Key(key);
            const std::string to = Selected();
            EXPECT_NE(to, "HiddenButton") << "from " << from;
            if (!to.empty() && reached.insert(to).second) todo.push_back(to);
        }
    }
    const std::set<std::string> all{"PlayButton", "LevelsButton",   "ShopButton",           "SpinButton",
                                    "GiftButton", "SettingsButton", AssistSetting::kPrefKey};
    EXPECT_EQ(reached, all);

    // With nothing selected (a mouse click cleared it), the first arrow starts from Play.
    Events().SetSelectedGameObject(nullptr);
    Key(KeyCode::UpArrow);
    EXPECT_EQ(Selected(), "PlayButton");
}

TEST_F(KeyboardSession, EscapeLeavesTheShopTheWheelAndLevelSelection) {
    Boot(true);
    struct Case {
        const char* button;
        GameState opened;
    };
    for (const Case& c : {Case{"ShopButton", GameState::InShop}, Case{"SpinButton", GameState::LuckySpin}}) {
        SCOPED_TRACE(c.button);
        WalkTo(c.button);
        const int clicks = Playing("sfx_click");
        Key(KeyCode::Return);
        EXPECT_EQ(Playing("sfx_click"), clicks + 1); // a press sounds like one
        ASSERT_TRUE(StepUntilState(c.opened, 2));
        EXPECT_TRUE(SelectedBecomes("BackButton"));
        StepFor(1);
        Key(KeyCode::Escape);
        ASSERT_TRUE(StepUntilState(GameState::Idle, 2));
        ASSERT_TRUE(StepUntil([this] { return Menu().Status() == UIAnimStatus::IsShow; }, 3));
        // The menu opens on its default again.
        EXPECT_TRUE(SelectedBecomes("PlayButton"));
    }
    WalkTo("LevelsButton");
    Key(KeyCode::Return);
    ASSERT_TRUE(
        StepUntil([] { return UILevelSelection::instance->anim->Status() == UIAnimStatus::IsShow; }, 3));
    Key(KeyCode::Escape);
    EXPECT_TRUE(StepUntil([this] { return Menu().Status() == UIAnimStatus::IsShow; }, 3));
}

// A new player: Play, "How to play" closed with Return, the run paused and resumed, lost, and
// the result left for the menu, all with keys.
TEST_F(KeyboardSession, ANewPlayerPlaysARunWithKeysAlone) {
    Boot(false);
    ASSERT_EQ(Selected(), "PlayButton");
    Key(KeyCode::Return);
    ASSERT_TRUE(StepUntil([this] { return Menu().tutorial->Status() == UIAnimStatus::IsShow; }, 5));
    StepFor(1);
    Key(KeyCode::Return); // "Got it!"
    ASSERT_TRUE(StepUntil([this] { return Menu().tutorial->Status() == UIAnimStatus::IsHide; }, 3));
    ASSERT_TRUE(StepUntil([] { return State() == GameState::Play; }, 10));
    StepFor(5); // the countdown

    Key(KeyCode::Escape);
    ASSERT_EQ(State(), GameState::Pause);
    EXPECT_TRUE(SelectedBecomes("ResumeButton"));
    StepFor(1);
    Key(KeyCode::Escape);
    EXPECT_EQ(State(), GameState::Play);
    StepFor(1);
    Key(KeyCode::Escape);
    ASSERT_EQ(State(), GameState::Pause);
    StepFor(1);
    Key(KeyCode::Return);
    EXPECT_EQ(State(), GameState::Play);

    // Standing still, the meteorites end the run; every landing thuds, and the death's sounds
    // follow one another: the jingle and the crowd wait for the fall to end.
    bool landed = false, piled = false;
    auto crowd = [] {
        return Playing("sfx_crowd_oohs_01") + Playing("sfx_crowd_oohs_02") + Playing("sfx_crowd_oohs_03");
    };
    ASSERT_TRUE(StepUntil(
        [&] {
            landed = landed || Playing("sfx_meteor_ground") > 0;
            piled = piled || (Playing("Die") > 0 && Playing("You Lose") + crowd() > 0);
            return State() == GameState::GameOver;
        },
        240));
    EXPECT_TRUE(landed);
    ASSERT_TRUE(StepUntil(
        [&] {
            piled = piled || (Playing("Die") > 0 && Playing("You Lose") + crowd() > 0);
            return Playing("You Lose") > 0 && crowd() > 0;
        },
        3));
    EXPECT_FALSE(piled);
    UIGameOver& result = *Flow().gameOverScreen;
    auto shown = [](const Ref<UIAnimation>& anim) { return anim && anim->Status() == UIAnimStatus::IsShow; };
    ASSERT_TRUE(StepUntil([&] { return shown(result.animContinue) || shown(result.animLose); }, 10));
    if (shown(result.animContinue)) {
        // A revival is offered first: one of its ways on is selected; "No, thanks" declines.
        EXPECT_NE(Selected(), "");
        WalkTo("NoThanksButton");
        Key(KeyCode::Return);
    }
    ASSERT_TRUE(StepUntil([&] { return result.animLose->Status() == UIAnimStatus::IsShow; }, 10));
    EXPECT_TRUE(SelectedBecomes("RestartButton", 6));
    WalkTo("HomeButton");
    Key(KeyCode::Return);
    ASSERT_TRUE(StepUntil([this] { return Menu().Status() == UIAnimStatus::IsShow; }, 10));
    EXPECT_TRUE(SelectedBecomes("PlayButton"));
}

// A gamepad: A presses the focused default, B pauses and resumes.
TEST_F(KeyboardSession, AGamepadPlaysAndPausesWithAAndB) {
    Boot(true);
    const int pad = Input::ConnectVirtualGamepad();
    ASSERT_GE(pad, 0);
    engine->Step();
    auto press = [&](GamepadButton button) {
        ASSERT_TRUE(Input::SetVirtualGamepadButton(pad, button, true));
        engine->Step();
        ASSERT_TRUE(Input::SetVirtualGamepadButton(pad, button, false));
        engine->Step();
    };
    press(GamepadButton::A);
    ASSERT_TRUE(StepUntil([] { return State() == GameState::Play; }, 10));
    StepFor(5);
    press(GamepadButton::B);
    EXPECT_EQ(State(), GameState::Pause);
    StepFor(1);
    press(GamepadButton::B);
    EXPECT_EQ(State(), GameState::Play);
    Input::DisconnectVirtualGamepad(pad);
}

} // namespace
