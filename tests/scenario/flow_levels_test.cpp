// Level selection as a player meets it: opened from the menu's button beside the level label, left
// again by its back button, Escape or the gamepad's B, walked with the arrow keys, and a picked
// level that opens its run on its own map section and skin, with the level shown on the HUD, the
// result and the menu. Screenshots (portrait and landscape) go to $STARFALL_SHOT_DIR when set.
#include <set>
#include <string>

#include "engine/render/Renderer.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/world/RenderSystem.h"
#include "game/core/EventDispatcher.h"
#include "game/gameplay/GamePlayManager.h"
#include "game/gameplay/PlayerController.h"
#include "game/screens/SelectLevelButton.h"
#include "game/screens/UIGameOver.h"
#include "game/screens/UIInGame.h"
#include "game/screens/UIInfo.h"
#include "game/screens/UILevelSelection.h"
#include "game/screens/UIMainScreen.h"
#include "game/screens/UIPause.h"
#include "game/ui/toast/UIToast.h"
#include "scenario/flow_fixture.h"

namespace {

struct Shape {
    const char* name;
    int width, height;
};

class LevelFlow : public GameFlow {
  protected:
    // Boots to the menu of a player who has seen the tutorial and reached `frontier`.
    void Start(int frontier, Shape shape = {"portrait", 540, 960}) {
        shape_ = shape;
        Launch([&](EngineOptions& o) {
            o.width = shape.width;
            o.height = shape.height;
        });
        ASSERT_TRUE(StepUntilState(GameState::Idle, 5));
        DataManager::UserData()->TotalTimePlay(5);
        DataManager::UserData()->level = frontier;
        StepFor(3);
    }
    UIMainScreen& Menu() const { return *Flow().mainScreen; }
    static UILevelSelection& Levels() { return *UILevelSelection::instance; }
    static UIAnimStatus LevelsStatus() { return Levels().anim->Status(); }
    static GameObject* LevelButton(int index) {
        return &Levels().selectLevelButtons.at(static_cast<size_t>(index))->gameObject();
    }
    void Open() {
        ASSERT_TRUE(ClickWhenReady([this] { return Named(&Menu(), "LevelsButton"); }));
        ASSERT_TRUE(StepUntil([] { return LevelsStatus() == UIAnimStatus::IsShow; }, 2));
        StepFor(0.5);
    }
    void BackInMenu() {
        ASSERT_TRUE(StepUntil([this] { return Menu().Status() == UIAnimStatus::IsShow; }, 2));
        EXPECT_EQ(LevelsStatus(), UIAnimStatus::IsHide);
        EXPECT_EQ(State(), GameState::Idle);
    }
    void Shot(const std::string& what) { ExpectDrawnShot("levels_" + what + "_" + shape_.name); }
    // Picks the level by clicking its button and waits until its run plays.
    void Pick(int index) {
        ASSERT_TRUE(ClickWhenReady([index] { return LevelButton(index)->GetComponent<Button>(); }));
        ASSERT_TRUE(StepUntil([] { return Hud()->countDown < 1 && State() == GameState::Play; }, 10));
        ASSERT_TRUE(StepUntil([] { return Gameplay() && Gameplay()->_playerClone; }, 3));
    }
    static UIInGame* Hud() { return GameUIManager::instance->inGameScreen.get(); }
    static GamePlayManager* Gameplay() {
        GameObject* obj = GameObject::Find("GamePlayManager");
        return obj ? obj->GetComponent<GamePlayManager>() : nullptr;
    }
    static std::string Section() {
        Transform* holder = Gameplay()->bgCurrent.get();
        if (!holder || holder->childCount() == 0) return "";
        std::string name = holder->GetChild(0)->gameObject().name();
        return name.substr(0, name.find('('));
    }
    static std::string Skin() {
        return Gameplay()->_playerClone->gameObject().GetComponentInChildren<SkeletonAnimation>()->skinName();
    }
    static std::string Badge() { return Hud()->GetComponent<UIInfo>()->levelTxt->text; }

    Shape shape_{};
};

class LevelSelectionAtEveryShape : public LevelFlow, public ::testing::WithParamInterface<Shape> {};

TEST_P(LevelSelectionAtEveryShape, OpensFromTheMenuAndEveryWayBackLeadsToIt) {
    Start(6, GetParam());
    Shot("menu");
    Open();
    EXPECT_NE(Menu().Status(), UIAnimStatus::IsShow);
    // Done, the frontier and locked levels: numbers up to the frontier, the frontier marked.
    SelectLevelButton* frontier = Levels().selectLevelButtons.at(6).get();
    EXPECT_EQ(frontier->levelTextlevelText->text, "7");
    EXPECT_EQ(frontier->btnImg->sprite, frontier->currentSprite);
    Shot("select");

    ASSERT_TRUE(ClickWhenReady([] { return Named(&Levels(), "BackButton"); }));
    BackInMenu();

    Open();
    Key(KeyCode::Escape);
    BackInMenu();

    const int pad = Input::ConnectVirtualGamepad();
    ASSERT_GE(pad, 0);
    engine->Step();
    Open();
    ASSERT_TRUE(Input::SetVirtualGamepadButton(pad, GamepadButton::B, true));
    StepFor(0.1);
    ASSERT_TRUE(Input::SetVirtualGamepadButton(pad, GamepadButton::B, false));
    BackInMenu();
    Input::DisconnectVirtualGamepad(pad);
}

INSTANTIATE_TEST_SUITE_P(Shapes, LevelSelectionAtEveryShape,
                         ::testing::Values(Shape{"portrait", 540, 960}, Shape{"landscape", 960, 540}),
                         [](const auto& shape) { return std::string(shape.param.name); });

TEST_F(LevelFlow, ArrowKeysWalkTheLevelsAndReturnPicksOne) {
    Start(7);
    Open();
    EventSystem* events = EventSystem::Current();
    ASSERT_TRUE(events);
    EXPECT_EQ(events->currentSelectedGameObject(), LevelButton(7)); // the level Play would start
    Key(KeyCode::LeftArrow);
    EXPECT_EQ(events->currentSelectedGameObject(), LevelButton(6));
    Key(KeyCode::UpArrow); // five to a row
    EXPECT_EQ(events->currentSelectedGameObject(), LevelButton(1));
    Key(KeyCode::RightArrow);
    Key(KeyCode::RightArrow);
    EXPECT_EQ(events->currentSelectedGameObject(), LevelButton(3));
    Shot("keys");
    Key(KeyCode::Return);
    EXPECT_EQ(DataManager::selectedLevel, 3);
    EXPECT_TRUE(StepUntil([] { return LevelsStatus() == UIAnimStatus::IsHide; }, 2));
    ASSERT_TRUE(StepUntil([] { return Hud()->countDown < 1 && State() == GameState::Play; }, 10));
    EXPECT_EQ(Gameplay()->FirstSkin(), 3);
    Menu().Ins_BtnLevelSelectClick(); // only the menu opens it
    StepFor(0.5);
    EXPECT_EQ(LevelsStatus(), UIAnimStatus::IsHide);
}

TEST_F(LevelFlow, ALockedLevelOnlySaysSo) {
    Start(2);
    Open();
    ASSERT_TRUE(Click(LevelButton(4)->GetComponent<Button>()));
    EXPECT_EQ(UIToast::toastType, ToastType::Error);
    EXPECT_EQ(UIToast::instance->message->text, "Level 5 not unlocked yet");
    EXPECT_EQ(State(), GameState::Idle);
    EXPECT_EQ(LevelsStatus(), UIAnimStatus::IsShow);
    EXPECT_EQ(DataManager::selectedLevel, -1);
}

// Level n opens on section (n - 1) mod 5 wearing skin B((n - 1) mod 5): 1 to 5 meet each once,
// 6 and later go round again.
TEST_F(LevelFlow, APickedLevelStartsOnItsSectionAndSkin) {
    struct Case {
        int pick; // zero-based
        const char* section;
        const char* skin;
    };
    for (const Case& c : {Case{2, "Map_2", "B2"}, Case{6, "Map_1", "B1"}, Case{9, "Map_4", "B4"}}) {
        SCOPED_TRACE(c.pick);
        Start(12);
        Open();
        Pick(c.pick);
        EXPECT_EQ(Section(), c.section);
        EXPECT_EQ(Skin(), c.skin);
        EXPECT_EQ(Badge(), std::to_string(c.pick + 1));
        engine.reset();
        DataManager::Unload();
    }
}

TEST_F(LevelFlow, TheHudBadgeMovesUpAtEveryTargetAndTheResultAndMenuShowTheLevelToPlay) {
    Start(12);
    Open();
    Pick(2);
    ASSERT_EQ(Badge(), "3");
    UserData* user = DataManager::UserData();
    for (int reached = 1; reached <= 2; ++reached) {
        user->totalExp(static_cast<int>(Hud()->CurrentTarget()));
        ASSERT_TRUE(StepUntil([reached] { return Hud()->levelCurrent == reached; }, 1));
        EXPECT_EQ(Badge(), std::to_string(3 + reached));
        StepFor(4.5); // the section scrolls on and the character changes skin
        EXPECT_EQ(Skin(), "B" + std::to_string(2 + reached));
    }

    // The result names the level to play next, and so does the menu afterwards.
    EventDispatcher::Instance()->PostEvent<EventID::OnSetHeart>(0);
    ASSERT_TRUE(
        StepUntil([] { return State() == GameState::GameOver || State() == GameState::Complete; }, 5));
    StepFor(1);
    // Lost, level 3 is still to play; won, the replay moves on to level 4.
    const std::string shown = State() == GameState::GameOver ? "3" : "4";
    EXPECT_EQ(Flow().gameOverScreen->txtLevel->text, "LEVEL " + shown);
    GameStateManager::Idle();
    ASSERT_TRUE(StepUntil([this] { return Menu().Status() == UIAnimStatus::IsShow; }, 5));
    EXPECT_EQ(Menu().levelText->text, "Level " + shown);
}

TEST_F(LevelFlow, TheFrontierLevelIsShownAndPlayedWhenNothingIsPicked) {
    Start(7);
    Menu().Hide();
    StepFor(0.5);
    Menu().Show();
    StepFor(0.5);
    EXPECT_EQ(Menu().levelText->text, "Level 8");
    ASSERT_TRUE(ClickWhenReady([this] { return Named(&Menu(), "PlayButton"); }));
    ASSERT_TRUE(StepUntil([] { return Hud()->countDown < 1 && State() == GameState::Play; }, 10));
    ASSERT_TRUE(StepUntil([] { return Gameplay() && Gameplay()->_playerClone; }, 3));
    EXPECT_EQ(Section(), "Map_2");
    EXPECT_EQ(Skin(), "B2");
    EXPECT_EQ(Badge(), "8");
}

} // namespace
